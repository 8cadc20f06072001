// The marks saves where the table cannot be replaced whole and its records
// are written in place under the undo journal: another computer holds the
// table open (its server refuses the replacing rename), or another program
// holds a lock on the table's bytes (on the file server's own disk).
#include <optional>

#include "crash_fixtures.h"
#include "marks/marks_table_steps.h"
#include "platform/dbase/data_control.h"
#include "platform/dbase/dbf_error.h"
#include "support/call_faults.h"

namespace km::crash {

namespace {

// Seven learners in the cycle-marks table, one without a mark, and a
// deleted one.
void write_cycle_marks() {
  test::dbf_builder b;
  b.field("EF_T_NR", 'N', 8).field("EF_NAME", 'C', 40).field("EF_PUNT", 'C', 5).field("EF_KLAS", 'C', 3);
  b.record({"103", "CLOETE CID", "3.0", "8A"})
      .record({"101", "ADAMS ANN", "1.0", "8A"})
      .record({"104", "DU TOIT DEE", "A", "8B"})
      .record({"102", "BOTHA BEN", "", "8A"})
      .record({"106", "FOURIE FAY", "6.5", "8B"})
      .record({"105", "ERASMUS EVE", "12", "8A"})
      .record({"107", "GROBLER GUS", "9.0", "8B"})
      .record({"108", "HUGO HAL", "5.0", "8A"}, true);
  b.write(native_in_data("punte3.dbf"));
}

// The outcomes-based table: four of the learners with older marks and a
// deleted one; three are missing and are appended by the save.
void write_both_tables() {
  write_cycle_marks();
  test::dbf_builder b;
  b.field("EO_T_NR", 'N', 8).field("EO_NAME", 'C', 40).field("EO_PUNT", 'C', 5).field("EO_P_S", 'C', 2);
  b.record({"102", "BOTHA BEN", "7.0", "1"})
      .record({"101", "ADAMS ANN", "2.0"}, true)
      .record({"103", "CLOETE CID", "4.0"})
      .record({"105", "ERASMUS EVE", "1.0"})
      .record({"106", "FOURIE FAY", ""});
  b.write(native_in_data("obe_p3.dbf"));
}

void open_control_on(platform::data_control& control, const QString& table) {
  control.set_database_name(data_folder);
  control.set_record_source(table);
  try {
    control.refresh();
  } catch (const platform::dbf_error&) {
  }
}

void reopen_table(const QString& table) {
  platform::data_control control;
  open_control_on(control, table);
}

// Every rename onto a table's file (its .dbf or .dbt) is refused as a file
// server refuses it while another computer has the file open, for as long
// as the run goes on; the sweep's own faults count the call first.
void with_table_renames_refused(const std::function<void()>& run) {
  test::call_faults refusals(platform::to_native_path(QLatin1String(data_folder)));
  refusals.add_hook([](const test::system_call& c) {
    const bool onto_table = c.path.ends_with(".dbf") || c.path.ends_with(".DBF") ||
                            c.path.ends_with(".dbt") || c.path.ends_with(".DBT");
    return c.kind == test::call_kind::rename && onto_table ? test::open_elsewhere : 0;
  });
  run();
}

// The save of the cycle marks into the outcomes-based table: four learners
// updated, three appended.
void save_marks() {
  platform::data_control from, to;
  open_control_on(from, QStringLiteral("punte3.dbf"));
  open_control_on(to, QStringLiteral("obe_p3.dbf"));
  if (!from.has_recordset() || !to.has_recordset()) return;  // the window tells the teacher
  static_cast<void>(copy_marks(from.recordset(), field_ref::at(0), field_ref::at(2), to.recordset(),
                               field_ref::named(QStringLiteral("EO_T_NR")),
                               field_ref::named(QStringLiteral("EO_PUNT"))));
}

// A paste into the mark column: every learner's mark changes but one.
void paste_a_mark_column() {
  platform::data_control control;
  open_control_on(control, QStringLiteral("punte3.dbf"));
  if (!control.has_recordset()) return;
  static_cast<void>(write_mark_column(control.recordset(), field_ref::at(2),
                                      {QStringLiteral("13.5"), QString(), QStringLiteral("a"), std::nullopt,
                                       QStringLiteral("7"), QStringLiteral("8.5"), QStringLiteral("10")}));
}

}  // namespace

std::vector<crash_path> in_place_paths() {
  return {
      {"marks_save_held_open_elsewhere", write_both_tables, [] { with_table_renames_refused(save_marks); },
       [] { reopen_table(QStringLiteral("obe_p3.dbf")); }},
      {"marks_column_held_open_elsewhere", write_cycle_marks,
       [] { with_table_renames_refused(paste_a_mark_column); },
       [] { reopen_table(QStringLiteral("punte3.dbf")); }},
      {"marks_save_under_a_lock_elsewhere", write_both_tables,
       [] {
         lock_the_header_elsewhere(QStringLiteral("obe_p3.dbf"));
         save_marks();
       },
       [] { reopen_table(QStringLiteral("obe_p3.dbf")); }},
  };
}

}  // namespace km::crash
