/*
 * Supplies the machine's clock as the default clock_source. clock() returns the source installed
 * in services(), or a single static system clock when none is installed. set_clock and
 * scoped_clock write the same services() slot, so the last one to write wins. A scoped_clock puts
 * back exactly what it found.
 */
#include "platform/clock.h"

#include <QDateTime>
#include <QElapsedTimer>
#include <QTime>
#include <cmath>

#include "platform/services.h"

namespace km::platform {

namespace {

constexpr qint64 ms_per_day = 86'400'000;

// The machine's clock, read in local time.
class system_clock final : public clock_source {
 public:
  system_clock() { started_.start(); }

  double now() override {
    const QDateTime current = QDateTime::currentDateTime();
    const QDate d = current.date();
    const QTime t = current.time();
    // Days since the date values' day 0, 30 December 1899.
    const double day = double(QDate(1899, 12, 30).daysTo(d));
    // Six in the morning on 1 January 1900, which is day 2, gives 21,600,000 / 86,400,000 = 0.25,
    // so the value is 2.25.
    return day + t.msecsSinceStartOfDay() / double(ms_per_day);
  }

  // Restarts at 0 every midnight.
  float timer() override { return QTime::currentTime().msecsSinceStartOfDay() / 1000.0f; }

  // Measured from the first use of the system clock, not from the start of the day.
  qint64 monotonic_ms() override { return started_.elapsed(); }

  bool runs_by_itself() const override { return true; }
  void move_to(qint64) override {}

 private:
  QElapsedTimer started_;
};

system_clock& the_system_clock() {
  static system_clock instance;
  return instance;
}

}  // namespace

clock_source& clock() {
  if (clock_source* source = services().clock) return *source;
  return the_system_clock();
}

void set_clock(clock_source* source) { services().clock = source; }

// The time is cut off, so 2.25 becomes day 2.
double today() { return std::trunc(clock().now()); }

scoped_clock::scoped_clock(clock_source& source) : previous_(services().clock) { services().clock = &source; }

// A nullptr found at construction is restored as nullptr, which means the system clock. Nested
// scopes must end in reverse order.
scoped_clock::~scoped_clock() { services().clock = previous_; }

}  // namespace km::platform
