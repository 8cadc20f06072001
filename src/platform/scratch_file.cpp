/*
 * Makes an anonymous in-memory file with memfd_create and names it by its /proc/self/fd path.
 * read_all sizes the buffer with fstat and reads with pread from offset zero, so no file position
 * is used or moved.
 */
#include "platform/scratch_file.h"

#include <sys/mman.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>

namespace km::platform {

scratch_file::scratch_file() : handle_(::memfd_create("korva-marks-scratch", MFD_CLOEXEC)) {
  if (!handle_.is_open())
    error_ = errno;
  else
    path_ = QStringLiteral("/proc/self/fd/%1").arg(handle_.fd());
}

int scratch_file::read_all(QByteArray& out) const {
  out.clear();
  struct stat st {};
  if (!handle_.is_open()) return error_;
  if (::fstat(handle_.fd(), &st) != 0) return errno;
  out.resize(qsizetype(st.st_size));
  qsizetype done = 0;
  while (done < out.size()) {
    const ssize_t n = ::pread(handle_.fd(), out.data() + done, size_t(out.size() - done), off_t(done));
    // A read cut off by a signal is tried again.
    if (n < 0 && errno == EINTR) continue;
    if (n < 0) return errno;
    if (n == 0) break;  // cut short since its length was taken
    done += n;
  }
  out.truncate(done);
  return 0;
}

}  // namespace km::platform
