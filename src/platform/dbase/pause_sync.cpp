/*
 * Runs the wait on one form_timer: wrote restarts it, its handler calls settle, and settle stops
 * it before flushing, which happens only when a record set is open with writes not yet synced.
 */
#include "platform/dbase/pause_sync.h"

#include "platform/dbase/data_control.h"
#include "platform/dbase/dbf_error.h"

namespace km::platform {

pause_sync::pause_sync(const data_control& control)
    : control_(control), timer_(nullptr, QStringLiteral("pause_sync"), pause_ms, false) {
  timer_.set_handler([this] { settle(); });
}

void pause_sync::wrote() {
  // Started afresh: the sync waits for a pause after the last write.
  timer_.set_enabled(false);
  timer_.set_enabled(true);
}

bool pause_sync::settle() {
  timer_.set_enabled(false);
  if (!control_.has_recordset() || !control_.recordset().table().has_unsynced_writes()) return true;
  try {
    control_.flush_database();
  } catch (const dbf_error& e) {
    if (tell_) tell_(e);
    // The timer stays stopped after a failure, so the unsynced bytes wait for the next write or
    // the next settle.
    return false;
  }
  return true;
}

}  // namespace km::platform
