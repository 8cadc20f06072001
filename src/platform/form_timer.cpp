#include "platform/form_timer.h"

#include <QCoreApplication>
#include <algorithm>
#include <vector>

#include "platform/clock.h"
#include "platform/program.h"
#include "platform/program_state.h"

namespace km::platform {

namespace {

// Every timer that exists, so that a wait under a clock that moves only
// when told can find the next one due.
std::vector<form_timer*>& all_timers() {
  static std::vector<form_timer*> timers;
  return timers;
}

quint64 g_start_sequence = 0;

// At the end of the program every timer stops (a window's timers go with
// the window), so that none fires while the program ends.
void stop_timers() {
  for (form_timer* t : all_timers()) t->set_enabled(false);
}
const end_step stop_timers_at_end{end_stage::windows, stop_timers};
const start_step restart_sequence{[] { g_start_sequence = 0; }};

}  // namespace

form_timer::form_timer(QObject* parent, const QString& name, int interval_ms, bool enabled)
    : QObject(parent), interval_(interval_ms), enabled_(enabled) {
  setObjectName(name);
  real_.setTimerType(Qt::PreciseTimer);
  connect(&real_, &QTimer::timeout, this, &form_timer::on_real_tick);
  all_timers().push_back(this);
  restart();
}

form_timer::~form_timer() { std::erase(all_timers(), this); }

void form_timer::set_enabled(bool on) {
  if (on == enabled_) return;
  enabled_ = on;
  restart();
}

void form_timer::set_interval(int ms) {
  interval_ = ms;
  if (enabled_) restart();
}

void form_timer::restart() {
  started_seq_ = ++g_start_sequence;
  due_ms_ = clock().monotonic_ms() + interval_;
  real_.stop();
  if (running() && clock().runs_by_itself()) real_.start(interval_);
}

void form_timer::fire() {
  if (running()) due_ms_ = clock().monotonic_ms() + interval_;
  if (handler_) handler_();
}

void form_timer::on_real_tick() {
  // A clock that moves only when told, put in place after the timer
  // started, takes over.
  if (!clock().runs_by_itself()) {
    real_.stop();
    return;
  }
  run_handler([this] { fire(); });
}

form_timer* form_timer::next_due() {
  form_timer* best = nullptr;
  for (form_timer* t : all_timers()) {
    if (!t->running()) continue;
    if (!best || t->due_ms_ < best->due_ms_ ||
        (t->due_ms_ == best->due_ms_ && t->started_seq_ < best->started_seq_))
      best = t;
  }
  return best;
}

void pump_events() {
  if (take_pending_program_end()) throw program_ended();
  if (clock().runs_by_itself()) {
    QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents);
  } else {
    QCoreApplication::processEvents(QEventLoop::AllEvents);
    if (take_pending_program_end()) throw program_ended();
    if (form_timer* next = form_timer::next_due()) {
      clock().move_to(next->due_ms());
      next->fire();
    } else {
      QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents);
    }
  }
  if (take_pending_program_end()) throw program_ended();
}

}  // namespace km::platform
