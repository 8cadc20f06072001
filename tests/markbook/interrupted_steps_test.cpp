// An export or a learner move stopped half-way, as by a crash (a stop at
// one call of the test program's own system calls, after which nothing
// reaches the disk, with every table closed afterwards as the end of a
// process closes them: support/stop_at_call.h), and what
// the next opening of a table finds and tells; and the messages of the
// mark-book update when it cannot finish.
#include <gtest/gtest.h>

#include <functional>

#include "common/file_error_reason.h"
#include "common/file_not_written.h"
#include "common/shared_variables.h"
#include "common/step_journal.h"
#include "mark_book_fixture.h"
#include "markbook/book_rebuild.h"
#include "markbook/book_table.h"
#include "markbook/learner_move.h"
#include "markbook/mark_book_update.h"
#include "markbook/mark_export.h"
#include "platform/dbase/data_control.h"
#include "platform/dbase/dbf_table.h"
#include "platform/file_error.h"
#include "platform/file_system.h"
#include "support/call_faults.h"
#include "support/scripted_dialogs.h"
#include "support/stop_at_call.h"

namespace km {
namespace {

using rows_t = std::vector<std::vector<QString>>;
using test::call_kind;

class interrupted_steps_test : public test::mark_book_test {
 protected:
  void SetUp() override {
    test::mark_book_test::SetUp();
    g_language = false;
  }

  // Runs the step with the process "ending" at the nth call of the kind on
  // the file.
  void stopped_at(call_kind kind, const std::string& file, std::uint64_t nth,
                  const std::function<void()>& step) const {
    EXPECT_TRUE(test::run_stopped_at(platform::to_native_path(folder), kind, file, nth, step))
        << "no " << test::call_kind_name(kind) << " " << nth << " of " << file;
  }
  void export_task() const {
    platform::data_control punte, book, obe;
    export_mark_row({punte, book, obe}, {folder, n, 1, 16, 100, QStringLiteral("TEST 1")});
  }

  // The next opening of a table of the folder, as any window makes it.
  void open_next(const QString& table) {
    platform::data_control control;
    open_book_table(control, folder, table, true);
  }

  test::scripted_dialogs dialogs;
};

// --- the export -------------------------------------------------------------

// Where the export stops (punte3.dbf takes its records and its count before
// obe_p3.dbf does), and the table opened next.
struct export_stop {
  const char* name;
  call_kind kind;
  const char* file;
  int nth;
  const char* opened_next;
};

class interrupted_export : public interrupted_steps_test, public ::testing::WithParamInterface<export_stop> {
 protected:
  void write_tables() {
    test::dbf_builder punte;
    punte.field("EF_T_NR", 'N', 8).field("EF_NAME", 'C', 40).field("EF_PUNT", 'C', 5);
    punte.record({"900", "Earlier Learner", "12.0"}).write(native(QStringLiteral("punte3.dbf")));
    test::dbf_builder obe;
    obe.field("EO_T_NR", 'N', 8).field("EO_NAME", 'C', 40).field("EO_PUNT", 'C', 5);
    obe.record({"900", "Earlier Learner", "12.0"}).write(native(QStringLiteral("obe_p3.dbf")));
    write_book(
        {{"1001", "Botha Zoe", {"5.0"}}, {"1002", "Smith Jack", {"7.0"}}, {"1003", "Nel Danie", {"A"}}});
  }
  rows_t punte_rows() const { return live_rows(native(QStringLiteral("punte3.dbf"))); }
  rows_t obe_rows() const { return live_rows(native(QStringLiteral("obe_p3.dbf"))); }
};

TEST_P(interrupted_export, is_undone_by_the_next_opening_of_either_table_which_tells_once) {
  const export_stop& stop = GetParam();
  write_tables();
  const rows_t punte_before = punte_rows();
  const rows_t obe_before = obe_rows();
  stopped_at(stop.kind, stop.file, stop.nth, [&] { export_task(); });
  ASSERT_NE(punte_rows().size() + obe_rows().size(), punte_before.size() + obe_before.size());
  // Before the next opening, another program adds a learner to punte3.dbf:
  // the roll-back leaves that record.
  {
    platform::data_control other;
    other.set_database_name(folder);
    other.set_record_source(QStringLiteral("punte3.dbf"));
    other.refresh();
    other.recordset().add_new();
    other.recordset().set_value(0, platform::Value(2000.0));
    other.recordset().set_value(1, platform::Value(QStringLiteral("Other Program")));
    other.recordset().update();
  }

  dialogs
      .expect_message(
          QStringLiteral("THE EXPORT OF TASK TEST 1 WAS INTERRUPTED AND UNDONE ... EXPORT IT AGAIN"))
      .icon(platform::msg_icon::exclamation);
  open_next(QString::fromLatin1(stop.opened_next));
  dialogs.verify();
  rows_t punte_expected = punte_before;
  punte_expected.push_back({QStringLiteral("2000"), QStringLiteral("Other Program"), QString()});
  EXPECT_EQ(punte_rows(), punte_expected);
  EXPECT_EQ(obe_rows(), obe_before);

  open_next(QStringLiteral("punte3.dbf"));  // told once: no second message
  open_next(QStringLiteral("marks3.dbf"));
}

INSTANTIATE_TEST_SUITE_P(
    stops, interrupted_export,
    ::testing::Values(export_stop{"obe_written_first", call_kind::write, "obe_p3.dbf", 1, "obe_p3.dbf"},
                      export_stop{"obe_counted", call_kind::write, "obe_p3.dbf", 2, "punte3.dbf"},
                      export_stop{"obe_synced", call_kind::sync, "obe_p3.dbf", 1, "obe_p3.dbf"},
                      export_stop{"both_written_none_synced_at_the_end", call_kind::sync, "punte3.dbf", 2,
                                  "punte3.dbf"}),
    [](const auto& info) { return std::string(info.param.name); });

// Another program changed punte3.dbf after the export stopped, so that the
// records it appended no longer stand in the journal's order from where it
// began: what the export appended cannot be told from the rest, so neither
// table is undone (undoing obe_p3.dbf alone, or punte3.dbf up to the
// change, would leave the export half there and call it undone), and the
// teacher is told so.
struct export_change_case {
  const char* name;
  std::function<void(platform::recordset&)> change;  // on punte3.dbf, at its first record
};

TEST_F(interrupted_export, changed_since_by_another_program_is_left_whole_and_told) {
  const auto set_number = [](platform::recordset& rs, qint64 row, double number) {
    rs.move_first();
    rs.move(row);
    rs.edit();
    rs.set_value(0, platform::Value(number));
    rs.update();
  };
  const export_change_case cases[] = {
      // The first learner the export appended renumbered.
      {"renumbered", [&](platform::recordset& rs) { set_number(rs, 1, 1009.0); }},
      // The first two it appended swapped.
      {"reordered",
       [&](platform::recordset& rs) {
         set_number(rs, 1, 1002.0);
         set_number(rs, 2, 1001.0);
       }},
  };
  for (const export_change_case& c : cases) {
    SCOPED_TRACE(c.name);
    write_tables();
    // Every learner in both tables, neither synced at the end.
    stopped_at(call_kind::sync, "punte3.dbf", 2, [&] { export_task(); });
    {
      platform::data_control other;
      other.set_database_name(folder);
      other.set_record_source(QStringLiteral("punte3.dbf"));
      other.refresh();
      c.change(other.recordset());
    }
    const rows_t punte_changed = punte_rows();
    const rows_t obe_stopped = obe_rows();
    ASSERT_EQ(punte_changed.size(), 4u);
    ASSERT_EQ(obe_stopped.size(), 4u);

    dialogs
        .expect_message(QStringLiteral("THE EXPORT OF TASK TEST 1 WAS INTERRUPTED, AND C:\\DATA\\punte3.dbf "
                                       "HAS SINCE BEEN CHANGED BY ANOTHER PROGRAM: NOTHING WAS UNDONE ... "
                                       "CHECK THE MARKS OF TASK TEST 1 BEFORE YOU EXPORT IT AGAIN"))
        .icon(platform::msg_icon::exclamation);
    open_next(QStringLiteral("obe_p3.dbf"));
    dialogs.verify();
    EXPECT_EQ(punte_rows(), punte_changed);
    EXPECT_EQ(obe_rows(), obe_stopped);
    open_next(QStringLiteral("punte3.dbf"));  // told once: no second message
  }
}

TEST_F(interrupted_steps_test, the_export_left_alone_message_in_afrikaans) {
  g_language = true;
  EXPECT_EQ(export_left_alone_message(QStringLiteral("TOETS"), {QStringLiteral("C:\\DATA\\punte3.dbf"),
                                                                QStringLiteral("C:\\DATA\\obe_p3.dbf")}),
            QStringLiteral(
                "DIE UITVOER VAN TAAK TOETS IS ONDERBREEK, EN C:\\DATA\\punte3.dbf, C:\\DATA\\obe_p3.dbf IS "
                "INTUSSEN DEUR 'N ANDER PROGRAM VERANDER: NIKS IS ONGEDAAN GEMAAK NIE ... KONTROLEER "
                "DIE PUNTE VAN TAAK TOETS VOORDAT JY DIT WEER UITVOER"));
}

TEST_F(interrupted_steps_test, the_export_undone_message_in_afrikaans) {
  g_language = true;
  EXPECT_EQ(
      export_undone_message(QStringLiteral("TOETS")),
      QStringLiteral("DIE UITVOER VAN TAAK TOETS IS ONDERBREEK EN ONGEDAAN GEMAAK ... VOER DIT WEER UIT"));
}

// --- the learner move -------------------------------------------------------

struct move_case {
  const char* name;
  int target;      // combination of the to-group's book
  bool blank_row;  // the to-group's book has a record of the learner without marks
  const char* crash_file;
  int crash_nth;  // the nth write to that file
  bool finished;  // the next opening finishes the move (else it undoes it)
};

class interrupted_move : public interrupted_steps_test, public ::testing::WithParamInterface<move_case> {};

TEST_P(interrupted_move, is_finished_or_undone_by_the_next_opening) {
  const move_case& c = GetParam();
  std::vector<QByteArray> marks{"1.5", "2.5", "3.5"};
  test::write_mark_book(native(marks_table_file(1)),
                        {{"1001", "ANN", {"1.0"}}, {"1002", "BEN", marks}, {"1003", "CID", {}}});
  std::vector<test::book_record> to{{"2001", "DEE", {"9.0"}}};
  if (c.blank_row) to.push_back({"1002", "BEN", {}});
  test::write_mark_book(native(marks_table_file(c.target)), to);
  const rows_t from_before = live_rows(native(marks_table_file(1)));
  const rows_t to_before = live_rows(native(marks_table_file(c.target)));

  stopped_at(call_kind::write, c.crash_file, c.crash_nth, [&] {
    move_learner(folder, 1, c.target, {QStringLiteral("  1002 BEN"), QStringLiteral("1002")},
                 QStringLiteral("8B"));
  });

  dialogs
      .expect_message(
          c.finished
              ? QStringLiteral("THE MOVE OF LEARNER   1002 BEN WAS INTERRUPTED AND HAS NOW BEEN FINISHED")
              : QStringLiteral("THE MOVE OF LEARNER   1002 BEN WAS INTERRUPTED AND UNDONE ... MOVE AGAIN"))
      .icon(platform::msg_icon::exclamation);
  open_next(marks_table_file(c.target));
  dialogs.verify();
  const rows_t from_after = live_rows(native(marks_table_file(1)));
  const rows_t to_after = live_rows(native(marks_table_file(c.target)));
  if (!c.finished) {
    EXPECT_EQ(from_after, from_before);
    EXPECT_EQ(to_after, to_before);
    return;
  }
  ASSERT_EQ(from_after.size(), 2u);
  EXPECT_EQ(from_after[1][1], QStringLiteral("CID"));
  ASSERT_EQ(to_after.size(), 2u);
  EXPECT_EQ(to_after[1][0], QStringLiteral("1002"));
  EXPECT_EQ(to_after[1][2], QStringLiteral("1.5"));
  open_next(marks_table_file(1));  // told once
}

INSTANTIATE_TEST_SUITE_P(
    crash_points, interrupted_move,
    ::testing::Values(move_case{"in_before_out", 2, false, "marks1.dbf", 1, true},
                      move_case{"blank_row_filled_before_out", 2, true, "marks1.dbf", 1, true},
                      move_case{"append_half_written", 2, false, "marks2.dbf", 2, false},
                      move_case{"blank_row_half_written", 2, true, "marks2.dbf", 1, false}),
    [](const auto& info) { return std::string(info.param.name); });

// --- the mark-book update's messages ----------------------------------------

TEST_F(interrupted_steps_test, an_update_that_cannot_keep_a_copy_names_what_it_already_changed) {
  for (const bool afrikaans : {false, true}) {
    g_language = afrikaans;
    write_learners({{"101", "ANN"}, {"102", "BEN"}});
    write_book({{"101", "ANN", {"10.0"}}, {"104", "DEE", {"4.0"}}});
    const platform::file_error full(platform::file_error::kind::disk_full,
                                    QStringLiteral("C:\\DATA\\save\\marks3.dbf"));
    mark_book_update_result r;
    {
      // The copy into the save folder meets a full disk.
      test::call_faults faults(platform::to_native_path(folder));
      faults.add_hook([](const test::system_call& call) {
        const bool in_save = call.path.find("/save/") != std::string::npos;
        return in_save && (call.kind == call_kind::open_write || call.kind == call_kind::write)
                   ? test::disk_full
                   : 0;
      });
      r = update_mark_book(folder, n, QStringLiteral("C:\\PROGRAM"));
    }
    EXPECT_EQ(r.added, 1);
    EXPECT_EQ(r.deleted, 0);
    EXPECT_TRUE(r.save_failed);
    EXPECT_EQ(
        r.book_message,
        afrikaans
            ? QStringLiteral("GEEN KOPIE VAN C:\\DATA\\marks3.dbf KON GEMAAK WORD NIE ... GEEN LEERDER IS "
                             "VERWYDER NIE ... REEDS GEDOEN: LEERDERS BYGEVOEG: 1 (") +
                  file_error_reason(full) + QStringLiteral(")")
            : QStringLiteral("NO COPY OF C:\\DATA\\marks3.dbf COULD BE MADE ... NO LEARNER WAS REMOVED "
                             "... ALREADY DONE: LEARNERS ADDED: 1 (") +
                  file_error_reason(full) + QStringLiteral(")"));
    EXPECT_EQ(book_rows().size(), 3u);  // the learner added stays: the message says so
    // The next opening that can keep a copy deletes the leaver.
    platform::data_control control;
    EXPECT_EQ(open_book_table(control, folder, marks_table_file(n), true).state, table_state::open);
    control.close_database();
    EXPECT_EQ(book_rows().size(), 2u);
    EXPECT_FALSE(platform::file_exists(QStringLiteral("C:\\DATA\\marks3_update.jnl")));
  }
}

// New learners are appended as one run whose header is written at its end:
// a write that fails part way, the disk failing from then on, leaves none of
// the run counted, and the message names only what the book holds.
TEST_F(interrupted_steps_test, an_update_whose_appends_fail_names_only_the_learners_the_book_counts) {
  write_learners({{"101", "ANN"}, {"102", "BEN"}, {"103", "CID"}, {"104", "DEE"}});
  write_book({{"101", "ANN", {"10.0"}}});
  int writes = 0;
  test::call_faults faults(platform::to_native_path(folder));
  faults.add_hook([&writes](const test::system_call& call) {
    if (!test::on_file(call, "marks3.dbf")) return 0;
    if (call.kind == call_kind::write && ++writes == 1) return 0;  // the new records
    return call.kind == call_kind::write || call.kind == call_kind::sync ? test::io_error : 0;
  });
  const mark_book_update_result r = update_mark_book(folder, n, QStringLiteral("C:\\PROGRAM"));
  EXPECT_GE(writes, 1);  // the run's records were written; what came after them failed
  const platform::dbf_table book(native(marks_table_file(n)), platform::dbf_table::access::read_only);
  EXPECT_EQ(r.added, int(book.record_count()) - 1);
  EXPECT_EQ(r.book_message.contains(QStringLiteral("LEARNERS ADDED")), r.added > 0)
      << r.book_message.toStdString();
}

struct missing_book_case {
  const char* name;
  const char* folder;
  bool with_template;
};

class book_not_made : public interrupted_steps_test,
                      public ::testing::WithParamInterface<missing_book_case> {};

TEST_P(book_not_made, says_why) {
  const missing_book_case& c = GetParam();
  drives.make_native_folder(QStringLiteral("C/") + QString::fromLatin1(c.folder).mid(3));
  if (c.with_template)
    drives.write_native(QStringLiteral("C/PROGRAM/mrk_book.org"),
                        test::mark_book_table({.mark_fields = 0}).dbf());
  const QString data = QString::fromLatin1(c.folder);
  const mark_book_update_result r = update_mark_book(data, n, QStringLiteral("C:\\PROGRAM"));
  EXPECT_TRUE(r.book_missing);
  const QString expected =
      c.with_template ? file_not_written_text(data + QStringLiteral("\\marks3.dbf")) + QStringLiteral(" (") +
                            file_error_reason(platform::file_error::kind::bad_file_name) + QStringLiteral(")")
                      : template_missing_message();
  EXPECT_EQ(r.book_message, expected);
}

INSTANTIATE_TEST_SUITE_P(cases, book_not_made,
                         ::testing::Values(missing_book_case{"folder_name_with_a_quote", "C:\\MY \"CLASS\"",
                                                             true},
                                           missing_book_case{"no_template", "C:\\DATA", false}),
                         [](const auto& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace km
