#pragma once
// A data folder this computer may not write to, as a share given read-only
// shows it: the export-control file refuses to open for writing (the
// test program's own open answers EACCES, support/call_faults.h), and the
// windows tell it as a folder that cannot be written.

#include <QString>

#include "platform/win_path.h"
#include "support/call_faults.h"

namespace km::test {

// Below drive C:, for as long as the object lives.
struct exp_mrk_control_refused {
  exp_mrk_control_refused() { faults.fail_each(call_kind::open_write, "exp_mrk_control.txt", access_denied); }
  call_faults faults{platform::to_native_path(QStringLiteral("C:\\"))};
};

inline QString folder_not_written_message(const QString& folder, bool afrikaans) {
  return afrikaans ? QStringLiteral("DIE GIDS ") + folder +
                         QStringLiteral(" KAN NIE GESKRYF WORD NIE!\r\nToegang geweier")
                   : QStringLiteral("THE FOLDER ") + folder +
                         QStringLiteral(" CANNOT BE WRITTEN!\r\nPermission denied");
}

}  // namespace km::test
