/*
 * Keeps two millisecond counters, the date and time since the epoch day and a monotonic count.
 * advance_ms moves both together, while set_now moves only the date and time.
 */
#include "platform/fake_clock/fake_clock.h"

#include <algorithm>
#include <cmath>

namespace km::platform {

namespace {
constexpr qint64 ms_per_day = 86'400'000;
}  // namespace

fake_clock::fake_clock(double now_days) { set_now(now_days); }

double fake_clock::now() { return now_ms_ / double(ms_per_day); }

// Milliseconds since midnight as seconds: 10:30:00 gives 37800.0.
float fake_clock::timer() { return static_cast<float>((now_ms_ % ms_per_day) / 1000.0); }

qint64 fake_clock::monotonic_ms() { return monotonic_ms_; }

void fake_clock::set_now(double now_days) {
  now_ms_ = std::llround(std::max(now_days, 0.0) * double(ms_per_day));
}

void fake_clock::advance_ms(qint64 ms) {
  if (ms <= 0) return;  // time never runs backwards
  now_ms_ += ms;
  monotonic_ms_ += ms;
}

}  // namespace km::platform
