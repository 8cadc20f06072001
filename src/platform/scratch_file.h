#pragma once
// A file that lives in memory only, for a library that writes its output to
// a file it opens by name (the .xlsx writer): the library writes to path(),
// and read_all() gives back what it wrote, for the file layer to put on the
// disk. Nothing of it reaches any folder, and it goes with the object.

#include <QByteArray>
#include <QString>

#include "platform/file_handle.h"

namespace km::platform {

class scratch_file {
 public:
  scratch_file();

  // 0 when the file was made, else the system's errno.
  int error() const { return error_; }

  // The name under which this process opens the file again ("/proc/self/fd/N").
  const QString& path() const { return path_; }

  // All the bytes the file holds into out: 0, or the errno of the failure.
  [[nodiscard]] int read_all(QByteArray& out) const;

 private:
  file_handle handle_;
  int error_ = 0;
  QString path_;
};

}  // namespace km::platform
