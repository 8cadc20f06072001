#pragma once
// A data folder this computer may not write to, as a share given read-only
// shows it: the export-control file refuses to open for writing, and the
// windows tell it as a folder that cannot be written.

#include <QString>

#include "platform/file_error.h"
#include "platform/file_faults.h"

namespace km::test {

// Until platform::set_file_fault_hook({}) puts the plain file layer back.
inline void refuse_writing_exp_mrk_control() {
  platform::set_file_fault_hook([](platform::file_step step, const QString& path) {
    if (step == platform::file_step::open_write &&
        path.endsWith(QStringLiteral("exp_mrk_control.txt"), Qt::CaseInsensitive))
      throw platform::file_error(platform::file_error::kind::permission_denied, path);
  });
}

inline QString folder_not_written_message(const QString& folder, bool afrikaans) {
  return afrikaans ? QStringLiteral("DIE GIDS ") + folder +
                         QStringLiteral(" KAN NIE GESKRYF WORD NIE!\r\nToegang geweier")
                   : QStringLiteral("THE FOLDER ") + folder +
                         QStringLiteral(" CANNOT BE WRITTEN!\r\nPermission denied");
}

}  // namespace km::test
