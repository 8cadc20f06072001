/*
 * Opens and closes the dBase table that a data control names, and holds it as the control's record
 * set. refresh first closes whatever is open, then checks the connect string, the folder and the
 * table path in that order, and opens the table for writing unless the control is read-only.
 * table_path builds the native path from DatabaseName and RecordSource. The record set is the one
 * state the other methods share: recordset_changed is emitted when one is opened, and when an open
 * one is closed.
 */
#include "platform/dbase/data_control.h"

#include <QFileInfo>

#include "platform/dbase/dbf_error.h"
#include "platform/dbase/dbf_lock.h"
#include "platform/win_path.h"

namespace km::platform {

namespace {

constexpr int k_no_recordset = 3420;  // object invalid or no longer set

// "marks5" names "marks5.dbf"; a name with an extension is taken as it is.
QString table_file_name(const QString& source) {
  // Any dot counts as an extension, so "marks.old" is kept as it is and only a bare name gets
  // ".dbf".
  const QString name = source.trimmed();
  return name.contains(QLatin1Char('.')) ? name : name + QStringLiteral(".dbf");
}

}  // namespace

data_control::data_control(QObject* parent) : QObject(parent) {}

data_control::~data_control() = default;

QString data_control::table_path() const {
  // If either name is blank the path is "", and nothing is joined.
  if (database_name_.trimmed().isEmpty() || record_source_.trimmed().isEmpty()) return {};
  return to_native_path(join_win_path(database_name_, table_file_name(record_source_)));
}

void data_control::close_database() {
  if (!rs_) return;
  rs_.reset();
  emit recordset_changed();
}

void data_control::flush_database() const {
  if (rs_) rs_->table().flush();
}

void data_control::close_database_checked() {
  if (!rs_) return;
  // The pointer is moved out before the signal, so views rebuilding on recordset_changed already
  // see no record set. If close_table throws, the local owner still destroys the record set.
  const std::unique_ptr<platform::recordset> rs = std::move(rs_);
  emit recordset_changed();
  rs->close_table();
}

void data_control::refresh() {
  close_database();
  // This is cleared before any throw below, so a failed Refresh does not keep a stale refusal
  // flag.
  locks_refused_ = false;
  // A blank connect string, or one that starts with "dBASE" in any case, is accepted.
  if (!connect_.trimmed().isEmpty() &&
      !connect_.trimmed().startsWith(QLatin1String("dBASE"), Qt::CaseInsensitive))
    throw dbf_error(
        dbf_error_kind::other,
        QStringLiteral("Couldn't find installable ISAM for the connect string '%1'").arg(connect_));
  // With neither name set there is nothing to check and no error.
  if (database_name_.trimmed().isEmpty() && record_source_.trimmed().isEmpty()) return;
  const QString folder = to_native_path(database_name_);
  if (folder.isEmpty() || !QFileInfo(folder).isDir())
    throw dbf_error(dbf_error_kind::not_found, QStringLiteral("Folder '%1' not found").arg(database_name_));
  if (record_source_.trimmed().isEmpty()) return;
  const QString path = table_path();
  if (path.isEmpty())
    throw dbf_error(dbf_error_kind::not_found,
                    QStringLiteral("Table '%1' not found in '%2'").arg(record_source_, database_name_));
  std::unique_ptr<dbf_table> table;
  // If the file system refuses the locks needed for writing, the table is opened again read-only.
  // The control then stays read-only at later Refreshes. Any other failure of the constructor
  // propagates.
  try {
    table = std::make_unique<dbf_table>(
        path, read_only_ ? dbf_table::access::read_only : dbf_table::access::read_write);
  } catch (const dbf_locks_refused&) {
    table = std::make_unique<dbf_table>(path, dbf_table::access::read_only);
    read_only_ = true;
    locks_refused_ = true;
  }
  // The record set takes ownership of the table.
  rs_ = std::make_unique<platform::recordset>(std::move(table));
  emit recordset_changed();
}

platform::recordset& data_control::recordset() {
  if (!rs_)
    throw dbf_error(dbf_error_kind::other,
                    QStringLiteral("Object invalid or no longer set: no table is open"), k_no_recordset);
  return *rs_;
}

const platform::recordset& data_control::recordset() const {
  // The const form shares the same check and message; the call changes nothing.
  return const_cast<data_control*>(this)->recordset();
}

}  // namespace km::platform
