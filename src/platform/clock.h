#pragma once
// The clock of the program: the date and time of day, the seconds since
// midnight and a monotonic time for measuring intervals. Everything that
// asks for the time goes through clock(), so another clock_source can be put
// in its place (platform/fake_clock/fake_clock.h: one moved on by hand).

#include <QtGlobal>

namespace km::platform {

class clock_source {
 public:
  virtual ~clock_source() = default;
  // The current local date and time as a date value: days since 1899-12-30,
  // the fraction being the time of day.
  virtual double now() = 0;
  // Seconds since midnight, local time.
  virtual float timer() = 0;
  // Milliseconds on a clock that never runs backwards.
  virtual qint64 monotonic_ms() = 0;
  // True for the machine's clock, on which time passes by itself: timers
  // then run on real time. A clock that moves only when told answers false,
  // and a wait moves it on to the next timer due (move_to).
  virtual bool runs_by_itself() const = 0;
  // Moves a clock that does not run by itself on to the monotonic time ms,
  // the date and time with it; never back. The machine's clock ignores it.
  virtual void move_to(qint64 ms) = 0;
};

// The clock in use: the system clock unless set_clock() put another in place.
clock_source& clock();

// Puts a clock in place (not owned; it must outlive its use). nullptr puts
// the system clock back.
void set_clock(clock_source* source);

// Today's date: the day part of now().
double today();

// Puts a clock in place for the life of this object, then restores the
// clock that was in place before.
class scoped_clock {
 public:
  explicit scoped_clock(clock_source& source);
  ~scoped_clock();
  scoped_clock(const scoped_clock&) = delete;
  scoped_clock& operator=(const scoped_clock&) = delete;

 private:
  clock_source* previous_;
};

}  // namespace km::platform
