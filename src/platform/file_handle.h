#pragma once
// A native file descriptor that is closed when its handle goes.

#include <QtGlobal>
#include <utility>

namespace km::platform {

class file_handle {
 public:
  file_handle() = default;
  explicit file_handle(int fd) : fd_(fd) {}
  file_handle(file_handle&& o) noexcept : fd_(std::exchange(o.fd_, -1)) {}
  file_handle& operator=(file_handle&& o) noexcept;
  file_handle(const file_handle&) = delete;
  file_handle& operator=(const file_handle&) = delete;
  ~file_handle();

  int fd() const { return fd_; }
  bool is_open() const { return fd_ >= 0; }
  // Closes the descriptor; false when the system reports a failure (a
  // write that could not be completed on a network file system).
  [[nodiscard]] bool close();

  // Writes n bytes at offset, in pieces of 64 KiB at most: a whole file
  // written at once leaves large page-cache pages behind, and every small
  // write into them later costs far more than the pieces do now. 0 when
  // all went, else the errno of the failure (ENOSPC for a write that took
  // nothing, so a full disk never spins).
  [[nodiscard]] int write_at(qint64 offset, const char* data, qint64 n) const;

 private:
  int fd_ = -1;
};

}  // namespace km::platform
