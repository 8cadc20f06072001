#include "platform/ui/printer/job_follow.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QPointer>
#include <QStringList>
#include <QThread>
#include <QTimer>
#include <memory>
#include <vector>

#include "platform/clock.h"
#include "platform/program.h"
#include "platform/program_state.h"

namespace km::platform {

namespace {

using state = cups_job_status::state;

// The first of the texts that says something.
QString first_said(std::initializer_list<QString> texts) {
  for (const QString& text : texts)
    if (!text.trimmed().isEmpty()) return text.trimmed();
  return {};
}

// Waits, the windows painting; the user's input is let through only while
// a wait view keeps it to itself.
void wait_painting(std::chrono::milliseconds interval, bool user_input) {
  if (!QCoreApplication::instance()) {
    QThread::msleep(static_cast<unsigned long>(interval.count()));
    return;
  }
  QEventLoop loop;
  QTimer::singleShot(interval, &loop, &QEventLoop::quit);
  loop.exec(user_input ? QEventLoop::AllEvents : QEventLoop::ExcludeUserInputEvents);
}

job_wait_view*& wait_view() {
  static job_wait_view* view = nullptr;
  return view;
}

// A printer state reason that tells of a problem: any but "none", the
// scheduler's own word for a job the printer is finishing, and those of a
// mere report ("-report"), of which "offline-report" still means the
// printer cannot be reached.
bool reason_is_problem(const QString& keyword) {
  if (keyword.isEmpty() || keyword == u"none" || keyword == u"cups-waiting-for-job-completed") return false;
  if (keyword == u"offline-report") return true;
  return !keyword.endsWith(u"-report");
}

// A job held, or waiting in a stopped queue, until someone acts.
bool came_to_wait(print_error::kind kind) {
  return kind == print_error::kind::job_held || kind == print_error::kind::job_waiting;
}

// The timers of the jobs followed after they were told.
std::vector<QPointer<QTimer>>& job_timers() {
  static std::vector<QPointer<QTimer>> timers;
  return timers;
}

// A job followed after it was told: what it was last seen as, until when
// it is followed, and whether the user is still reading what was told.
struct later_follow {
  QString printer;
  int job_id = 0;
  qint64 given_up_at = 0;  // on the program's monotonic clock
  print_error::kind last = print_error::kind::none;
  job_teller tell;
  bool telling = false;
  // A job the user left untold: when its waiting and its printing are told
  // (on the program's monotonic clock).
  bool untold = false;
  qint64 time_up_at = 0;
  qint64 printing_time_up_at = 0;
};

void stop_timer(QTimer* timer) {
  timer->stop();
  std::erase_if(job_timers(), [timer](const QPointer<QTimer>& t) { return t.isNull() || t == timer; });
  timer->deleteLater();
}

// One look at a job followed after it was told. A failure is told once and
// ends the following; a hold or a stopped queue is told each time the job
// comes to it from another state.
void follow_tick(QTimer* timer, const std::shared_ptr<later_follow>& job) {
  if (job->telling) return;  // the ticks ask nothing while the user reads
  const cups_job_status status = cups().job_status(job->printer, job->job_id);
  const qint64 now = clock().monotonic_ms();
  // A job left untold is judged as the wait judged it; a told one as one
  // whose time is up.
  const job_verdict verdict = job->untold
                                  ? judge_job(status, now >= job->time_up_at, now >= job->printing_time_up_at)
                                  : judge_job(status, true, true);
  if (verdict == job_verdict::keep_following) {
    if (now >= job->given_up_at) stop_timer(timer);
    return;
  }
  const print_error outcome = job_outcome(verdict, job->printer, status);
  const bool to_tell = job->untold || outcome.what == print_error::kind::job_failed ||
                       (came_to_wait(outcome.what) && outcome.what != job->last);
  job->untold = false;
  job->last = outcome.what;
  // Over (or followed long enough): the timer goes before the user is
  // told, so that the message's own event loop asks nothing more.
  if (job_settled(status) || now >= job->given_up_at) stop_timer(timer);
  if (!to_tell) return;
  const std::shared_ptr<later_follow> kept = job;
  kept->telling = true;
  run_handler([&] { kept->tell(outcome); });
  kept->telling = false;
}

const end_step forget_followed_jobs{end_stage::open_files, [] { stop_following_jobs(); }};

}  // namespace

QString problem_reasons(const cups_job_status& status) {
  QStringList problems;
  for (const QString& reason : status.queue_reasons.split(u',', Qt::SkipEmptyParts))
    if (reason_is_problem(reason.trimmed())) problems << reason.trimmed();
  return problems.join(QStringLiteral(", "));
}

bool printer_tells_of_problem(const cups_job_status& status) {
  return !status.printer_message.trimmed().isEmpty() || !problem_reasons(status).isEmpty();
}

job_verdict judge_job(const cups_job_status& status, bool time_up, bool printing_time_up) {
  switch (status.job_state) {
    case state::unknown:
      // Nothing says it prints: asked again until the time is up.
      return time_up ? job_verdict::state_unknown : job_verdict::keep_following;
    case state::completed:
      return job_verdict::printing;
    case state::cancelled:
    case state::aborted:
      return job_verdict::failed;
    case state::held:
      return job_verdict::held;
    case state::stopped:
      return job_verdict::waiting_stopped;
    case state::pending:
    case state::processing:
      if (status.queue_stopped) return job_verdict::waiting_stopped;
      if (!time_up) return job_verdict::keep_following;
      // Still waiting its turn is not printing, nor is a printer that tells
      // of a problem; one printing without a word is waited for longer,
      // and then told as still printing: only the print system's word
      // makes a job complete.
      if (status.job_state == state::pending || printer_tells_of_problem(status))
        return job_verdict::waiting_printer;
      return printing_time_up ? job_verdict::still_printing : job_verdict::keep_following;
  }
  return job_verdict::state_unknown;
}

bool job_settled(const cups_job_status& status) {
  switch (status.job_state) {
    case state::unknown:
    case state::completed:
    case state::cancelled:
    case state::aborted:
      return true;
    case state::pending:
    case state::held:
    case state::processing:
    case state::stopped:
      return false;
  }
  return true;
}

print_error job_outcome(job_verdict verdict, const QString& printer, const cups_job_status& status) {
  switch (verdict) {
    case job_verdict::keep_following:
    case job_verdict::printing:
      return {};
    case job_verdict::failed:
      return {print_error::kind::job_failed, printer,
              first_said({status.printer_message, status.queue_message, status.reasons})};
    case job_verdict::waiting_stopped:
      return {print_error::kind::job_waiting, printer,
              first_said({status.queue_message, status.printer_message})};
    case job_verdict::held:
      return {print_error::kind::job_held, printer,
              first_said({status.printer_message, status.queue_message, status.reasons})};
    case job_verdict::still_printing:
      return {print_error::kind::job_printing, printer, {}};
    case job_verdict::waiting_printer:
      return {print_error::kind::job_not_printed, printer,
              first_said({status.printer_message, status.queue_message, problem_reasons(status)})};
    case job_verdict::state_unknown:
      return {print_error::kind::job_state_unknown, printer, {}};
  }
  return {};
}

void set_job_wait_view(job_wait_view* view) { wait_view() = view; }

job_wait_view* job_wait() { return wait_view(); }

followed_job follow_job(cups_client& client, const QString& printer, int job_id,
                        std::chrono::milliseconds limit, std::chrono::milliseconds interval) {
  QElapsedTimer followed;
  followed.start();
  // The view is taken once: it stays the one shown for this wait, shown
  // only when the job is not told at its first look.
  job_wait_view* const view = wait_view();
  bool shown = false;
  followed_job result;
  for (;;) {
    const bool time_up = followed.elapsed() >= limit.count();
    const bool printing_time_up = followed.elapsed() >= limit.count() * printing_follow_factor;
    const cups_job_status status = client.job_status(printer, job_id);
    const job_verdict verdict = judge_job(status, time_up, printing_time_up);
    if (verdict != job_verdict::keep_following) {
      result = {job_outcome(verdict, printer, status), job_settled(status), {}};
      break;
    }
    if (view && !shown) {
      view->begin();
      shown = true;
    }
    wait_painting(interval, shown);
    if (shown && view->left()) {
      result = {{}, false, untold_job{std::chrono::milliseconds(followed.elapsed()), limit}};
      break;
    }
  }
  if (shown) view->end();
  return result;
}

void keep_following_job(const QString& printer, int job_id, print_error::kind told, job_teller tell,
                        std::chrono::milliseconds interval, std::chrono::milliseconds limit,
                        std::optional<untold_job> untold) {
  if (!QCoreApplication::instance() || job_id <= 0) return;
  auto* timer = new QTimer(QCoreApplication::instance());
  timer->setInterval(interval);
  job_timers().emplace_back(timer);
  const qint64 now = clock().monotonic_ms();
  auto job = std::make_shared<later_follow>(
      later_follow{printer, job_id, now + limit.count(), told, std::move(tell)});
  if (untold) {
    job->untold = true;
    job->time_up_at = now + (untold->follow_time - untold->followed).count();
    job->printing_time_up_at =
        now + (untold->follow_time * printing_follow_factor - untold->followed).count();
  }
  QObject::connect(timer, &QTimer::timeout, timer, [timer, job] { follow_tick(timer, job); });
  timer->start();
}

int jobs_followed() {
  std::erase_if(job_timers(), [](const QPointer<QTimer>& t) { return t.isNull() || !t->isActive(); });
  return int(job_timers().size());
}

void stop_following_jobs() {
  for (const QPointer<QTimer>& timer : job_timers())
    if (timer) {
      timer->stop();
      timer->deleteLater();
    }
  job_timers().clear();
}

}  // namespace km::platform
