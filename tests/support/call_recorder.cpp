/*
 * Notes, while a recording runs, the file calls that the interposed system calls report, each
 * under its canonical path and with the file's device and inode. A rename or unlink is made here
 * and noted only once it succeeded, while a write or sync is reported after the fact. The one
 * recording lives behind a mutex, and a per-thread flag keeps the recorder's own lookups from
 * being noted.
 */
#include "support/call_recorder.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <sys/syscall.h>
#include <unistd.h>

#include <algorithm>
#include <climits>
#include <cstdio>
#include <cstdlib>
#include <mutex>

#include "support/call_interposition.h"
#include "support/canonical_paths.h"
#include "support/tab_lines.h"

namespace km::crash {

namespace {

struct recording {
  std::string root;  // canonical, ending in "/"
  std::vector<file_call> calls;
};

std::mutex recording_lock;
recording* active = nullptr;
// Set while the recorder makes its own calls, so that those calls, which reach the interposed
// functions on this thread, are not noted again.
thread_local bool noting = false;
sync_listener told_of_syncs = nullptr;

// readlink does not end its text with a null, so the returned length builds the string; a failed
// lookup gives "".
std::string path_of_fd(int fd) {
  char link[64];
  std::snprintf(link, sizeof link, "/proc/self/fd/%d", fd);
  char target[PATH_MAX];
  const ssize_t n = ::readlink(link, target, sizeof target - 1);
  return n > 0 ? std::string(target, std::size_t(n)) : std::string();
}

// The canonical path of a name given to a call: its folder resolved, its
// last part kept (the file itself may not exist yet, or any more).
std::string canonical_name(int dirfd, const char* name) {
  std::string path = name;
  if (path.empty()) return path;
  // A relative name is joined to the working folder for AT_FDCWD, and otherwise to the path the
  // descriptor resolves to in /proc.
  if (path.front() != '/') {
    char cwd[PATH_MAX];
    const std::string base = dirfd == AT_FDCWD
                                 ? (::getcwd(cwd, sizeof cwd) != nullptr ? std::string(cwd) : std::string())
                                 : path_of_fd(dirfd);
    path = base + "/" + path;
  }
  return test::canonical_path(path);
}

bool recording_now() { return active != nullptr && !noting; }

std::string file_id(const struct stat& st) {
  return std::to_string(st.st_dev) + ":" + std::to_string(st.st_ino);
}

// The file a name stands for now; "" when there is none (or, asked for
// only_name, when the file has another name too).
std::string file_named(int dirfd, const char* name, bool only_name = false) {
  struct stat st {};
  if (::fstatat(dirfd, name, &st, AT_SYMLINK_NOFOLLOW) != 0 || (only_name && st.st_nlink > 1)) return {};
  return file_id(st);
}

void note(call_kind kind, const std::string& path, const std::string& from = {},
          const std::string& file = {}) {
  const std::lock_guard lock(recording_lock);
  // Checked again under the lock, since the recording may have stopped after the caller's unlocked
  // check. The root ends in "/", so a root of /tmp/a/ takes /tmp/a/x but not /tmp/ab/x.
  if (active == nullptr || path.rfind(active->root, 0) != 0) return;
  active->calls.push_back({kind, path, from, file});
}

// Runs f with the recorder's own calls (realpath, readlink) kept out.
template <class F>
void noting_with(F f) {
  if (!recording_now()) return;
  noting = true;
  f();
  noting = false;
}

// A write on a folder is dropped, and a descriptor that is neither a folder nor a regular file (a
// pipe, a socket) gives no note.
void note_fd(int fd, bool sync) {
  noting_with([&] {
    struct stat st {};
    if (::fstat(fd, &st) != 0) return;
    if (S_ISDIR(st.st_mode)) {
      if (sync) note(call_kind::folder_sync, path_of_fd(fd));
    } else if (S_ISREG(st.st_mode)) {
      note(sync ? call_kind::sync : call_kind::write, path_of_fd(fd), {}, file_id(st));
    }
  });
}

}  // namespace

void start_recording(const std::string& folder) {
  auto* r = new recording{test::canonical_folder(folder) + "/", {}};
  const std::lock_guard lock(recording_lock);
  delete active;
  active = r;
}

void set_sync_listener(sync_listener listener) { told_of_syncs = listener; }

std::vector<file_call> stop_recording() {
  const std::lock_guard lock(recording_lock);
  std::vector<file_call> calls;
  if (active != nullptr) calls = std::move(active->calls);
  delete active;
  active = nullptr;
  return calls;
}

std::string calls_to_text(const std::vector<file_call>& calls) {
  std::string text;
  for (const file_call& c : calls)
    text += std::to_string(int(c.kind)) + "\t" + c.path + "\t" + c.from + "\t" + c.file + "\n";
  return text;
}

std::vector<file_call> calls_from_text(const std::string& text) {
  std::vector<file_call> calls;
  for (const std::vector<std::string>& parts : test::tab_lines(text))
    if (parts.size() == 4) calls.push_back({call_kind(std::stoi(parts[0])), parts[1], parts[2], parts[3]});
  return calls;
}

namespace recorder {

long renamed(int from_dir, const char* from, int to_dir, const char* to, unsigned flags) {
  std::string source, file;
  noting_with([&] {
    // The source's name and file are taken before the rename, while the name still stands for that
    // file.
    source = canonical_name(from_dir, from);
    file = file_named(from_dir, from);
  });
  const long r = ::syscall(SYS_renameat2, from_dir, from, to_dir, to, flags);
  if (r == 0) noting_with([&] { note(call_kind::rename, canonical_name(to_dir, to), source, file); });
  return r;
}

long unlinked(int dir, const char* name, int flags) {
  std::string path, file;
  noting_with([&] {
    path = canonical_name(dir, name);
    file = file_named(dir, name, true);
  });
  const long r = ::syscall(SYS_unlinkat, dir, name, flags);
  // Only a removal that succeeded is noted, and a folder removed through unlinkat with
  // AT_REMOVEDIR is not noted at all.
  if (r == 0 && (flags & AT_REMOVEDIR) == 0) noting_with([&] { note(call_kind::remove, path, {}, file); });
  return r;
}

int synced(int r, int fd) {
  if (r != 0) return r;
  // The listener is told even when no recording runs; only note_fd checks for a recording.
  note_fd(fd, true);
  if (told_of_syncs != nullptr) told_of_syncs(fd);
  return r;
}

void written(int fd) { note_fd(fd, false); }

}  // namespace recorder

}  // namespace km::crash
