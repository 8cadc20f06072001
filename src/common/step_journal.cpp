#include "common/step_journal.h"

#include <sys/stat.h>

#include <QCryptographicHash>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>
#include <QStringList>
#include <algorithm>
#include <optional>
#include <set>

#include "common/language_text.h"
#include "common/save_folder.h"
#include "common/text_routines.h"
#include "platform/dbase/dbf_error.h"
#include "platform/dbase/dbf_lock.h"
#include "platform/dbase/dbf_table.h"
#include "platform/dbase/dbf_undo_journal.h"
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

// The last line of a journal: "check " and the hash of every byte before
// it.
const QByteArray journal_check_word = QByteArrayLiteral("check ");

QByteArray journal_check_of(const QByteArray& text) {
  return QCryptographicHash::hash(text, QCryptographicHash::Sha256).toHex();
}

// Every line keeps its place, an empty one included (a task without a
// name), and the check line ends the journal.
QByteArray journal_bytes(const QStringList& lines) {
  const QByteArray text = (lines.join(QLatin1Char('\n')) + QLatin1Char('\n')).toUtf8();
  return text + journal_check_word + journal_check_of(text) + '\n';
}

// The lines of a journal whose check line fits what it holds, without
// that line; false when it does not.
bool whole_journal_lines(const QByteArray& bytes, QStringList& lines) {
  if (!bytes.endsWith('\n')) return false;
  const qsizetype last = bytes.lastIndexOf('\n', bytes.size() - 2) + 1;
  const QByteArray text = bytes.left(last);
  if (text.isEmpty() || bytes.mid(last) != journal_check_word + journal_check_of(text) + '\n') return false;
  lines = QString::fromUtf8(text).split(QLatin1Char('\n'));
  lines.removeLast();  // the end of the last line
  return true;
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
  platform::dbf_io::replace_files({{native_, journal_bytes(lines)}}, &held);
  // The new file came in place locked: its lock now keeps the step's.
  file_ = std::move(held);
  lines_ = lines;
}

journal_taking step_journal::take_over(QStringList& lines) {
  try {
    platform::dbf_io::file_handle f = platform::dbf_io::open_existing(native_, true, name_);
    // Locked by its step's process, or gone or replaced since it was
    // opened: not this opening's to settle.
    if (platform::try_table_lock(f.fd()) != platform::dbf_lock_result::locked ||
        !journal_still_named(f.fd(), native_))
      return journal_taking::left;
    const bool whole = whole_journal_lines(platform::dbf_io::read_all(f, name_), lines);
    file_ = std::move(f);
    if (!whole) return journal_taking::damaged;
    lines_ = lines;
    return journal_taking::taken;
  } catch (const platform::platform_error&) {
    return journal_taking::left;  // cannot be opened for writing now: left for a later opening
  }
}

void step_journal::set_aside_damaged() {
  if (!file_.is_open()) return;
  const bool moved = move_journal_aside(folder_, name_);
  static_cast<void>(file_.close());
  platform::message_box(damaged_journal_message(platform::join_win_path(folder_, name_), moved),
                        platform::msg_buttons::ok, platform::msg_icon::exclamation);
}

bool move_journal_aside(const QString& folder, const QString& name) {
  try {
    move_into_save_folder(folder, name);
    platform::dbf_io::sync_folder_of(journal_native(folder, name));
    return true;
  } catch (const platform::platform_error&) {
    // It stays where it is, changing nothing, and is told again next time.
    return false;
  }
}

void install_undo_journal_hook() {
  platform::set_unusable_undo_journal_handler([](const QString& native) {
    const QString journal = platform::to_windows_path(native);
    const bool moved = !journal.isEmpty() && move_journal_aside(platform::parent_folder_name(journal),
                                                                platform::file_name_part(journal));
    platform::message_box(damaged_journal_message(journal.isEmpty() ? native : journal, moved),
                          platform::msg_buttons::ok, platform::msg_icon::exclamation);
  });
}

std::uint32_t journal_whole_number(const QString& text, std::uint32_t most) {
  if (text.isEmpty() || text.size() > 10) throw damaged_journal{};
  std::uint64_t value = 0;
  for (const QChar c : text) {
    if (c < QLatin1Char('0') || c > QLatin1Char('9')) throw damaged_journal{};
    value = value * 10 + std::uint64_t(c.unicode() - '0');
  }
  if (value > most) throw damaged_journal{};
  return std::uint32_t(value);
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

// A learner number as a table's field or a journal holds it: digits, with
// decimals where the field has them, blanks around; nullopt for anything
// else ("900x", "x", a blank), which is no learner's number.
std::optional<double> learner_number_of(const QString& text) {
  static const QRegularExpression number(QStringLiteral("^\\s*\\d{1,15}(\\.\\d{0,6})?\\s*$"));
  if (!number.match(text).hasMatch()) return std::nullopt;
  return platform::val(text);
}

// A learner number of a journal: damaged_journal when it is not one.
QString journal_learner(const QString& text) {
  if (!learner_number_of(text)) throw damaged_journal{};
  return text;
}

// A table a journal names: a name of the step's kind of table in the data
// folder ("punte3.dbf"), never a path or a file of another kind.
QString journal_table_file(const QString& text, const QRegularExpression& kind) {
  if (!kind.match(text).hasMatch()) throw damaged_journal{};
  return text;
}

const QRegularExpression export_table_name(QStringLiteral("^(punte|obe_p)\\d{1,9}\\.dbf$"),
                                           QRegularExpression::CaseInsensitiveOption);
const QRegularExpression book_table_name(QStringLiteral("^marks\\d{1,9}\\.dbf$"),
                                         QRegularExpression::CaseInsensitiveOption);

bool carries_learner(const dbf_table& t, std::uint32_t r, const QString& number) {
  if (r >= t.record_count()) return false;
  const std::optional<double> held = learner_number_of(clean_field_value(t.value(r, 0)));
  return held && held == learner_number_of(number);
}

// A live record of the learner anywhere in the table.
bool holds_live_learner(const dbf_table& t, const QString& number) {
  for (std::uint32_t r = 0; r < t.record_count(); ++r)
    if (!t.is_deleted(r) && carries_learner(t, r, number)) return true;
  return false;
}

// How far the records from `first` on carry the learner numbers, one a
// record in order: the export appended that many before it stopped. Past
// them a table may hold records another program appended since, but none
// of the export's learners still to come: a table with one of those past
// the run, or with fewer records than before the export, was reordered,
// packed or changed since, and what the export appended cannot be told
// from the rest (nullopt).
std::optional<std::uint32_t> appended_run(const dbf_table& t, std::uint32_t first,
                                          const QStringList& learners) {
  if (t.record_count() < first) return std::nullopt;
  std::uint32_t run = 0;
  while (run < std::uint32_t(learners.size()) && carries_learner(t, first + run, learners[run])) ++run;
  std::set<double> to_come;
  for (qsizetype i = run; i < learners.size(); ++i)
    if (const std::optional<double> number = learner_number_of(learners[i])) to_come.insert(*number);
  for (std::uint32_t r = first + run; r < t.record_count(); ++r)
    if (!t.is_deleted(r))
      if (const std::optional<double> held = learner_number_of(clean_field_value(t.value(r, 0)));
          held && to_come.count(*held))
        return std::nullopt;
  return run;
}

// "file count number,number,..." -> the table; damaged_journal when the
// line is not one.
journal_table parse_table(const QString& line) {
  const QStringList parts = line.split(QLatin1Char(' '), Qt::SkipEmptyParts);
  if (parts.size() != 2 && parts.size() != 3) throw damaged_journal{};
  journal_table t{
      journal_table_file(parts[0], export_table_name), journal_whole_number(parts[1], UINT32_MAX), {}};
  if (parts.size() == 3)
    for (const QString& number : parts[2].split(QLatin1Char(','))) t.learners << journal_learner(number);
  return t;
}

void tell(const QString& text) {
  platform::message_box(text, platform::msg_buttons::ok, platform::msg_icon::exclamation);
}

// A journal guards the tables its name gives ("export_punte3_obe_p3.jnl"),
// and only those: one that speaks of other tables, or of another kind of
// step, is not one this program wrote under that name. The older names
// ("export.jnl") give the kind alone.
void check_named_for(const step_journal& held, const QString& kind, const QStringList& files) {
  if (held.name().compare(kind + journal_extension, Qt::CaseInsensitive) != 0 &&
      held.name().compare(journal_name_for(kind, files), Qt::CaseInsensitive) != 0)
    throw damaged_journal{};
}

void settle_export(const QString& data_folder, step_journal& held, const QStringList& lines) {
  if (lines.size() < 3) throw damaged_journal{};
  std::vector<journal_table> tables;
  QStringList files;
  for (qsizetype i = 2; i < lines.size(); ++i) {
    tables.push_back(parse_table(lines[i]));
    files << tables.back().file;
  }
  check_named_for(held, QStringLiteral("export"), files);
  // Every table is judged before any is written: the whole export is
  // undone, or, where one table no longer shows what it appended, none of
  // it.
  QStringList changed;
  try {
    struct appended {
      std::unique_ptr<dbf_table> table;
      std::uint32_t first = 0;
      std::uint32_t count = 0;
    };
    std::vector<appended> undo;
    for (const journal_table& t : tables)
      if (std::unique_ptr<dbf_table> table = open_for_writing(data_folder, t.file)) {
        const std::optional<std::uint32_t> run = appended_run(*table, t.records, t.learners);
        if (!run) changed << platform::join_win_path(data_folder, t.file);
        undo.push_back({std::move(table), t.records, run.value_or(0)});
      }
    if (changed.isEmpty())
      for (appended& a : undo) {
        for (std::uint32_t r = a.first; r < a.first + a.count; ++r)
          if (!a.table->is_deleted(r)) a.table->set_deleted(r, true);
        sync_table(*a.table);
      }
  } catch (const platform::platform_error&) {
    return;  // a table is busy or cannot be written now: tried again at the next opening
  }
  held.complete();
  tell(changed.isEmpty() ? export_undone_message(lines[1]) : export_left_alone_message(lines[1], changed));
}

// The old bytes of a record, as hex digits ("-" for none).
QByteArray journal_record_bytes(const QString& text) {
  if (text == QLatin1String("-")) return {};
  static const QRegularExpression hex(QStringLiteral("^([0-9a-f]{2})+$"));
  if (!hex.match(text).hasMatch()) throw damaged_journal{};
  return QByteArray::fromHex(text.toLatin1());
}

// The lines of a move journal; damaged_journal when they are not one.
move_journal parse_move(const QStringList& lines) {
  if (lines.size() != 5 || (lines[2] != QLatin1String("0") && lines[2] != QLatin1String("1")))
    throw damaged_journal{};
  const QStringList source = lines[3].split(QLatin1Char(' '), Qt::SkipEmptyParts);
  const QStringList target = lines[4].split(QLatin1Char(' '), Qt::SkipEmptyParts);
  if (source.size() != 3 || target.size() != 4) throw damaged_journal{};
  move_journal j;
  j.learner = lines[1];
  j.target_written = lines[2] == QLatin1String("1");
  j.source_file = journal_table_file(source[0], book_table_name);
  j.source_record = journal_whole_number(source[1], UINT32_MAX);
  j.learner_number = journal_learner(source[2]);
  j.target_file = journal_table_file(target[0], book_table_name);
  j.target_records = journal_whole_number(target[1], UINT32_MAX);
  j.edited_record = target[2] == QLatin1String("-1")
                        ? std::int64_t(-1)
                        : std::int64_t(journal_whole_number(target[2], UINT32_MAX));
  j.edited_before = journal_record_bytes(target[3]);
  if ((j.edited_record < 0) != j.edited_before.isEmpty()) throw damaged_journal{};
  return j;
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
  // Old bytes that do not make one record of this book were never written
  // by a move into it.
  if (e >= 0 && j.edited_before.size() != target->header().record_length) throw damaged_journal{};
  const std::uint32_t r = e < 0 ? j.target_records : std::uint32_t(e);
  if (e >= 0 && (!carries_learner(*target, r, j.learner_number) || target->is_deleted(r)))
    return move_settling::left_alone;  // the record it wrote over was moved or deleted since
  if (!carries_learner(*target, r, j.learner_number))
    return holds_live_learner(*target, j.learner_number) ? move_settling::left_alone : move_settling::settled;
  if (e < 0 && !target->is_deleted(r)) target->set_deleted(r, true);
  if (e >= 0) target->write_changes(r, target->record_bytes(r), j.edited_before);
  sync_table(*target);
  return move_settling::settled;
}

void settle_move(const QString& data_folder, step_journal& held, const QStringList& lines) {
  const move_journal j = parse_move(lines);
  check_named_for(held, QStringLiteral("move"), {j.source_file, j.target_file});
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
  const journal_taking taking = held.take_over(lines);
  if (taking == journal_taking::left) return;
  try {
    if (taking == journal_taking::damaged) throw damaged_journal{};
    if (step_journal::marked_done(lines))
      held.complete();  // a complete step whose journal could not be removed
    else if (lines.value(0) == QLatin1String("export"))
      settle_export(data_folder, held, lines);
    else if (lines.value(0) == QLatin1String("move"))
      settle_move(data_folder, held, lines);
    else
      throw damaged_journal{};
  } catch (const damaged_journal&) {
    held.set_aside_damaged();
  }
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

QString damaged_journal_message(const QString& journal, bool moved) {
  if (moved)
    return in_language(
        QStringLiteral("DIE JOERNAAL ") + journal +
            QStringLiteral(" IS BESKADIG: DIT HET NIKS VERANDER NIE EN IS NA DIE SAVE-GIDS "
                           "GESKUIF ... KONTROLEER DIE PUNTE VAN DIE LAASTE STAP"),
        QStringLiteral("THE JOURNAL ") + journal +
            QStringLiteral(" IS DAMAGED: IT CHANGED NOTHING AND WAS MOVED INTO THE SAVE FOLDER "
                           "... CHECK THE MARKS OF THE LAST STEP"));
  return in_language(
      QStringLiteral("DIE JOERNAAL ") + journal +
          QStringLiteral(" IS BESKADIG: DIT HET NIKS VERANDER NIE, MAAR KON NIE NA DIE SAVE-GIDS "
                         "GESKUIF WORD NIE EN BLY WAAR DIT IS ... KONTROLEER DIE PUNTE VAN DIE "
                         "LAASTE STAP"),
      QStringLiteral("THE JOURNAL ") + journal +
          QStringLiteral(" IS DAMAGED: IT CHANGED NOTHING, BUT IT COULD NOT BE MOVED INTO THE "
                         "SAVE FOLDER AND STAYS WHERE IT IS ... CHECK THE MARKS OF THE LAST STEP"));
}

QString export_left_alone_message(const QString& task, const QStringList& tables) {
  const QString named = tables.join(QStringLiteral(", "));
  return in_language(
      QStringLiteral("DIE UITVOER VAN TAAK ") + task + QStringLiteral(" IS ONDERBREEK, EN ") + named +
          QStringLiteral(" IS INTUSSEN DEUR 'N ANDER PROGRAM VERANDER: NIKS IS ONGEDAAN GEMAAK NIE "
                         "... KONTROLEER DIE PUNTE VAN TAAK ") +
          task + QStringLiteral(" VOORDAT JY DIT WEER UITVOER"),
      QStringLiteral("THE EXPORT OF TASK ") + task + QStringLiteral(" WAS INTERRUPTED, AND ") + named +
          QStringLiteral(" HAS SINCE BEEN CHANGED BY ANOTHER PROGRAM: NOTHING WAS UNDONE "
                         "... CHECK THE MARKS OF TASK ") +
          task + QStringLiteral(" BEFORE YOU EXPORT IT AGAIN"));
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
