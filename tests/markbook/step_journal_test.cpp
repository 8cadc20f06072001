// The journals of the export and the learner move: every line of a journal
// keeps its place; a journal is named after its tables and locked while
// its step runs, so that steps on other tables and openings by another
// process leave it alone; a complete step is never undone; a move settles
// by the learner's number and leaves a book that another program changed
// since the stop; and no journal says more than the disk holds (the order
// of the file calls). A crash is a stop at one call of the test program's
// own system calls (support/stop_at_call.h): nothing more reaches the disk,
// and every table is closed afterwards as the end of a process closes them.
#include "common/step_journal.h"

#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <QCryptographicHash>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <set>

#include "common/shared_variables.h"
#include "mark_book_fixture.h"
#include "markbook/book_table.h"
#include "markbook/learner_move.h"
#include "markbook/mark_export.h"
#include "platform/dbase/data_control.h"
#include "platform/file_error.h"
#include "support/call_faults.h"
#include "support/lock_holder.h"
#include "support/scripted_dialogs.h"
#include "support/stop_at_call.h"

namespace km {
namespace {

using test::call_kind;
using table_rows = std::vector<std::vector<QString>>;

const QString move_ben_text = QStringLiteral("  1002 BEN SMIT");

class step_journal_test : public test::mark_book_test {
 public:
  using test::mark_book_test::folder;
  void SetUp() override {
    test::mark_book_test::SetUp();
    g_language = false;
  }

  QString data_native() const { return drives.native_drive('C') + QStringLiteral("/DATA"); }

  // punte<c>.dbf and obe_p<c>.dbf with one learner of another program, and
  // a book of five learners (names with blanks and a quote) and a record
  // of no learner.
  void write_export_tables(int c) {
    const QByteArray suffix = QByteArray::number(c) + ".dbf";
    test::dbf_builder punte;
    punte.field("EF_T_NR", 'N', 8).field("EF_NAME", 'C', 40).field("EF_PUNT", 'C', 5);
    punte.record({"900", "Earlier Learner", "12.0"}).write(native(QString::fromLatin1("punte" + suffix)));
    test::dbf_builder obe;
    obe.field("EO_T_NR", 'N', 8).field("EO_NAME", 'C', 40).field("EO_PUNT", 'C', 5);
    obe.record({"900", "Earlier Learner", "12.0"}).write(native(QString::fromLatin1("obe_p" + suffix)));
    test::write_mark_book(native(marks_table_file(c)), {{"1001", "BOTHA ZOE ANN", {"5.0"}},
                                                        {"1002", "VAN DER MERWE JACK", {"7.0"}},
                                                        {"0", "", {"9.0"}},
                                                        {"1003", "NEL DANIE", {"A"}},
                                                        {"1004", "DU PLESSIS MIA", {"8.5"}},
                                                        {"1005", "O'NEIL SAM", {"6.0"}}});
  }

  // The export of row 1 of book c.
  static mark_export_result export_row(const QString& folder_, int c, const QString& task) {
    platform::data_control punte, book, obe;
    return export_mark_row({punte, book, obe}, {folder_, c, 1, 16, 100, task});
  }

  // Five learners in group 1's book, DEE in group 2's (and a record of BEN
  // without marks there when blank_row).
  void write_move_books(bool blank_row) {
    test::write_mark_book(native(marks_table_file(1)), {{"1001", "ANN", {"1.0"}},
                                                        {"1002", "BEN SMIT", {"1.5", "2.5", "3.5"}},
                                                        {"1003", "CID", {}},
                                                        {"1004", "DEE DU TOIT", {"4.0"}},
                                                        {"1005", "EVE", {"5.0"}}});
    std::vector<test::book_record> to{{"2001", "DEE", {"9.0"}}};
    if (blank_row) to.push_back({"1002", "BEN SMIT", {}});
    test::write_mark_book(native(marks_table_file(2)), to);
  }
  move_result move_ben() {
    return move_learner(folder, 1, 2, {move_ben_text, QStringLiteral("1002")}, QStringLiteral("8B"));
  }

  // Runs the step with the process "ending" at the nth call of the kind on
  // the file: that call and every later one below the data folder fail, so
  // nothing more reaches the disk. What the step makes of the failures it
  // meets is not looked at; its tables close as the end of a process
  // closes them.
  void stopped_at(call_kind kind, const std::string& file, std::uint64_t nth,
                  const std::function<void()>& step) const {
    EXPECT_TRUE(test::run_stopped_at(data_native(), kind, file, nth, step))
        << "no " << test::call_kind_name(kind) << " " << nth << " of " << file;
  }

  // A message the next opening shows, as every settled step tells it.
  void expect_told(const QString& text) {
    dialogs.expect_message(text).icon(platform::msg_icon::exclamation);
  }

  // A journal as the program writes it: its text, then the check line.
  void write_journal(const QString& name, const QByteArray& text) const {
    QFile f(data_native() + QLatin1Char('/') + name);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write(text + "check " + QCryptographicHash::hash(text, QCryptographicHash::Sha256).toHex() + "\n");
  }

  void open_next(const QString& table) {
    platform::data_control control;
    open_book_table(control, folder, table, true);
  }

  table_rows rows(const QString& file) const { return live_rows(native(file)); }
  QStringList journals() const {
    return QDir(data_native()).entryList({QStringLiteral("*.jnl*")}, QDir::Files);
  }

  test::scripted_dialogs dialogs;
};

// --- every line of an export's journal keeps its place --------------------

struct task_name_case {
  const char* name;
  const char* task;
  call_kind stop;  // the process ends at the nth call of this kind on the file
  const char* file;
  int nth;
};

class export_task_names : public step_journal_test, public ::testing::WithParamInterface<task_name_case> {};

TEST_P(export_task_names, are_undone_from_both_tables_and_named_in_the_message) {
  const task_name_case& c = GetParam();
  write_export_tables(3);
  const table_rows punte_before = rows(QStringLiteral("punte3.dbf"));
  const table_rows obe_before = rows(QStringLiteral("obe_p3.dbf"));
  stopped_at(c.stop, c.file, c.nth, [&] { export_row(folder, 3, QString::fromUtf8(c.task)); });
  ASSERT_NE(rows(QStringLiteral("punte3.dbf")), punte_before);

  expect_told(QStringLiteral("THE EXPORT OF TASK ") + QString::fromUtf8(c.task) +
              QStringLiteral(" WAS INTERRUPTED AND UNDONE ... EXPORT IT AGAIN"));
  open_next(QStringLiteral("marks3.dbf"));
  dialogs.verify();
  EXPECT_EQ(rows(QStringLiteral("punte3.dbf")), punte_before);
  EXPECT_EQ(rows(QStringLiteral("obe_p3.dbf")), obe_before);
  EXPECT_EQ(journals(), QStringList());
}

INSTANTIATE_TEST_SUITE_P(tasks, export_task_names,
                         // punte3.dbf takes its records and its count before obe_p3.dbf does.
                         ::testing::Values(task_name_case{"blank", "", call_kind::write, "obe_p3.dbf", 1},
                                           task_name_case{"blank_with_the_records_of_both_in", "",
                                                          call_kind::write, "obe_p3.dbf", 2},
                                           task_name_case{"blanks_commas_and_quotes", "TEST 1, \"PRAC\" 'B'",
                                                          call_kind::sync, "obe_p3.dbf", 1},
                                           task_name_case{"only_blanks", "   ", call_kind::sync, "punte3.dbf",
                                                          2}),
                         [](const auto& info) { return std::string(info.param.name); });

// --- a journal per pair of tables, locked while its step runs --------------

TEST_F(step_journal_test, a_journal_is_named_after_its_tables_and_left_alone_while_another_process_holds_it) {
  write_export_tables(3);
  const table_rows punte_before = rows(QStringLiteral("punte3.dbf"));
  stopped_at(call_kind::write, "obe_p3.dbf", 1, [&] { export_row(folder, 3, QStringLiteral("TEST 1")); });
  ASSERT_EQ(journals(), QStringList{QStringLiteral("export_punte3_obe_p3.jnl")});
  const table_rows punte_stopped = rows(QStringLiteral("punte3.dbf"));
  {
    test::lock_holder other(data_native() + QStringLiteral("/export_punte3_obe_p3.jnl"));
    ASSERT_TRUE(other.locked());
    open_next(QStringLiteral("punte3.dbf"));  // no message: the step runs elsewhere
    EXPECT_EQ(rows(QStringLiteral("punte3.dbf")), punte_stopped);
    EXPECT_EQ(journals(), QStringList{QStringLiteral("export_punte3_obe_p3.jnl")});
    EXPECT_TRUE(other.release());
  }
  expect_told(QStringLiteral("THE EXPORT OF TASK TEST 1 WAS INTERRUPTED AND UNDONE ... EXPORT IT AGAIN"));
  open_next(QStringLiteral("punte3.dbf"));
  dialogs.verify();
  EXPECT_EQ(rows(QStringLiteral("punte3.dbf")), punte_before);

  write_move_books(false);
  stopped_at(call_kind::write, "marks1.dbf", 1, [&] { move_ben(); });
  EXPECT_EQ(journals(), QStringList{QStringLiteral("move_marks1_marks2.jnl")});
}

// An export of book 4 runs to its end while one of book 3, in the same
// folder, is part way (as two computers would): neither takes the other's
// journal, and the one of book 3, stopped, is undone alone.
TEST_F(step_journal_test, two_exports_at_once_keep_their_own_journals) {
  write_export_tables(3);
  write_export_tables(4);
  const table_rows punte3_before = rows(QStringLiteral("punte3.dbf"));
  const table_rows obe3_before = rows(QStringLiteral("obe_p3.dbf"));
  mark_export_result other;
  {
    // Book 3's export stops at its first write of obe_p3.dbf, book 4's
    // running whole there (the calls made inside a hook are not stopped).
    test::call_faults faults(data_native());
    bool reached = false;
    faults.add_hook([&](const test::system_call& call) {
      if (!reached && call.kind == call_kind::write && test::on_file(call, "obe_p3.dbf")) {
        reached = true;
        other = export_row(folder, 4, QStringLiteral("TEST 4"));
      }
      return reached ? test::io_error : 0;
    });
    export_row(folder, 3, QStringLiteral("TEST 3"));
    ASSERT_TRUE(reached);
  }
  EXPECT_EQ(other.outcome, mark_export_outcome::exported) << other.message.toStdString();
  EXPECT_EQ(other.exported, 5);
  const table_rows punte4_after = rows(QStringLiteral("punte4.dbf"));
  EXPECT_EQ(punte4_after.size(), 6u);

  expect_told(QStringLiteral("THE EXPORT OF TASK TEST 3 WAS INTERRUPTED AND UNDONE ... EXPORT IT AGAIN"));
  open_next(QStringLiteral("punte4.dbf"));
  open_next(QStringLiteral("punte3.dbf"));
  dialogs.verify();
  EXPECT_EQ(rows(QStringLiteral("punte3.dbf")), punte3_before);
  EXPECT_EQ(rows(QStringLiteral("obe_p3.dbf")), obe3_before);
  EXPECT_EQ(rows(QStringLiteral("punte4.dbf")), punte4_after);
  EXPECT_EQ(rows(QStringLiteral("obe_p4.dbf")).size(), 6u);
  EXPECT_EQ(journals(), QStringList());
}

// Answers every message in a child process, counting them.
class counting_dialogs : public test::scripted_dialogs {
 public:
  platform::msg_answer message_box(const platform::message_request&) override {
    ++shown;
    return platform::msg_answer::ok;
  }
  int shown = 0;
};

// At every file call of a step, another process opens a table of the
// folder (a child process, forked there): it settles nothing and tells
// nothing, and the step ends as a clean one does. The child shares this
// process's table locks, so only the journal's own lock keeps it off; on
// another computer the tables' locks keep it off only while the step holds
// its tables open, and the journal's lock for the whole step.
struct running_step_case {
  const char* name;
  bool move;
  bool blank_row;
};

class opened_elsewhere : public step_journal_test, public ::testing::WithParamInterface<running_step_case> {};

TEST_P(opened_elsewhere, at_every_file_step_leaves_the_running_step_alone) {
  const running_step_case& c = GetParam();
  if (c.move)
    write_move_books(c.blank_row);
  else
    write_export_tables(3);
  std::vector<std::string> settled_elsewhere;
  int steps = 0;
  const QString data = folder;
  test::call_faults faults(data_native());
  // The child's own calls are made inside the hook: they go straight to the
  // system. Left out: the lock of a temporary the step has just made, the
  // one instant where another process's cleaner may take the temporary (the
  // step then takes another name; every time, were another process there
  // every time).
  faults.add_hook([&](const test::system_call& call) {
    if (call.kind == call_kind::lock && call.path.ends_with(".tmp")) return 0;
    ++steps;
    std::fflush(nullptr);
    const pid_t pid = ::fork();
    if (pid == 0) {
      int status = 0;
      try {
        counting_dialogs answers;
        finish_interrupted_steps(data);
        status = answers.shown;
      } catch (...) {
        status = 99;
      }
      ::_exit(status);
    }
    int status = 0;
    if (pid < 0 || ::waitpid(pid, &status, 0) != pid || !WIFEXITED(status) || WEXITSTATUS(status) != 0)
      settled_elsewhere.push_back("call " + std::to_string(steps) + " (" + call.line() + ")");
    return 0;
  });
  if (c.move) {
    const move_result r = move_ben();
    EXPECT_TRUE(r.moved);
    EXPECT_EQ(r.message, QString());
  } else {
    const mark_export_result r = export_row(folder, 3, QStringLiteral("TEST 1"));
    EXPECT_EQ(r.outcome, mark_export_outcome::exported) << r.message.toStdString();
  }
  EXPECT_GT(steps, 10);
  EXPECT_EQ(settled_elsewhere, std::vector<std::string>()) << "settled by another process at these calls";
  if (c.move) {
    EXPECT_EQ(rows(marks_table_file(1)).size(), 4u);
    EXPECT_EQ(rows(marks_table_file(2)).size(), 2u);
  } else {
    EXPECT_EQ(rows(QStringLiteral("punte3.dbf")).size(), 6u);
    EXPECT_EQ(rows(QStringLiteral("obe_p3.dbf")).size(), 6u);
  }
  open_next(QStringLiteral("marks1.dbf"));  // nothing to tell
  EXPECT_EQ(journals(), QStringList());
}

INSTANTIATE_TEST_SUITE_P(steps, opened_elsewhere,
                         ::testing::Values(running_step_case{"export", false, false},
                                           running_step_case{"move", true, false},
                                           running_step_case{"move_into_blank_record", true, true}),
                         [](const auto& info) { return std::string(info.param.name); });

// Journals an older build left under the one name of each kind.
TEST_F(step_journal_test, journals_of_the_older_names_are_still_settled) {
  test::dbf_builder punte;
  punte.field("EF_T_NR", 'N', 8).field("EF_NAME", 'C', 40).field("EF_PUNT", 'C', 5);
  punte.record({"900", "Earlier Learner", "12.0"})
      .record({"1001", "ANN", "50.0"})
      .record({"1002", "BEN", "60.0"})
      .write(native(QStringLiteral("punte3.dbf")));
  write_move_books(false);
  test::write_mark_book(native(marks_table_file(2)),
                        {{"2001", "DEE", {"9.0"}}, {"1002", "BEN SMIT", {"1.5", "2.5", "3.5"}}});
  write_journal("export.jnl", "export\n\npunte3.dbf 1 1001,1002\n");
  write_journal("move.jnl", "move\n  1002 BEN SMIT\n1\nmarks1.dbf 1 1002\nmarks2.dbf 1 -1 -\n");

  expect_told(QStringLiteral("THE EXPORT OF TASK  WAS INTERRUPTED AND UNDONE ... EXPORT IT AGAIN"));
  expect_told(
      QStringLiteral("THE MOVE OF LEARNER   1002 BEN SMIT WAS INTERRUPTED AND HAS NOW BEEN FINISHED"));
  open_next(QStringLiteral("marks2.dbf"));
  dialogs.verify();
  EXPECT_EQ(rows(QStringLiteral("punte3.dbf")).size(), 1u);
  const table_rows from = rows(marks_table_file(1));
  ASSERT_EQ(from.size(), 4u);
  EXPECT_EQ(from[1][1], QStringLiteral("CID"));
  EXPECT_EQ(journals(), QStringList());
}

// --- a complete step is never undone -----------------------------------------

TEST_F(step_journal_test, a_complete_step_whose_journal_cannot_be_removed_stays_complete) {
  write_export_tables(3);
  write_move_books(false);
  {
    test::call_faults refused(data_native());
    refused.add_hook([](const test::system_call& call) {
      return call.kind == call_kind::remove && call.path.find(".jnl") != std::string::npos
                 ? test::access_denied
                 : 0;
    });
    EXPECT_EQ(export_row(folder, 3, QStringLiteral("TEST 1")).outcome, mark_export_outcome::exported);
    EXPECT_TRUE(move_ben().moved);
  }
  EXPECT_EQ(journals().size(), 2);
  const table_rows punte_after = rows(QStringLiteral("punte3.dbf"));
  const table_rows from_after = rows(marks_table_file(1));
  const table_rows to_after = rows(marks_table_file(2));
  ASSERT_EQ(punte_after.size(), 6u);
  ASSERT_EQ(from_after.size(), 4u);

  open_next(QStringLiteral("punte3.dbf"));  // nothing to tell
  EXPECT_EQ(rows(QStringLiteral("punte3.dbf")), punte_after);
  EXPECT_EQ(rows(QStringLiteral("obe_p3.dbf")).size(), 6u);
  EXPECT_EQ(rows(marks_table_file(1)), from_after);
  EXPECT_EQ(rows(marks_table_file(2)), to_after);
  EXPECT_EQ(journals(), QStringList());
}

// --- a move settles by the learner's number ---------------------------------

// Between the stop and the next opening, another program of the suite
// rewrites a book (sorted, packed, a learner taken out).
struct changed_book_case {
  const char* name;
  bool blank_row;
  const char* stop_file;  // the process ends at the first write to it
  const char* changed_file;
  std::vector<test::book_record> changed_to;
  const char* message;  // after "THE MOVE OF LEARNER   1002 BEN SMIT WAS INTERRUPTED"
};

class book_changed_after_the_stop : public step_journal_test,
                                    public ::testing::WithParamInterface<changed_book_case> {};

TEST_P(book_changed_after_the_stop, is_left_alone_when_the_learner_is_not_where_the_journal_says) {
  const changed_book_case& c = GetParam();
  write_move_books(c.blank_row);
  stopped_at(call_kind::write, c.stop_file, 1, [&] { move_ben(); });
  test::write_mark_book(native(QString::fromLatin1(c.changed_file)), c.changed_to);
  const table_rows from_before = rows(marks_table_file(1));
  const table_rows to_before = rows(marks_table_file(2));

  expect_told(QStringLiteral("THE MOVE OF LEARNER ") + move_ben_text + QStringLiteral(" WAS INTERRUPTED") +
              QString::fromLatin1(c.message));
  open_next(marks_table_file(1));
  dialogs.verify();
  // Left as it is, or with the learner out of the source book already:
  // nothing to change in either book.
  EXPECT_EQ(rows(marks_table_file(1)), from_before);
  EXPECT_EQ(rows(marks_table_file(2)), to_before);
  EXPECT_EQ(journals(), QStringList());
}

const char* const left_alone_1 =
    ", AND C:\\DATA\\marks1.dbf HAS SINCE BEEN CHANGED BY ANOTHER PROGRAM: IT WAS LEFT AS IT IS ... CHECK "
    "THE "
    "LEARNER IN BOTH GROUPS";
const char* const left_alone_2 =
    ", AND C:\\DATA\\marks2.dbf HAS SINCE BEEN CHANGED BY ANOTHER PROGRAM: IT WAS LEFT AS IT IS ... CHECK "
    "THE "
    "LEARNER IN BOTH GROUPS";

INSTANTIATE_TEST_SUITE_P(
    changes, book_changed_after_the_stop,
    ::testing::Values(changed_book_case{"source_sorted",
                                        false,
                                        "marks1.dbf",
                                        "marks1.dbf",
                                        {{"1005", "EVE", {"5.0"}},
                                         {"1004", "DEE DU TOIT", {"4.0"}},
                                         {"1003", "CID", {}},
                                         {"1002", "BEN SMIT", {"1.5", "2.5", "3.5"}},
                                         {"1001", "ANN", {"1.0"}}},
                                        left_alone_1},
                      changed_book_case{"source_packed",
                                        false,
                                        "marks1.dbf",
                                        "marks1.dbf",
                                        {{"1002", "BEN SMIT", {"1.5", "2.5", "3.5"}},
                                         {"1003", "CID", {}},
                                         {"1004", "DEE DU TOIT", {"4.0"}},
                                         {"1005", "EVE", {"5.0"}}},
                                        left_alone_1},
                      changed_book_case{
                          "learner_already_out_of_the_source",
                          false,
                          "marks1.dbf",
                          "marks1.dbf",
                          {{"1001", "ANN", {"1.0"}}, {"1003", "CID", {}}, {"1004", "DEE DU TOIT", {"4.0"}}},
                          " AND HAS NOW BEEN FINISHED"},
                      changed_book_case{"target_sorted_before_its_blank_record_was_written",
                                        true,
                                        "marks2.dbf",
                                        "marks2.dbf",
                                        {{"1002", "BEN SMIT", {}}, {"2001", "DEE", {"9.0"}}},
                                        left_alone_2}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(step_journal_test, the_left_alone_message_in_afrikaans) {
  g_language = true;
  EXPECT_EQ(
      move_left_alone_message(QStringLiteral("  1002 BEN"), QStringLiteral("C:\\DATA\\marks1.dbf")),
      QStringLiteral("DIE SKUIF VAN LEERDER   1002 BEN IS ONDERBREEK, EN C:\\DATA\\marks1.dbf IS INTUSSEN "
                     "DEUR 'N ANDER PROGRAM VERANDER: DIT IS GELAAT SOOS DIT IS ... KONTROLEER DIE "
                     "LEERDER IN BEIDE GROEPE"));
}

// --- no journal says more than the disk holds --------------------------------

bool is_journal(const std::string& name) { return name.find(".jnl") != std::string::npos; }
std::string name_of(const test::system_call& call) {
  return QFileInfo(QString::fromStdString(call.path)).fileName().toLower().toStdString();
}

// Each point where a journal is renamed into place or removed while a
// table written before it is not yet synced: "<call>: <file>".
std::vector<std::string> unsynced_at_journal_steps(const std::vector<test::system_call>& calls) {
  std::vector<std::string> faults;
  std::set<std::string> unsynced;
  for (const test::system_call& call : calls) {
    const std::string name = name_of(call);
    const bool journal_step =
        is_journal(name) && (call.kind == call_kind::rename || call.kind == call_kind::remove);
    if (journal_step)
      for (const std::string& file : unsynced)
        faults.push_back("call " + std::to_string(call.number) + " (journal " + name + "): " + file +
                         " not synced");
    if (call.kind == call_kind::write && !is_journal(name)) unsynced.insert(name);
    if (call.kind == call_kind::sync || call.kind == call_kind::remove) unsynced.erase(name);
  }
  return faults;
}

struct step_order_case {
  const char* name;
  std::function<void(step_journal_test&)> setup;  // before the steps are recorded
  std::function<void(step_journal_test&)> run;    // recorded
};

class journal_step_order : public step_journal_test, public ::testing::WithParamInterface<step_order_case> {};

TEST_P(journal_step_order, syncs_every_table_write_before_the_journal_moves_on) {
  const step_order_case& c = GetParam();
  if (c.setup) c.setup(*this);
  std::vector<test::system_call> calls;
  {
    const test::call_faults recorded(data_native());
    c.run(*this);
    calls = recorded.calls();
  }
  const auto journal_steps = std::count_if(calls.begin(), calls.end(), [](const test::system_call& call) {
    return is_journal(name_of(call)) && (call.kind == call_kind::rename || call.kind == call_kind::remove);
  });
  const auto table_writes = std::count_if(calls.begin(), calls.end(), [](const test::system_call& call) {
    return call.kind == call_kind::write && !is_journal(name_of(call));
  });
  EXPECT_GT(journal_steps, 0);
  EXPECT_GT(table_writes, 0);
  EXPECT_EQ(unsynced_at_journal_steps(calls), std::vector<std::string>());
}

void stop_export(step_journal_test& t) {
  t.write_export_tables(3);
  t.stopped_at(call_kind::write, "obe_p3.dbf", 1,
               [&] { t.export_row(t.folder, 3, QStringLiteral("TEST 1")); });
}

void stop_move(step_journal_test& t, bool blank_row, const char* file, int nth, call_kind kind) {
  t.write_move_books(blank_row);
  t.stopped_at(kind, file, nth, [&] { t.move_ben(); });
}

INSTANTIATE_TEST_SUITE_P(
    paths, journal_step_order,
    ::testing::Values(
        step_order_case{"export", [](step_journal_test& t) { t.write_export_tables(3); },
                        [](step_journal_test& t) { t.export_row(t.folder, 3, QStringLiteral("TEST 1")); }},
        step_order_case{"move", [](step_journal_test& t) { t.write_move_books(false); },
                        [](step_journal_test& t) { EXPECT_TRUE(t.move_ben().moved); }},
        step_order_case{"move_into_blank_record", [](step_journal_test& t) { t.write_move_books(true); },
                        [](step_journal_test& t) { EXPECT_TRUE(t.move_ben().moved); }},
        step_order_case{"export_undone", stop_export,
                        [](step_journal_test& t) {
                          t.expect_told(QStringLiteral(
                              "THE EXPORT OF TASK TEST 1 WAS INTERRUPTED AND UNDONE ... EXPORT IT AGAIN"));
                          t.open_next(QStringLiteral("punte3.dbf"));
                        }},
        step_order_case{"move_finished",
                        [](step_journal_test& t) { stop_move(t, false, "marks1.dbf", 1, call_kind::write); },
                        [](step_journal_test& t) {
                          t.expect_told(QStringLiteral("THE MOVE OF LEARNER ") + move_ben_text +
                                        QStringLiteral(" WAS INTERRUPTED AND HAS NOW BEEN FINISHED"));
                          t.open_next(marks_table_file(1));
                        }},
        step_order_case{
            "move_undone",
            [](step_journal_test& t) {  // ended as the journal is about to say the learner stands in the
              // to-group's book
              stop_move(t, true, "move_marks1_marks2.jnl", 2, call_kind::rename);
            },
            [](step_journal_test& t) {
              t.expect_told(QStringLiteral("THE MOVE OF LEARNER ") + move_ben_text +
                            QStringLiteral(" WAS INTERRUPTED AND UNDONE ... MOVE AGAIN"));
              t.open_next(marks_table_file(1));
            }}),
    [](const auto& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace km
