/*
 * Thin wrappers over fcntl record locks, always counted from the start of the file. lock_range
 * builds the flock. set_byte_lock sets or clears a lock without waiting, trying the
 * open-file-description lock first and dropping back to the process lock. bytes_locked_elsewhere
 * asks with a write-lock probe, and try_whole_file_lock sorts the outcome of locking the agreed
 * byte into three cases.
 */
#include "platform/byte_locks.h"

#include <fcntl.h>

#include <cerrno>

namespace km::platform {

namespace {

struct flock lock_range(short type, qint64 start, qint64 length) {
  struct flock fl {};
  fl.l_type = type;
  fl.l_whence = SEEK_SET;
  fl.l_start = off_t(start);
  fl.l_len = off_t(length);
  return fl;
}

}  // namespace

int set_byte_lock(int fd, short type, qint64 offset, bool& ofd, qint64 length) {
  struct flock fl = lock_range(type, offset, length);
  int r;
#ifdef F_OFD_SETLK
  // Calls cut short by a signal are retried. EINVAL is taken as the system refusing this kind of
  // lock: ofd becomes false so later calls skip it, and the classic lock is tried. Any other error
  // is returned at once.
  if (ofd) {
    do {
      r = ::fcntl(fd, F_OFD_SETLK, &fl);
    } while (r < 0 && errno == EINTR);
    if (r == 0 || errno != EINVAL) return r;
    ofd = false;
  }
#else
  // Without the open-file-description lock, the caller is told so through ofd.
  ofd = false;
#endif
  do {
    r = ::fcntl(fd, F_SETLK, &fl);
  } while (r < 0 && errno == EINTR);
  return r;
}

bool lock_held_elsewhere(int error) { return error == EAGAIN || error == EACCES; }

bool bytes_locked_elsewhere(int fd, qint64 start, qint64 length) {
  struct flock fl = lock_range(F_WRLCK, start, length);
  bool asked = false;
#ifdef F_OFD_GETLK
  asked = ::fcntl(fd, F_OFD_GETLK, &fl) == 0;
#endif
  if (!asked) {
    // The range is rebuilt because the failed query may have altered fl.
    fl = lock_range(F_WRLCK, start, length);
    if (::fcntl(fd, F_GETLK, &fl) != 0) return false;  // no answer: nothing known to be in the way
  }
  // The query sets l_type to F_UNLCK when no other lock would block a write lock on the range.
  return fl.l_type != F_UNLCK;
}

byte_lock_result try_whole_file_lock(int fd) {
  bool ofd = true;
  if (set_byte_lock(fd, F_WRLCK, whole_file_lock_offset, ofd) == 0) return byte_lock_result::locked;
  // errno still holds the error of the failed fcntl call.
  return lock_held_elsewhere(errno) ? byte_lock_result::held_by_another : byte_lock_result::refused;
}

}  // namespace km::platform
