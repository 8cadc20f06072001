#include "platform/file_handle.h"

#include <unistd.h>

#include <algorithm>
#include <cerrno>

namespace km::platform {

file_handle& file_handle::operator=(file_handle&& o) noexcept {
  if (this != &o) {
    static_cast<void>(close());  // as in the destructor
    fd_ = std::exchange(o.fd_, -1);
  }
  return *this;
}

// A failure to close is passed over here: the writes that matter were
// checked when made (and flushed where a file is replaced whole).
file_handle::~file_handle() { static_cast<void>(close()); }

bool file_handle::close() {
  const bool closed = fd_ < 0 || ::close(fd_) == 0;
  fd_ = -1;
  return closed;
}

int file_handle::write_at(qint64 offset, const char* data, qint64 n) const {
  constexpr qint64 piece = 64 * 1024;
  qint64 done = 0;
  while (done < n) {
    const ssize_t w = ::pwrite(fd_, data + done, size_t(std::min(n - done, piece)), off_t(offset + done));
    if (w < 0) {
      if (errno == EINTR) continue;
      return errno;
    }
    if (w == 0) return ENOSPC;
    done += w;
  }
  return 0;
}

}  // namespace km::platform
