#include "common/step_journal.h"

#include <sys/stat.h>

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QStringList>
#include <algorithm>
#include <set>

#include "common/language_text.h"
#include "common/text_routines.h"
#include "platform/dbase/dbf_error.h"
#include "platform/dbase/dbf_lock.h"
#include "platform/dbase/dbf_table.h"
#include "platform/dialogs.h"
#include "platform/file_system.h"
#include "platform/sync_file.h"
#include "platform/value.h"
#include "platform/win_path.h"

namespace km {

namespace {

using platform::dbf_table;

// The first line of a journal whose step is complete.
const QString journal_done_word = QStringLiteral("done");
const QString journal_extension = QStringLiteral(".jnl");
// The kinds of journal, each the start of its journals' names ("move_...");
// older builds named the one journal of each kind in a folder after the
// kind alone ("move.jnl").
const QStringList journal_kinds{QStringLiteral("export"), QStringLiteral("move")};

QString journal_native(const QString& data_folder, const QString& file) {
  return platform::to_native_path(platform::join_win_path(data_folder, file));
}

QString one_line(QString text) {
  return text.replace(QLatin1Char('\r'), QLatin1Char(' ')).replace('\n', ' ');
}

// "export_punte3_obe_p3.jnl": the kind, then the tables without extension.
QString journal_name_for(const QString& kind, const QStringList& table_files) {
  QString name = kind;
  for (const QString& file : table_files)
    name += QLatin1Char('_') + file.left(file.lastIndexOf('.')).toLower();
  return name + journal_extension;
}

// Every line keeps its place, an empty one included (a task without a
// name): only the end of the last line is dropped.
QStringList journal_text_lines(const QByteArray& bytes) {
  QStringList lines = QString::fromUtf8(bytes).split(QLatin1Char('\n'));
  if (!lines.isEmpty() && lines.back().isEmpty()) lines.removeLast();
  return lines;
}

bool journal_still_named(int fd, const QString& native) {
  struct stat held {};
  struct stat named {};
  return ::fstat(fd, &held) == 0 && held.st_nlink > 0 &&
         ::stat(QFile::encodeName(native).constData(), &named) == 0 && held.st_dev == named.st_dev &&
         held.st_ino == named.st_ino;
}

}  // namespace

step_journal::step_journal(const QString& data_folder, const QString& name)
    : folder_(data_folder), name_(name), native_(journal_native(data_folder, name)) {}

void step_journal::write(const QStringList& lines) {
  if (native_.isEmpty())
    throw platform::dbf_error(platform::dbf_error_kind::not_found,
                              QStringLiteral("Folder '%1' not found").arg(folder_));
  platform::dbf_io::file_handle held;
  platform::dbf_io::replace_files({{native_, (lines.join(QLatin1Char('\n')) + QLatin1Char('\n')).toUtf8()}},
                                  &held);
  // The new file came in place locked: its lock now keeps the step's.
  file_ = std::move(held);
  lines_ = lines;
}

bool step_journal::take_over(QStringList& lines) {
  try {
    platform::dbf_io::file_handle f = platform::dbf_io::open_existing(native_, true, name_);
    // Locked by its step's process, or gone or replaced since it was
    // opened: not this opening's to settle.
    if (platform::try_table_lock(f.fd()) != platform::dbf_lock_result::locked ||
        !journal_still_named(f.fd(), native_))
      return false;
    lines_ = lines = journal_text_lines(platform::dbf_io::read_all(f, name_));
    file_ = std::move(f);
    return true;
  } catch (const platform::platform_error&) {
    return false;  // cannot be opened for writing now: left for a later opening
  }
}

bool step_journal::marked_done(const QStringList& lines) {
  return !lines.isEmpty() && lines[0] == journal_done_word;
}

void step_journal::complete() {
  if (!file_.is_open()) return;
  try {
    write(QStringList{journal_done_word} + lines_.mid(1));
  } catch (const platform::platform_error&) {
    // The removal below ends the step all the same.
  }
  try {
    platform::delete_file(platform::join_win_path(folder_, name_), true);
    // Made lasting at once: a journal a power cut brought back would undo
    // a step that was done.
    platform::dbf_io::sync_folder_of(native_);
  } catch (const platform::platform_error&) {
    // Passed over: marked done, it is removed by the next opening.
  }
  static_cast<void>(file_.close());
}

void sync_table(const dbf_table& table) {
  platform::sync_native_file(table.path());
  if (!table.memo_path().isEmpty()) platform::sync_native_file(table.memo_path());
}

namespace {

// A table missing now has nothing to settle: nullptr.
std::unique_ptr<dbf_table> open_for_writing(const QString& data_folder, const QString& file) {
  const QString native = journal_native(data_folder, file);
  if (native.isEmpty() || !QFileInfo(native).isFile()) return nullptr;
  return std::make_unique<dbf_table>(native, dbf_table::access::read_write);
}

bool carries_learner(const dbf_table& t, std::uint32_t r, const QString& number) {
  return r < t.record_count() && platform::val(clean_field_value(t.value(r, 0))) == platform::val(number);
}

// A live record of the learner anywhere in the table.
bool holds_live_learner(const dbf_table& t, const QString& number) {
  for (std::uint32_t r = 0; r < t.record_count(); ++r)
    if (!t.is_deleted(r) && carries_learner(t, r, number)) return true;
  return false;
}

// Marks deleted the live records from `first` on that carry the learner
// numbers, one a record in order, up to the first that does not.
void delete_appended(dbf_table& t, std::uint32_t first, const QStringList& learners) {
  for (qsizetype i = 0; i < learners.size(); ++i) {
    const std::uint32_t r = first + std::uint32_t(i);
    if (!carries_learner(t, r, learners[i])) return;
    if (!t.is_deleted(r)) t.set_deleted(r, true);
  }
}

// "file count number,number,..." -> the table, or false when the line is not one.
bool parse_table(const QString& line, journal_table& out) {
  const QStringList parts = line.split(QLatin1Char(' '), Qt::SkipEmptyParts);
  if (parts.size() != 2 && parts.size() != 3) return false;
  bool ok = false;
  out = {parts[0], parts[1].toUInt(&ok),
         parts.size() == 3 ? parts[2].split(QLatin1Char(',')) : QStringList()};
  return ok;
}

void tell(const QString& text) {
  platform::message_box(text, platform::msg_buttons::ok, platform::msg_icon::exclamation);
}

void settle_export(const QString& data_folder, step_journal& held, const QStringList& lines) {
  if (lines.size() < 2) return;
  std::vector<journal_table> tables;
  for (qsizetype i = 2; i < lines.size(); ++i) {
    journal_table t;
    if (!parse_table(lines[i], t)) return;  // not a journal this program wrote: left alone
    tables.push_back(t);
  }
  try {
    for (const journal_table& t : tables)
      if (const std::unique_ptr<dbf_table> table = open_for_writing(data_folder, t.file)) {
        delete_appended(*table, t.records, t.learners);
        sync_table(*table);
      }
  } catch (const platform::platform_error&) {
    return;  // a table is busy or cannot be written now: tried again at the next opening
  }
  held.complete();
  tell(export_undone_message(lines[1]));
}

bool parse_move(const QStringList& lines, move_journal& j) {
  if (lines.size() != 5) return false;
  j.learner = lines[1];
  j.target_written = lines[2] == QLatin1String("1");
  const QStringList source = lines[3].split(QLatin1Char(' '), Qt::SkipEmptyParts);
  const QStringList target = lines[4].split(QLatin1Char(' '), Qt::SkipEmptyParts);
  if (source.size() != 3 || target.size() != 4) return false;
  j.learner_number = source[2];
  bool ok[3] = {};
  j.source_file = source[0];
  j.source_record = source[1].toUInt(&ok[0]);
  j.target_file = target[0];
  j.target_records = target[1].toUInt(&ok[1]);
  j.edited_record = target[2].toLongLong(&ok[2]);
  j.edited_before =
      target[3] == QLatin1String("-") ? QByteArray() : QByteArray::fromHex(target[3].toLatin1());
  return ok[0] && ok[1] && ok[2];
}

// What settling a move did to the book it changes.
enum class move_settling { settled, left_alone };

// The learner stands in the target book: out of the source book, when the
// record the journal names still carries the learner's number. A learner
// no longer in the source book has left it already.
move_settling finish_move(const QString& data_folder, const move_journal& j) {
  const std::unique_ptr<dbf_table> source = open_for_writing(data_folder, j.source_file);
  if (!source) return move_settling::settled;
  if (carries_learner(*source, j.source_record, j.learner_number)) {
    if (!source->is_deleted(j.source_record)) source->set_deleted(j.source_record, true);
    sync_table(*source);
    return move_settling::settled;
  }
  return holds_live_learner(*source, j.learner_number) ? move_settling::left_alone : move_settling::settled;
}

// The target book gets back what it held before the move: the record the
// move appended goes, or the record it wrote over gets its bytes back,
// when the record the journal names carries the learner's number. A
// learner found elsewhere in the book is left where it is.
move_settling undo_move(const QString& data_folder, const move_journal& j) {
  const std::unique_ptr<dbf_table> target = open_for_writing(data_folder, j.target_file);
  if (!target) return move_settling::settled;
  const std::int64_t e = j.edited_record;
  const std::uint32_t r = e < 0 ? j.target_records : std::uint32_t(std::min<std::int64_t>(e, UINT32_MAX));
  if (e >= 0 && (!carries_learner(*target, r, j.learner_number) || target->is_deleted(r)))
    return move_settling::left_alone;  // the record it wrote over was moved or deleted since
  if (!carries_learner(*target, r, j.learner_number))
    return holds_live_learner(*target, j.learner_number) ? move_settling::left_alone : move_settling::settled;
  if (e < 0 && !target->is_deleted(r)) target->set_deleted(r, true);
  if (e >= 0 && j.edited_before.size() == target->header().record_length)
    target->write_changes(r, target->record_bytes(r), j.edited_before);
  sync_table(*target);
  return move_settling::settled;
}

void settle_move(const QString& data_folder, step_journal& held, const QStringList& lines) {
  move_journal j;
  if (!parse_move(lines, j)) return;
  move_settling settling = move_settling::settled;
  try {
    settling = j.target_written ? finish_move(data_folder, j) : undo_move(data_folder, j);
  } catch (const platform::platform_error&) {
    return;  // tried again at the next opening
  }
  held.complete();
  if (settling == move_settling::left_alone)
    tell(move_left_alone_message(
        j.learner, platform::join_win_path(data_folder, j.target_written ? j.source_file : j.target_file)));
  else
    tell(j.target_written ? move_finished_message(j.learner) : move_undone_message(j.learner));
}

// The journals of the folder, by name: those in place and those a killed
// write left only temporaries of ("<journal>.<tag>.tmp", ".old").
std::set<QString> journals_in(const QString& native_folder) {
  std::set<QString> names;
  const QStringList files =
      QDir(native_folder).entryList({QStringLiteral("*.jnl"), QStringLiteral("*.jnl.*")}, QDir::Files);
  for (QString name : files) {
    for (int suffixes = 0; suffixes < 2 && !name.endsWith(journal_extension, Qt::CaseInsensitive); ++suffixes)
      name.truncate(std::max<qsizetype>(0, name.lastIndexOf(QLatin1Char('.'))));
    if (!name.endsWith(journal_extension, Qt::CaseInsensitive)) continue;
    const QString kind = name.left(name.size() - journal_extension.size());
    for (const QString& k : journal_kinds)
      if (kind.compare(k, Qt::CaseInsensitive) == 0 ||
          kind.startsWith(k + QLatin1Char('_'), Qt::CaseInsensitive))
        names.insert(name);
  }
  return names;
}

void settle_journal(const QString& data_folder, const QString& name) {
  step_journal held(data_folder, name);
  const QString native = journal_native(data_folder, name);
  platform::dbf_io::remove_stale_temporaries(native);  // what a killed write of it left
  if (!QFileInfo(native).isFile()) return;
  QStringList lines;
  if (!held.take_over(lines) || lines.isEmpty()) return;
  if (step_journal::marked_done(lines))
    held.complete();  // a complete step whose journal could not be removed
  else if (lines[0] == QLatin1String("export"))
    settle_export(data_folder, held, lines);
  else if (lines[0] == QLatin1String("move"))
    settle_move(data_folder, held, lines);
}

}  // namespace

step_journal write_export_journal(const QString& data_folder, const QString& task,
                                  const std::vector<journal_table>& tables) {
  QStringList lines{QStringLiteral("export"), one_line(task)};
  QStringList files;
  for (const journal_table& t : tables) {
    lines << t.file + QLatin1Char(' ') + QString::number(t.records) + QLatin1Char(' ') +
                 t.learners.join(QLatin1Char(','));
    files << t.file;
  }
  step_journal held(data_folder, journal_name_for(QStringLiteral("export"), files));
  held.write(lines);
  return held;
}

void write_move_journal(step_journal& held, const move_journal& j) {
  const QString before =
      j.edited_before.isEmpty() ? QStringLiteral("-") : QString::fromLatin1(j.edited_before.toHex());
  held.write({QStringLiteral("move"), one_line(j.learner),
              j.target_written ? QStringLiteral("1") : QStringLiteral("0"),
              j.source_file + QLatin1Char(' ') + QString::number(j.source_record) + QLatin1Char(' ') +
                  j.learner_number,
              j.target_file + QLatin1Char(' ') + QString::number(j.target_records) + QLatin1Char(' ') +
                  QString::number(j.edited_record) + QLatin1Char(' ') + before});
}

step_journal write_move_journal(const QString& data_folder, const move_journal& j) {
  step_journal held(data_folder, journal_name_for(QStringLiteral("move"), {j.source_file, j.target_file}));
  write_move_journal(held, j);
  return held;
}

void finish_interrupted_steps(const QString& data_folder) {
  const QString native_folder = platform::to_native_path(data_folder);
  if (native_folder.isEmpty()) return;
  for (const QString& name : journals_in(native_folder)) settle_journal(data_folder, name);
}

QString export_undone_message(const QString& task) {
  return in_language(QStringLiteral("DIE UITVOER VAN TAAK ") + task +
                         QStringLiteral(" IS ONDERBREEK EN ONGEDAAN GEMAAK ... VOER DIT WEER UIT"),
                     QStringLiteral("THE EXPORT OF TASK ") + task +
                         QStringLiteral(" WAS INTERRUPTED AND UNDONE ... EXPORT IT AGAIN"));
}

QString move_finished_message(const QString& learner) {
  return in_language(QStringLiteral("DIE SKUIF VAN LEERDER ") + learner +
                         QStringLiteral(" IS ONDERBREEK EN NOU KLAAR GEMAAK"),
                     QStringLiteral("THE MOVE OF LEARNER ") + learner +
                         QStringLiteral(" WAS INTERRUPTED AND HAS NOW BEEN FINISHED"));
}

QString move_undone_message(const QString& learner) {
  return in_language(QStringLiteral("DIE SKUIF VAN LEERDER ") + learner +
                         QStringLiteral(" IS ONDERBREEK EN ONGEDAAN GEMAAK ... SKUIF WEER"),
                     QStringLiteral("THE MOVE OF LEARNER ") + learner +
                         QStringLiteral(" WAS INTERRUPTED AND UNDONE ... MOVE AGAIN"));
}

QString move_left_alone_message(const QString& learner, const QString& book) {
  return in_language(
      QStringLiteral("DIE SKUIF VAN LEERDER ") + learner + QStringLiteral(" IS ONDERBREEK, EN ") + book +
          QStringLiteral(" IS INTUSSEN DEUR 'N ANDER PROGRAM VERANDER: DIT IS GELAAT SOOS DIT IS "
                         "... KONTROLEER DIE LEERDER IN BEIDE GROEPE"),
      QStringLiteral("THE MOVE OF LEARNER ") + learner + QStringLiteral(" WAS INTERRUPTED, AND ") + book +
          QStringLiteral(" HAS SINCE BEEN CHANGED BY ANOTHER PROGRAM: IT WAS LEFT AS IT IS "
                         "... CHECK THE LEARNER IN BOTH GROUPS"));
}

}  // namespace km
