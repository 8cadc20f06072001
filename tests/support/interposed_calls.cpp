// The C library's calls on files, put in front of it for the whole test
// program (the program exports them, so the shared libraries, Qt and
// libxlsxwriter among them, reach them too). Each asks the faults first
// (call_faults.h: a failure gives -1 with its errno, as the system would,
// and the call is not made), makes the system call itself, then tells the
// recorder (call_recorder.h). With no fault living and no recording
// running, a call costs one test more than the system call.
#include <dirent.h>
#include <dlfcn.h>
#include <fcntl.h>
#include <stdio.h>
#include <stdio_ext.h>
#include <sys/file.h>
#include <sys/sendfile.h>
#include <sys/stat.h>
#include <sys/syscall.h>
#include <sys/uio.h>
#include <unistd.h>

#include <cerrno>
#include <cstdarg>
#include <cstring>

#include "support/call_interposition.h"

namespace {

using km::test::call_kind;
namespace faults = km::test::interposition;
namespace recorder = km::crash::recorder;

// The C library's own function of that name, for the calls made through
// its streams and folder listings.
template <class F>
F real(const char* name) {
  return reinterpret_cast<F>(::dlsym(RTLD_NEXT, name));
}

int failed(int error) {
  errno = error;
  return -1;
}

// A write on the descriptor: the faults asked, the system call made, the
// recorder told.
template <class R, class F>
R write_call(int fd, F make) {
  if (const int e = faults::fault_fd_call(call_kind::write, fd)) return R(failed(e));
  const R r = R(make());
  if (r >= 0) recorder::written(fd);
  return r;
}

bool opens_with_mode(int flags) { return (flags & O_CREAT) != 0 || (flags & O_TMPFILE) == O_TMPFILE; }

int opened(int dirfd, const char* name, int flags, mode_t mode) {
  if (const int e = faults::fault_open(dirfd, name, flags)) return failed(e);
  const int fd = int(::syscall(SYS_openat, dirfd, name, flags, mode));
  if (fd >= 0) faults::opened(fd, dirfd, name, flags);
  return fd;
}

long renamed(int from_dir, const char* from, int to_dir, const char* to, unsigned flags) {
  if (const int e = faults::fault_rename(from_dir, from, to_dir, to)) return failed(e);
  return recorder::renamed(from_dir, from, to_dir, to, flags);
}

long linked(int from_dir, const char* from, int to_dir, const char* to, int flags) {
  const bool whole_descriptor = (flags & AT_EMPTY_PATH) != 0 && from != nullptr && *from == '\0';
  if (const int e = faults::fault_rename(from_dir, whole_descriptor ? nullptr : from, to_dir, to))
    return failed(e);
  return ::syscall(SYS_linkat, from_dir, from, to_dir, to, flags);
}

long unlinked(int dir, const char* name, int flags) {
  const call_kind kind = (flags & AT_REMOVEDIR) != 0 ? call_kind::remove_folder : call_kind::remove;
  if (const int e = faults::fault_named_call(kind, dir, name)) return failed(e);
  return recorder::unlinked(dir, name, flags);
}

int made_folder(int dir, const char* name, mode_t mode) {
  if (const int e = faults::fault_named_call(call_kind::make_folder, dir, name)) return failed(e);
  return int(::syscall(SYS_mkdirat, dir, name, mode));
}

int synced(long sys, int fd) {
  if (const int e = faults::fault_fd_call(call_kind::sync, fd)) return failed(e);
  return recorder::synced(int(::syscall(sys, fd)), fd);
}

// A lock asked for through fcntl: a record or open-file lock, or a lease.
bool asks_lock(int cmd, void* arg) {
  switch (cmd) {
    case F_SETLK:
    case F_SETLKW:
    case F_OFD_SETLK:
    case F_OFD_SETLKW:
      return arg != nullptr && static_cast<const struct flock*>(arg)->l_type != F_UNLCK;
    case F_SETLEASE:
      return reinterpret_cast<long>(arg) != F_UNLCK;
    default:
      return false;
  }
}

int controlled(int fd, int cmd, void* arg) {
  if (asks_lock(cmd, arg)) {
    const auto* range = cmd == F_SETLEASE ? nullptr : static_cast<const struct flock*>(arg);
    if (const int e = range != nullptr ? faults::fault_lock(fd, range->l_start, range->l_len)
                                       : faults::fault_fd_call(call_kind::lock, fd))
      return failed(e);
  }
  const int r = int(::syscall(SYS_fcntl, fd, cmd, arg));
  if (r >= 0 && (cmd == F_DUPFD || cmd == F_DUPFD_CLOEXEC)) faults::forgotten(r);
  if (r == 0 && cmd == F_SETLEASE) faults::leased(fd, reinterpret_cast<long>(arg) != F_UNLCK);
  return r;
}

bool stream_writes(const char* mode) { return std::strpbrk(mode, "wa+") != nullptr; }

FILE* stream_opened(const char* real_name, const char* name, const char* mode) {
  using open_stream = FILE* (*)(const char*, const char*);
  static const auto open_it = real<open_stream>(real_name);
  const int flags = stream_writes(mode) ? O_WRONLY | (mode[0] == 'r' ? 0 : O_CREAT) : O_RDONLY;
  if (const int e = faults::fault_open(AT_FDCWD, name, flags)) {
    errno = e;
    return nullptr;
  }
  FILE* stream = open_it(name, mode);
  if (stream != nullptr) faults::opened(::fileno(stream), AT_FDCWD, name, flags);
  return stream;
}

// A stream open for writing on a file below a living fault's folder (its
// writes, flushes and close are calls).
int stream_fd(FILE* stream) {
  if (stream == nullptr || !faults::faults_live()) return -1;
  const int fd = ::fileno(stream);
  return fd >= 0 && faults::opened_for_writing(fd) ? fd : -1;
}

}  // namespace

extern "C" {

ssize_t write(int fd, const void* buffer, size_t n) {
  return write_call<ssize_t>(fd, [&] { return ::syscall(SYS_write, fd, buffer, n); });
}
ssize_t pwrite(int fd, const void* buffer, size_t n, off_t offset) {
  return write_call<ssize_t>(fd, [&] { return ::syscall(SYS_pwrite64, fd, buffer, n, offset); });
}
ssize_t writev(int fd, const struct iovec* parts, int count) {
  return write_call<ssize_t>(fd, [&] { return ::syscall(SYS_writev, fd, parts, count); });
}
ssize_t pwritev(int fd, const struct iovec* parts, int count, off_t offset) {
  return write_call<ssize_t>(fd, [&] { return ::syscall(SYS_pwritev, fd, parts, count, offset, 0); });
}
int ftruncate(int fd, off_t length) __THROW {
  return write_call<int>(fd, [&] { return ::syscall(SYS_ftruncate, fd, length); });
}
int fallocate(int fd, int mode, off_t offset, off_t length) {
  return write_call<int>(fd, [&] { return ::syscall(SYS_fallocate, fd, mode, offset, length); });
}
ssize_t copy_file_range(int in, off64_t* in_at, int out, off64_t* out_at, size_t n, unsigned flags) {
  return write_call<ssize_t>(
      out, [&] { return ::syscall(SYS_copy_file_range, in, in_at, out, out_at, n, flags); });
}
ssize_t sendfile(int out, int in, off_t* in_at, size_t n) __THROW {
  return write_call<ssize_t>(out, [&] { return ::syscall(SYS_sendfile, out, in, in_at, n); });
}

int fsync(int fd) { return synced(SYS_fsync, fd); }
int fdatasync(int fd) { return synced(SYS_fdatasync, fd); }

int open(const char* name, int flags, ...) {
  va_list more;
  va_start(more, flags);
  const mode_t mode = opens_with_mode(flags) ? va_arg(more, mode_t) : 0;
  va_end(more);
  return opened(AT_FDCWD, name, flags, mode);
}
int openat(int dir, const char* name, int flags, ...) {
  va_list more;
  va_start(more, flags);
  const mode_t mode = opens_with_mode(flags) ? va_arg(more, mode_t) : 0;
  va_end(more);
  return opened(dir, name, flags, mode);
}
int __open_2(const char* name, int flags) { return opened(AT_FDCWD, name, flags, 0); }
int __openat_2(int dir, const char* name, int flags) { return opened(dir, name, flags, 0); }
int creat(const char* name, mode_t mode) {
  return opened(AT_FDCWD, name, O_CREAT | O_WRONLY | O_TRUNC, mode);
}

// A descriptor is closed whatever the answer (as the system closes it when
// its close reports an error); a failed close reports the error.
int close(int fd) {
  const int e = faults::fault_fd_call(call_kind::close, fd);
  faults::forgotten(fd);
  const int r = int(::syscall(SYS_close, fd));
  return e != 0 ? failed(e) : r;
}
int dup(int fd) __THROW {
  const int r = int(::syscall(SYS_dup, fd));
  if (r >= 0) faults::forgotten(r);
  return r;
}
int dup2(int fd, int to) __THROW {
  const int r = int(::syscall(SYS_dup2, fd, to));
  if (r >= 0) faults::forgotten(r);
  return r;
}
int dup3(int fd, int to, int flags) __THROW {
  const int r = int(::syscall(SYS_dup3, fd, to, flags));
  if (r >= 0) faults::forgotten(r);
  return r;
}

int fcntl(int fd, int cmd, ...) {
  va_list more;
  va_start(more, cmd);
  void* arg = va_arg(more, void*);
  va_end(more);
  return controlled(fd, cmd, arg);
}
int flock(int fd, int operation) __THROW {
  if ((operation & (LOCK_SH | LOCK_EX)) != 0)
    if (const int e = faults::fault_fd_call(call_kind::lock, fd)) return failed(e);
  return int(::syscall(SYS_flock, fd, operation));
}

int rename(const char* from, const char* to) __THROW { return int(renamed(AT_FDCWD, from, AT_FDCWD, to, 0)); }
int renameat(int from_dir, const char* from, int to_dir, const char* to) __THROW {
  return int(renamed(from_dir, from, to_dir, to, 0));
}
int renameat2(int from_dir, const char* from, int to_dir, const char* to, unsigned flags) __THROW {
  return int(renamed(from_dir, from, to_dir, to, flags));
}
int link(const char* from, const char* to) __THROW { return int(linked(AT_FDCWD, from, AT_FDCWD, to, 0)); }
int linkat(int from_dir, const char* from, int to_dir, const char* to, int flags) __THROW {
  return int(linked(from_dir, from, to_dir, to, flags));
}
int unlink(const char* name) __THROW { return int(unlinked(AT_FDCWD, name, 0)); }
int unlinkat(int dir, const char* name, int flags) __THROW { return int(unlinked(dir, name, flags)); }
int rmdir(const char* name) __THROW { return int(unlinked(AT_FDCWD, name, AT_REMOVEDIR)); }
int remove(const char* name) __THROW {
  struct stat st {};
  const bool folder = ::lstat(name, &st) == 0 && S_ISDIR(st.st_mode);
  return int(unlinked(AT_FDCWD, name, folder ? AT_REMOVEDIR : 0));
}
int mkdir(const char* name, mode_t mode) __THROW { return made_folder(AT_FDCWD, name, mode); }
int mkdirat(int dir, const char* name, mode_t mode) __THROW { return made_folder(dir, name, mode); }

// Streams: the C library writes their buffers with its own write, out of
// reach, so each fwrite, each flush and the close of a stream open for
// writing are calls; a failed one drops what the stream holds unwritten,
// so nothing of it reaches the disk later.
FILE* fopen(const char* name, const char* mode) { return stream_opened("fopen", name, mode); }
FILE* fopen64(const char* name, const char* mode) { return stream_opened("fopen64", name, mode); }
size_t fwrite(const void* buffer, size_t size, size_t n, FILE* stream) {
  using write_stream = size_t (*)(const void*, size_t, size_t, FILE*);
  static const auto write_it = real<write_stream>("fwrite");
  if (const int fd = stream_fd(stream); fd >= 0)
    if (const int e = faults::fault_fd_call(call_kind::write, fd)) {
      errno = e;
      return 0;
    }
  return write_it(buffer, size, n, stream);
}
int fflush(FILE* stream) {
  using flush_stream = int (*)(FILE*);
  static const auto flush_it = real<flush_stream>("fflush");
  if (const int fd = stream_fd(stream); fd >= 0)
    if (const int e = faults::fault_fd_call(call_kind::write, fd)) {
      ::__fpurge(stream);
      errno = e;
      return EOF;
    }
  return flush_it(stream);
}
// The recorder takes a stream closed after being open for writing as
// written.
int fclose(FILE* stream) {
  using close_stream = int (*)(FILE*);
  static const auto close_it = real<close_stream>("fclose");
  const int fd = stream != nullptr ? ::fileno(stream) : -1;
  int e = 0;
  if (const int faulted = stream_fd(stream); faulted >= 0) {
    e = faults::fault_fd_call(call_kind::write, faulted);
    if (e != 0) ::__fpurge(stream);
    if (const int closing = faults::fault_fd_call(call_kind::close, faulted); e == 0) e = closing;
  }
  if (fd >= 0 && e == 0 && (::fcntl(fd, F_GETFL) & O_ACCMODE) != O_RDONLY) recorder::written(fd);
  faults::forgotten(fd);
  const int r = close_it(stream);
  if (e == 0) return r;
  errno = e;
  return EOF;
}
int closedir(DIR* folder) {
  using close_folder = int (*)(DIR*);
  static const auto close_it = real<close_folder>("closedir");
  faults::forgotten(::dirfd(folder));
  return close_it(folder);
}

// The 64-bit names are the same calls on this system (off_t is 64 bits).
ssize_t pwrite64(int, const void*, size_t, off64_t) __attribute__((alias("pwrite")));
ssize_t pwritev64(int, const struct iovec*, int, off64_t) __attribute__((alias("pwritev")));
int ftruncate64(int, off64_t) __THROW __attribute__((alias("ftruncate")));
int fallocate64(int, int, off64_t, off64_t) __attribute__((alias("fallocate")));
ssize_t sendfile64(int, int, off64_t*, size_t) __THROW __attribute__((alias("sendfile")));
int open64(const char*, int, ...) __attribute__((alias("open")));
int openat64(int, const char*, int, ...) __attribute__((alias("openat")));
int __open64_2(const char*, int) __attribute__((alias("__open_2")));
int __openat64_2(int, const char*, int) __attribute__((alias("__openat_2")));
int creat64(const char*, mode_t) __attribute__((alias("creat")));
int fcntl64(int, int, ...) __attribute__((alias("fcntl")));

}  // extern "C"
