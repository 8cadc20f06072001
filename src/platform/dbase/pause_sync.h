#pragma once
// The sync of what is typed into a table, once the typing pauses. Each
// write to the table (a typed mark, a learner added or deleted in a grid)
// starts a single-shot wait of pause_ms afresh; when the wait runs out, what
// the table holds unsynced is flushed to the disk (dbf_table::flush). A
// power cut then takes at most the marks of the last pause, and a run of
// marks typed one after the other costs one sync, not one a key. Any other
// step of a window settles the sync first, so that it runs only once the
// marks are on the disk. The wait is a form_timer: under a fake clock the
// tests' wait step (pump_events) runs it.
#include <functional>

#include "platform/form_timer.h"

namespace km::platform {

class data_control;
class dbf_error;

class pause_sync {
 public:
  static constexpr int pause_ms = 1000;

  explicit pause_sync(const data_control& control);
  pause_sync(const pause_sync&) = delete;
  pause_sync& operator=(const pause_sync&) = delete;

  // How a failed sync is told: the engine's failure of the flush.
  void set_failure_handler(std::function<void(const dbf_error&)> tell) { tell_ = std::move(tell); }

  // A write went to the control's table: the sync is due pause_ms from now.
  void wrote();
  // Syncs now what the control's table holds unsynced (nothing when its
  // writes are all on the disk or no table is open); the wait ends. False
  // when the sync failed, after the failure handler told it: the bytes stay
  // unsynced, and the next settle tries again.
  bool settle();
  // True while a sync waits for the typing to pause.
  bool waiting() const { return timer_.enabled(); }

 private:
  const data_control& control_;
  form_timer timer_;
  std::function<void(const dbf_error&)> tell_;
};

}  // namespace km::platform
