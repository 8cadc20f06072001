#include "markbook/book_step_journal.h"

#include <QFileInfo>
#include <QRegularExpression>

#include "platform/dbase/dbf_error.h"
#include "platform/dbase/dbf_file_io.h"
#include "platform/file_error.h"
#include "platform/file_system.h"
#include "platform/win_path.h"

namespace km {

namespace {

int g_book_steps_running = 0;

QString journal_native(const QString& data_folder, const QString& name) {
  return platform::to_native_path(platform::join_win_path(data_folder, name));
}

}  // namespace

QString book_journal_name(int n, const QString& step) {
  return QStringLiteral("marks%1_%2.jnl").arg(n).arg(step);
}

void write_book_journal(const QString& data_folder, const QString& name, const QStringList& lines) {
  const QString native = journal_native(data_folder, name);
  if (native.isEmpty())
    throw platform::dbf_error(platform::dbf_error_kind::not_found,
                              QStringLiteral("Folder '%1' not found").arg(data_folder));
  QByteArray text;
  for (QString line : lines)
    text += line.replace(QLatin1Char('\r'), QLatin1Char(' '))
                .replace(QLatin1Char('\n'), QLatin1Char(' '))
                .toUtf8() +
            '\n';
  platform::dbf_io::replace_files({{native, text}});
}

std::optional<QStringList> read_book_journal(const QString& data_folder, const QString& name) {
  const QString native = journal_native(data_folder, name);
  if (native.isEmpty()) return std::nullopt;
  platform::dbf_io::remove_stale_temporaries(native);  // what a killed write of it left
  if (!QFileInfo(native).isFile()) return std::nullopt;
  try {
    const platform::dbf_io::file_handle f = platform::dbf_io::open_existing(native, false, name);
    QStringList lines = QString::fromUtf8(platform::dbf_io::read_all(f, name)).split(QLatin1Char('\n'));
    if (lines.isEmpty() || !lines.last().isEmpty()) return std::nullopt;  // not written whole
    lines.removeLast();
    return lines;
  } catch (const platform::dbf_error&) {
    return std::nullopt;
  }
}

void remove_book_journal(const QString& data_folder, const QString& name) {
  platform::delete_file(platform::join_win_path(data_folder, name), true);
  // Made lasting at once: a journal a power cut brought back would redo
  // its step over later work.
  platform::dbf_io::sync_folder_of(journal_native(data_folder, name));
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
    const std::optional<QStringList> lines = read_book_journal(data_folder, name);
    if (!lines) continue;
    const QRegularExpressionMatch m = journal_name.match(name);
    const int n = m.captured(2).toInt();
    const bool done = m.captured(3).compare(QStringLiteral("rows"), Qt::CaseInsensitive) == 0
                          ? finish_task_row_step(data_folder, n, *lines)
                          : finish_mark_book_update(data_folder, n, *lines);
    if (!done) continue;
    try {
      remove_book_journal(data_folder, name);
    } catch (const platform::file_error&) {
      // Finishing the step again at a later opening changes nothing more.
    }
  }
}

}  // namespace km
