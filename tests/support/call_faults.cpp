/*
 * Counts the file system calls made below chosen folders and fails, stops or crashes them on
 * demand. Each call_faults registers its call_faults_state in a shared list under one mutex, and
 * the live counter lets calls skip the lock when no call_faults exists. The functions in the
 * interposition namespace go through judged, which runs judge over every registered state: judge
 * numbers the call, records it, and returns the first errno that a stop or a hook gives. A
 * descriptor table keeps each open descriptor's path, folder flag, write mode and lease, so calls
 * that name only a descriptor can be placed on a path. The text functions carry recorded calls out
 * of a child process and back.
 */
#include "support/call_faults.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <QFile>
#include <algorithm>
#include <atomic>
#include <climits>
#include <cstdio>
#include <cstdlib>
#include <mutex>

#include "platform/win_path.h"
#include "support/call_interposition.h"
#include "support/canonical_paths.h"
#include "support/tab_lines.h"

namespace km::test {

// The names used in sweep lines; a value outside the enum gives "call".
const char* call_kind_name(call_kind kind) {
  switch (kind) {
    case call_kind::write:
      return "write";
    case call_kind::sync:
      return "sync";
    case call_kind::folder_sync:
      return "folder sync";
    case call_kind::rename:
      return "rename";
    case call_kind::remove:
      return "remove";
    case call_kind::open_write:
      return "open for writing";
    case call_kind::close:
      return "close";
    case call_kind::lock:
      return "lock";
    case call_kind::make_folder:
      return "make folder";
    case call_kind::remove_folder:
      return "remove folder";
  }
  return "call";
}

// False only for sync, folder sync, close and lock; every other kind gives true.
bool changes_what_a_kill_leaves(call_kind kind) {
  switch (kind) {
    case call_kind::sync:
    case call_kind::folder_sync:
    case call_kind::close:
    case call_kind::lock:
      return false;
    default:
      return true;
  }
}

// Every kind except lock counts as failing on a full disk.
bool fails_on_a_full_disk(call_kind kind) { return kind != call_kind::lock; }

std::string system_call::line() const {
  // With no '/' in the path, find_last_of gives npos and npos + 1 wraps to 0, so the whole path is
  // kept. For example, a rename to "/t/c/marks3.dbf" reads "rename marks3.dbf".
  return std::string(call_kind_name(kind)) + " " + path.substr(path.find_last_of('/') + 1);
}

// One per call_faults; judge reaches it through the shared faults list, and every field is read
// and written under the lock.
struct call_faults_state {
  std::string root;  // canonical, without a trailing "/"
  std::vector<call_hook> hooks;
  std::uint64_t counted = 0;
  // stop_at and crash_at are call numbers in this state's count; 0 means that none is set.
  std::uint64_t stop_at = 0;
  int stop_error = io_error;
  std::uint64_t crash_at = 0;
  std::vector<system_call> calls;

  // For example, with root "/t/c": "/t/c" and "/t/c/x" are below it, while "/t/cd" is not, because
  // the next character must be '/'.
  bool below(const std::string& path) const {
    return path.size() >= root.size() && path.compare(0, root.size(), root) == 0 &&
           (path.size() == root.size() || path[root.size()] == '/');
  }
};

namespace {

// What is known of an open descriptor: its path (canonical folders, its
// own last name), whether it is a folder, whether it was opened for writing.
struct fd_entry {
  // False until the entry is filled, either at open or from /proc when a descriptor is first met.
  bool known = false;
  bool folder = false;
  bool writing = false;
  bool lease = false;
  std::string path;
};

// Everything below is guarded by the lock, and only looked at while a
// call_faults lives; the descriptors are learned afresh when the first
// one starts.
std::mutex lock;
// The number of live call_faults, read without the lock so that calls skip locking entirely when
// it is 0.
std::atomic<int> live{0};
std::vector<call_faults_state*> faults;
std::vector<fd_entry> fds;
// Increased and decreased only on a change of an entry's lease flag, so it matches the number of
// entries with lease set.
int leases = 0;  // descriptors holding a lease
// Set while a call is judged (and while a hook runs): the calls made then
// go straight to the system.
thread_local bool judging = false;

std::string link_target(const std::string& link) {
  char target[PATH_MAX];
  // readlink does not add a terminating null, so the string is built from the byte count n; a
  // failure or an empty link gives "".
  const ssize_t n = ::readlink(link.c_str(), target, sizeof target - 1);
  return n > 0 ? std::string(target, std::size_t(n)) : std::string();
}

// Grows the table so that any non-negative descriptor has an entry; a negative descriptor gives
// null.
fd_entry* entry_of(int fd) {
  if (fd < 0) return nullptr;
  if (std::size_t(fd) >= fds.size()) fds.resize(std::size_t(fd) + 1);
  return &fds[std::size_t(fd)];
}

// The entry of a descriptor the calls did not see opened: learned once.
fd_entry& known_entry(int fd) {
  // Filled once: the path from the /proc/self/fd link, the folder flag from fstat, and writing
  // from any access mode other than O_RDONLY.
  fd_entry& e = *entry_of(fd);
  if (!e.known) {
    e.known = true;
    e.path = link_target("/proc/self/fd/" + std::to_string(fd));
    struct stat st {};
    e.folder = ::fstat(fd, &st) == 0 && S_ISDIR(st.st_mode);
    const int flags = ::fcntl(fd, F_GETFL);
    e.writing = flags >= 0 && (flags & O_ACCMODE) != O_RDONLY;
  }
  return e;
}

// The path of a name given to a call: its folder resolved, its last name
// kept (the file itself may not exist yet, or any more).
std::string path_of_name(int dirfd, const char* name) {
  std::string path = name != nullptr ? name : "";
  // An empty name stands for the descriptor itself, so its known path is used.
  if (path.empty()) return dirfd >= 0 ? known_entry(dirfd).path : std::string();
  if (path.front() != '/') {
    // A relative name is joined to the working folder for AT_FDCWD, or otherwise to the folder
    // descriptor's known path.
    std::string base;
    if (dirfd == AT_FDCWD) {
      char cwd[PATH_MAX];
      if (::getcwd(cwd, sizeof cwd) != nullptr) base = cwd;
    } else {
      base = known_entry(dirfd).path;
    }
    path = base + "/" + path;
  }
  while (path.size() > 1 && path.back() == '/') path.pop_back();
  return canonical_path(path);
}

// Counts the call in every live call_faults whose folder holds it, ends
// the process at a crash point, and gives the first failure.
int judge(system_call call) {
  int error = 0;
  call.under_lease = leases > 0;
  for (call_faults_state* s : faults) {
    if (!s->below(call.path) && !(call.kind == call_kind::rename && s->below(call.from))) continue;
    call.number = ++s->counted;
    s->calls.push_back(call);
    // Checked before the error test, so a state reaches its crash point even if an earlier state
    // already failed this call. _exit skips destructors and atexit handlers.
    if (s->crash_at != 0 && call.number == s->crash_at) ::_exit(crash_exit_status);
    // Once one state has given an errno, later states still count and record the call but no
    // longer apply a stop or hooks.
    if (error != 0) continue;
    // >= makes every call from n onwards fail, not only call n.
    if (s->stop_at != 0 && call.number >= s->stop_at) {
      error = s->stop_error;
      continue;
    }
    for (const call_hook& hook : s->hooks) {
      try {
        error = hook(call);
      } catch (...) {
        std::fprintf(stderr, "a call hook threw for %s\n", call.line().c_str());
        std::abort();
      }
      if (error != 0) break;
    }
  }
  return error;
}

// Runs f (which judges a call) under the lock, unless no call_faults lives
// or the call was made while another was judged.
template <class F>
int judged(F f) {
  // judging is per thread, so the helper calls made while judging (readlink, fstat, getcwd) are
  // not judged in turn and do not take the lock again.
  if (live.load(std::memory_order_acquire) == 0 || judging) return 0;
  // Those helper calls may change errno; restoring it leaves the caller's errno as it was.
  const int saved = errno;
  const std::lock_guard guard(lock);
  judging = true;
  const int error = f();
  judging = false;
  errno = saved;
  return error;
}

bool exists(int dirfd, const char* name) {
  struct stat st {};
  return ::fstatat(dirfd, name, &st, 0) == 0;
}

}  // namespace

// The name is encoded as the file system expects and, if relative, resolved against the working
// folder.
std::string call_path(const QString& native_path) {
  const QByteArray name = QFile::encodeName(native_path);
  return path_of_name(AT_FDCWD, name.constData());
}

std::string call_path_of_win_path(const QString& win_path) {
  return call_path(platform::to_native_path(win_path));
}

// Eight tab-separated fields per call, with the kind as its integer value, in the order that
// system_calls_from_text reads them.
std::string system_calls_to_text(const std::vector<system_call>& calls) {
  std::string text;
  for (const system_call& c : calls)
    text += std::to_string(int(c.kind)) + "\t" + c.path + "\t" + c.from + "\t" + (c.creates ? "1" : "0") +
            "\t" + std::to_string(c.number) + "\t" + (c.under_lease ? "1" : "0") + "\t" +
            std::to_string(c.lock_start) + "\t" + std::to_string(c.lock_length) + "\n";
  return text;
}

std::vector<system_call> system_calls_from_text(const std::string& text) {
  std::vector<system_call> calls;
  // Lines without exactly eight fields are skipped.
  for (const std::vector<std::string>& p : test::tab_lines(text))
    if (p.size() == 8)
      calls.push_back({call_kind(std::stoi(p[0])), p[1], p[2], p[3] == "1", std::stoull(p[4]), p[5] == "1",
                       std::stoll(p[6]), std::stoll(p[7])});
  return calls;
}

// An empty name matches any call. Otherwise the path must end in "/" followed by the name,
// ignoring case: "/x/MARKS3.DBF" matches "marks3.dbf", while "/x/amarks3.dbf" does not.
bool on_file(const system_call& call, const std::string& name) {
  if (name.empty()) return true;
  const std::string& path = call.path;
  if (path.size() < name.size() + 1 || path[path.size() - name.size() - 1] != '/') return false;
  return std::equal(name.begin(), name.end(), path.end() - std::ptrdiff_t(name.size()), [](char a, char b) {
    return std::tolower(static_cast<unsigned char>(a)) == std::tolower(static_cast<unsigned char>(b));
  });
}

bool on_file_or_temporary(const system_call& call, const std::string& name) {
  if (on_file(call, name)) return true;
  const std::string last = call.path.substr(call.path.find_last_of('/') + 1);
  // For example, with name "marks3.dbf" and last name "marks3.dbf.a1.tmp", the character after the
  // name's length is '.', so the leading part is checked as "/marks3.dbf"; that check also ignores
  // case.
  return last.size() > name.size() && last[name.size()] == '.' &&
         on_file({call.kind, "/" + last.substr(0, name.size()), {}, false, 0, false}, name);
}

bool refused_on_a_read_only_folder(const system_call& c) {
  switch (c.kind) {
    case call_kind::open_write:
      // Judged from the creates flag, which fault_open sets when the file does not yet exist.
      return c.creates;  // a file already there opens for writing; its writes are refused
    case call_kind::write:
    case call_kind::rename:
    case call_kind::remove:
    case call_kind::make_folder:
    case call_kind::remove_folder:
      return true;
    default:
      return false;
  }
}

call_faults::call_faults(const QString& native_folder) : state_(std::make_unique<call_faults_state>()) {
  // The root is canonical and has no trailing slash, as below expects.
  state_->root = canonical_folder(QFile::encodeName(native_folder).toStdString());
  while (state_->root.size() > 1 && state_->root.back() == '/') state_->root.pop_back();
  const std::lock_guard guard(lock);
  // Descriptor entries from before the first live call_faults may be stale, so they are cleared
  // together with the lease count.
  if (faults.empty()) {
    fds.clear();
    leases = 0;
  }
  faults.push_back(state_.get());
  // Updated under the lock after the list changes, so judged never sees live above 0 with this
  // state missing from the list.
  live.store(int(faults.size()), std::memory_order_release);
}

// The state is moved by pointer, so the pointer held in the shared list stays valid.
call_faults::call_faults(call_faults&&) noexcept = default;

call_faults::~call_faults() {
  if (!state_) return;  // moved from
  const std::lock_guard guard(lock);
  // Removed under the lock, so no judge still holds the state when it is freed.
  std::erase(faults, state_.get());
  live.store(int(faults.size()), std::memory_order_release);
}

void call_faults::add_hook(call_hook hook) {
  const std::lock_guard guard(lock);
  state_->hooks.push_back(std::move(hook));
}

void call_faults::fail_each(call_kind kind, const std::string& name, int error) {
  add_hook(
      [kind, name, error](const system_call& c) { return c.kind == kind && on_file(c, name) ? error : 0; });
}

void call_faults::fail_nth(call_kind kind, const std::string& name, std::uint64_t n, int error) {
  // Because of the && short-circuit, seen is only increased for matching calls. With n = 2 the
  // second matching call fails and the third goes through.
  add_hook([kind, name, n, error, seen = std::uint64_t(0)](const system_call& c) mutable {
    return c.kind == kind && on_file(c, name) && ++seen == n ? error : 0;
  });
}

void call_faults::fail_call(std::uint64_t n, int error) {
  // Compared with this state's own call number, which restart_count sets back to 1.
  add_hook([n, error](const system_call& c) { return c.number == n ? error : 0; });
}

void call_faults::stop_at(std::uint64_t n, int error) {
  const std::lock_guard guard(lock);
  state_->stop_at = n;
  state_->stop_error = error;
}

// True once the count has reached the stop call, even if that call failed through a hook of an
// earlier state.
bool call_faults::stopped() const {
  const std::lock_guard guard(lock);
  return state_->stop_at != 0 && state_->counted >= state_->stop_at;
}

void call_faults::crash_at(std::uint64_t n) {
  const std::lock_guard guard(lock);
  state_->crash_at = n;
}

std::uint64_t call_faults::count() const {
  const std::lock_guard guard(lock);
  return state_->counted;
}

std::vector<system_call> call_faults::calls() const {
  const std::lock_guard guard(lock);
  return state_->calls;
}

// The stop and crash numbers stay set and are compared with the new count.
void call_faults::restart_count() {
  const std::lock_guard guard(lock);
  state_->counted = 0;
  state_->calls.clear();
}

namespace interposition {

bool faults_live() { return live.load(std::memory_order_acquire) != 0; }

// A close of a descriptor not opened for writing is let through uncounted. A sync on a folder is
// counted as folder_sync.
int fault_fd_call(call_kind kind, int fd) {
  return judged([&] {
    if (fd < 0) return 0;
    const fd_entry& e = known_entry(fd);
    if (kind == call_kind::close && !e.writing) return 0;
    if (kind == call_kind::sync && e.folder) kind = call_kind::folder_sync;
    return judge({kind, e.path, {}, false, 0, false, -1, 0});
  });
}

// The lock's start and length are recorded with the call; a start of -1 stands for a lock of the
// whole file.
int fault_lock(int fd, long long start, long long length) {
  return judged([&] {
    if (fd < 0) return 0;
    return judge({call_kind::lock, known_entry(fd).path, {}, false, 0, false, start, length});
  });
}

int fault_open(int dirfd, const char* name, int flags) {
  const bool tmpfile = (flags & O_TMPFILE) == O_TMPFILE;
  // A read-only open that neither creates nor truncates is let through before any lock is taken.
  // O_TMPFILE spans several bits, so it is tested with ==.
  if ((flags & O_ACCMODE) == O_RDONLY && (flags & (O_CREAT | O_TRUNC)) == 0 && !tmpfile) return 0;
  return judged([&] {
    // Existence is checked before the call is made, so creates tells whether this open makes the
    // file.
    const bool creates = tmpfile || ((flags & O_CREAT) != 0 && !exists(dirfd, name));
    return judge({call_kind::open_write, path_of_name(dirfd, name), {}, creates, 0, false, -1, 0});
  });
}

int fault_named_call(call_kind kind, int dirfd, const char* name) {
  return judged([&] { return judge({kind, path_of_name(dirfd, name), {}, false, 0, false, -1, 0}); });
}

// A null old name stands for the descriptor itself, so its known path is used.
int fault_rename(int from_dir, const char* from_name, int to_dir, const char* to_name) {
  return judged([&] {
    const std::string from =
        from_name != nullptr ? path_of_name(from_dir, from_name) : known_entry(from_dir).path;
    return judge({call_kind::rename, path_of_name(to_dir, to_name), from, false, 0, false, -1, 0});
  });
}

// Called after an open succeeds; it replaces the entry, dropping any lease the descriptor number
// held before. An O_TMPFILE open names the folder, so "/#unnamed" is added to mark the file inside
// it.
void opened(int fd, int dirfd, const char* name, int flags) {
  judged([&] {
    fd_entry* e = entry_of(fd);
    if (e == nullptr) return 0;
    struct stat st {};
    if (e->lease) --leases;
    *e = {true, ::fstat(fd, &st) == 0 && S_ISDIR(st.st_mode), (flags & O_ACCMODE) != O_RDONLY, false,
          (flags & O_TMPFILE) == O_TMPFILE ? path_of_name(dirfd, name) + "/#unnamed"
                                           : path_of_name(dirfd, name)};
    return 0;
  });
}

// Not run through judged, since it never judges; it clears the entry so that a reused descriptor
// number is learned afresh.
void forgotten(int fd) {
  if (live.load(std::memory_order_acquire) == 0 || judging || fd < 0) return;
  const std::lock_guard guard(lock);
  if (std::size_t(fd) >= fds.size()) return;
  if (fds[std::size_t(fd)].lease) --leases;
  fds[std::size_t(fd)] = {};
}

void leased(int fd, bool taken) {
  judged([&] {
    fd_entry& e = known_entry(fd);
    // The count changes only when the flag changes, so taking the same lease twice counts once.
    if (e.lease != taken) leases += taken ? 1 : -1;
    e.lease = taken;
    return 0;
  });
}

// Returns false when no call_faults is live, because judged then never runs the lambda.
bool opened_for_writing(int fd) {
  bool writing = false;
  judged([&] {
    writing = fd >= 0 && known_entry(fd).writing;
    return 0;
  });
  return writing;
}

}  // namespace interposition

}  // namespace km::test
