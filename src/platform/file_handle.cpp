#include "platform/file_handle.h"

#include <unistd.h>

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

}  // namespace km::platform
