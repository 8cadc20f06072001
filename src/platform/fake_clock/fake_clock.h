#pragma once
// A clock moved on by hand, for what must run at a set date and time (the
// manuals' pictures) and for tests. Not part of the program: it is its own
// library, which the program does not link.

#include "platform/clock.h"

namespace km::platform {

// A clock that only moves when told. Time is kept in whole milliseconds, so
// moving it on many times adds no rounding drift.
class fake_clock : public clock_source {
 public:
  // Starts at 2017-03-17 10:30:00 unless told otherwise.
  explicit fake_clock(double now_days = 42811.4375);

  double now() override;
  float timer() override;
  qint64 monotonic_ms() override;
  bool runs_by_itself() const override { return false; }
  void move_to(qint64 ms) override { advance_ms(ms - monotonic_ms_); }

  // Sets the date and time (a date value from 1899-12-30 on); the
  // monotonic time does not change.
  void set_now(double now_days);
  // Moves both the date and time and the monotonic time on; a negative
  // step is ignored.
  void advance_ms(qint64 ms);

 private:
  qint64 now_ms_ = 0;  // milliseconds since 1899-12-30 00:00
  qint64 monotonic_ms_ = 0;
};

}  // namespace km::platform
