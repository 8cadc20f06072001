/*
 * Opens a table of a mark book's data folder on a data control and turns any engine failure into a
 * table_state and a message. open_book_table first finishes interrupted steps, the general ones
 * and then the book ones. It then checks that the file exists, points the control at the folder
 * and table and refreshes it. A dbf_error from the refresh, or refused locks on a writable
 * opening, closes the database again before the failure is mapped. The two table_failure overloads
 * share the mapping: the one taking an error goes to opening_failure, which falls back on the
 * error-number mapping.
 */
#include "markbook/book_table.h"

#include <algorithm>

#include "common/step_journal.h"
#include "common/table_messages.h"
#include "common/text_routines.h"
#include "markbook/book_step_journal.h"
#include "platform/dbase/dbf_error.h"
#include "platform/file_system.h"
#include "platform/win_path.h"

namespace km {

namespace {

// The table is named as its file without the last extension ("marks3.dbf" gives "marks3"). A name
// with no dot is used whole.
QString table_name(const QString& table_file) {
  const qsizetype dot = table_file.lastIndexOf(QLatin1Char('.'));
  return dot < 0 ? table_file : table_file.left(dot);
}

}  // namespace

table_opening table_failure(const QString& folder, const QString& table_file, int error_number) {
  namespace no = platform::dbf_errno;
  const QString table = table_name(table_file);
  // Only not_found gives no message. Any number not listed here counts as failed, but it still
  // gets the damaged-table wording.
  switch (error_number) {
    case no::not_found:
      return {table_state::missing, QString()};
    case no::in_use:
      return {table_state::in_use, in_use_message(folder, table)};
    case no::read_only:
      return {table_state::read_only, read_only_message(folder, table)};
    case no::bad_format:
    case no::unreadable:
      return {table_state::damaged, corrupt_message(folder, table)};
    default:
      return {table_state::failed, corrupt_message(folder, table)};
  }
}

namespace {

// An opening that failed, told as the table opener tells it.
table_opening opening_failure(const QString& folder, const QString& table_file,
                              const platform::dbf_error& e) {
  // A file held open by another computer is named by its own file name, not by the table.
  if (const auto* held = dynamic_cast<const platform::dbf_file_held_open*>(&e))
    return {table_state::in_use, held_open_message(folder, held->file_name())};
  return table_failure(folder, table_file, e.number());
}

}  // namespace

table_opening table_failure(const QString& folder, const QString& table_file, const platform::dbf_error& e) {
  // Disk errors are checked before the general mapping, so a failed write or a full disk is never
  // reported as a damaged or held table.
  if (e.kind() == platform::dbf_error_kind::disk_error || e.kind() == platform::dbf_error_kind::disk_full)
    return {table_state::failed, table_not_written_message(folder, table_file, e)};
  return opening_failure(folder, table_file, e);
}

std::vector<mark_record> read_mark_records(const platform::recordset& rs) {
  // One record per row, sized up front. Columns past the table's field count, and Null fields,
  // stay at their default value.
  std::vector<mark_record> records(std::size_t(rs.record_count()));
  const int fields = std::min<int>(rs.field_count(), int(mark_record().size()));
  for (qint64 p = 0; p < rs.record_count(); ++p) {
    for (int f = 0; f < fields; ++f) {
      const platform::Value v = rs.value_at(p, f);
      if (!v.is_null()) records[std::size_t(p)][std::size_t(f)] = clean_field_value(v);
    }
  }
  return records;
}

table_opening open_book_table(platform::data_control& control, const QString& folder,
                              const QString& table_file, bool read_only) {
  // Steps a crash interrupted are finished before the file is looked for or opened, general
  // journals before book journals.
  finish_interrupted_steps(folder);
  finish_interrupted_book_steps(folder);
  if (!platform::file_exists(platform::join_win_path(folder, table_file)))
    return {table_state::missing, QString()};
  control.set_database_name(folder);
  control.set_record_source(table_file);
  control.set_read_only(read_only);
  try {
    control.refresh();
  } catch (const platform::dbf_error& e) {
    // The control is closed so that it does not stay on a table that failed to open.
    control.close_database();
    return opening_failure(folder, table_file, e);
  }
  // A writable opening whose locks were refused is told as in use, with the same message an in_use
  // error number gives.
  if (!read_only && control.locks_refused()) {
    control.close_database();
    return table_failure(folder, table_file, platform::dbf_errno::in_use);
  }
  return {table_state::open, QString()};
}

}  // namespace km
