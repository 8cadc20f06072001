#include "platform/write_lease.h"

#include <fcntl.h>

#include <cerrno>
#include <csignal>

namespace km::platform {

write_lease& write_lease::operator=(write_lease&& o) noexcept {
  if (this != &o) {
    release();
    fd_ = o.fd_;
    o.fd_ = -1;
  }
  return *this;
}

lease_answer write_lease::take(int fd) {
  release();
  // Another opening of a leased file makes the system signal the holder
  // (SIGIO by default, which would end the program): SIGURG is ignored
  // unless caught, and the program catches it nowhere.
  if (::fcntl(fd, F_SETSIG, SIGURG) != 0) return lease_answer::cannot_tell;
  if (::fcntl(fd, F_SETLEASE, F_WRLCK) == 0) {
    fd_ = fd;
    return lease_answer::taken;
  }
  const int e = errno;
  return e == EAGAIN || e == EBUSY ? lease_answer::open_elsewhere : lease_answer::cannot_tell;
}

void write_lease::release() {
  if (fd_ < 0) return;
  static_cast<void>(::fcntl(fd_, F_SETLEASE, F_UNLCK));
  fd_ = -1;
}

}  // namespace km::platform
