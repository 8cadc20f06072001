#include "markbook/mark_set_shift.h"

#include <QCryptographicHash>
#include <QFile>
#include <QRegularExpression>
#include <functional>
#include <memory>

#include "common/save_folder.h"
#include "common/text_routines.h"
#include "markbook/book_step_journal.h"
#include "markbook/book_table.h"
#include "markbook/mark_book_messages.h"
#include "markbook/marks_dbf_record.h"
#include "markbook/setup_file.h"
#include "markbook/setup_renumber.h"
#include "platform/dbase/dbf_error.h"
#include "platform/dbase/dbf_rewrite.h"
#include "platform/dbase/dbf_table.h"
#include "platform/file_error.h"
#include "platform/file_system.h"
#include "platform/win_path.h"

namespace km {

namespace {

using platform::dbf_table;

// The bytes of a field within a record.
QByteArray field_bytes(const dbf_table& table, const QByteArray& record, int field) {
  const platform::dbf_field& f = table.fields()[std::size_t(field)];
  return record.mid(f.offset, f.width);
}

// Puts bytes into a field, cut or blank-padded to its width.
void set_field_bytes(const dbf_table& table, QByteArray& record, int field, QByteArray bytes) {
  const platform::dbf_field& f = table.fields()[std::size_t(field)];
  bytes = bytes.left(f.width);
  bytes.append(QByteArray(f.width - bytes.size(), ' '));
  record.replace(f.offset, f.width, bytes);
}

// The book's write lock, held while the object lives, taken by an opening
// of the book for writing (its checks, and the settling of what a stopped
// writer left). The book itself is closed again: an open file of it in
// this program would count as another program's when the shift replaces
// it. Throws dbf_error (in_use when another program writes it).
std::unique_ptr<platform::dbf_table_hold> locked_book(const QString& data_folder, const QString& book) {
  const QString native = platform::to_native_path(platform::join_win_path(data_folder, book));
  const dbf_table opened(native, dbf_table::access::read_write);
  return std::make_unique<platform::dbf_table_hold>(native);
}

// One record's mark fields moved: to(k) takes the bytes of field from(k),
// or blanks when from(k) is -1.
using field_source = std::function<int(int field, int field_count)>;

shift_result shift_marks(const QString& data_folder, int n, const field_source& source) {
  const QString book = marks_table_file(n);
  const QString path = platform::join_win_path(data_folder, book);
  if (!platform::file_exists(path)) return {shift_outcome::no_book, QString()};
  const QString native = platform::to_native_path(path);
  try {
    {
      const dbf_table table(native, dbf_table::access::read_only);
      if (table.field_count() < marks_dbf_field_count)
        return {shift_outcome::too_few_fields, too_few_mark_sets_message()};
    }
    platform::rewrite_dbf_records(native, [&](const dbf_table& table, QByteArray& record) {
      const QByteArray old = record;
      const int count = table.field_count();
      for (int k = 2; k < count; ++k) {
        const int from = source(k, count);
        if (from == k) continue;
        set_field_bytes(table, record, k, from < 0 ? QByteArray() : field_bytes(table, old, from));
      }
    });
  } catch (const platform::dbf_error& e) {
    return {shift_outcome::failed, table_failure(data_folder, book, e).message};
  }
  return {shift_outcome::shifted, QString()};
}

}  // namespace

shift_result insert_mark_set(const QString& data_folder, int n, int line) {
  const int inserted = mark_field_of_row(line);
  return shift_marks(data_folder, n, [inserted](int k, int) {
    if (k < inserted) return k;
    return k == inserted ? -1 : k - 1;
  });
}

shift_result delete_mark_set(const QString& data_folder, int n, int row, const QString& setup_file_name) {
  const QString book = marks_table_file(n);
  if (!platform::file_exists(platform::join_win_path(data_folder, book)))
    return {shift_outcome::no_book, QString()};
  // The book's write lock is held from before its copy into "save" to the
  // end of the shift: a step of another computer on the book refuses this
  // one before anything is copied, and no copy it keeps there is moved
  // aside.
  std::unique_ptr<platform::dbf_table_hold> held;
  try {
    held = locked_book(data_folder, book);
  } catch (const platform::dbf_error& e) {
    return {shift_outcome::failed, table_failure(data_folder, book, e).message};
  }
  QString kept = book;
  QStringList copies;  // made by this call, taken back when the shift fails
  try {
    copy_into_save_folder(data_folder, book);
    copies << book;
    kept = setup_file_name;
    if (!setup_file_name.isEmpty() &&
        platform::file_exists(platform::join_win_path(data_folder, setup_file_name))) {
      copy_into_save_folder(data_folder, setup_file_name);
      copies << setup_file_name;
    }
  } catch (const platform::file_error& e) {
    remove_save_copies(data_folder, copies);
    return {shift_outcome::failed, save_copy_failed_message(platform::join_win_path(data_folder, kept), e)};
  }
  const int deleted = mark_field_of_row(row);
  const shift_result r = shift_marks(data_folder, n, [deleted](int k, int count) {
    if (k < deleted) return k;
    return k + 1 < count ? k + 1 : -1;
  });
  if (r.outcome != shift_outcome::shifted) remove_save_copies(data_folder, copies);
  return r;
}

namespace {

const QString task_rows_step = QStringLiteral("rows");
constexpr int task_row_journal_head = 4;  // insert/delete, line, set-up file, fingerprint

// The hash of a file's bytes (Windows path); "" when it cannot be read.
QString file_fingerprint(const QString& path) {
  QFile f(platform::to_native_path(path));
  if (!f.open(QIODevice::ReadOnly)) return {};
  QCryptographicHash hash(QCryptographicHash::Sha256);
  hash.addData(&f);
  return QString::fromLatin1(hash.result().toHex());
}

// The hash of the book's bytes: the journal tells by it whether the book
// was shifted before a crash.
QString book_fingerprint(const QString& data_folder, int n) {
  return file_fingerprint(platform::join_win_path(data_folder, marks_table_file(n)));
}

shift_result shift_for_rows(const QString& data_folder, int n, bool insert, int line,
                            const QString& setup_file_name) {
  return insert ? insert_mark_set(data_folder, n, line)
                : delete_mark_set(data_folder, n, line, setup_file_name);
}

}  // namespace

QString setup_fingerprint(const QString& setup_path) {
  if (!platform::file_exists(setup_path)) return QStringLiteral("none");
  return file_fingerprint(setup_path);
}

bool setup_changed_since(const QString& setup_path, const QString& setup_as_saved) {
  return !setup_as_saved.isEmpty() && setup_fingerprint(setup_path) != setup_as_saved;
}

setup_as_read read_setup_for_saving(const QString& setup_path) {
  setup_as_read read;
  // The fingerprint is taken before the read: one taken after it could name
  // a change the rows read do not hold. The reading may itself finish a step
  // a crash stopped, which rewrites the file; so the file is read until the
  // fingerprints before and after agree.
  QString first;
  for (int attempt = 0; attempt < 3; ++attempt) {
    const QString before = setup_fingerprint(setup_path);
    if (attempt == 0) first = before;
    read.rows = {};
    if (platform::file_exists(setup_path)) {
      try {
        read.rows = read_setup_file(setup_path).rows;  // a short file gives what it held
      } catch (const platform::file_error&) {
        // An unreadable file gives an empty set-up, as a missing one does.
      }
    }
    if (setup_fingerprint(setup_path) == before) {
      read.fingerprint = before;
      return read;
    }
  }
  read.fingerprint = first;
  return read;
}

shift_result change_task_rows(const QString& data_folder, int n, const QString& setup_path, setup_rows& rows,
                              bool insert, int line, const QString& setup_as_saved) {
  finish_interrupted_book_steps(data_folder);  // a new step starts from a settled folder
  const book_step_running running;
  setup_rows changed = rows;
  if (insert)
    insert_setup_row(changed, line);
  else
    delete_setup_row(changed, line);
  const QString setup_name = platform::file_name_part(setup_path);
  const QString book = marks_table_file(n);
  const shift_result changed_elsewhere{shift_outcome::failed, setup_changed_elsewhere_message(setup_path)};
  if (!platform::file_exists(platform::join_win_path(data_folder, book))) {
    if (setup_changed_since(setup_path, setup_as_saved)) return changed_elsewhere;
    rows = changed;
    return {shift_outcome::no_book, QString()};
  }
  // The book's write lock, held to the end of the step: another computer's
  // step on the book is refused meanwhile, and a set-up it changed before
  // is seen here.
  std::unique_ptr<platform::dbf_table_hold> locked;
  try {
    locked = locked_book(data_folder, book);
  } catch (const platform::dbf_error& e) {
    return {shift_outcome::failed, table_failure(data_folder, book, e).message};
  }
  if (setup_changed_since(setup_path, setup_as_saved)) return changed_elsewhere;
  QStringList journal{insert ? QStringLiteral("insert") : QStringLiteral("delete"), QString::number(line),
                      setup_name, book_fingerprint(data_folder, n)};
  for (const pboek_setup_line& row : changed)
    for (int column = 1; column <= setup_column_count; ++column) journal << row.cell(column);
  step_journal held;
  try {
    held = write_book_journal(data_folder, book_journal_name(n, task_rows_step), journal);
  } catch (const platform::dbf_error& e) {
    return {shift_outcome::failed, table_failure(data_folder, book, e).message};
  }
  // The shift and the set-up file are each replaced whole (synced and
  // renamed), so the journal may be marked done as soon as both stand.
  const shift_result shifted = shift_for_rows(data_folder, n, insert, line, setup_name);
  if (shifted.outcome != shift_outcome::shifted) {
    held.complete();  // the book is as it was: nothing to finish
    return shifted;
  }
  rows = changed;
  shift_result done = shifted;
  bool setup_saved = true;
  try {
    write_setup_file(platform::join_win_path(data_folder, setup_name), changed);
  } catch (const platform::file_error&) {
    // The journal stays: the set-up window saves the set-up again, and
    // failing that the next opening does.
    setup_saved = false;
  }
  if (setup_saved) held.complete();
  done.setup_as_saved = setup_fingerprint(setup_path);  // still under the book's lock
  return done;
}

namespace {

// The set-up file a task-row journal names: a set-up file of the data
// folder ("setup_10WISA.txt"), never a path, a file of another kind or a
// name no Windows file can have (a control character, which a nul would
// cut short into another name).
QString journal_setup_name(const QString& text) {
  static const QRegularExpression name(QStringLiteral("^setup_[^\\\\/:*?\"<>|\\x00-\\x1f]+\\.txt$"),
                                       QRegularExpression::CaseInsensitiveOption);
  if (!name.match(text).hasMatch()) throw damaged_journal{};
  return text;
}

// The book's fingerprint a journal holds: a hash, or empty when the book
// could not be read.
QString journal_fingerprint(const QString& text) {
  static const QRegularExpression hash(QStringLiteral("^([0-9a-f]{64})?$"));
  if (!hash.match(text).hasMatch()) throw damaged_journal{};
  return text;
}

}  // namespace

bool finish_task_row_step(const QString& data_folder, int n, const QStringList& lines) {
  if (lines.size() != task_row_journal_head + setup_row_count * setup_column_count ||
      (lines[0] != QStringLiteral("insert") && lines[0] != QStringLiteral("delete")))
    throw damaged_journal{};
  const bool insert = lines[0] == QStringLiteral("insert");
  const int line = int(journal_whole_number(lines[1], setup_row_count));
  if (line < 1) throw damaged_journal{};
  const QString setup_name = journal_setup_name(lines[2]);
  journal_fingerprint(lines[3]);
  if (!platform::file_exists(platform::join_win_path(data_folder, marks_table_file(n)))) return true;
  if (book_fingerprint(data_folder, n) == lines[3] &&
      shift_for_rows(data_folder, n, insert, line, setup_name).outcome != shift_outcome::shifted)
    return false;
  setup_rows rows;
  qsizetype at = task_row_journal_head;
  for (pboek_setup_line& row : rows)
    for (int column = 1; column <= setup_column_count; ++column) row.cell(column) = lines[at++];
  try {
    write_setup_file(platform::join_win_path(data_folder, setup_name), rows);
  } catch (const platform::file_error&) {
    return false;
  }
  return true;
}

bool last_mark_set_used(const QString& data_folder, int n) {
  const QString path = platform::join_win_path(data_folder, marks_table_file(n));
  if (!platform::file_exists(path)) return false;
  try {
    const dbf_table table(platform::to_native_path(path), dbf_table::access::read_only);
    const int last = mark_field_of_row(40);
    if (table.field_count() <= last) return false;
    for (std::uint32_t r = 0; r < table.record_count(); ++r)
      if (!table.is_deleted(r) && !trim_blanks(clean_field_value(table.value(r, last))).isEmpty())
        return true;
  } catch (const platform::dbf_error&) {
    return false;  // the shift itself reports a table it cannot read
  }
  return false;
}

}  // namespace km
