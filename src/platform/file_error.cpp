/*
 * Maps each file_error kind to its error number and that number's standard text, and turns errno
 * values after failed writes into kinds. A file_error's full message is the standard text with the
 * Windows path and any detail appended.
 */
#include "platform/file_error.h"

#include <cerrno>

namespace km::platform {

int error_number(file_error::kind k) {
  using K = file_error::kind;
  switch (k) {
    case K::file_not_found:
      return 53;
    case K::path_not_found:
      return 76;
    case K::permission_denied:
      return 70;
    case K::bad_file_mode:
      return 54;
    case K::bad_record_number:
      return 63;
    case K::bad_record_length:
      return 59;
    case K::file_already_open:
      return 55;
    case K::input_past_end:
      return 62;
    case K::disk_full:
      return 61;
    case K::bad_file_name:
      return 52;
    case K::file_already_exists:
      return 58;
    case K::other:
      return 75;
  }
  // Reached only for a value outside the listed kinds, which counts as other.
  return 75;
}

QString error_description(file_error::kind k) { return standard_error_text(error_number(k)); }

bool errno_means_disk_full(int error) { return error == ENOSPC || error == EDQUOT; }

file_error::kind write_failure_kind(int error) {
  if (errno_means_disk_full(error)) return file_error::kind::disk_full;
  if (error == EACCES || error == EPERM || error == EROFS) return file_error::kind::permission_denied;
  return file_error::kind::other;
}

namespace {
// An empty path or detail adds nothing: file_not_found with "C:\A.TXT" and no detail gives "File
// not found: C:\A.TXT".
QString detailed_text(file_error::kind k, const QString& path, const QString& detail) {
  QString text = error_description(k);
  if (!path.isEmpty()) text += QStringLiteral(": ") + path;
  if (!detail.isEmpty()) text += QStringLiteral(" (") + detail + QLatin1Char(')');
  return text;
}
}  // namespace

file_error::file_error(kind k, const QString& path, const QString& detail)
    : platform_error(error_number(k), error_description(k), detailed_text(k, path, detail)),
      kind_(k),
      path_(path) {}

}  // namespace km::platform
