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

#include "platform/program.h"
#include "platform/services.h"

namespace km::platform {

namespace {

using state = cups_job_status::state;

// The first of the texts that says something.
QString first_said(std::initializer_list<QString> texts) {
  for (const QString& text : texts)
    if (!text.trimmed().isEmpty()) return text.trimmed();
  return {};
}

void wait_painting(std::chrono::milliseconds interval) {
  if (!QCoreApplication::instance()) {
    QThread::msleep(static_cast<unsigned long>(interval.count()));
    return;
  }
  QEventLoop loop;
  QTimer::singleShot(interval, &loop, &QEventLoop::quit);
  loop.exec(QEventLoop::ExcludeUserInputEvents);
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

// The timers of the jobs followed after they were told.
std::vector<QPointer<QTimer>>& job_timers() {
  static std::vector<QPointer<QTimer>> timers;
  return timers;
}

const reset_step forget_followed_jobs{reset_stage::open_files, [] { stop_following_jobs(); }};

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

job_verdict judge_job(const cups_job_status& status, bool time_up) {
  switch (status.job_state) {
    case state::unknown:
    case state::completed:
      // A job the print system no longer knows of was taken; nothing says
      // it failed.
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
      // Still waiting its turn is not printing; printing counts only on a
      // printer that tells of no problem.
      if (status.job_state == state::pending || printer_tells_of_problem(status))
        return job_verdict::waiting_printer;
      return job_verdict::printing;
  }
  return job_verdict::printing;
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
    case job_verdict::waiting_printer:
      return {print_error::kind::job_not_printed, printer,
              first_said({status.printer_message, status.queue_message, problem_reasons(status)})};
  }
  return {};
}

followed_job follow_job(cups_client& client, const QString& printer, int job_id,
                        std::chrono::milliseconds limit, std::chrono::milliseconds interval) {
  QElapsedTimer followed;
  followed.start();
  for (;;) {
    const bool time_up = followed.elapsed() >= limit.count();
    const cups_job_status status = client.job_status(printer, job_id);
    const job_verdict verdict = judge_job(status, time_up);
    if (verdict != job_verdict::keep_following)
      return {job_outcome(verdict, printer, status), job_settled(status)};
    wait_painting(interval);
  }
}

void keep_following_job(const QString& printer, int job_id, job_failure_teller tell,
                        std::chrono::milliseconds interval) {
  if (!QCoreApplication::instance() || job_id <= 0) return;
  auto* timer = new QTimer(QCoreApplication::instance());
  timer->setInterval(interval);
  job_timers().emplace_back(timer);
  QObject::connect(timer, &QTimer::timeout, timer, [timer, printer, job_id, tell = std::move(tell)] {
    const cups_job_status status = cups().job_status(printer, job_id);
    if (!job_settled(status)) return;
    // Over: the timer goes before the user is told, so that the message's
    // own event loop asks nothing more.
    timer->stop();
    std::erase_if(job_timers(), [timer](const QPointer<QTimer>& t) { return t.isNull() || t == timer; });
    const job_failure_teller teller = tell;
    const print_error outcome = job_outcome(judge_job(status, true), printer, status);
    timer->deleteLater();
    if (outcome.what == print_error::kind::job_failed) run_handler([&] { teller(outcome); });
  });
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
