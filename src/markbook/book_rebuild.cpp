#include "markbook/book_rebuild.h"

#include <memory>
#include <vector>

#include "common/language_text.h"
#include "common/save_folder.h"
#include "common/table_messages.h"
#include "common/text_routines.h"
#include "markbook/book_table.h"
#include "markbook/mark_book_messages.h"
#include "markbook/marks_dbf_record.h"
#include "platform/cp1252.h"
#include "platform/dbase/dbf_error.h"
#include "platform/dbase/dbf_field_codec.h"
#include "platform/dbase/dbf_rewrite.h"
#include "platform/dbase/dbf_table.h"
#include "platform/file_error.h"
#include "platform/file_system.h"
#include "platform/model/grid/grid_text.h"
#include "platform/win_path.h"

namespace km {

namespace {

using platform::dbf_cell;
using platform::dbf_table;

// The template, or nullptr when it is missing or has no room for 40 sets.
std::unique_ptr<dbf_table> open_template(const QString& program_folder) {
  const QString path = platform::join_win_path(program_folder, mark_book_template_name);
  if (!platform::file_exists(path)) return nullptr;
  try {
    auto t = std::make_unique<dbf_table>(platform::to_native_path(path), dbf_table::access::read_only);
    if (t->field_count() < marks_dbf_field_count) return nullptr;
    return t;
  } catch (const platform::dbf_error&) {
    return nullptr;
  }
}

// The same fields, one by one (name aside: fields are taken by position).
bool same_fields(const dbf_table& a, const dbf_table& b) {
  if (a.field_count() != b.field_count()) return false;
  for (int f = 0; f < a.field_count(); ++f) {
    const platform::dbf_field& x = a.fields()[std::size_t(f)];
    const platform::dbf_field& y = b.fields()[std::size_t(f)];
    if (x.type != y.type || x.width != y.width || x.decimals != y.decimals || x.offset != y.offset)
      return false;
  }
  return true;
}

// Whether the record holds a learner: its number (first field) above 0,
// as Val reads the field's text. A field of digits between blanks is read
// from its bytes (above 0 when any digit is not 0); any other through the
// text routines.
bool holds_a_learner(const dbf_table& book, std::uint32_t record) {
  const platform::dbf_field& f = book.fields().at(0);
  if (f.type == 'N' || f.type == 'C') {
    const char* p = book.record_data(record) + f.offset;
    int i = 0;
    while (i < f.width && p[i] == ' ') ++i;
    const int digits_from = i;
    bool above_0 = false;
    for (; i < f.width && p[i] >= '0' && p[i] <= '9'; ++i) above_0 = above_0 || p[i] != '0';
    const int digits_to = i;
    while (i < f.width && p[i] == ' ') ++i;
    if (i == f.width && digits_to > digits_from) return above_0;
  }
  return platform::val(clean_field_value(book.value(record, 0))) > 0;
}

bool holds_a_mark(const dbf_table& book, std::uint32_t record) {
  for (int f = 2; f < book.field_count(); ++f)
    if (!trim_blanks(clean_field_value(book.value(record, f))).isEmpty()) return true;
  return false;
}

// The learner's name as clean_field_value gives it: for a text field, read
// from its bytes without a value between (Null for blanks and zero bytes,
// nothing when it starts with a zero byte, trailing blanks dropped).
QString learner_name(const dbf_table& book, std::uint32_t record) {
  const platform::dbf_field& f = book.fields().at(1);
  if (f.type != 'C') return clean_field_value(book.value(record, 1));
  const char* p = book.record_data(record) + f.offset;
  if (platform::is_blank_field(p, f.width) || p[0] == '\0') return QString();
  int n = f.width;
  while (p[n - 1] == ' ') --n;
  return platform::decode_cp1252(p, n);
}

// One kept record: its cells for the template's fields.
std::vector<dbf_cell> cells_of(const dbf_table& book, const dbf_table& tpl, std::uint32_t record) {
  std::vector<dbf_cell> cells;
  const int count = std::min(book.field_count(), tpl.field_count());
  for (int f = 0; f < count; ++f) {
    const platform::dbf_field& from = book.fields()[std::size_t(f)];
    const platform::dbf_field& to = tpl.fields()[std::size_t(f)];
    if (f == 1 && (from.type != to.type || from.width != to.width))
      cells.emplace_back(
          platform::Value(clean_field_value(book.value(record, f)).left(to.width)));  // a name is cut
    else
      cells.push_back(dbf_cell::stored(book, record, f));
  }
  return cells;
}

// The kept rows in ascending order of name, by the grid's generic sort
// (numbers as numbers, the rest as text); equal names keep their order.
std::vector<std::size_t> name_order(const QStringList& names) {
  const std::vector<int> sorted = platform::generic_ascending_order(names);
  return {sorted.begin(), sorted.end()};
}

}  // namespace

QString template_missing_message() {
  return in_language(u"SJABLOON MRK_BOOK.ORG ONTBREEK OF IS ONVOLLEDIG ...",
                     u"TEMPLATE MRK_BOOK.ORG IS MISSING OR INCOMPLETE ...");
}

rebuild_result rebuild_mark_book(const QString& data_folder, int n, const QString& program_folder) {
  rebuild_result result;
  const QString book_file = marks_table_file(n);
  const QString book_path = platform::to_native_path(platform::join_win_path(data_folder, book_file));
  const std::unique_ptr<dbf_table> tpl = open_template(program_folder);
  if (!tpl) return {rebuild_outcome::no_template, template_missing_message()};
  // A book of the template's own layout is copied record by record as it
  // stands; any other is copied field by field.
  bool same_layout = false;
  std::vector<std::vector<dbf_cell>> kept;
  QByteArray kept_records;  // the kept records one after another (same layout)
  qint64 record_length = 0;
  QStringList names;
  bool dropped_marks = false;
  // The book is read under its write lock, held until the rebuilt book is
  // in place: no other writer can change it between the read and the
  // replacement, whose change the rebuild would otherwise undo. A writer
  // already at work makes the rebuild "in use", before anything is done.
  std::unique_ptr<dbf_table> held;
  try {
    held = std::make_unique<dbf_table>(book_path, dbf_table::access::read_write);
    const dbf_table& book = *held;
    same_layout = same_fields(book, *tpl);
    record_length = book.header().record_length;
    if (same_layout) kept_records.reserve(qint64(book.record_count()) * record_length);
    names.reserve(book.record_count());
    for (std::uint32_t r = 0; r < book.record_count(); ++r) {
      if (book.is_deleted(r)) continue;
      if (holds_a_learner(book, r)) {
        if (same_layout)
          kept_records.append(book.record_data(r), record_length);
        else
          kept.push_back(cells_of(book, *tpl, r));
        names << learner_name(book, r);
      } else {
        ++result.dropped;
        dropped_marks = dropped_marks || holds_a_mark(book, r);
      }
    }
  } catch (const platform::dbf_error& e) {
    const table_opening failure = table_failure(data_folder, book_file, e);
    return {failure.state == table_state::in_use ? rebuild_outcome::in_use : rebuild_outcome::failed,
            failure.message};
  }
  if (dropped_marks) {
    try {
      copy_into_save_folder(data_folder, book_file);
      result.copy_kept = true;
    } catch (const platform::file_error& e) {
      return {rebuild_outcome::failed,
              save_copy_failed_message(platform::join_win_path(data_folder, book_file), e)};
    }
  }
  const std::vector<std::size_t> order = name_order(names);
  std::vector<std::vector<dbf_cell>> rows;
  QByteArray records;
  if (same_layout) records.reserve(kept_records.size());
  for (const std::size_t i : order) {
    if (same_layout)
      records.append(kept_records.constData() + qint64(i) * record_length, record_length);
    else
      rows.push_back(std::move(kept[i]));
  }
  try {
    // The held book is closed by the rebuild once it holds the book's lock.
    if (same_layout)
      platform::rebuild_dbf_table_from_records(book_path, tpl->path(), records, held.get());
    else
      platform::rebuild_dbf_table(book_path, tpl->path(), rows, {}, held.get());
  } catch (const platform::dbf_error& e) {
    const table_opening failure = table_failure(data_folder, book_file, e);
    if (failure.state == table_state::in_use) {
      // Refused before anything was changed: the copy made of the book goes
      // again, so that the folder is as it was.
      if (result.copy_kept) remove_save_copies(data_folder, {book_file});
      return {rebuild_outcome::in_use, failure.message};
    }
    // A mark that does not fit its field in the engine's words; a failed
    // write in the teacher's.
    return {rebuild_outcome::failed, write_step_failure_message(data_folder, book_file, e)};
  }
  result.outcome = rebuild_outcome::rebuilt;
  result.kept = int(order.size());
  return result;
}

}  // namespace km
