#pragma once
// Faults made in the test program's own system calls (interposed_calls.cpp
// puts them in front of the C library's, for the program and every
// library it loads, Qt and libxlsxwriter included): while a call_faults
// lives, each call of call_kind.h on a file at or below its folder is
// counted (from 1) and may be failed with an errno, stopped, or made the
// point where the process ends, as a kill or a power cut ends it. The
// program under test carries nothing for it.
//
//   test::call_faults faults(drives.native_drive('C'));
//   faults.fail_each(test::call_kind::rename, "marks3.dbf", test::open_elsewhere);
//   faults.stop_at(12);          // call 12 and every later one fail (EIO)
//   faults.crash_at(12);         // _exit(test::crash_exit_status) at call 12
//   faults.count(); faults.calls();
//
// A call fails as the system fails it: -1 (or a null stream, a short
// fwrite) with errno set; nothing is ever thrown out of an interposed call.
// Calls outside the folder, and calls made while a hook runs, go straight
// to the system. Several may live at once (a sweep's and a path's own
// refusals): each counts the calls below its folder on its own, in the
// order they were made, and the first to fail a call fails it.
#include <QString>
#include <cerrno>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "support/call_kind.h"

namespace km::test {

// The errno values the file layer takes as each cause.
inline constexpr int disk_full = ENOSPC;
inline constexpr int io_error = EIO;
inline constexpr int access_denied = EACCES;
// A file server's refusal to rename, remove or replace a file another
// computer has open.
inline constexpr int open_elsewhere = EBUSY;
// A lock another process holds (fcntl's F_SETLK and flock with LOCK_NB).
inline constexpr int lock_refused = EAGAIN;

// The exit status of a process ended at its crash point.
inline constexpr int crash_exit_status = 86;

// One call below the folder, as it is counted.
struct system_call {
  call_kind kind;
  std::string path;          // the native path, its folders resolved (a rename: the new name)
  std::string from;          // a rename's or link's old name
  bool creates = false;      // an open_write that makes the file
  std::uint64_t number = 0;  // counted from 1
  // Whether the process held a lease on a file (fcntl's F_SETLEASE) when
  // the call was made: another process opening that file waits meanwhile
  // until the system breaks the lease (lease-break-time, 45 s by default).
  bool under_lease = false;
  // The bytes a lock asked for through fcntl covers: its first byte (as
  // given, from the start of the file for the program's locks) and its
  // length (0: to the end of the file); a start of -1 for a lock of the
  // whole file (flock, a lease) and for every other kind of call.
  std::int64_t lock_start = -1;
  std::int64_t lock_length = 0;

  // "<kind> <last name of the path>", as a sweep names a call.
  std::string line() const;
};

// What a hook answers for a call: 0 lets it go to the system, an errno
// fails it. A hook must not throw.
using call_hook = std::function<int(const system_call&)>;

// A path's name as the calls give it: the native path with its folders
// resolved (a Windows path through the program's drive map, as the tests
// set it up).
std::string call_path(const QString& native_path);
std::string call_path_of_win_path(const QString& win_path);

// The calls as lines of text, and back, to pass them out of a child
// process.
std::string system_calls_to_text(const std::vector<system_call>& calls);
std::vector<system_call> system_calls_from_text(const std::string& text);

// Whether the call is on a file with that last name (compared without
// regard to case, as the program's names are), or on any file for "".
bool on_file(const system_call& call, const std::string& name);

// Whether a read-only folder refuses the call (EACCES): one that makes,
// writes, renames or removes a file or folder (an opening for writing of a
// file already there is let through, its writes are refused).
bool refused_on_a_read_only_folder(const system_call& call);

struct call_faults_state;

// Whether the call is on a file of that last name or on one of the
// temporaries the file layer writes it through ("<name>.<tag>.tmp" and the
// like: the name followed by a dot), without regard to case.
bool on_file_or_temporary(const system_call& call, const std::string& name);

class call_faults {
 public:
  // Counts the calls at or below the native folder from now.
  explicit call_faults(const QString& native_folder);
  ~call_faults();
  call_faults(const call_faults&) = delete;
  call_faults& operator=(const call_faults&) = delete;
  // A call_faults given back by a function goes on counting as it was.
  call_faults(call_faults&&) noexcept;
  call_faults& operator=(call_faults&&) = delete;

  // Asked for every call below the folder, after the stop and the crash
  // point (a stopped call never reaches it), and after the hooks added
  // before it.
  void add_hook(call_hook hook);
  // A hook that fails every call of the kind on a file of that last name
  // ("" for any file) with the errno.
  void fail_each(call_kind kind, const std::string& name, int error);
  // Fails the nth call of the kind on a file of that name (counted among
  // those alone, from 1) with the errno; the others go on.
  void fail_nth(call_kind kind, const std::string& name, std::uint64_t n, int error);

  // Fails call n alone (counted from 1, as count() counts), of any kind,
  // with the errno.
  void fail_call(std::uint64_t n, int error);

  // Call n (counted from 1, as count() counts) and every later one fail
  // with the errno: nothing more reaches the disk below the folder, as after
  // a kill, while the process goes on. 0 takes the stop away.
  void stop_at(std::uint64_t n, int error = io_error);
  // Whether a stop has been reached.
  bool stopped() const;
  // The process ends with _exit(crash_exit_status), before the call is
  // made and without any clean-up, at call n. 0 sets none.
  void crash_at(std::uint64_t n);

  // The calls counted so far, and each of them in order.
  std::uint64_t count() const;
  std::vector<system_call> calls() const;
  // Counts from 1 again (the calls before are forgotten).
  void restart_count();

 private:
  std::unique_ptr<call_faults_state> state_;
};

}  // namespace km::test
