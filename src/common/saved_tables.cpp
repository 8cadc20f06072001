/*
 * Turns the flush and the checked close of a table into the program's write-error message, so that
 * a write the disk refuses at either point reaches the teacher as text rather than as a thrown
 * dbf_error. Only dbf_error is caught; the combined helper runs both steps and keeps the first
 * failure's message.
 */
#include "common/saved_tables.h"

#include "common/table_messages.h"
#include "platform/dbase/data_control.h"
#include "platform/dbase/dbf_error.h"

namespace km {

QString flush_written_table(const platform::data_control& control, const QString& folder,
                            const QString& table) {
  try {
    control.flush_database();
  } catch (const platform::dbf_error& e) {
    return table_not_written_message(folder, table, e);
  }
  return {};
}

QString close_written_table(platform::data_control& control, const QString& folder, const QString& table) {
  try {
    control.close_database_checked();
  } catch (const platform::dbf_error& e) {
    return table_not_written_message(folder, table, e);
  }
  return {};
}

QString flush_and_close_written_table(platform::data_control& control, const QString& folder,
                                      const QString& table) {
  const QString flushed = flush_written_table(control, folder, table);
  // The close runs even after a failed flush, so the table is always closed; when both fail, the
  // flush's message is the one returned.
  const QString closed = close_written_table(control, folder, table);
  return flushed.isEmpty() ? closed : flushed;
}

}  // namespace km
