#pragma once
// Jobs stopped or failed at one call on a file (the test program's own
// system calls below drive C:, support/call_faults.h). A job first runs
// under a counter of its calls; then, for every call N, a fresh copy of the
// folder runs it again killed at call N in a child process (as a kill
// stops the program: no clean-up of the job runs after it), or with call N
// failing as a full disk fails it, or with every write from call N on
// refused as a read-only folder refuses it.

#include <QByteArray>
#include <QString>
#include <functional>
#include <map>
#include <set>
#include <vector>

#include "support/call_faults.h"

namespace km::test {

enum class step_fault {
  none,       // count the calls only
  disk_full,  // call N fails with ENOSPC; later calls go through
  read_only,  // from call N on, every call that makes, writes, renames or removes a file is
              // refused (EACCES), but for the opening of a file already there for writing
};

// The calls of a run, in order.
struct counted_steps {
  std::vector<system_call> calls;
  std::size_t size() const { return calls.size(); }
  // The calls (from 1) a sweep over them stops at: every one, or in a
  // sampled sweep (support/stop_sample.h) the first of each kind on each
  // file and the last.
  std::set<std::size_t> stops() const;
  // Of those, the ones a kill leaves a state of its own at: a call after
  // one that changes nothing a kill leaves (a sync, a close, a lock) is
  // left out, as a kill there leaves what the kill before it leaves.
  std::set<std::size_t> kill_stops() const;
};

// Counts the calls below drive C: for its lifetime, failing them as the
// fault says.
class file_step_faults {
 public:
  explicit file_step_faults(step_fault fault = step_fault::none, int at = 0);

  // The calls the job has made (the failed one included).
  int steps() const { return int(faults_.count()); }
  counted_steps counted() const { return {faults_.calls()}; }

 private:
  call_faults faults_;
};

// Runs the job in a child process that ends at call `at` below drive C:,
// as a kill ends it; true when it ended there.
bool killed_at(int at, const std::function<void()>& job);

// Whether a full disk failing the call is told as a full disk: a write, a
// sync, a rename, a removal, the making of a file or of a folder (a folder
// sync's failure is passed over). The opening of a file already there for
// writing is where the file layer asks whether another program has it open
// (a failure there tells nothing of the kind), and a close is not checked
// here, so those are swept for the state they leave by the crash test
// alone.
bool told_as_a_full_disk(const system_call& call);

// The calls (from 1) at which another computer meets the job at its work
// on a file it has claimed: after the job's first lock, each write, sync,
// rename and removal (an opening, a lock and a close are where a claim is
// taken or let go, not work under it).
std::set<std::size_t> calls_at_work(const counted_steps& steps);

// A failure of this kind of call the file layer passes over (the flush of
// a folder's entries after a rename that is done): the job goes on as
// though the call had gone through, and nothing is told.
inline bool failure_passed_over(call_kind kind) { return kind == call_kind::folder_sync; }

// Every file below a native folder (sub-folders included), by its path
// relative to the folder, with its bytes.
using folder_state = std::map<QString, QByteArray>;
folder_state state_of_folder(const QString& native_folder);
// The state as text, one file a line with its length and a hash of its
// bytes, for readable failure messages.
std::string describe(const folder_state& state);

// Copies a native folder (sub-folders included) to a new native folder.
void copy_native_folder(const QString& from, const QString& to);

}  // namespace km::test
