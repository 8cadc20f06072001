/*
 * Holds a file by opening it, created when missing, and keeping an exclusive non-blocking flock on
 * it until the destructor closes the descriptor. file_is_held probes that lock from a fresh
 * descriptor of its own.
 */
#include "platform/file_hold.h"

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <QFile>
#include <QFileInfo>
#include <cerrno>
#include <cstring>

#include "platform/file_error.h"
#include "platform/folder_listing_cache.h"
#include "platform/win_path.h"

namespace km::platform {

namespace {

int open_native(const QString& native, int flags) {
  int fd;
  do {
    fd = ::open(QFile::encodeName(native).constData(), flags | O_CLOEXEC, 0666);
  } while (fd < 0 && errno == EINTR);
  return fd;
}

}  // namespace

file_hold::file_hold(const QString& win_path) : native_(to_native_path(win_path)) {
  const QString& native = native_;
  // Existence is checked before the open creates the file, so only a file this call made is told
  // to the folder listings.
  const bool exists = !native.isEmpty() && QFileInfo::exists(native);
  fd_ = native.isEmpty() ? -1 : open_native(native, O_RDWR | O_CREAT);
  if (fd_ < 0)
    throw file_error(
        errno_means_disk_full(errno) ? file_error::kind::disk_full : file_error::kind::permission_denied,
        win_path, QString::fromLocal8Bit(std::strerror(errno)));
  if (!exists) folder_listing::note_created(native);
  // A flock belongs to the open descriptor, so a second hold in this process, opening its own
  // descriptor, is refused too.
  if (::flock(fd_, LOCK_EX | LOCK_NB) != 0) {
    ::close(fd_);
    fd_ = -1;
    throw file_error(file_error::kind::file_already_open, win_path, QStringLiteral("held by another"));
  }
}

file_hold::~file_hold() {
  if (fd_ >= 0) ::close(fd_);
}

bool file_hold::names_held_file() const {
  struct stat named {
  }, held{};
  // A failed stat, such as after removal, gives false; equal device and inode mean the path still
  // leads to the held file.
  return fd_ >= 0 && ::stat(QFile::encodeName(native_).constData(), &named) == 0 &&
         ::fstat(fd_, &held) == 0 && named.st_dev == held.st_dev && named.st_ino == held.st_ino;
}

bool file_is_held(const QString& win_path) {
  const QString native = to_native_path(win_path);
  if (native.isEmpty() || !QFileInfo::exists(native)) return false;
  const int fd = open_native(native, O_RDONLY);
  if (fd < 0) return false;
  // A probe lock that succeeds is let go by the close below; any failure other than EWOULDBLOCK
  // counts as not held.
  const bool held = ::flock(fd, LOCK_EX | LOCK_NB) != 0 && errno == EWOULDBLOCK;
  ::close(fd);
  return held;
}

}  // namespace km::platform
