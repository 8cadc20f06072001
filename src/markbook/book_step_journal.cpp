#include "markbook/book_step_journal.h"

#include <QFileInfo>
#include <QRegularExpression>

#include "platform/dbase/dbf_error.h"
#include "platform/dbase/dbf_file_io.h"
#include "platform/dbase/dbf_lock.h"
#include "platform/file_system.h"
#include "platform/win_path.h"

namespace km {

namespace {

int g_book_steps_running = 0;

QString journal_native(const QString& data_folder, const QString& name) {
  return platform::to_native_path(platform::join_win_path(data_folder, name));
}

// Each line of a journal on one line of its file.
QStringList one_line_each(QStringList lines) {
  for (QString& line : lines) line.replace(QLatin1Char('\r'), QLatin1Char(' ')).replace('\n', ' ');
  return lines;
}

}  // namespace

QString book_journal_name(int n, const QString& step) {
  return QStringLiteral("marks%1_%2.jnl").arg(n).arg(step);
}

step_journal write_book_journal(const QString& data_folder, const QString& name, const QStringList& lines) {
  // The same step on the same book runs on another computer: its journal
  // is not written over, and this step is refused.
  if (platform::dbf_locked_by_other_process(
          platform::to_native_path(platform::join_win_path(data_folder, name))))
    throw platform::dbf_error(platform::dbf_error_kind::in_use,
                              QStringLiteral("Journal '%1' is held by another program").arg(name));
  step_journal journal(data_folder, name);
  write_book_journal(journal, lines);
  return journal;
}

void write_book_journal(step_journal& journal, const QStringList& lines) {
  journal.write(one_line_each(lines));
}

book_step_running::book_step_running() { ++g_book_steps_running; }
book_step_running::~book_step_running() { --g_book_steps_running; }
bool book_step_running::any() { return g_book_steps_running > 0; }

void finish_interrupted_book_steps(const QString& data_folder) {
  if (book_step_running::any()) return;
  // The journals, and what killed writes of them left beside them.
  const QStringList names = platform::list_files(data_folder, QStringLiteral("marks*_*.jnl*"));
  if (names.isEmpty()) return;
  const book_step_running running;
  static const QRegularExpression journal_name(QStringLiteral("^(marks(\\d+)_(rows|update)\\.jnl)(\\..*)?$"),
                                               QRegularExpression::CaseInsensitiveOption);
  QStringList journals;
  for (const QString& name : names) {
    const QRegularExpressionMatch m = journal_name.match(name);
    if (m.hasMatch() && !journals.contains(m.captured(1), Qt::CaseInsensitive)) journals << m.captured(1);
  }
  for (const QString& name : journals) {
    const QString native = journal_native(data_folder, name);
    if (native.isEmpty()) continue;
    platform::dbf_io::remove_stale_temporaries(native);  // what a killed write of it left
    if (!QFileInfo(native).isFile()) continue;
    step_journal journal(data_folder, name);
    QStringList lines;
    // Held by the process whose step is running (on this computer or
    // another), or not readable now: left for a later opening.
    const journal_taking taking = journal.take_over(lines);
    if (taking == journal_taking::left) continue;
    const QRegularExpressionMatch m = journal_name.match(name);
    try {
      if (taking == journal_taking::damaged) throw damaged_journal{};
      const int n = int(journal_whole_number(m.captured(2), INT32_MAX));
      // A step marked done only has its journal left to remove.
      const bool done = step_journal::marked_done(lines) ||
                        (m.captured(3).compare(QStringLiteral("rows"), Qt::CaseInsensitive) == 0
                             ? finish_task_row_step(data_folder, n, lines)
                             : finish_mark_book_update(data_folder, n, journal, lines));
      if (done) journal.complete();
    } catch (const damaged_journal&) {
      journal.set_aside_damaged();
    }
  }
}

}  // namespace km
