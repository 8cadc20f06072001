// Two computers on one mark book, step by step: for every pair of steps
// that meet on book 3 and its marks tables (the capture window's opening
// with its rebuild, the update, a task row inserted and deleted, the
// learner move, the export, the sort and the pack of the marks table, a
// mark column written and the marks saved into the other table as the
// cycle and outcomes capture does) or on book 4 (the learner move, the
// learner list imported into the empty book), and for each command of the
// capture window that changes many learners (book_commands), and the set-up
// window's SAVE with its update, against a typed
// mark, the export, the update and the learner move, both ways round, the
// first is run in a child process and
// held at each of its calls on a file in turn (the test program's own
// system calls, support/call_faults.h); the second then runs to its end or its refusal in
// another child, and the first goes on. The folder afterwards must equal a
// serial order of the two (first then second, or second then first), or
// one of them was refused with the "in use" message and the folder equals
// the other alone. Any other message, and anything left in the folder (its
// "save" folder included) that no serial run leaves, fails.
#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <QDate>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <chrono>
#include <cstdio>
#include <map>
#include <optional>
#include <set>
#include <utility>

#include "common/table_messages.h"
#include "common/text_routines.h"
#include "crash_fixtures.h"
#include "kept_drive.h"
#include "markbook/book_commands.h"
#include "markbook/book_rebuild.h"
#include "markbook/book_table.h"
#include "markbook/learner_list_import.h"
#include "markbook/learner_move.h"
#include "markbook/mark_book_messages.h"
#include "markbook/mark_book_update.h"
#include "markbook/mark_export.h"
#include "markbook/mark_set_shift.h"
#include "markbook/marks_dbf_record.h"
#include "markbook/setup_file.h"
#include "markbook/setup_save.h"
#include "marks/marks_table_steps.h"
#include "platform/dbase/data_control.h"
#include "platform/dbase/dbf_error.h"
#include "platform/dbase/dbf_rewrite.h"
#include "platform/dbase/recordset.h"
#include "platform/model/grid/flex_grid.h"
#include "support/call_faults.h"
#include "support/child_process.h"
#include "support/learner_workbook_writers.h"
#include "support/python_peer.h"
#include "support/stop_sample.h"
#include "support/temp_drives.h"

namespace km::crash {

namespace {

// One step of a teacher's computer: what it tells the teacher ("" when it
// ran to its end without a word).
struct book_step {
  std::string name;
  std::function<QString()> run;
  // Stopped, as the first of a pair, only at the first file step of each
  // kind on each file and at the last (test::first_of_each_kind): a step
  // that writes many lines of one file meets the other as well there.
  bool sampled_stops = false;
};

QString setup_path() { return in_data(QStringLiteral("setup_3.txt")); }

QString change_rows(bool insert, int line) {
  // The set-up as the window read it at its opening.
  setup_rows rows = read_setup_file(setup_path()).rows;
  const QString as_read = setup_fingerprint(setup_path());
  return change_task_rows(data_folder, 3, setup_path(), rows, insert, line, as_read).reason;
}

QString export_first_task() {
  platform::data_control punte, book, obe;
  const mark_export_result r =
      export_mark_row({punte, book, obe}, {data_folder, 3, 1, 16, 100, QStringLiteral("TEST 1")});
  return r.outcome == mark_export_outcome::exported ? QString() : r.message;
}

QString sort_marks_table() {
  platform::data_control control;
  const table_opening opened = open_book_table(control, data_folder, QStringLiteral("punte3.dbf"));
  if (opened.state != table_state::open) return opened.message;
  platform::flex_grid grid;
  const sort_result sorted = sort_table_by_name(control, grid, field_ref::at(1), {});
  control.close_database();
  return sorted.message;
}

// The engine's pack of the marks table (which holds a deleted record).
QString pack_marks_table() {
  try {
    platform::pack_dbf_table(native_in_data(QStringLiteral("punte3.dbf")));
  } catch (const platform::dbf_error& e) {
    return table_failure_message(data_folder, QStringLiteral("punte3"), e);
  }
  return {};
}

// The capture window of the cycle marks: the marks table opened for
// writing, then a column of marks written (a scaling, a paste) or every
// mark saved into the outcomes table (WRITE).
QString write_mark_column_of_marks_table() {
  platform::data_control punte;
  const table_opening opened = open_book_table(punte, data_folder, QStringLiteral("punte3.dbf"));
  if (opened.state != table_state::open) return opened.message;
  const std::vector<std::optional<QString>> marks{QStringLiteral("7.0"), std::nullopt, QStringLiteral("9.5"),
                                                  QStringLiteral("A")};
  return write_mark_column(punte.recordset(), field_ref::at(2), marks).message;
}

QString save_marks_into_outcomes_table() {
  platform::data_control punte, obe;
  for (const auto& [control, table] : {std::pair{&punte, "punte3.dbf"}, std::pair{&obe, "obe_p3.dbf"}}) {
    const table_opening opened = open_book_table(*control, data_folder, QLatin1String(table));
    if (opened.state != table_state::open) return opened.message;
  }
  return copy_marks(punte.recordset(), field_ref::at(0), field_ref::at(2), obe.recordset(), field_ref::at(0),
                    field_ref::at(3))
      .message;
}

// The capture window opens the empty book 4 and fills it from the learner
// list of its subject and class.
QString import_learner_list() {
  platform::data_control book;
  const table_opening opened = open_book_table(book, data_folder, QStringLiteral("marks4.dbf"));
  if (opened.state != table_state::open) return opened.message;
  if (book.recordset().record_count() != 0) return {};
  return add_learner(book.recordset(), data_folder, QStringLiteral("AFR  "), QStringLiteral("A")).message;
}

QString open_book_in_capture_window() {
  {
    platform::data_control control;
    const table_opening opened = open_book_table(control, data_folder, QStringLiteral("marks3.dbf"));
    if (opened.state != table_state::open) return opened.message;
  }
  return rebuild_mark_book(data_folder, 3, program_folder).message;
}

const std::vector<book_step>& book_steps();

// A mark typed in the capture window: learner 101's first mark, written
// into the record and synced.
QString type_a_mark() {
  platform::data_control control;
  const table_opening opened = open_book_table(control, data_folder, QStringLiteral("marks3.dbf"));
  if (opened.state != table_state::open) return opened.message;
  platform::recordset& rs = control.recordset();
  try {
    for (qint64 p = 0; p < rs.record_count(); ++p) {
      if (clean_field_value(rs.value_at(p, 0)) != QStringLiteral("101")) continue;
      rs.set_absolute_position(p);
      rs.edit();
      rs.set_value(2, platform::Value(QStringLiteral("9.0")));
      rs.update();
      rs.table().flush();
    }
  } catch (const platform::dbf_error& e) {
    return table_failure_message(data_folder, QStringLiteral("marks3"), e);
  }
  return {};
}

// A command of the capture window on book 3, opened for writing as the
// window holds it, with the column lists of its set-up.
QString run_book_command(
    const std::function<book_changes(const platform::recordset&, const column_lists&)>& f) {
  platform::data_control control;
  const table_opening opened = open_book_table(control, data_folder, QStringLiteral("marks3.dbf"));
  if (opened.state != table_state::open) return opened.message;
  try {
    const column_lists lists = make_column_lists(read_setup_file(setup_path()).rows);
    control.recordset().write_records(f(control.recordset(), lists));
  } catch (const platform::dbf_error& e) {
    return table_failure_message(data_folder, QStringLiteral("marks3"), e);
  }
  return {};
}

// The set-up window's SAVE: the set-up as the window read it, one task
// renamed, saved with the book's update as one step.
QString save_setup() {
  setup_as_read read = read_setup_for_saving(setup_path());
  read.rows[1].task_project = QStringLiteral("TEST 2B");
  platform::data_control learners, book;
  const setup_save_outcome saved = save_setup_and_update(
      learners, book, {3, data_folder, setup_path(), program_folder}, read.rows, read.fingerprint);
  return saved.messages.join(QStringLiteral("\n"));
}

// The commands of book_commands(), each by its name there, and the set-up
// window's SAVE.
const std::vector<book_step>& command_steps() {
  using rs_t = const platform::recordset&;
  static const std::vector<book_step> steps{
      {"recalculate_totals",
       [] { return run_book_command([](rs_t rs, const column_lists& l) { return totals_changes(rs, l); }); }},
      {"scale_column",
       [] {
         return run_book_command(
             [](rs_t rs, const column_lists&) { return scaling_changes(rs, 2, 50, 5, 20); });
       }},
      {"copy_mark_set",
       [] { return run_book_command([](rs_t rs, const column_lists&) { return copy_changes(rs, 3, 2); }); }},
      {"paste_column",
       [] {
         return run_book_command([](rs_t rs, const column_lists&) {
           return paste_changes(
               rs, 3, {QStringLiteral("1.5"), QStringLiteral("2.5"), QString(), QStringLiteral("4.5")});
         });
       }},
      {"undo_marks",
       [] {
         return run_book_command([](rs_t rs, const column_lists&) {
           std::vector<opening_record> opening = opening_marks(rs);
           for (opening_record& r : opening) r.marks[0] = QStringLiteral("A");
           return undo_changes(rs, opening).changes;
         });
       }},
      {"setup_save", save_setup, true},
  };
  return steps;
}

// What the commands meet on the same book: a typed mark, the export, the
// update and the learner move (from book_steps).
std::vector<const book_step*> command_partners() {
  static const book_step typed{"typed_mark", type_a_mark};
  std::vector<const book_step*> partners{&typed};
  for (const book_step& s : book_steps())
    if (s.name == "export" || s.name == "update" || s.name == "learner_move") partners.push_back(&s);
  return partners;
}

const std::vector<book_step>& book_steps() {
  static const std::vector<book_step> steps{
      {"opening", open_book_in_capture_window},
      {"update",
       [] {
         const mark_book_update_result r = update_mark_book(data_folder, 3, program_folder);
         return r.learner_message + r.book_message;
       }},
      {"row_insert", [] { return change_rows(true, 2); }},
      {"row_delete", [] { return change_rows(false, 1); }},
      {"learner_move",
       [] {
         return move_learner(data_folder, 3, 4, {QStringLiteral("   102 BEN"), QStringLiteral("102")},
                             QStringLiteral("8B"))
             .message;
       }},
      {"export", export_first_task},
      {"sort", sort_marks_table},
      {"pack", pack_marks_table},
      {"column_write", write_mark_column_of_marks_table},
      {"marks_save", save_marks_into_outcomes_table},
      {"learner_import", import_learner_list},
  };
  return steps;
}

// Book 3 with a learner who left (104), a record without a number that
// holds a mark (the rebuild keeps a copy in "save"), out of name order;
// its learner list (which the export appends the marks of a task to, and
// the sort puts in name order) with a learner the book lacks (105) and a
// deleted record (the pack's work); the empty book 4 for the learner move
// and the import of the learner list AFR_A.xlsx; the set-up of book 3; the
// template.
void write_books() {
  test::dbf_builder punte;
  punte.field("EF_T_NR", 'N', 8).field("EF_NAME", 'C', 40).field("EF_PUNT", 'C', 5).field("EF_KLAS", 'C', 3);
  for (const auto& [number, name] : std::vector<std::pair<QByteArray, QByteArray>>{
           {"103", "CID"}, {"101", "ANN"}, {"102", "BEN"}, {"105", "EVE"}})
    punte.record({number, name, number == "101" ? "6.0" : "", "8A"});
  punte.record({"106", "FAY", "8.0", "8A"}, true);
  punte.write(native_in_data("punte3.dbf"));
  test::dbf_builder obe;
  obe.field("EO_T_NR", 'N', 8).field("EO_NAME", 'C', 40).field("EO_P_S", 'C', 2).field("EO_PUNT", 'C', 5);
  obe.record({"900", "Earlier Learner", "1", "12.0"}).write(native_in_data("obe_p3.dbf"));
  write_book("marks3.dbf", {{"103", "CID", "3.0", "13.0"},
                            {"0", "", "7.0"},
                            {"101", "ANN", "1.0", "11.0"},
                            {"104", "DEE", "4.0"},
                            {"102", "BEN", "2.0", "12.0"}});
  write_book("marks4.dbf", {});
  const test::python_result workbook = test::run_python(test::learner_workbook_script(test::openpyxl_writer),
                                                        {native_in_data(QStringLiteral("AFR_A.xlsx"))});
  EXPECT_EQ(workbook.exit_code, 0) << workbook.err.toStdString();
  setup_rows rows;
  rows[0] = {QStringLiteral("TEST 1"), QStringLiteral("50"), QStringLiteral("3"), QStringLiteral("100"), {}};
  rows[1] = {QStringLiteral("TEST 2"), QStringLiteral("30"), QStringLiteral("3"), QStringLiteral("100"), {}};
  rows[2] = {QStringLiteral("TOTAL"), QStringLiteral("200"), {}, {}, {}};
  write_setup_file(setup_path(), rows);
  QFile f(platform::to_native_path(platform::join_win_path(program_folder, mark_book_template_name)));
  if (f.open(QIODevice::WriteOnly)) f.write(mark_book_template_bytes());
}

// Refused as in use, or (a task-row step) because the set-up it read was
// changed by the other meanwhile.
bool in_use_told(const QString& message) {
  return message.contains(QStringLiteral("ALREADY IN  USE ... TRY AGAIN LATER !")) ||
         message == setup_changed_elsewhere_message(setup_path());
}

// A child process running a step that stops before its call `stop` on a
// file below the folder (counted from 1) until it is told to go on; its
// message goes to a file.
class stopped_step {
 public:
  stopped_step(const book_step& step, const QString& folder, std::uint64_t stop,
               const std::string& message_file) {
    int stopped[2], go[2];
    if (::pipe(stopped) != 0 || ::pipe(go) != 0) return;
    std::fflush(nullptr);
    pid_ = ::fork();
    if (pid_ == 0) {
      ::close(stopped[0]);
      ::close(go[1]);
      test::call_faults held(folder);
      held.add_hook([&](const test::system_call& call) {
        if (call.number != stop) return 0;
        char c = 's';  // "go on" is the end of the pipe: the read then gives 0
        if (::write(stopped[1], &c, 1) != 1 || ::read(go[0], &c, 1) < 0) ::_exit(test::escaped_exception);
        return 0;
      });
      QString message;
      try {
        message = step.run();
      } catch (...) {
        ::_exit(test::escaped_exception);
      }
      QFile out(QString::fromStdString(message_file));
      if (out.open(QIODevice::WriteOnly)) out.write(message.toUtf8());
      out.close();  // no destructor runs after _exit
      ::_exit(0);
    }
    ::close(stopped[1]);
    ::close(go[0]);
    stopped_ = stopped[0];
    go_ = go[1];
  }
  ~stopped_step() {
    go_on();
    if (stopped_ >= 0) ::close(stopped_);
  }
  stopped_step(const stopped_step&) = delete;
  stopped_step& operator=(const stopped_step&) = delete;

  // Waits until the step stands at its stop; false when it ended first.
  bool wait_at_stop() {
    char c = 0;
    return stopped_ >= 0 && ::read(stopped_, &c, 1) == 1;
  }
  // Lets it go on, and waits for its end; its exit status.
  int go_on() {
    if (go_ >= 0) {
      ::close(go_);
      go_ = -1;
    }
    if (pid_ <= 0) return -1;
    int status = 0;
    ::waitpid(pid_, &status, 0);
    pid_ = -1;
    status_ = WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
    return status_;
  }

 private:
  pid_t pid_ = -1;
  int stopped_ = -1;
  int go_ = -1;
  int status_ = -1;
};

// The calls a step makes on files below the folder when it runs alone,
// and the stops (from 1) that meet them: each call, or a sample
// (test::first_of_each_kind), but for one that follows a sync (a sync
// changes nothing another program sees, so the stop after it meets the
// other as the stop before it does) and one made while the step holds a
// lease on a table it replaces (the other's opening would wait out the
// system's lease-break time; the step takes its leases only for its
// renames, after every check).
struct step_calls {
  std::vector<test::system_call> calls;
  std::set<std::size_t> stops;
};

step_calls calls_of(const book_step& step, const QString& folder) {
  step_calls s;
  s.calls = test::calls_in_child(folder, [&step] { static_cast<void>(step.run()); });
  const std::vector<std::string> lines = test::lines_of(s.calls);
  for (const std::size_t n :
       step.sampled_stops ? test::first_of_each_kind(lines) : test::sweep_stops(lines)) {
    const test::call_kind before = n > 1 ? s.calls[n - 2].kind : test::call_kind::write;
    if (before != test::call_kind::sync && before != test::call_kind::folder_sync &&
        !s.calls[n - 1].under_lease)
      s.stops.insert(n);
  }
  return s;
}

struct run_outcome {
  QString folder;
  QString first_message, second_message;
};

class two_at_once_test : public test::temp_drives_test, public ::testing::WithParamInterface<std::size_t> {
 protected:
  void SetUp() override {
    ASSERT_TRUE(QDir().mkpath(drives.native_drive('C') + QStringLiteral("/DATA")));
    ASSERT_TRUE(QDir().mkpath(drives.native_drive('C') + QStringLiteral("/PROGRAM")));
    write_books();
    kept.keep();
  }
  // The folder whose calls are counted: drive C:.
  QString folder() const { return drives.native_drive('C'); }

  std::string message_file(const char* which) const {
    return drives.base().toStdString() + "/" + which + ".txt";
  }

  // The steps run one after the other from the starting folder. Every test
  // starts from the same folder (write_books), so what a list of steps
  // gives is the same in every test: it is run once in a test program and
  // kept, by the steps' names and the day (a table written carries the
  // day's date), for the later tests that compare with it.
  run_outcome serial(const std::vector<const book_step*>& steps) {
    std::string key = QDate::currentDate().toString(Qt::ISODate).toStdString() + '\n';
    for (const book_step* s : steps) key += s->name + '\n';
    static std::map<std::string, run_outcome> known;
    if (const auto found = known.find(key); found != known.end()) return found->second;
    kept.restore();
    run_outcome outcome;
    for (std::size_t i = 0; i < steps.size(); ++i) {
      const std::string text =
          test::output_of_child([s = steps[i]] { return s->run().toStdString() + "\n"; });
      EXPECT_FALSE(text.empty()) << steps[i]->name << " ended without an answer";
      (i == 0 ? outcome.first_message : outcome.second_message) =
          QString::fromStdString(text).chopped(text.empty() ? 0 : 1);
    }
    outcome.folder = kept.snapshot();
    if (!outcome.folder.isEmpty() && !HasFailure()) known.emplace(key, outcome);
    return outcome;
  }

  // The first stopped before its file step `stop`, the second run to its
  // end, then the first let go on.
  run_outcome interleaved(const book_step& first, const book_step& second, std::uint64_t stop) {
    kept.restore();
    QFile::remove(QString::fromStdString(message_file("first")));
    run_outcome outcome;
    stopped_step held(first, folder(), stop, message_file("first"));
    const bool stood = held.wait_at_stop();
    EXPECT_TRUE(stood) << first.name << " ended before its call " << stop;
    const std::string text = test::output_of_child([&second] { return second.run().toStdString() + "\n"; });
    EXPECT_FALSE(text.empty()) << second.name << " ended without an answer";
    outcome.second_message = QString::fromStdString(text).chopped(text.empty() ? 0 : 1);
    EXPECT_EQ(held.go_on(), 0) << first.name << " did not end cleanly";
    QFile in(QString::fromStdString(message_file("first")));
    if (in.open(QIODevice::ReadOnly)) outcome.first_message = QString::fromUtf8(in.readAll());
    outcome.folder = kept.snapshot();
    return outcome;
  }

  void sweep(const book_step& first, const std::vector<const book_step*>& met_by);

  const kept_drive kept{drives};
};

// The first stopped at each of its file steps (or a sample of them) while
// each step of met_by runs: a serial order, or one refused "in use".
void two_at_once_test::sweep(const book_step& first, const std::vector<const book_step*>& met_by) {
  const step_calls first_calls = calls_of(first, folder());
  ASSERT_FALSE(first_calls.calls.empty()) << first.name << " made no call on a file";
  const std::uint64_t count = first_calls.calls.size();
  const std::set<std::size_t>& stops = first_calls.stops;
  std::size_t stopped = 0;
  const run_outcome first_alone = serial({&first});
  const auto start = std::chrono::steady_clock::now();
  std::map<std::string, int> seen;  // outcome -> times
  std::set<std::string> refusals;   // what the teacher was told
  for (const book_step* met : met_by) {
    const book_step& second = *met;
    const run_outcome second_alone = serial({&second});
    const run_outcome first_then_second = serial({&first, &second});
    const run_outcome second_then_first = serial({&second, &first});
    stopped += stops.size();
    for (const std::uint64_t stop : stops) {
      const std::string label = first.name + " stopped at call " + std::to_string(stop) + " of " +
                                std::to_string(count) + " (" + first_calls.calls[stop - 1].line() + "), " +
                                second.name + " run meanwhile";
      const run_outcome now = interleaved(first, second, stop);
      const bool first_refused = in_use_told(now.first_message);
      const bool second_refused = in_use_told(now.second_message);
      std::string outcome;
      if (now.folder == first_then_second.folder && now.first_message == first_then_second.first_message &&
          now.second_message == first_then_second.second_message)
        outcome = "first then second";
      else if (now.folder == second_then_first.folder &&
               now.first_message == second_then_first.second_message &&
               now.second_message == second_then_first.first_message)
        outcome = "second then first";
      else if (second_refused && !first_refused && now.folder == first_alone.folder &&
               now.first_message == first_alone.first_message)
        outcome = "second refused, in use";
      else if (first_refused && !second_refused && now.folder == second_alone.folder &&
               now.second_message == second_alone.first_message)
        outcome = "first refused, in use";
      EXPECT_FALSE(outcome.empty()) << label << "\nfirst told:  " << now.first_message.toStdString()
                                    << "\nsecond told: " << now.second_message.toStdString()
                                    << "\nfolder: " << now.folder.toStdString()
                                    << "\nfirst then second: " << first_then_second.folder.toStdString()
                                    << "\nsecond then first: " << second_then_first.folder.toStdString()
                                    << "\nfirst alone: " << first_alone.folder.toStdString()
                                    << "\nsecond alone: " << second_alone.folder.toStdString();
      ++seen[second.name + ": " + (outcome.empty() ? "neither" : outcome)];
      for (const QString& told : {now.first_message, now.second_message})
        if (in_use_told(told)) refusals.insert(told.toStdString());
    }
  }
  const double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
  std::printf("[ two      ] %-14s %3llu calls, %4zu stops, %.1f s\n", first.name.c_str(),
              static_cast<unsigned long long>(count), stopped, seconds);
  for (const auto& [what, times] : seen) std::printf("[ two      ]     %-44s %4d\n", what.c_str(), times);
  for (const std::string& told : refusals) std::printf("[ two      ]     told: %s\n", told.c_str());
}

TEST_P(two_at_once_test, each_step_of_the_first_met_by_the_second_gives_a_serial_order_or_in_use) {
  std::vector<const book_step*> all;
  for (const book_step& s : book_steps()) all.push_back(&s);
  sweep(book_steps()[GetParam()], all);
}

INSTANTIATE_TEST_SUITE_P(book_3, two_at_once_test, ::testing::Range<std::size_t>(0, book_steps().size()),
                         [](const ::testing::TestParamInfo<std::size_t>& info) {
                           return book_steps()[info.param].name;
                         });

// Each command of the capture window stopped at its steps while a typed
// mark, the export, the update or the learner move runs, and each of those
// stopped while the command runs.
class command_two_at_once_test : public two_at_once_test {};

TEST_P(command_two_at_once_test, a_command_and_what_meets_it_give_a_serial_order_or_in_use) {
  const book_step& command = command_steps()[GetParam()];
  sweep(command, command_partners());
  for (const book_step* partner : command_partners()) sweep(*partner, {&command});
}

INSTANTIATE_TEST_SUITE_P(book_3, command_two_at_once_test,
                         ::testing::Range<std::size_t>(0, command_steps().size()),
                         [](const ::testing::TestParamInfo<std::size_t>& info) {
                           return command_steps()[info.param].name;
                         });

// Every command of the program that changes many learners is met here.
TEST(two_at_once_steps, every_command_of_the_open_book_is_met) {
  std::set<std::string> names;
  for (const book_step& s : command_steps()) names.insert(s.name);
  for (const book_command_name& command : book_commands())
    EXPECT_EQ(names.count(command.name), 1u) << command.name;
}

}  // namespace

}  // namespace km::crash
