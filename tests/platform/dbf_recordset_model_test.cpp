// The table model of a bound grid: rows and columns from the record set,
// typed text checked by the validator before it is written, and synced
// once the writes pause.
#include <gtest/gtest.h>

#include <QSignalSpy>

#include "platform/clock.h"
#include "platform/dbase/data_control.h"
#include "platform/dbase/recordset_model.h"
#include "platform/fake_clock/fake_clock.h"
#include "platform/form_timer.h"
#include "support/call_faults.h"
#include "support/dbf_builder.h"
#include "support/hex_dump.h"
#include "support/temp_drives.h"

namespace {

using km::platform::data_control;
using km::platform::recordset_model;
using km::platform::Value;

// Builds marks1.dbf in the folder behind drive C and opens it through a control pointed at "C:\\"
// and the source "marks1". Record 102 gives no R1, so that cell is null.
class dbf_recordset_model_test : public km::test::temp_drives_test {
 protected:
  void SetUp() override {
    path = km::test::dbf_builder()
               .field("MB_T_NR", 'N', 6)
               .field("MB_NAME", 'C', 20)
               .field("R1", 'C', 6)
               .record({"101", "ADAMS A", "7.0"})
               .record({"102", "BOTHA B"})
               .write(drives.native_drive(QLatin1Char('C')) + QStringLiteral("/marks1.dbf"));
    control.set_database_name(QStringLiteral("C:\\"));
    control.set_record_source(QStringLiteral("marks1"));
    control.refresh();
  }
  QString path;
  data_control control;
};

TEST_F(dbf_recordset_model_test, shows_records_as_rows_and_fields_as_columns) {
  recordset_model model(control);
  EXPECT_EQ(model.rowCount(), 2);
  EXPECT_EQ(model.columnCount(), 3);
  EXPECT_EQ(model.headerData(1, Qt::Horizontal).toString(), QStringLiteral("MB_NAME"));
  // Columns follow the fields in order, headed by their names.
  EXPECT_EQ(model.data(model.index(0, 0)).toString(), QStringLiteral("101"));
  EXPECT_EQ(model.data(model.index(0, 1)).toString(), QStringLiteral("ADAMS A"));
  // Rows follow the records, and a null cell shows as an empty string.
  EXPECT_EQ(model.data(model.index(1, 2)).toString(), QString());  // Null
  EXPECT_TRUE(model.flags(model.index(0, 2)) & Qt::ItemIsEditable);
}

TEST_F(dbf_recordset_model_test, refreshing_a_row_names_that_row_alone) {
  recordset_model model(control);
  QSignalSpy changed(&model, &recordset_model::dataChanged);
  struct row_case {
    int row;
    bool signalled;
  };
  // Rows 0 and 1 exist. Row 2 (one past the end) and row -1 emit nothing.
  for (const row_case c : {row_case{1, true}, row_case{0, true}, row_case{2, false}, row_case{-1, false}}) {
    changed.clear();
    model.refresh_row(c.row);
    ASSERT_EQ(changed.size(), c.signalled ? 1 : 0) << c.row;
    if (!c.signalled) continue;
    // One signal spans the whole row, from column 0 to the last column (2).
    EXPECT_EQ(changed[0][0].value<QModelIndex>(), model.index(c.row, 0));
    EXPECT_EQ(changed[0][1].value<QModelIndex>(), model.index(c.row, 2));
  }
}

TEST_F(dbf_recordset_model_test, a_refused_text_is_not_written) {
  recordset_model model(control);
  QSignalSpy written(&model, &recordset_model::cell_written);
  // The validator can refuse the text by returning false, or rewrite it through the reference. For
  // example, "7" parses to 7 and is written as "7.0", while "10.1" is above 10 and is refused.
  model.set_validator([](int, int, QString& text) {
    bool ok = false;
    const double x = text.trimmed().toDouble(&ok);
    if (!ok || x < 0 || x > 10) return false;
    text = QString::number(x, 'f', 1);
    return true;
  });
  // Comparing the file's bytes proves the refused text changed nothing on disk.
  const QByteArray before = km::test::read_native_file(path);
  EXPECT_FALSE(model.setData(model.index(1, 2), QStringLiteral("10.1")));
  EXPECT_EQ(km::test::read_native_file(path), before);
  EXPECT_EQ(written.count(), 0);

  EXPECT_TRUE(model.setData(model.index(1, 2), QStringLiteral("7")));
  EXPECT_EQ(model.data(model.index(1, 2)).toString(), QStringLiteral("7.0"));
  ASSERT_EQ(written.count(), 1);
  // cell_written carries the row and column that were written.
  EXPECT_EQ(written[0][0].toInt(), 1);
  EXPECT_EQ(written[0][1].toInt(), 2);
  // A second, read-only control reads the file on its own, so the value checked is what reached
  // the table. It comes back padded to the field's width of 6.
  data_control check;
  check.set_database_name(QStringLiteral("C:\\"));
  check.set_record_source(QStringLiteral("marks1"));
  check.set_read_only(true);
  check.refresh();
  check.recordset().move_last();
  EXPECT_EQ(check.recordset().value(2), Value(QStringLiteral("7.0   ")));
}

TEST_F(dbf_recordset_model_test, a_text_the_field_cannot_hold_is_reported) {
  recordset_model model(control);
  QSignalSpy failed(&model, &recordset_model::write_failed);
  // Seven characters do not fit the 6-wide R1 field, so the write fails and the cell keeps its old
  // "7.0".
  EXPECT_FALSE(model.setData(model.index(0, 2), QStringLiteral("1234567")));
  EXPECT_EQ(failed.count(), 1);
  EXPECT_EQ(model.data(model.index(0, 2)).toString(), QStringLiteral("7.0"));
}

// A written text reaches the disk a second after the last write: each
// write starts the wait afresh, so a run of writes costs one sync; a step
// that settles the writes first syncs them at once.
TEST_F(dbf_recordset_model_test, written_texts_are_synced_once_the_writes_pause) {
  km::platform::fake_clock clock;
  const km::platform::scoped_clock in_place(clock);
  recordset_model model(control);
  const km::platform::dbf_table& table = control.recordset().table();
  ASSERT_TRUE(model.setData(model.index(0, 2), QStringLiteral("8.0")));
  EXPECT_TRUE(table.has_unsynced_writes());
  clock.advance_ms(600);
  // This write, 600 ms after the first, restarts the one-second wait.
  ASSERT_TRUE(model.setData(model.index(1, 2), QStringLiteral("9.0")));
  const qint64 last_write = clock.monotonic_ms();
  km::platform::pump_events();  // the next timer due: the pause's
  // The sync fires 1000 ms after the second write, at 1600 ms, not 1000 ms after the first.
  EXPECT_EQ(clock.monotonic_ms() - last_write, 1000);
  EXPECT_FALSE(table.has_unsynced_writes());

  ASSERT_TRUE(model.setData(model.index(0, 2), QStringLiteral("7.0")));
  EXPECT_TRUE(model.settle_writes());
  EXPECT_FALSE(table.has_unsynced_writes());
  EXPECT_EQ(km::platform::form_timer::next_due(), nullptr) << "the wait ended with the sync";
}

// A sync the disk refuses is told as a failed write (row and column -1, the
// engine's failure kept); the bytes stay unsynced, and the next settle
// syncs them.
TEST_F(dbf_recordset_model_test, a_refused_sync_is_told_as_a_failed_write) {
  recordset_model model(control);
  QSignalSpy failed(&model, &recordset_model::write_failed);
  ASSERT_TRUE(model.setData(model.index(1, 2), QStringLiteral("9.0")));
  {
    // While `faults` is alive, each sync of marks1.dbf fails with a full disk. Leaving the block
    // lets the next settle succeed, and no second failure is emitted.
    km::test::call_faults faults(drives.native_drive(QLatin1Char('C')));
    faults.fail_each(km::test::call_kind::sync, "marks1.dbf", km::test::disk_full);
    EXPECT_FALSE(model.settle_writes());
  }
  ASSERT_EQ(failed.count(), 1);
  EXPECT_EQ(failed[0][0].toInt(), -1);
  EXPECT_EQ(failed[0][1].toInt(), -1);
  ASSERT_TRUE(model.last_write_failure());
  EXPECT_EQ(model.last_write_failure()->kind(), km::platform::dbf_error_kind::disk_full);
  EXPECT_TRUE(control.recordset().table().has_unsynced_writes());
  EXPECT_TRUE(model.settle_writes());
  EXPECT_FALSE(control.recordset().table().has_unsynced_writes());
  EXPECT_EQ(failed.count(), 1);
}

TEST_F(dbf_recordset_model_test, follows_the_control_and_its_read_only_setting) {
  recordset_model model(control);
  QSignalSpy reset(&model, &QAbstractItemModel::modelReset);
  // The record is added through the control's record set, not the model, so the reset must come
  // from following the control.
  control.recordset().add_new();
  control.recordset().update();
  control.set_read_only(true);
  control.refresh();
  EXPECT_GE(reset.count(), 1);
  EXPECT_EQ(model.rowCount(), 3);
  EXPECT_FALSE(model.flags(model.index(0, 2)) & Qt::ItemIsEditable);
  control.close_database();
  // Closing the database leaves the model with no rows.
  EXPECT_EQ(model.rowCount(), 0);
}

}  // namespace
