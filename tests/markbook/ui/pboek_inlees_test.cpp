// The capture window on the sample school: opening a book, typing marks
// with their checks, the totals command, the column options, copy, paste,
// undo and the two-step exit.
#include "markbook/pboek_inlees.h"

#include <QApplication>
#include <QJsonArray>
#include <QJsonObject>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QProgressBar>
#include <QRadioButton>
#include <QSignalSpy>
#include <QTableView>
#include <QTest>
#include <QTimer>
#include <algorithm>
#include <functional>
#include <map>
#include <memory>
#include <set>

#include "common/capture_messages.h"
#include "common/combination_cells.h"
#include "common/text_routines.h"
#include "markbook/book_commands.h"
#include "markbook/book_table.h"
#include "markbook/example_setup.h"
#include "markbook/learner_move.h"
#include "markbook/mark_book_update.h"
#include "markbook/open_books.h"
#include "markbook/pboek_druk.h"
#include "pboek_opstel_fixture.h"
#include "platform/clock.h"
#include "platform/dbase/data_control.h"
#include "platform/dbase/dbf_table.h"
#include "platform/dbase/recordset_model.h"
#include "platform/fake_clock/fake_clock.h"
#include "platform/ui/grid/bound_grid.h"
#include "shell/idle_watch.h"
#include "shell/menu_windows.h"
#include "support/call_faults.h"
#include "support/counted_refusal.h"
#include "support/hex_dump.h"
#include "support/lock_holder.h"
#include "support/mark_book_table.h"
#include "support/python_peer.h"
#include "support/qt_dialog_steps.h"
#include "support/read_only_folder.h"
#include "support/recorded_file_calls.h"

namespace km::test {
namespace {

using platform::msg_answer;
using platform::msg_buttons;
using platform::msg_icon;

// The warning before a paste, in English.
QString paste_warning_text() {
  return QStringLiteral(
      "This function will indiscriminately paste any information from\r\n"
      "the Windows clipboard as marks in the marks file. It is of extreme\r\n"
      "importance not to execute this function if the data in the clipboard\r\n"
      "is not in EXACTLY the same sequence as the learners on the screen.\r\n\r\n"
      "This function contains no validation and will overwrite any marks on\r\n"
      "the marks file (consider LEARNER SEQUENCE and SUBJECT TOTAL)\r\n\r\n"
      "DO YOU REALY WANT TO CONTINUE ?");
}

class pboek_inlees_test : public pboek_opstel_test {
 protected:
  void SetUp() override {
    pboek_opstel_test::SetUp();
    setup_rows rows;
    apply_example_setup(rows, false);
    QStringList cells;
    for (const QString& c : subject_grid_cells_of(1)) cells << c;
    write_setup_file(find_setup_file(g_data_folder, cells).win_path, rows);
    update_mark_book(g_data_folder, 1, g_program_folder);
  }
  QStringList subject_grid_cells_of(int n) {
    pboek_opstel* setup_window =
        static_cast<pboek_opstel*>(platform::load_form(QStringLiteral("pboek_opstel")));
    const platform::flex_grid& g =
        find_control_as<platform::flex_grid_view>(setup_window, QStringLiteral("vak_grid"))->grid();
    QStringList cells;
    for (int c = 0; c < g.cols(); ++c) cells << g.text_matrix(n - 1, c);
    platform::unload_form(setup_window);
    return cells;
  }
  pboek_inlees* open_capture() {
    capture = static_cast<pboek_inlees*>(platform::load_form(QStringLiteral("pboek_inlees")));
    if (capture) capture->show();
    return capture;
  }
  platform::bound_grid* grid() const { return capture->capture_grid(); }
  // The question of a copy of TASK 1's marks onto TASK 2, answered Yes.
  void expect_copy_of_task_1_onto_task_2() {
    dialogs
        .expect_message(
            QStringLiteral("DO YOU WISH TO COPY MARK BOOK SETUP FOR \r\nTASK 1\r\n TO \r\nTASK 2 ?"))
        .buttons(msg_buttons::yes_no)
        .icon(msg_icon::exclamation)
        .answer(msg_answer::yes);
  }
  QString cell(int r, int c) const { return grid()->model()->data(grid()->model()->index(r, c)).toString(); }
  void type_into(int row, int col, const QString& text) { type_into_cell(grid(), row, col, text); }
  int learners() const { return int(sample_learners_of(sample_combinations()[0]).size()); }
  // The mark stored in the book for the learner of grid row r, read from the
  // table's file by another reader.
  QString stored_mark(int r, int column) const { return stored_mark_of(cell(r, 0).trimmed(), column); }
  // The same for a learner by number, with the book closed or open.
  static QString stored_mark_of(const QString& number, int column) {
    const QJsonObject dump =
        python_dbf_dump(platform::to_native_path(QStringLiteral("C:\\DATA\\marks1.dbf")));
    for (const QJsonValue& row : dump[QStringLiteral("rows")].toArray()) {
      const QJsonArray cells = row.toArray();
      if (!cells[0].toBool() && QString::number(cells[1].toDouble()) == number)
        return cells[1 + column].toString().trimmed();
    }
    return QStringLiteral("(no such learner)");
  }
  // The writes and syncs of book 8A's file from now on, as the test
  // program's own system calls see them.
  static recorded_file_calls book_calls() {
    return {platform::to_native_path(QStringLiteral("C:\\DATA")),
            platform::to_native_path(QStringLiteral("C:\\DATA\\marks1.dbf"))};
  }
  // The program's write-error message for book 8A, in the language asked.
  void expect_book_not_written(bool afrikaans) {
    dialogs
        .expect_message(
            afrikaans ? QStringLiteral("SKRYFFOUT (Pad-/l\u00EAertoegangsfout): %1\\marks1.dbf KON NIE "
                                       "GESKRYF WORD NIE.")
                            .arg(g_data_folder)
                      : QStringLiteral("WRITE ERROR (Path/File access error): %1\\marks1.dbf COULD NOT BE "
                                       "WRITTEN.")
                            .arg(g_data_folder))
        .icon(msg_icon::critical);
  }
  // Opens the book with the window active and the keyboard in its grid.
  void open_by_keyboard() {
    ASSERT_TRUE(open_capture());
    ASSERT_TRUE(activate(capture));
    capture->open_mark_book(0);
    ASSERT_EQ(QApplication::focusWidget(), grid()->frozen_view());
  }
  QWidget* option(int i) const { return find_control(capture, QStringLiteral("kol_opsie_%1").arg(i)); }
  // The keyboard is in the open book, its window active again: a digit
  // and Enter store a mark for the learner the cursor is on.
  void expect_keyboard_in_book(const QString& digit) {
    ASSERT_TRUE(QTest::qWaitForWindowActive(capture));
    ASSERT_TRUE(grid()->isAncestorOf(QApplication::focusWidget()));
    const int row = grid()->row();
    type_on_focus(digit);
    press_on_focus(Qt::Key_Return);
    EXPECT_EQ(stored_mark(row, 2), digit + QStringLiteral(".0"));
  }
  // Runs a step that shows the print window modally; the window is looked
  // at (look) and closed with its EXIT button once it is on the screen.
  void close_print_window_during(const std::function<void()>& step,
                                 const std::function<void(platform::form*)>& look = {}) {
    QTimer poll;
    poll.setInterval(0);
    QObject::connect(&poll, &QTimer::timeout, [&] {
      auto* print = platform::find_form(QStringLiteral("pboek_druk"));
      if (!print || !print->isVisible()) return;
      poll.stop();
      if (look) look(print);
      click(print, QStringLiteral("pboek_druk_exit"));
    });
    poll.start();
    step();
    poll.stop();
  }

  // Group 8B is combination 3: gives it a book of the example set-up.
  void give_8b_a_book() {
    setup_rows rows;
    apply_example_setup(rows, false);
    write_setup_file(find_setup_file(g_data_folder, subject_grid_cells_of(3)).win_path, rows);
    update_mark_book(g_data_folder, 3, g_program_folder);
  }
  // The English question before a learner (the list's entry) is moved,
  // answered Yes.
  void expect_move_question(const QString& entry, const QString& from, const QString& to) {
    dialogs
        .expect_message(QStringLiteral("DO YOU REALY WISH TO MOVE ") + entry +
                        QStringLiteral("\r\nFROM GROUP ") + from + QStringLiteral(" TO GROUP ") + to +
                        QStringLiteral(" ?"))
        .buttons(msg_buttons::yes_no)
        .icon(msg_icon::critical)
        .answer(msg_answer::yes);
  }
  // The note after a move of an 8A learner (the list's entry) into 8B's
  // book, whose learner list does not hold the learner.
  static QString moved_learner_note(const QString& entry) {
    return QStringLiteral("LEARNER ") + entry.trimmed() +
           QStringLiteral(
               " IS NOT IN THE LEARNER LIST OF GROUP 8B (C:\\DATA\\punte3.dbf) ...\r\nMOVE THE LEARNER IN "
               "THE "
               "ADMINISTRATION PROGRAM TOO, OR THE NEXT SAVE OF THE MARK BOOK SETUP OF GROUP 8B REMOVES THE "
               "LEARNER AND THE LEARNER'S MARKS (A COPY OF THE MARK BOOK STAYS IN C:\\DATA\\save)");
  }
  // The learners group 8A's book (combination 1) holds, read from its file.
  static int learners_in_8a() {
    const platform::dbf_table from(platform::to_native_path(QStringLiteral("C:\\DATA\\marks1.dbf")),
                                   platform::dbf_table::access::read_only);
    return int(from.record_count()) - int(from.deleted_records().size());
  }

  pboek_inlees* capture = nullptr;
};

TEST_F(pboek_inlees_test, opens_a_book_with_its_headings_and_registers_it) {
  ASSERT_TRUE(open_capture());
  EXPECT_EQ(capture->caption(), QStringLiteral("MARK BOOK INPUT"));
  capture->open_mark_book(0);
  ASSERT_TRUE(capture->book_open());
  EXPECT_EQ(grid()->model()->rowCount(), learners());
  EXPECT_EQ(grid()->model()->headerData(0, Qt::Horizontal).toString(), QStringLiteral("A-NO"));
  EXPECT_EQ(grid()->model()->headerData(2, Qt::Horizontal).toString(),
            QStringLiteral("TASK 1 \n     10\n 0.0"));
  EXPECT_TRUE(is_book_open(g_data_folder, 1));
  // Learners stand in name order after the opening.
  for (int r = 1; r < learners(); ++r)
    EXPECT_LE(cell(r - 1, 1).compare(cell(r, 1), Qt::CaseInsensitive), 0) << r;

  capture->marks_exit_Click();
  EXPECT_FALSE(capture->book_open());
  EXPECT_FALSE(is_book_open(g_data_folder, 1));
  EXPECT_TRUE(platform::is_loaded(QStringLiteral("pboek_inlees")));
  capture->marks_exit_Click();
  EXPECT_FALSE(platform::is_loaded(QStringLiteral("pboek_inlees")));
}

TEST_F(pboek_inlees_test, typed_marks_are_checked_stored_and_carried) {
  open_capture();
  capture->open_mark_book(0);
  dialogs.expect_message(QStringLiteral("Marks can only be ' ', 'A', 'a' or 0-10")).icon(msg_icon::none);
  type_into(2, 2, QStringLiteral("12"));
  ASSERT_TRUE(grid()->editing());
  EXPECT_EQ(grid()->editor()->text(), QStringLiteral("12"));
  EXPECT_EQ(dialogs.beeps(), 1);
  QTest::keyClick(grid()->editor(), Qt::Key_Escape);
  type_into(2, 2, QStringLiteral("7"));
  EXPECT_EQ(cell(2, 2), QStringLiteral("7.0"));
  EXPECT_EQ(grid()->row(), 3);
  EXPECT_EQ(cell(2, 6), QStringLiteral("7.0"));  // the running sum in CLASS WORK
  type_into(2, 2, QStringLiteral("9"));
  EXPECT_EQ(cell(2, 6), QStringLiteral("9.0"));
  type_into(2, 2, QStringLiteral("a"));
  EXPECT_EQ(cell(2, 2), QStringLiteral("a"));
  EXPECT_EQ(cell(2, 6), QStringLiteral("9.0"));
}

TEST_F(pboek_inlees_test, a_mark_whose_record_another_program_holds_locked_is_refused_with_a_word) {
  g_language = false;
  open_capture();
  capture->open_mark_book(0);
  ASSERT_TRUE(capture->book_open());
  auto* data2 = capture->findChild<platform::data_control*>(QStringLiteral("Data2"));
  ASSERT_NE(data2, nullptr);
  platform::recordset& rs = data2->recordset();
  rs.set_absolute_position(2);
  const platform::dbf_header& h = rs.table().header();
  const qint64 start = h.header_length + qint64(rs.record_number()) * h.record_length;
  const QString path = rs.table().path();
  const QByteArray before = test::read_native_file(path);
  {
    test::lock_holder other_program(path, start, h.record_length);
    ASSERT_TRUE(other_program.locked());
    dialogs
        .expect_message(QStringLiteral("DATASET %1\\marks1  ALREADY IN  USE ... TRY AGAIN LATER !")
                            .arg(upper_case_afrikaans(g_data_folder)))
        .icon(msg_icon::critical);
    type_into(2, 2, QStringLiteral("7"));
    EXPECT_EQ(test::read_native_file(path), before);
    EXPECT_EQ(cell(2, 2), QString());
  }
  if (grid()->editing()) QTest::keyClick(grid()->editor(), Qt::Key_Escape);
  type_into(2, 2, QStringLiteral("7"));  // the lock is given back
  EXPECT_EQ(cell(2, 2), QStringLiteral("7.0"));
}

// A typed mark and the running sum it leaves in its result column are one
// write of the learner's record: another program that takes the record's
// lock as the write begins, or holds it before, leaves both or neither, and
// typing the mark again counts it once.
TEST_F(pboek_inlees_test, a_typed_mark_and_its_running_sum_are_written_together_or_not_at_all) {
  g_language = false;
  open_capture();
  capture->open_mark_book(0);
  ASSERT_TRUE(capture->book_open());
  platform::recordset& rs = capture->findChild<platform::data_control*>(QStringLiteral("Data2"))->recordset();
  rs.set_absolute_position(2);
  const platform::dbf_header& h = rs.table().header();
  const qint64 start = h.header_length + qint64(rs.record_number()) * h.record_length;
  const QString path = rs.table().path();
  const QString in_use = QStringLiteral("DATASET %1\\marks1  ALREADY IN  USE ... TRY AGAIN LATER !")
                             .arg(upper_case_afrikaans(g_data_folder));
  ASSERT_EQ(cell(2, 6), QString());

  std::unique_ptr<lock_holder> other_program;
  {
    // The other program takes the record's lock as the first write of the
    // table begins (its own lock checked by then).
    call_faults faults(drives.native_drive('C'));
    faults.add_hook([&](const system_call& call) {
      if (call.kind == call_kind::write && on_file(call, "marks1.dbf") && !other_program)
        other_program = std::make_unique<lock_holder>(path, start, h.record_length);
      return 0;
    });
    type_into(2, 2, QStringLiteral("7"));
  }
  ASSERT_TRUE(other_program && other_program->locked());
  other_program.reset();
  if (grid()->editing()) QTest::keyClick(grid()->editor(), Qt::Key_Escape);
  EXPECT_EQ(cell(2, 2).isEmpty() ? QString() : QStringLiteral("7.0"), cell(2, 6))
      << "the mark is " << cell(2, 2).toStdString();

  // The lock held before the typing: neither is written.
  const QByteArray before = test::read_native_file(path);
  {
    lock_holder holder(path, start, h.record_length);
    ASSERT_TRUE(holder.locked());
    dialogs.expect_message(in_use).icon(msg_icon::critical);
    type_into(2, 2, QStringLiteral("8"));
    EXPECT_EQ(test::read_native_file(path), before);
  }
  if (grid()->editing()) QTest::keyClick(grid()->editor(), Qt::Key_Escape);

  // Typed again with the record free, the mark counts once.
  type_into(2, 2, QStringLiteral("7"));
  EXPECT_EQ(cell(2, 2), QStringLiteral("7.0"));
  EXPECT_EQ(cell(2, 6), QStringLiteral("7.0"));
  EXPECT_EQ(stored_mark(2, 6), QStringLiteral("7.0"));
}

// The typed marks reach the disk before the book closes, by EXIT, by the
// log-out or by the window's unload: a server of the share that refuses
// them at that flush, or at the close, is told of in the program's
// write-error words, in the chosen language, the book named by its Windows
// path.
TEST_F(pboek_inlees_test, a_write_the_server_refuses_as_the_book_closes_is_told) {
  enum class ending { exit, log_out, unload };
  const struct {
    const char* name;
    ending how;
    call_kind refused;  // every such call on the book fails (an input or output error)
    bool afrikaans;
  } cases[] = {
      {"exit_flush", ending::exit, call_kind::sync, false},
      {"exit_close", ending::exit, call_kind::close, false},
      {"log_out_flush", ending::log_out, call_kind::sync, false},
      {"log_out_close_in_afrikaans", ending::log_out, call_kind::close, true},
      {"unload_flush_in_afrikaans", ending::unload, call_kind::sync, true},
      {"unload_close", ending::unload, call_kind::close, false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    g_language = c.afrikaans;
    open_capture();
    capture->open_mark_book(0);
    ASSERT_TRUE(capture->book_open());
    type_into(2, 2, QStringLiteral("7"));
    ASSERT_EQ(stored_mark(2, 2), QStringLiteral("7.0"));
    int refused = 0;
    auto faults = std::make_unique<call_faults>(drives.native_drive('C'));
    faults->add_hook(counted_refusal(c.refused, "marks1.dbf", io_error, refused));
    expect_book_not_written(c.afrikaans);
    switch (c.how) {
      case ending::exit:
        capture->marks_exit_Click();
        EXPECT_FALSE(capture->book_open());
        break;
      case ending::log_out:
        close_all_forms();
        break;
      case ending::unload:
        platform::unload_form(capture);
        break;
    }
    faults.reset();
    dialogs.verify();
    // The book's one sync, or the close of both its descriptors open for
    // writing (the table's, and the one that keeps its lock).
    EXPECT_EQ(refused, c.refused == call_kind::sync ? 1 : 2);
    platform::unload_form(QStringLiteral("pboek_inlees"));
    EXPECT_FALSE(platform::is_loaded(QStringLiteral("pboek_inlees")));
  }
}

// A mark typed is on the disk within a second of the typing pausing: the
// book is synced once after a run of marks, not at every mark, so typing
// stays quick.
TEST_F(pboek_inlees_test, typed_marks_reach_the_disk_once_the_typing_pauses) {
  platform::fake_clock clock;
  platform::scoped_clock in_place(clock);
  open_by_keyboard();
  recorded_file_calls calls = book_calls();
  type_into(0, 2, QStringLiteral("7"));
  wait_past(clock.monotonic_ms() + 300);
  type_into(1, 2, QStringLiteral("8"));
  type_into(2, 2, QStringLiteral("9"));
  const qint64 last_typed = clock.monotonic_ms();
  const std::string typing = calls.take();
  EXPECT_EQ(typing.find('s'), std::string::npos) << typing << ": a sync while the teacher types";
  EXPECT_GE(std::count(typing.begin(), typing.end(), 'w'), 3) << typing;
  wait_past(last_typed + 1000);
  EXPECT_EQ(calls.take(), "s") << "the pause syncs the three marks at once";
  EXPECT_EQ(stored_mark(2, 2), QStringLiteral("9.0"));
  wait_past(clock.monotonic_ms() + 3000);
  EXPECT_EQ(calls.take(), "") << "nothing typed, nothing synced";
  EXPECT_TRUE(capture->book_open());
}

// A command run right after a mark was typed, before the pause, syncs the
// mark first: the book's first call of the command is the sync, and the
// command then changes the book.
TEST_F(pboek_inlees_test, a_command_right_after_typing_syncs_the_typed_mark_first) {
  // Each types its mark into a learner of its own, so that every mark
  // changes the book.
  const struct {
    const char* name;
    int row;
    std::function<void()> run;
  } commands[] = {
      {"recalculate_totals", 0,
       [this] { EXPECT_TRUE(click(capture, QStringLiteral("pboek_inlees_totale"))); }},
      {"undo", 1,
       [this] {
         dialogs.expect_message(QStringLiteral("'UNDO' reset marks to previous values!"))
             .buttons(msg_buttons::ok_cancel)
             .icon(msg_icon::exclamation)
             .answer(msg_answer::ok);
         EXPECT_TRUE(click(capture, QStringLiteral("pboek_inlees_undo")));
       }},
  };
  for (const auto& command : commands) {
    SCOPED_TRACE(command.name);
    platform::fake_clock clock;
    platform::scoped_clock in_place(clock);
    open_by_keyboard();
    recorded_file_calls calls = book_calls();
    type_into(command.row, 2, QStringLiteral("7"));
    EXPECT_EQ(calls.take(), "w");
    const QString book =
        capture->findChild<platform::data_control*>(QStringLiteral("Data2"))->recordset().table().path();
    const QByteArray typed = test::read_native_file(book);
    command.run();
    dialogs.verify();
    const std::string ran = calls.take();
    ASSERT_FALSE(ran.empty());
    EXPECT_EQ(ran.front(), 's') << ran << ": the command wrote before the typed mark was synced";
    // The command's own writes go into a new table put in the book's place.
    EXPECT_NE(test::read_native_file(book), typed) << ran << ": the command wrote nothing";
    platform::unload_form(capture);
  }
}

// A sync the disk refuses, at the pause or before a command, is told in the
// program's write-error words, the book named by its Windows path; the
// command does not run on marks that are not on the disk.
TEST_F(pboek_inlees_test, a_refused_sync_of_typed_marks_is_told) {
  const struct {
    const char* name;
    int row;  // a learner of its own, so that every mark changes the book
    bool by_command;
    bool afrikaans;
  } cases[] = {{"at_the_pause", 0, false, false}, {"before_the_totals_in_afrikaans", 1, true, true}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    g_language = c.afrikaans;
    platform::fake_clock clock;
    platform::scoped_clock in_place(clock);
    open_by_keyboard();
    type_into(c.row, 2, QStringLiteral("7"));
    int refused = 0;
    {
      call_faults faults(drives.native_drive('C'));
      faults.add_hook(counted_refusal(call_kind::sync, "marks1.dbf", io_error, refused));
      expect_book_not_written(c.afrikaans);
      if (c.by_command)
        capture->pboek_inlees_totale_Click();
      else
        wait_past(clock.monotonic_ms() + 1000);
    }
    dialogs.verify();
    EXPECT_EQ(refused, 1);
    EXPECT_TRUE(capture->book_open()) << "the totals ran";
    EXPECT_EQ(cell(c.row, 2), QStringLiteral("7.0"));
    platform::unload_form(capture);
  }
  g_language = false;
}

TEST_F(pboek_inlees_test, edits_keep_out_of_names_and_totals) {
  open_capture();
  capture->open_mark_book(0);
  // A key typed into the name or a total moves to the mark column and
  // lands there: no key is lost.
  grid()->set_current(1, 1);
  QTest::keyClicks(grid()->current_view(), QStringLiteral("5"));
  ASSERT_TRUE(grid()->editing());
  EXPECT_EQ(grid()->col(), 2);
  EXPECT_EQ(grid()->editor()->text(), QStringLiteral("5"));
  QTest::keyClick(grid()->editor(), Qt::Key_Escape);
  grid()->set_current(1, 6);
  QTest::keyClicks(grid()->current_view(), QStringLiteral("5"));
  EXPECT_EQ(grid()->col(), 5);
  ASSERT_TRUE(grid()->editing());
  EXPECT_EQ(grid()->editor()->text(), QStringLiteral("5"));
  QTest::keyClick(grid()->editor(), Qt::Key_Escape);
  EXPECT_EQ(cell(1, 5), QString());
  // F2 in the name only moves: it starts no edit.
  grid()->set_current(1, 1);
  QTest::keyClick(grid()->current_view(), Qt::Key_F2);
  EXPECT_FALSE(grid()->editing());
  EXPECT_EQ(grid()->col(), 2);
  capture->DBGrid1_HeadClick(1);
  EXPECT_FALSE(find_control(capture, QStringLiteral("kol_opsies"))->isVisible());
  capture->DBGrid1_HeadClick(4);
  EXPECT_TRUE(find_control(capture, QStringLiteral("kol_opsies"))->isVisible());
  EXPECT_EQ(capture->chosen_column(), 4);
}

TEST_F(pboek_inlees_test, a_teacher_works_the_window_by_keyboard_alone) {
  // Every way back to the subject list leaves the keyboard in the list.
  struct return_case {
    const char* button;
  };
  for (const return_case& c : {return_case{"pboek_inlees_totale"}, return_case{"marks_exit"}}) {
    SCOPED_TRACE(c.button);
    ASSERT_TRUE(open_capture());
    ASSERT_TRUE(activate(capture));
    auto* list = find_control_as<platform::flex_grid_view>(capture, QStringLiteral("vak_grid"));
    list->setFocus();
    press_on_focus(Qt::Key_Return);
    ASSERT_TRUE(capture->book_open());
    // The cursor starts on the learner number; the first key typed lands
    // in the first mark cell.
    EXPECT_EQ(std::pair(grid()->row(), grid()->col()), std::pair(0, 0));
    type_on_focus(QStringLiteral("7"));
    press_on_focus(Qt::Key_Return);
    EXPECT_EQ(cell(0, 2), QStringLiteral("7.0"));
    EXPECT_EQ(std::pair(grid()->row(), grid()->col()), std::pair(1, 2));
    type_on_focus(QStringLiteral("8"));
    press_on_focus(Qt::Key_Return);
    EXPECT_EQ(cell(1, 2), QStringLiteral("8.0"));

    ASSERT_TRUE(click(capture, QLatin1String(c.button)));
    ASSERT_FALSE(capture->book_open());
    EXPECT_EQ(QApplication::focusWidget(), list);
    // The list shows the book just closed as its current row: the first
    // Down chooses that row, the next moves on.
    press_on_focus(Qt::Key_Down);
    EXPECT_EQ(list->grid().row(), 0);
    press_on_focus(Qt::Key_Down);
    EXPECT_EQ(list->grid().row(), 1);
    press_on_focus(Qt::Key_Up);
    EXPECT_EQ(list->grid().row(), 0);
    press_on_focus(Qt::Key_Return);
    ASSERT_TRUE(capture->book_open());
    EXPECT_EQ(cell(0, 2), QStringLiteral("7.0"));
    capture->marks_exit_Click();
    capture->marks_exit_Click();
  }
}

TEST_F(pboek_inlees_test, totals_are_recalculated_for_every_learner) {
  open_capture();
  capture->open_mark_book(0);
  const int rows[] = {1, 2, 3, 4, 6, 7, 8, 9, 12, 13, 14, 15, 17, 18};
  const char* full[] = {"10", "10", "10", "10", "20", "10", "10", "10", "20", "20", "50", "50", "20", "20"};
  for (int i = 0; i < 14; ++i) {
    grid()->set_current(0, rows[i] + 1);
    grid()->start_edit(true, QString::fromLatin1(full[i]));
    ASSERT_TRUE(grid()->commit_edit()) << rows[i];
  }
  capture->pboek_inlees_totale_Click();
  EXPECT_FALSE(capture->book_open());  // back at the list
  capture->open_mark_book(0);
  // The first learner in name order got full marks.
  EXPECT_EQ(cell(0, 22), QStringLiteral("100.0"));
  EXPECT_EQ(cell(0, 12), QStringLiteral("60.0"));
  EXPECT_EQ(cell(1, 22), QString());  // the others have none
}

// Each learner's new totals repaint that learner's row alone, never the
// whole grid once a learner (which made the command slow on a big class).
TEST_F(pboek_inlees_test, recalculated_totals_repaint_only_the_rows_written) {
  open_capture();
  capture->open_mark_book(0);
  ASSERT_GT(learners(), 1);
  grid()->set_current(0, 2);
  grid()->start_edit(true, QStringLiteral("10"));
  ASSERT_TRUE(grid()->commit_edit());
  QSignalSpy changed(grid()->model(), &QAbstractItemModel::dataChanged);
  capture->pboek_inlees_totale_Click();
  ASSERT_FALSE(changed.isEmpty());
  for (const QList<QVariant>& signal : changed) {
    const auto first = signal.at(0).value<QModelIndex>();
    const auto last = signal.at(1).value<QModelIndex>();
    EXPECT_EQ(first.row(), last.row()) << "rows " << first.row() << " to " << last.row() << " marked changed";
  }
}

// A clock whose monotonic time moves on by a step at every reading.
class stepping_clock : public platform::fake_clock {
 public:
  explicit stepping_clock(qint64 step) : step_(step) {}
  qint64 monotonic_ms() override {
    advance_ms(step_);
    return fake_clock::monotonic_ms();
  }

 private:
  qint64 step_;
};

// Counts the paint events a widget gets.
class paint_counter : public QObject {
 public:
  explicit paint_counter(QWidget* watched) { watched->installEventFilter(this); }
  int paints = 0;

 protected:
  bool eventFilter(QObject*, QEvent* event) override {
    if (event->type() == QEvent::Paint) ++paints;
    return false;
  }
};

// Drawing the bar costs as much as the work on many learners, so the
// totals command shows the count done only when time has passed since the
// bar was last drawn, and at the last learner; with time passing between
// learners the bar shows every one.
TEST_F(pboek_inlees_test, the_totals_progress_bar_is_drawn_only_as_time_passes) {
  struct progress_case {
    qint64 step_ms;  // between two readings of the clock
    bool every_learner;
  };
  for (const progress_case& c : {progress_case{0, false}, progress_case{1000, true}}) {
    SCOPED_TRACE(c.step_ms);
    stepping_clock clock(c.step_ms);
    platform::scoped_clock in_place(clock);
    open_capture();
    capture->open_mark_book(0);
    ASSERT_TRUE(capture->book_open());
    ASSERT_GT(learners(), 2);
    ASSERT_TRUE(QTest::qWaitForWindowExposed(capture));  // drawn as a teacher sees it
    auto* bar = find_control_as<QProgressBar>(capture, QStringLiteral("ProgressBar1"));
    paint_counter counted(bar);
    capture->pboek_inlees_totale_Click();
    EXPECT_EQ(counted.paints, c.every_learner ? learners() : 1);
    EXPECT_EQ(bar->value(), learners());
    EXPECT_FALSE(bar->isVisible());
    platform::unload_form(capture);
  }
}

TEST_F(pboek_inlees_test, undo_puts_back_the_marks_of_the_opening) {
  open_capture();
  capture->open_mark_book(0);
  type_into(0, 3, QStringLiteral("4"));
  type_into(1, 3, QStringLiteral("5"));
  dialogs.expect_message(QStringLiteral("'UNDO' reset marks to previous values!"))
      .buttons(msg_buttons::ok_cancel)
      .icon(msg_icon::exclamation)
      .answer(msg_answer::cancel);
  capture->pboek_inlees_undo_Click();
  EXPECT_EQ(cell(0, 3), QStringLiteral("4.0"));
  dialogs.expect_message(QStringLiteral("'UNDO' reset marks to previous values!"))
      .buttons(msg_buttons::ok_cancel)
      .icon(msg_icon::exclamation)
      .answer(msg_answer::ok);
  capture->pboek_inlees_undo_Click();
  EXPECT_EQ(cell(0, 3), QString());
  EXPECT_EQ(cell(1, 3), QString());
  EXPECT_EQ(cell(0, 6), QString());  // the running sums too
}

TEST_F(pboek_inlees_test, paste_needs_a_mark_column_and_a_yes) {
  open_capture();
  capture->open_mark_book(0);
  grid()->set_current(0, 1);
  dialogs.expect_message(QStringLiteral("First select marks column into which marks must be pasted !"))
      .icon(msg_icon::critical);
  capture->paste_into_flex_Click();
  grid()->set_current(0, 3);
  type_into(3, 3, QStringLiteral("4"));
  grid()->set_current(0, 3);
  dialogs.clipboard = QStringLiteral("5\n7.5\tX\nA\n");
  const QString warning = paste_warning_text();
  dialogs.expect_message(warning)
      .buttons(msg_buttons::yes_no)
      .icon(msg_icon::critical)
      .answer(msg_answer::no);
  capture->paste_into_flex_Click();
  EXPECT_EQ(cell(0, 3), QString());
  dialogs.expect_message(warning)
      .buttons(msg_buttons::yes_no)
      .icon(msg_icon::critical)
      .answer(msg_answer::yes);
  capture->paste_into_flex_Click();
  EXPECT_EQ(cell(0, 3), QStringLiteral("5.0"));
  EXPECT_EQ(cell(1, 3), QStringLiteral("7.5"));
  EXPECT_EQ(cell(2, 3), QStringLiteral("A"));
  EXPECT_EQ(cell(3, 3), QStringLiteral("4.0"));  // after the last line: kept
}

TEST_F(pboek_inlees_test, a_pasted_number_too_large_for_a_mark_refuses_the_paste) {
  open_capture();
  capture->open_mark_book(0);
  type_into(0, 3, QStringLiteral("4"));
  grid()->set_current(0, 3);
  dialogs.clipboard = QStringLiteral("5\r\n1E400\r\n");
  dialogs.expect_message(paste_warning())
      .buttons(msg_buttons::yes_no)
      .icon(msg_icon::critical)
      .answer(msg_answer::yes);
  dialogs.expect_message(QStringLiteral("LINE 2 ('1E400') IS TOO LARGE FOR A MARK ... NOTHING WAS CHANGED !"))
      .icon(msg_icon::critical);
  capture->paste_into_flex_Click();
  EXPECT_EQ(cell(0, 3), QStringLiteral("4.0"));  // nothing pasted
  EXPECT_EQ(cell(1, 3), QString());
}

TEST_F(pboek_inlees_test, missing_and_faulty_books_close_the_window) {
  open_capture();
  dialogs.expect_message(QStringLiteral("3 See 'MARK BOOK SETUP' to create mark book"))
      .icon(msg_icon::critical);
  capture->open_mark_book(1);
  EXPECT_FALSE(platform::is_loaded(QStringLiteral("pboek_inlees")));

  write_mark_book(drives.native_drive('C') + QStringLiteral("/DATA/marks2.dbf"), {{"1", "A", {}}},
                  {.mark_fields = 39});
  open_capture();
  dialogs
      .expect_message(QStringLiteral("Load the latest copy of REVIZ-URORU and recreate the \r"
                                     "export disk to allow for 40 mark sets ..."))
      .icon(msg_icon::critical);
  capture->open_mark_book(1);
  EXPECT_FALSE(platform::is_loaded(QStringLiteral("pboek_inlees")));
}

}  // namespace
}  // namespace km::test

namespace km::test {
namespace {

TEST_F(pboek_inlees_test, the_mark_book_menu_opens_it) {
  register_menu_windows();
  auto* menu = platform::show_form(QStringLiteral("punte_menu2"));
  ASSERT_NE(menu, nullptr);
  EXPECT_TRUE(click(menu, QStringLiteral("punte_menu_2")));
  EXPECT_TRUE(platform::is_loaded(QStringLiteral("pboek_inlees")));
}

TEST_F(pboek_inlees_test, a_short_setup_file_is_a_faulty_book) {
  QStringList cells = subject_grid_cells_of(1);
  const QString path = find_setup_file(g_data_folder, cells).win_path;
  QByteArray text;
  for (int i = 0; i < 199; ++i) text += "\"\"\r\n";
  drives.write_native(QStringLiteral("C/DATA/") + platform::file_name_part(path), text);
  open_capture();
  dialogs.expect_message(QStringLiteral("MARK BOOK FAULTY - SEE MARK BOOK SETUP")).icon(msg_icon::critical);
  capture->open_mark_book(0);
  EXPECT_FALSE(platform::is_loaded(QStringLiteral("pboek_inlees")));
  EXPECT_FALSE(is_book_open(g_data_folder, 1));
}

// An empty set-up file, as a first save that a crash or a full disk
// stopped left it in older builds, holds no set-up: it is no faulty book.
TEST_F(pboek_inlees_test, an_empty_setup_file_is_no_setup) {
  const QString path = find_setup_file(g_data_folder, subject_grid_cells_of(1)).win_path;
  drives.write_native(QStringLiteral("C/DATA/") + platform::file_name_part(path), QByteArray());
  open_capture();
  dialogs.expect_message(QStringLiteral("1 No ranges available ... see 'MARK BOOK SETUP'"))
      .icon(msg_icon::critical);
  capture->open_mark_book(0);
  EXPECT_FALSE(platform::is_loaded(QStringLiteral("pboek_inlees")));
}

TEST_F(pboek_inlees_test, scaling_asks_the_new_average_and_moves_the_marks) {
  open_capture();
  capture->open_mark_book(0);
  type_into(0, 2, QStringLiteral("5"));
  type_into(1, 2, QStringLiteral("7"));
  capture->DBGrid1_HeadClick(2);
  dialogs.expect_input(QStringLiteral("Current average  60\r\rNew average ..."))
      .default_text(QStringLiteral("60"))
      .type(QStringLiteral("70"));
  capture->kol_opsie_Click(1);
  EXPECT_EQ(cell(0, 2), QStringLiteral("6.0"));
  EXPECT_EQ(cell(1, 2), QStringLiteral("8.0"));
  EXPECT_FALSE(find_control(capture, QStringLiteral("kol_opsies"))->isVisible());
  EXPECT_EQ(capture->column_average(2), 70.0);
  capture->DBGrid1_HeadClick(6);
  dialogs.expect_message(QStringLiteral("Scaling not possible on total columns ..."))
      .icon(msg_icon::critical);
  capture->kol_opsie_Click(1);
}

// Right from the learner's name goes on into the marks (the frozen and the
// scrolling part are two views), Left from the first mark back.
TEST_F(pboek_inlees_test, left_and_right_cross_between_the_names_and_the_marks) {
  open_by_keyboard();
  press_on_focus(Qt::Key_Down);
  press_on_focus(Qt::Key_Right);
  EXPECT_EQ(grid()->col(), 1);
  press_on_focus(Qt::Key_Right);
  EXPECT_EQ(grid()->col(), 2);
  EXPECT_EQ(grid()->row(), 1);
  EXPECT_EQ(QApplication::focusWidget(), grid()->scrolling_view());
  press_on_focus(Qt::Key_Right);
  EXPECT_EQ(grid()->col(), 3);
  press_on_focus(Qt::Key_Left);
  press_on_focus(Qt::Key_Left);
  EXPECT_EQ(grid()->col(), 1);
  EXPECT_EQ(QApplication::focusWidget(), grid()->frozen_view());
  press_on_focus(Qt::Key_Left);
  EXPECT_EQ(grid()->col(), 0);
  press_on_focus(Qt::Key_Left);  // nothing further left
  EXPECT_EQ(grid()->col(), 0);
}

// Up on the first learner stays there: the heading of the column is reached
// on purpose only, by the Menu key (or Shift+F10); a digit typed there is
// no mark and beeps; Enter or Space there shows the column options with the
// keyboard on them, and the options run from the keyboard. Each leaves the
// keyboard in the book, where the next mark typed is stored at once.
struct heading_case {
  bool afrikaans;
  Qt::Key key;
  const char16_t* scaling;
  const char16_t* merit;
  const char16_t* prompt;
};

class keyboard_headings : public pboek_inlees_test, public ::testing::WithParamInterface<heading_case> {};

TEST_P(keyboard_headings, a_heading_reached_by_keyboard_offers_its_options) {
  const heading_case& c = GetParam();
  g_language = c.afrikaans;
  open_by_keyboard();
  type_into(0, 2, QStringLiteral("5"));
  type_into(1, 2, QStringLiteral("7"));
  grid()->set_current(1, 3);
  press_on_focus(Qt::Key_Up);
  press_on_focus(Qt::Key_Up);
  EXPECT_EQ(grid()->heading_column(), -1);
  EXPECT_EQ(grid()->row(), 0);
  EXPECT_EQ(grid()->col(), 3);
  press_on_focus(Qt::Key_Menu);
  EXPECT_EQ(grid()->heading_column(), 3);
  const int beeps = dialogs.beeps();
  press_on_focus(Qt::Key_7);
  EXPECT_EQ(dialogs.beeps(), beeps + 1);
  EXPECT_EQ(grid()->heading_column(), 3);
  EXPECT_EQ(stored_mark(0, 3), QString());
  press_on_focus(Qt::Key_Left);
  EXPECT_EQ(grid()->heading_column(), 2);
  EXPECT_FALSE(find_control(capture, QStringLiteral("kol_opsies"))->isVisible());
  press_on_focus(c.key);
  ASSERT_TRUE(find_control(capture, QStringLiteral("kol_opsies"))->isVisible());
  EXPECT_EQ(capture->chosen_column(), 2);
  EXPECT_EQ(QApplication::focusWidget(), option(1));
  EXPECT_EQ(find_control_as<QRadioButton>(capture, QStringLiteral("kol_opsie_1"))->text(),
            QString::fromUtf16(c.scaling));
  EXPECT_EQ(find_control_as<QRadioButton>(capture, QStringLiteral("kol_opsie_2"))->text(),
            QString::fromUtf16(c.merit));
  // Escape leaves the options unused.
  press_on_focus(Qt::Key_Escape);
  EXPECT_FALSE(find_control(capture, QStringLiteral("kol_opsies"))->isVisible());
  EXPECT_TRUE(grid()->isAncestorOf(QApplication::focusWidget()));

  // The scaling, chosen by keyboard.
  grid()->set_current(0, 2);
  press_on_focus(Qt::Key_F10, Qt::ShiftModifier);
  press_on_focus(c.key);
  ASSERT_EQ(QApplication::focusWidget(), option(1));
  dialogs.expect_input(QString::fromUtf16(c.prompt))
      .default_text(QStringLiteral("60"))
      .type(QStringLiteral("70"));
  press_on_focus(Qt::Key_Space);
  dialogs.verify();
  EXPECT_FALSE(find_control(capture, QStringLiteral("kol_opsies"))->isVisible());
  EXPECT_EQ(stored_mark(0, 2), QStringLiteral("6.0"));
  EXPECT_EQ(stored_mark(1, 2), QStringLiteral("8.0"));
  expect_keyboard_in_book(QStringLiteral("4"));

  // The merit list, chosen by keyboard: Down to the second option, Space;
  // the print window closes with EXIT.
  grid()->set_current(0, 2);
  press_on_focus(Qt::Key_Menu);
  press_on_focus(c.key);
  press_on_focus(Qt::Key_Down);
  ASSERT_EQ(QApplication::focusWidget(), option(2));
  EXPECT_TRUE(find_control(capture, QStringLiteral("kol_opsies"))->isVisible());  // moving runs nothing
  close_print_window_during([] { press_on_focus(Qt::Key_Space); });
  EXPECT_FALSE(platform::is_loaded(QStringLiteral("pboek_druk")));
  EXPECT_EQ(capture->merit_grid().rows(), learners() + 1);
  expect_keyboard_in_book(QStringLiteral("3"));
}

INSTANTIATE_TEST_SUITE_P(
    languages, keyboard_headings,
    ::testing::Values(heading_case{false, Qt::Key_Return, u"MARK SCALING", u"PRINT MERIT LIST",
                                   u"Current average  60\r\rNew average ..."},
                      heading_case{true, Qt::Key_Space, u"DOEN VERSKALING", u"DRUK MERIETELYS",
                                   u"Huidige gemiddeld  60\r\rNuwe gemiddeld ..."}),
    [](const auto& info) { return std::string(info.param.afrikaans ? "afrikaans" : "english"); });

// After the print window, opened from the book by PRINT's access key,
// closes, the keyboard is in the book again; in both languages.
TEST_F(pboek_inlees_test, the_keyboard_is_back_in_the_book_after_the_print_window) {
  const struct {
    bool afrikaans;
    Qt::Key print_key;
  } cases[] = {{false, Qt::Key_P}, {true, Qt::Key_D}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.afrikaans ? "afrikaans" : "english");
    g_language = c.afrikaans;
    open_by_keyboard();
    bool shown = false;
    close_print_window_during([this, &c] { press_access_key(capture, c.print_key); },
                              [&shown](platform::form*) { shown = true; });
    EXPECT_TRUE(shown);
    EXPECT_FALSE(platform::is_loaded(QStringLiteral("pboek_druk")));
    expect_keyboard_in_book(QStringLiteral("8"));
    platform::unload_form(capture);
  }
}

TEST_F(pboek_inlees_test, the_merit_list_puts_the_best_first) {
  open_capture();
  capture->open_mark_book(0);
  type_into(0, 2, QStringLiteral("5"));
  type_into(1, 2, QStringLiteral("9"));
  type_into(2, 2, QStringLiteral("A"));
  capture->DBGrid1_HeadClick(2);
  // The print window comes up modally in merit-list mode, over the
  // capture window, and closes back onto it.
  QString heading;
  bool merit_mode = false;
  close_print_window_during([&] { capture->kol_opsie_Click(2); },
                            [&](platform::form* print) {
                              heading = find_control_as<QLabel>(print, QStringLiteral("vak_ops"))->text();
                              merit_mode = static_cast<pboek_druk*>(print)->merit_mode();
                            });
  EXPECT_EQ(heading, QStringLiteral("PRINT MERIT LIST"));
  EXPECT_TRUE(merit_mode);
  EXPECT_FALSE(platform::is_loaded(QStringLiteral("pboek_druk")));
  EXPECT_TRUE(platform::is_loaded(QStringLiteral("pboek_inlees")));
  const platform::flex_grid& merit = capture->merit_grid();
  EXPECT_EQ(merit.text_matrix(0, 2), QStringLiteral("TASK 1"));
  EXPECT_EQ(merit.text_matrix(1, 2), QStringLiteral("9.0"));
  EXPECT_EQ(merit.text_matrix(2, 2), QStringLiteral("5.0"));
  EXPECT_EQ(merit.text_matrix(3, 2), QStringLiteral("A"));
  EXPECT_EQ(merit.rows(), learners() + 1);
  EXPECT_TRUE(capture->merit_title().startsWith(QStringLiteral("MERIT LIST ")));
}

}  // namespace
}  // namespace km::test

namespace km::test {
namespace {

TEST_F(pboek_inlees_test, focus_from_another_control_applies_the_layout_again) {
  open_capture();
  capture->open_mark_book(0);
  capture->activateWindow();
  ASSERT_TRUE(QTest::qWaitForWindowActive(capture));
  grid()->set_current(3, 4);
  grid()->current_view()->setFocus();
  EXPECT_EQ(grid()->row(), 3);
  auto* button = find_control_as<QPushButton>(capture, QStringLiteral("marks_copy"));
  button->setFocus();
  grid()->current_view()->setFocus();
  EXPECT_EQ(grid()->row(), 0);
  EXPECT_EQ(grid()->col(), 0);
}

TEST_F(pboek_inlees_test, a_refused_mark_keeps_its_place_and_editor) {
  open_capture();
  capture->open_mark_book(0);
  capture->activateWindow();
  dialogs.expect_message(QStringLiteral("Marks can only be ' ', 'A', 'a' or 0-10"));
  type_into(5, 3, QStringLiteral("11"));
  EXPECT_TRUE(grid()->editing());
  EXPECT_EQ(grid()->row(), 5);
  EXPECT_EQ(grid()->col(), 3);
}

TEST_F(pboek_inlees_test, the_closed_refusal_box_gives_the_keyboard_back_to_the_cell) {
  open_capture();
  ASSERT_TRUE(activate(capture));
  capture->open_mark_book(0);
  grid()->set_current(5, 3);
  // The real message box, closed with Enter as the teacher does.
  QString shown;
  qt_dialog_steps steps({[&](QDialog* box) {
    if (auto* box_text = box->findChild<QLabel*>(QStringLiteral("qt_msgbox_label"))) shown = box_text->text();
    QTest::keyClick(box, Qt::Key_Return);
  }});
  type_on_focus(QStringLiteral("11"));
  press_on_focus(Qt::Key_Return);
  steps.verify();
  run_events();  // the window system gives the window back its activation
  EXPECT_EQ(shown, QStringLiteral("Marks can only be ' ', 'A', 'a' or 0-10"));
  ASSERT_TRUE(grid()->editing());
  EXPECT_EQ(QApplication::focusWidget(), grid()->editor());
  // The teacher mends the mark at once.
  press_on_focus(Qt::Key_Backspace);
  type_on_focus(QStringLiteral("0"));
  press_on_focus(Qt::Key_Return);
  EXPECT_EQ(cell(5, 3), QStringLiteral("10.0"));
  EXPECT_EQ(std::pair(grid()->row(), grid()->col()), std::pair(6, 3));
}

TEST_F(pboek_inlees_test, an_empty_book_without_a_learner_list_closes_quietly) {
  mark_book_table().write(drives.native_drive('C') + QStringLiteral("/DATA/marks2.dbf"));
  open_capture();
  capture->open_mark_book(1);
  EXPECT_FALSE(platform::is_loaded(QStringLiteral("pboek_inlees")));
}

}  // namespace
}  // namespace km::test

namespace km::test {
namespace {

TEST_F(pboek_inlees_test, a_learner_moves_from_the_subject_list) {
  give_8b_a_book();
  open_capture();
  const QString groups = QStringLiteral("8A, 8A, 8B, 9A, 9A, 10A, 11B, 12A");
  dialogs.expect_input(groups)
      .title(QStringLiteral("MOVE LEARNER FROM GROUP ..."))
      .type(QStringLiteral("8A"));
  dialogs.expect_input(groups)
      .title(QStringLiteral("MOVE LEARNER TO GROUP ..."))
      .type(QStringLiteral(" 8A "));
  dialogs.expect_message(QStringLiteral("'FROM' and 'TO' GROUPS MUST DIFFER ...")).icon(msg_icon::critical);
  dialogs.expect_input(groups).type(QStringLiteral("8A"));
  dialogs.expect_input(groups).type(QStringLiteral("8B"));
  capture->skuif_leerders_Click();
  EXPECT_EQ(dialogs.beeps(), 1);
  auto* list = find_control_as<QListWidget>(capture, QStringLiteral("ppl_skuif_lys"));
  ASSERT_TRUE(list->isVisible());
  ASSERT_EQ(list->count(), learners());
  const QString entry = list->item(0)->text();
  expect_move_question(entry, QStringLiteral("8A"), QStringLiteral("8B"));
  // 8B's learner list does not hold an 8A learner: the next save of 8B's
  // set-up would take the learner out of its book again.
  dialogs.expect_message(moved_learner_note(entry)).icon(msg_icon::exclamation);
  capture->ppl_skuif_lys_Click(0);
  EXPECT_FALSE(list->isVisible());
  EXPECT_EQ(learners_in_8a(), learners() - 1);
  dialogs.verify();
  // Back into 8A, whose list holds the learner: no note.
  dialogs.expect_input(groups).type(QStringLiteral("8B"));
  dialogs.expect_input(groups).type(QStringLiteral("8A"));
  capture->skuif_leerders_Click();
  const int last = list->count() - 1;
  ASSERT_EQ(list->item(last)->text(), entry);
  expect_move_question(entry, QStringLiteral("8B"), QStringLiteral("8A"));
  capture->ppl_skuif_lys_Click(last);
  EXPECT_EQ(learners_in_8a(), learners());
}

TEST_F(pboek_inlees_test, a_mark_set_is_copied_onto_another_after_a_yes) {
  open_capture();
  capture->open_mark_book(0);
  type_into(0, 2, QStringLiteral("5"));
  capture->marks_copy_Click();
  auto* from = find_control_as<QListWidget>(capture, QStringLiteral("kopieer_reeks_0"));
  auto* to = find_control_as<QListWidget>(capture, QStringLiteral("kopieer_reeks_1"));
  ASSERT_EQ(from->count(), 21);
  from->item(0)->setSelected(true);
  to->item(1)->setSelected(true);
  expect_copy_of_task_1_onto_task_2();
  capture->copy_ok_Click();
  EXPECT_EQ(cell(0, 3), QStringLiteral("5.0"));
  EXPECT_EQ(cell(1, 3), QString());
}

}  // namespace
}  // namespace km::test

namespace km::test {
namespace {

TEST_F(pboek_inlees_test, the_column_options_go_when_the_focus_leaves_them) {
  open_capture();
  capture->open_mark_book(0);
  capture->activateWindow();
  ASSERT_TRUE(QTest::qWaitForWindowActive(capture));
  capture->DBGrid1_HeadClick(3);
  auto* option = find_control_as<QRadioButton>(capture, QStringLiteral("kol_opsie_1"));
  option->setFocus();
  ASSERT_TRUE(find_control(capture, QStringLiteral("kol_opsies"))->isVisible());
  find_control(capture, QStringLiteral("marks_copy"))->setFocus();
  EXPECT_FALSE(find_control(capture, QStringLiteral("kol_opsies"))->isVisible());
  EXPECT_EQ(cell(0, 3), QString());  // no option ran
}

// By keyboard alone: arrows and Enter move inside the book, never into a
// mark-set column that no task uses (nor does a click); Tab and Shift+Tab
// leave the grid for the buttons, which Tab reaches from left to right; no
// key writes a byte.
TEST_F(pboek_inlees_test, the_keyboard_moves_inside_the_book_and_tab_leaves_it_writing_nothing) {
  ASSERT_TRUE(open_capture());
  ASSERT_TRUE(activate(capture));
  find_control(capture, QStringLiteral("vak_grid"))->setFocus();
  press_on_focus(Qt::Key_Return);
  ASSERT_TRUE(capture->book_open());
  const QString path =
      platform::to_native_path(platform::join_win_path(g_data_folder, capture->book_table()));
  const QByteArray opened = test::read_native_file(path);
  // Column 22 is TOTAL, the last named task; 23 to 41 hold none.
  walk_grid(grid(), {
                        {{0, 0}, Qt::Key_Tab, Qt::NoModifier, {0, 0}, true, "pboek_inlees_totale"},
                        {{1, 5}, Qt::Key_Tab, Qt::NoModifier, {1, 5}, true, "pboek_inlees_totale"},
                        {{1, 1}, Qt::Key_Backtab, Qt::ShiftModifier, {1, 1}, true, "marks_exit"},
                        {{1, 5}, Qt::Key_Backtab, Qt::ShiftModifier, {1, 5}, true, "marks_exit"},
                        {{1, 5}, Qt::Key_Return, Qt::NoModifier, {2, 5}},
                        {{1, 5}, Qt::Key_Up, Qt::NoModifier, {0, 5}},
                        {{1, 5}, Qt::Key_Down, Qt::NoModifier, {2, 5}},
                        {{1, 5}, Qt::Key_Left, Qt::NoModifier, {1, 4}},
                        {{1, 0}, Qt::Key_Right, Qt::NoModifier, {1, 1}},
                        {{1, 21}, Qt::Key_Right, Qt::NoModifier, {1, 22}},
                        {{1, 22}, Qt::Key_Right, Qt::NoModifier, {1, 22}},
                        {{1, 10}, Qt::Key_End, Qt::NoModifier, {1, 22}},
                        {{1, 22}, Qt::Key_Home, Qt::NoModifier, {1, 2}},
                    });
  // Tab reaches every button of the bar from left to right, Shift+Tab from
  // right to left, and both come back into the book.
  expect_tab_walks_the_bar(grid(), capture, QStringLiteral("pboek_inlees_totale"));
  // A click or a double click on a column without a task leaves the cursor.
  grid()->current_view()->setFocus();
  grid()->set_current(1, 22);
  QTableView* view = grid()->scrolling_view();
  const QModelIndex unused = grid()->model()->index(1, 30);
  view->scrollTo(unused);
  const QPoint at = view->visualRect(unused).center();
  QTest::mouseClick(view->viewport(), Qt::LeftButton, {}, at);
  QTest::mouseDClick(view->viewport(), Qt::LeftButton, {}, at);
  EXPECT_EQ(std::pair(grid()->row(), grid()->col()), std::pair(1, 22));
  EXPECT_FALSE(grid()->editing());
  EXPECT_EQ(test::read_native_file(path), opened);
}

// A set-up line whose trimmed name is blank is not in use, whatever total
// it gives: its column takes no cursor, no typed key, no paste, no column
// option, and shows no total; RECALCULATE TOTALS (Alt+T) then keeps every
// mark the teacher typed.
TEST_F(pboek_inlees_test, a_line_with_a_total_but_no_name_takes_no_mark_and_the_totals_keep_every_mark) {
  setup_rows rows;
  rows[0] = {QStringLiteral("A"), QStringLiteral("10"), {}, {}, {}};
  rows[1] = {QString(), QStringLiteral("10"), {}, {}, {}};
  rows[2] = {QStringLiteral("C"), QStringLiteral("10"), {}, {}, {}};
  QStringList cells;
  for (const QString& c : subject_grid_cells_of(1)) cells << c;
  write_setup_file(find_setup_file(g_data_folder, cells).win_path, rows);
  open_by_keyboard();
  ASSERT_TRUE(capture->book_open());
  EXPECT_EQ(grid()->model()->headerData(3, Qt::Horizontal).toString(),
            QStringLiteral("       \n       \n 0.0"));
  walk_grid(grid(), {
                        {{0, 2}, Qt::Key_Right, Qt::NoModifier, {0, 4}},
                        {{0, 4}, Qt::Key_Left, Qt::NoModifier, {0, 2}},
                        {{0, 4}, Qt::Key_End, Qt::NoModifier, {0, 4}},
                    });
  grid()->set_current(0, 3);  // nor does a click put it there
  EXPECT_EQ(grid()->col(), 4);
  // 5 in A, then Right and 7: the 7 goes in C, the column not in use
  // passed by (it went there and the totals emptied it).
  grid()->current_view()->setFocus();
  grid()->set_current(0, 2);
  for (const char* typed : {"5", "7"}) {
    type_on_focus(QLatin1String(typed));
    press_on_focus(Qt::Key_Return);
    press_on_focus(Qt::Key_Up);
    press_on_focus(Qt::Key_Right);
  }
  EXPECT_EQ(stored_mark(0, 2), QStringLiteral("5.0"));
  EXPECT_EQ(stored_mark(0, 3), QString());
  EXPECT_EQ(stored_mark(0, 4), QStringLiteral("7.0"));
  // A key typed on the learner's name lands in the first task in use.
  grid()->set_current(1, 1);
  type_on_focus(QStringLiteral("8"));
  press_on_focus(Qt::Key_Return);
  EXPECT_EQ(stored_mark(1, 2), QStringLiteral("8.0"));
  // No column option or paste reaches the column not in use.
  capture->DBGrid1_HeadClick(3);
  EXPECT_FALSE(find_control(capture, QStringLiteral("kol_opsies"))->isVisible());
  capture->scale_column();
  dialogs.verify();
  const QString first = cell(0, 0).trimmed();
  const QString second = cell(1, 0).trimmed();
  ASSERT_TRUE(activate(capture));
  press_access_key(capture, Qt::Key_T);
  ASSERT_FALSE(capture->book_open());
  EXPECT_EQ(stored_mark_of(first, 2), QStringLiteral("5.0"));
  EXPECT_EQ(stored_mark_of(first, 3), QString());
  EXPECT_EQ(stored_mark_of(first, 4), QStringLiteral("7.0"));
  EXPECT_EQ(stored_mark_of(second, 2), QStringLiteral("8.0"));
}

// Text typed into a cell but never confirmed is no mark: the log-out drops
// it and keeps the stored mark, and a half-typed mark the check would
// refuse never holds the log-out up with its message.
TEST_F(pboek_inlees_test, the_log_out_drops_a_half_typed_mark_and_keeps_the_stored_one) {
  for (const char* typed : {"6", "1000"}) {
    SCOPED_TRACE(typed);
    open_by_keyboard();
    grid()->set_current(0, 2);
    type_on_focus(QStringLiteral("5"));
    press_on_focus(Qt::Key_Return);
    const QString first = cell(0, 0).trimmed();
    grid()->set_current(0, 2);
    type_on_focus(QLatin1String(typed));
    ASSERT_TRUE(grid()->editing());
    close_all_forms();
    dialogs.verify();
    EXPECT_FALSE(platform::is_loaded(QStringLiteral("pboek_inlees")));
    EXPECT_EQ(stored_mark_of(first, 2), QStringLiteral("5.0"));
    EXPECT_FALSE(is_book_open(g_data_folder, 1));
  }
}

// A data folder this computer may not write to is told as such, and no
// window that writes to it opens: the menu it came from is back, in both
// languages.
TEST_F(pboek_inlees_test, a_folder_that_cannot_be_written_opens_no_mark_book_window) {
  register_menu_windows();
  const exp_mrk_control_refused refused;
  const struct {
    const char* window;
    const char* menu;
  } cases[] = {
      {"pboek_inlees", "punte_mnu"}, {"pboek_opstel", "punte_menu2"}, {"pboek_uitvoer", "punte_menu2"}};
  for (const bool afrikaans : {false, true}) {
    for (const auto& c : cases) {
      SCOPED_TRACE(c.window);
      g_language = afrikaans;
      dialogs.expect_message(folder_not_written_message(QStringLiteral("C:\\DATA"), afrikaans))
          .icon(msg_icon::critical);
      platform::show_form(QLatin1String(c.window));
      dialogs.verify();
      EXPECT_FALSE(platform::is_loaded(QLatin1String(c.window)));
      EXPECT_TRUE(platform::is_loaded(QLatin1String(c.menu)));
      EXPECT_EQ(g_exp_mrk_control_file_number, 0);
    }
  }
}

// The buttons keep their captions and each has its own access key, in
// both languages, with the subject list and with a book open; TOTALS by
// its key works as its click does.
TEST_F(pboek_inlees_test, every_button_has_an_access_key_of_its_own) {
  struct caption_case {
    bool afrikaans;
    std::vector<std::pair<const char*, const char*>> captions;
  };
  for (const caption_case& c : {caption_case{false,
                                             {{"pboek_inlees_totale", "TOTALS"},
                                              {"pboek_inlees_undo", "UNDO"},
                                              {"pboek_inlees_print", "PRINT"},
                                              {"marks_copy", "COPY"},
                                              {"marks_paste", "PASTE"},
                                              {"marks_pscreen", "PRINT SCREEN"},
                                              {"pboek_inlees_calculator", "CALCULATOR"},
                                              {"marks_exit", "EXIT"},
                                              {"skuif_leerders", "MOVE LEARNERS"},
                                              {"copy_ok", "COPY"},
                                              {"paste_into_flex", "PASTE"}}},
                                caption_case{true,
                                             {{"pboek_inlees_totale", "TOTALE"},
                                              {"pboek_inlees_undo", "UNDO"},
                                              {"pboek_inlees_print", "DRUK"},
                                              {"marks_copy", "KOPIEER"},
                                              {"marks_paste", "PLAK"},
                                              {"marks_pscreen", "SKERMDRUK"},
                                              {"pboek_inlees_calculator", "SAKREKENAAR"},
                                              {"marks_exit", "EXIT"},
                                              {"skuif_leerders", "SKUIF LEERDERS"},
                                              {"copy_ok", "KOPIEER"},
                                              {"paste_into_flex", "PLAK"}}}}) {
    SCOPED_TRACE(c.afrikaans);
    g_language = c.afrikaans;
    ASSERT_TRUE(open_capture());
    expect_captions_with_access_keys(capture, c.captions);
    capture->open_mark_book(0);
    ASSERT_TRUE(capture->book_open());
    capture->marks_copy_Click();  // the copy frame with its own two buttons
    EXPECT_TRUE(access_keys_apart(capture));
    ASSERT_TRUE(activate(capture));
    press_access_key(capture, Qt::Key_T);
    EXPECT_FALSE(capture->book_open());
    capture->marks_exit_Click();
  }
}

}  // namespace
}  // namespace km::test

namespace km::test {
namespace {

// The move by keyboard alone: Enter on the MOVE LEARNERS button asks the two
// groups; the learner list then has the keyboard in place of the subject
// list, so the first Enter chooses a learner (never opening the book of the
// combination hidden behind it); Space does the same; Escape puts the list
// away with the keyboard back in the subject list.
TEST_F(pboek_inlees_test, a_learner_is_moved_by_keyboard_alone) {
  give_8b_a_book();
  ASSERT_TRUE(open_capture());
  ASSERT_TRUE(activate(capture));
  auto* subjects = find_control_as<platform::flex_grid_view>(capture, QStringLiteral("vak_grid"));
  auto* list = find_control_as<QListWidget>(capture, QStringLiteral("ppl_skuif_lys"));
  const auto ask_groups = [&] {
    dialogs.expect_input(QStringLiteral("8A, 8A, 8B, 9A, 9A, 10A, 11B, 12A")).type(QStringLiteral("8A"));
    dialogs.expect_input(QStringLiteral("8A, 8A, 8B, 9A, 9A, 10A, 11B, 12A")).type(QStringLiteral("8B"));
    find_control(capture, QStringLiteral("skuif_leerders"))->setFocus();
    press_on_focus(Qt::Key_Return);
    ASSERT_TRUE(list->isVisible());
    EXPECT_EQ(QApplication::focusWidget(), list);
    EXPECT_FALSE(subjects->isVisible());
  };
  ask_groups();
  keep_picture(capture, QStringLiteral("pboek_inlees_move_list_eng"));
  // Escape: nothing moved, the subject list is back, and the keyboard
  // where it was before the list opened, on MOVE LEARNERS.
  press_on_focus(Qt::Key_Escape);
  EXPECT_FALSE(list->isVisible());
  EXPECT_TRUE(subjects->isVisible());
  EXPECT_EQ(QApplication::focusWidget(), find_control(capture, QStringLiteral("skuif_leerders")));
  for (Qt::Key key : {Qt::Key_Return, Qt::Key_Space}) {
    SCOPED_TRACE(int(key));
    const int before = learners_in_8a();
    ask_groups();
    press_on_focus(Qt::Key_Down);
    const QString entry = list->item(1)->text();
    expect_move_question(entry, QStringLiteral("8A"), QStringLiteral("8B"));
    dialogs.expect_message(moved_learner_note(entry)).icon(msg_icon::exclamation);
    press_on_focus(key);
    EXPECT_FALSE(capture->book_open());
    EXPECT_FALSE(list->isVisible());
    EXPECT_EQ(QApplication::focusWidget(), subjects);
    EXPECT_EQ(learners_in_8a(), before - 1);
  }
}

// The copy frame's keyboard place is in sight from the start: each list's
// first item is current, not chosen, and drawn so that it shows; Escape
// puts the frame away with the keyboard back on COPY, in either language.
// A copy done by keys alone forgets its choices: OK at once again copies
// nothing.
TEST_F(pboek_inlees_test, the_copy_frame_shows_its_place_leaves_by_escape_and_forgets_a_done_copy) {
  const auto from = [this] {
    return find_control_as<QListWidget>(capture, QStringLiteral("kopieer_reeks_0"));
  };
  const auto to = [this] { return find_control_as<QListWidget>(capture, QStringLiteral("kopieer_reeks_1")); };
  QWidget* copy = nullptr;
  for (const bool afrikaans : {false, true}) {
    SCOPED_TRACE(afrikaans);
    g_language = afrikaans;
    open_by_keyboard();
    copy = find_control(capture, QStringLiteral("marks_copy"));
    copy->setFocus();
    press_on_focus(Qt::Key_Return);
    ASSERT_EQ(QApplication::focusWidget(), from());
    EXPECT_EQ(from()->currentRow(), 0);
    EXPECT_EQ(to()->currentRow(), 0);
    EXPECT_TRUE(from()->selectedItems().isEmpty());
    EXPECT_TRUE(focus_is_drawn(from()));
    from()->setFocus();
    press_on_focus(Qt::Key_Escape);
    EXPECT_FALSE(find_control(capture, QStringLiteral("kopieer_raam"))->isVisible());
    EXPECT_EQ(QApplication::focusWidget(), copy);
    capture->marks_exit_Click();
    capture->marks_exit_Click();
  }
  g_language = false;
  open_by_keyboard();
  type_into(0, 2, QStringLiteral("5"));
  copy = find_control(capture, QStringLiteral("marks_copy"));
  copy->setFocus();
  press_on_focus(Qt::Key_Return);
  ASSERT_EQ(QApplication::focusWidget(), from());
  press_on_focus(Qt::Key_Space);  // TASK 1
  press_on_focus(Qt::Key_Tab);
  ASSERT_EQ(QApplication::focusWidget(), to());
  press_on_focus(Qt::Key_Down);  // TASK 2
  press_on_focus(Qt::Key_Tab);
  ASSERT_EQ(QApplication::focusWidget()->objectName(), QStringLiteral("copy_ok"));
  expect_copy_of_task_1_onto_task_2();
  press_on_focus(Qt::Key_Return);
  dialogs.verify();
  EXPECT_EQ(cell(0, 3), QStringLiteral("5.0"));
  EXPECT_TRUE(from()->selectedItems().isEmpty());
  EXPECT_TRUE(to()->selectedItems().isEmpty());
  capture->marks_copy_Click();
  capture->copy_ok_Click();  // no question: nothing is chosen
}

// The copy frame by keyboard alone: Alt+C puts the keyboard in its first
// list, each list says on the screen what it is for, Tab and Shift+Tab go
// round the frame and never to the book below, Alt+C again keeps the
// choices, and OK with a choice missing gives the keyboard back to the book.
TEST_F(pboek_inlees_test, the_copy_frame_is_worked_by_keyboard) {
  for (const bool afrikaans : {false, true}) {
    SCOPED_TRACE(afrikaans);
    g_language = afrikaans;
    open_by_keyboard();
    auto* from = find_control_as<QListWidget>(capture, QStringLiteral("kopieer_reeks_0"));
    auto* to = find_control_as<QListWidget>(capture, QStringLiteral("kopieer_reeks_1"));
    press_access_key(capture, afrikaans ? Qt::Key_K : Qt::Key_C);
    ASSERT_TRUE(find_control(capture, QStringLiteral("kopieer_raam"))->isVisible());
    EXPECT_EQ(QApplication::focusWidget(), from);
    EXPECT_EQ(find_control_as<QLabel>(capture, QStringLiteral("kopieer_reeks_0_teks"))->text(),
              afrikaans ? QStringLiteral("KOPIEER VAN") : QStringLiteral("COPY FROM"));
    EXPECT_EQ(find_control_as<QLabel>(capture, QStringLiteral("kopieer_reeks_1_teks"))->text(),
              afrikaans ? QStringLiteral("KOPIEER NA") : QStringLiteral("COPY TO"));
    EXPECT_TRUE(find_control(capture, QStringLiteral("kopieer_reeks_1_teks"))->isVisible());
    keep_picture(capture, QStringLiteral("pboek_inlees_copy_frame_%1").arg(afrikaans ? "afr" : "eng"));
    EXPECT_EQ(tab_walk(5), QStringList({"kopieer_reeks_1", "copy_ok", "paste_into_flex", "kopieer_reeks_0",
                                        "kopieer_reeks_1"}));
    press_on_focus(Qt::Key_Backtab, Qt::ShiftModifier);
    EXPECT_EQ(QApplication::focusWidget(), from);
    EXPECT_TRUE(find_control(capture, QStringLiteral("kopieer_raam"))->isVisible());
    // A source chosen by Space; Alt+C again keeps it.
    press_on_focus(Qt::Key_Space);
    ASSERT_EQ(from->selectedItems().size(), 1);
    press_access_key(capture, afrikaans ? Qt::Key_K : Qt::Key_C);
    EXPECT_EQ(from->selectedItems().size(), 1);
    EXPECT_EQ(QApplication::focusWidget(), from);
    // OK without a destination: nothing copied, the keyboard in the book.
    EXPECT_TRUE(to->selectedItems().isEmpty());
    press_access_key(capture, Qt::Key_O);
    EXPECT_FALSE(find_control(capture, QStringLiteral("kopieer_raam"))->isVisible());
    ASSERT_TRUE(grid()->isAncestorOf(QApplication::focusWidget()));
    capture->marks_exit_Click();
    capture->marks_exit_Click();
  }
}

}  // namespace
}  // namespace km::test

namespace km::test {
namespace {

// A write the disk refuses (full, or an input or output error) while the
// capture window takes in the learner list of an empty book, rebuilds a
// book at its opening, stores a typed mark or moves a learner to another
// group's book: the
// teacher is told in the program's words and her language, the book named
// by its Windows path, and every book keeps its bytes.
// The bytes of every live record of a table, in file order.
QList<QByteArray> live_records(const QString& native_path) {
  const platform::dbf_table t(native_path, platform::dbf_table::access::read_only);
  QList<QByteArray> out;
  for (std::uint32_t r = 0; r < t.record_count(); ++r)
    if (!t.is_deleted(r)) out << t.record_bytes(r);
  return out;
}

TEST_F(pboek_inlees_test, a_failed_write_is_told_in_the_teachers_words_and_the_books_are_kept) {
  struct fault_case {
    const char* name;
    int error;
    call_kind kind;  // the first call of this kind on the book's file fails
    const char* english;
    const char* afrikaans;
  };
  const fault_case faults[] = {
      {"disk_full", disk_full, call_kind::write, "THE DISK IS FULL: C:\\DATA\\%1 COULD NOT BE WRITTEN.",
       "DIE SKYF IS VOL: C:\\DATA\\%1 KON NIE GESKRYF WORD NIE."},
      {"input_output_error", io_error, call_kind::sync,
       "WRITE ERROR (Path/File access error): C:\\DATA\\%1 COULD NOT BE WRITTEN.",
       "SKRYFFOUT (Pad-/l\u00EAertoegangsfout): C:\\DATA\\%1 KON NIE GESKRYF WORD NIE."},
  };
  struct path_case {
    const char* name;
    QString book;                   // the book whose write fails
    std::function<void()> prepare;  // before the window is loaded
    std::function<void()> opened;   // with the window loaded, before the write that fails
    std::function<void()> script;   // the prompts that come before the failure is told
    std::function<void()> run;
    bool journal_left;    // the next opening takes back the step and says so
    bool flushes = true;  // flushes the book itself (a typed mark waits for the save)
  };
  const QString books_8a = QStringLiteral("marks1.dbf"), books_8b = QStringLiteral("marks3.dbf");
  const QString empty_book = QStringLiteral("marks2.dbf");
  const auto native_book = [&](const QString& file) {
    return drives.native_drive('C') + QStringLiteral("/DATA/") + file;
  };
  const auto learner_list = [&] {
    const QStringList cells = subject_grid_cells_of(2);
    const QString base = trim_blanks(cells.value(1)) + QStringLiteral("_") + class_part(cells);
    const auto r = run_python(QStringLiteral(R"(
import sys, openpyxl
wb = openpyxl.Workbook()
ws = wb.active
ws.append(['NR', 'NAME'])
ws.append([2001, 'Adams J'])
ws.append([2002, 'Botha P'])
wb.save(sys.argv[1])
)"),
                              {native_book(base + QStringLiteral(".xlsx"))});
    ASSERT_EQ(r.exit_code, 0) << r.err.toStdString();
  };
  const QString groups = QStringLiteral("8A, 8A, 8B, 9A, 9A, 10A, 11B, 12A");
  const path_case paths[] = {
      {"learner_list_import", empty_book,
       [&] {
         mark_book_table().write(native_book(empty_book));
         learner_list();
       },
       [] {}, [] {}, [&] { capture->open_mark_book(1); }, false},
      {"rebuild_at_opening", books_8a, [] {}, [] {}, [] {}, [&] { capture->open_mark_book(0); }, false},
      {"typed_mark", books_8a, [] {}, [&] { capture->open_mark_book(0); }, [] {},
       [&] { type_into(0, 2, QStringLiteral("7")); }, false, false},
      {"learner_move", books_8b, [&] { give_8b_a_book(); }, [] {},
       [&] {
         dialogs.expect_input(groups).type(QStringLiteral("8A"));
         dialogs.expect_input(groups).type(QStringLiteral("8B"));
         const QString entry = move_list(g_data_folder, 1).at(0).text;
         dialogs
             .expect_message(g_language ? QStringLiteral("WIL U DEFNITIEF ") + entry +
                                              QStringLiteral("\r\nVAN GROEP 8A NA GROEP 8B SKUIF ?")
                                        : QStringLiteral("DO YOU REALY WISH TO MOVE ") + entry +
                                              QStringLiteral("\r\nFROM GROUP 8A TO GROUP 8B ?"))
             .buttons(msg_buttons::yes_no)
             .icon(msg_icon::critical)
             .answer(msg_answer::yes);
       },
       [&] {
         capture->skuif_leerders_Click();
         capture->ppl_skuif_lys_Click(0);
       },
       true},
  };
  for (const path_case& p : paths) {
    for (const fault_case& f : faults) {
      if (f.kind == call_kind::sync && !p.flushes) continue;
      for (const bool afrikaans : {false, true}) {
        SCOPED_TRACE(std::string(p.name) + " " + f.name + (afrikaans ? " afrikaans" : " english"));
        p.prepare();
        g_language = afrikaans;
        ASSERT_TRUE(open_capture());
        p.opened();
        std::map<QString, QList<QByteArray>> before;
        for (const QString& b : {books_8a, empty_book, books_8b})
          if (QFile::exists(native_book(b))) before[b] = live_records(native_book(b));
        const QString moved = move_list(g_data_folder, 1).at(0).text;
        bool failed = false;
        {
          call_faults calls(drives.native_drive('C'));
          // The book itself, or a temporary it is written whole through.
          calls.add_hook([&](const system_call& call) {
            if (failed || call.kind != f.kind || !on_file_or_temporary(call, p.book.toStdString())) return 0;
            failed = true;
            return f.error;
          });
          p.script();
          dialogs.expect_message(QString::fromUtf8(afrikaans ? f.afrikaans : f.english).arg(p.book))
              .icon(msg_icon::critical);
          p.run();
        }
        dialogs.verify();
        EXPECT_TRUE(failed) << "no write of the book failed";
        // What the next opening of the books finds (it takes back a step
        // the failure stopped, and says so): each book as it was.
        if (p.journal_left)
          dialogs
              .expect_message(afrikaans
                                  ? QStringLiteral("DIE SKUIF VAN LEERDER ") + moved +
                                        QStringLiteral(" IS ONDERBREEK EN ONGEDAAN GEMAAK ... SKUIF WEER")
                                  : QStringLiteral("THE MOVE OF LEARNER ") + moved +
                                        QStringLiteral(" WAS INTERRUPTED AND UNDONE ... MOVE AGAIN"))
              .icon(msg_icon::exclamation);
        for (const auto& [b, records] : before) {
          platform::data_control control;
          open_book_table(control, g_data_folder, b, true);
          control.close_database();
          EXPECT_TRUE(live_records(native_book(b)) == records) << b.toStdString() << " changed";
        }
        dialogs.verify();
        if (platform::is_loaded(QStringLiteral("pboek_inlees"))) platform::unload_form(capture);
        QFile::remove(native_book(empty_book));
      }
    }
  }
  g_language = false;
}

}  // namespace
}  // namespace km::test

namespace km::test {
namespace {

// A command of the open book that changes the marks of many learners: the
// prompts it shows before it writes (answered so that it goes ahead), the
// command, and the mark it leaves the first learner in `column`.
struct book_command_case {
  const char* name;
  std::function<void(scripted_dialogs&, pboek_inlees*, int learners)> prompts;
  std::function<void(pboek_inlees*)> command;
  int column;
  const char* first_mark;
};

const book_command_case book_command_cases[] = {
    {"recalculate_totals", [](scripted_dialogs&, pboek_inlees*, int) {},
     [](pboek_inlees* w) { w->pboek_inlees_totale_Click(); }, 12, "30.0"},
    {"scale_column",
     [](scripted_dialogs& d, pboek_inlees* w, int) {
       w->DBGrid1_HeadClick(2);
       d.expect_input(QStringLiteral("Current average  50\r\rNew average ..."))
           .default_text(QStringLiteral("50"))
           .type(QStringLiteral("60"));
     },
     [](pboek_inlees* w) { w->kol_opsie_Click(1); }, 2, "6.0"},
    {"copy_mark_set",
     [](scripted_dialogs& d, pboek_inlees* w, int) {
       w->marks_copy_Click();
       find_control_as<QListWidget>(w, QStringLiteral("kopieer_reeks_0"))->item(0)->setSelected(true);
       find_control_as<QListWidget>(w, QStringLiteral("kopieer_reeks_1"))->item(1)->setSelected(true);
       d.expect_message(
            QStringLiteral("DO YOU WISH TO COPY MARK BOOK SETUP FOR \r\nTASK 1\r\n TO \r\nTASK 2 ?"))
           .buttons(msg_buttons::yes_no)
           .icon(msg_icon::exclamation)
           .answer(msg_answer::yes);
     },
     [](pboek_inlees* w) { w->copy_ok_Click(); }, 3, "5.0"},
    {"paste_column",
     [](scripted_dialogs& d, pboek_inlees* w, int learners) {
       w->capture_grid()->set_current(0, 3);
       d.clipboard = QStringLiteral("7\n").repeated(learners);
       d.expect_message(paste_warning_text())
           .buttons(msg_buttons::yes_no)
           .icon(msg_icon::critical)
           .answer(msg_answer::yes);
     },
     [](pboek_inlees* w) { w->paste_into_flex_Click(); }, 3, "7.0"},
    {"undo_marks",
     [](scripted_dialogs& d, pboek_inlees*, int) {
       d.expect_message(QStringLiteral("'UNDO' reset marks to previous values!"))
           .buttons(msg_buttons::ok_cancel)
           .icon(msg_icon::exclamation)
           .answer(msg_answer::ok);
     },
     [](pboek_inlees* w) { w->pboek_inlees_undo_Click(); }, 2, ""},
};

void PrintTo(const book_command_case& c, std::ostream* out) { *out << c.name; }

class book_command_test : public pboek_inlees_test,
                          public ::testing::WithParamInterface<book_command_case> {};

// Every command that changes the marks of many learners is one step: while
// another program holds the last learner's record locked, no learner is
// written and the teacher is told the book is in use; the command run
// again once the lock is given back changes each mark once.
TEST_P(book_command_test, a_locked_learner_refuses_the_whole_command_and_a_retry_changes_each_mark_once) {
  const book_command_case& c = GetParam();
  g_language = false;
  open_capture();
  capture->open_mark_book(0);
  ASSERT_TRUE(capture->book_open());
  const int last = learners() - 1;
  ASSERT_GT(last, 2);
  for (const int row : {0, last}) type_into(row, 2, QStringLiteral("5"));
  const QString first = cell(0, 0).trimmed();
  auto* data2 = capture->findChild<platform::data_control*>(QStringLiteral("Data2"));
  ASSERT_NE(data2, nullptr);
  const platform::recordset& rs = data2->recordset();
  const platform::dbf_header& h = rs.table().header();
  const qint64 start = h.header_length + qint64(rs.record_number_at(last)) * h.record_length;
  const QString path = rs.table().path();
  const QByteArray before = test::read_native_file(path);
  {
    test::lock_holder other_program(path, start, h.record_length);
    ASSERT_TRUE(other_program.locked());
    c.prompts(dialogs, capture, learners());
    dialogs
        .expect_message(QStringLiteral("DATASET %1\\marks1  ALREADY IN  USE ... TRY AGAIN LATER !")
                            .arg(upper_case_afrikaans(g_data_folder)))
        .icon(msg_icon::critical);
    c.command(capture);
    dialogs.verify();
  }
  EXPECT_EQ(test::read_native_file(path), before) << "a learner was written";
  ASSERT_TRUE(capture->book_open()) << "a refused command stays in the book";
  EXPECT_EQ(cell(0, 2), QStringLiteral("5.0"));
  c.prompts(dialogs, capture, learners());
  c.command(capture);
  dialogs.verify();
  EXPECT_EQ(stored_mark_of(first, c.column), QLatin1String(c.first_mark));
}

INSTANTIATE_TEST_SUITE_P(commands, book_command_test, ::testing::ValuesIn(book_command_cases),
                         [](const auto& info) { return std::string(info.param.name); });

// The window's commands are the program's: a command added to the program
// without a case here fails.
TEST(book_command_table, every_command_of_the_program_has_a_case) {
  std::set<std::string> cases;
  for (const book_command_case& c : book_command_cases) cases.insert(c.name);
  for (const book_command_name& command : book_commands())
    EXPECT_EQ(cases.count(command.name), 1u) << command.name;
  EXPECT_EQ(cases.size(), book_commands().size());
}

// UNDO knows each learner by the record the marks were read from, not by
// number alone: two learners with one number each get their own marks back.
TEST_F(pboek_inlees_test, undo_gives_each_record_its_own_marks_when_two_learners_share_a_number) {
  g_language = false;
  write_mark_book(platform::to_native_path(QStringLiteral("C:\\DATA\\marks1.dbf")),
                  {{"1001", "ANN", {"1.0", "3.0"}}, {"1001", "BEN", {"2.0", "4.0"}}});
  open_capture();
  capture->open_mark_book(0);
  ASSERT_TRUE(capture->book_open());
  ASSERT_EQ(cell(0, 1).trimmed(), QStringLiteral("ANN"));
  ASSERT_EQ(cell(1, 1).trimmed(), QStringLiteral("BEN"));
  dialogs.expect_message(QStringLiteral("'UNDO' reset marks to previous values!"))
      .buttons(msg_buttons::ok_cancel)
      .icon(msg_icon::exclamation)
      .answer(msg_answer::ok);
  capture->pboek_inlees_undo_Click();
  for (const auto& [row, marks] :
       std::vector<std::pair<int, QStringList>>{{0, {QStringLiteral("1.0"), QStringLiteral("3.0")}},
                                                {1, {QStringLiteral("2.0"), QStringLiteral("4.0")}}}) {
    EXPECT_EQ(cell(row, 2), marks[0]) << row;
    EXPECT_EQ(cell(row, 3), marks[1]) << row;
  }
}

}  // namespace
}  // namespace km::test
