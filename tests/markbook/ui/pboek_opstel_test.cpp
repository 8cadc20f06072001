/*
 * Drives the mark-book set-up window through the fixture: the list of combinations, the task rows
 * chosen from it, the edit boxes a row opens in, and the set-up file and marks1.dbf book that
 * SAVE, INSERT and DELETE write. Tests call the window's click handlers directly or send keys to
 * the focused widget. Any dialog an action raises must be queued with expect_message or
 * expect_input before that action. The rows_of_a_saved_example fixture starts each of its tests
 * from a saved example whose first learner has a mark naming each row, so a shifted row shows up
 * as a moved mark.
 */
#include "markbook/pboek_opstel.h"

#include <QApplication>
#include <QKeySequence>
#include <QLabel>
#include <QLineEdit>

#include "common/text_routines.h"
#include "markbook/example_setup.h"
#include "markbook/open_books.h"
#include "markbook/setup_renumber.h"
#include "pboek_opstel_fixture.h"
#include "platform/dbase/dbf_table.h"
#include "platform/dbase/recordset.h"
#include "platform/file_error.h"
#include "platform/file_system.h"
#include "platform/ui/virtual_keys.h"
#include "shell/menu_windows.h"
#include "shell/side_windows.h"
#include "support/dbf_builder.h"
#include "support/lock_holder.h"

namespace km::test {
namespace {

using platform::msg_answer;
using platform::msg_buttons;
using platform::msg_icon;

// Starts from empty rows and applies the same example the window fills, so a test can compare a
// saved file with it or renumber it with insert_setup_row or delete_setup_row.
setup_rows example_rows(bool afrikaans = false) {
  setup_rows rows;
  apply_example_setup(rows, afrikaans);
  return rows;
}

// Box i of the row editor, named from the pboek_data base as pboek_data_0, pboek_data_1 and so on:
// box 0 holds the row number, 1 the TASK/PROJECT name, 2 the total and 3 the result row, as the
// tests below use them.
QLineEdit* box(QWidget* window, int i) {
  return find_control_as<QLineEdit>(window, platform::control_name(QStringLiteral("pboek_data"), i));
}

// Each pass sets g_language before opening and unloads the window at its end, so the second pass
// builds its texts afresh in the other language.
TEST_F(pboek_opstel_test, opens_on_the_list_of_combinations_in_both_languages) {
  for (const bool afrikaans : {true, false}) {
    g_language = afrikaans;
    ASSERT_TRUE(open_window());
    EXPECT_EQ(window->caption(),
              afrikaans ? QStringLiteral("PUNTEBOEK OPSTEL") : QStringLiteral("MARK BOOK SETUP"));
    EXPECT_EQ(
        button(QStringLiteral("pboek_opstel_save"))->toolTip(),
        afrikaans ? QStringLiteral("STOOR PUNTEBOEK OPSTELLING") : QStringLiteral("SAVE MARK BOOK SETUP"));
    EXPECT_EQ(find_control_as<QLabel>(window, QStringLiteral("pboek_teks_3"))->text(),
              afrikaans ? QStringLiteral("VERWERK NA") : QStringLiteral("RESULT"));
    // One list row per sample combination, and the copy list kopieer_vaklys_1 holds one entry for
    // each of those rows.
    EXPECT_EQ(list().rows(), int(sample_combinations().size()));
    EXPECT_EQ(find_control_as<QListWidget>(window, QStringLiteral("kopieer_vaklys_1"))->count(),
              list().rows());
    // Until a combination is chosen the set-up grid is hidden and INSERT is disabled.
    EXPECT_FALSE(find_control(window, QStringLiteral("pboek_grid"))->isVisible());
    EXPECT_FALSE(button(QStringLiteral("pboek_data_ins"))->isEnabled());
    EXPECT_TRUE(placed_as_centred(window));
    platform::unload_form(window);
  }
}

// Row 0 of the grid holds the headings and rows 1 on carry their number with a leading blank, so
// row 1 reads " 1".
TEST_F(pboek_opstel_test, example_and_save_write_the_setup_and_the_book) {
  open_window();
  choose(1);
  EXPECT_TRUE(window->setup_shown());
  EXPECT_EQ(setup().text_matrix(1, 0), QStringLiteral(" 1"));
  EXPECT_EQ(setup().text_matrix(0, 1).trimmed(), QStringLiteral("TASK/PROJECT"));
  // The grid is empty after choosing, as the question-mark test shows, so the example rows the
  // saved file must hold come from this click on help.
  EXPECT_TRUE(click(window, QStringLiteral("pboek_opstel_help")));
  EXPECT_TRUE(click(window, QStringLiteral("pboek_opstel_save")));
  EXPECT_EQ(window->setup_path(), setup_path_of(1));
  const setup_file_read read = read_setup_file(window->setup_path());
  EXPECT_TRUE(read.complete);
  EXPECT_EQ(read.rows, example_rows());
  const platform::dbf_table book(platform::to_native_path(QStringLiteral("C:\\DATA\\marks1.dbf")),
                                 platform::dbf_table::access::read_only);
  // The book gets one record per learner of the first combination and the fixed field count of a
  // marks table.
  EXPECT_EQ(int(book.record_count()), int(sample_learners_of(sample_combinations()[0]).size()));
  EXPECT_EQ(book.field_count(), marks_dbf_field_count);
  // Back at the list, with UPDATE on again.
  EXPECT_FALSE(window->setup_shown());
  EXPECT_TRUE(find_control(window, QStringLiteral("vak_grid"))->isVisible());
  EXPECT_TRUE(button(QStringLiteral("pboek_opstel_stoor"))->isEnabled());
}

// Combination 2 is saved with the example and then chosen again, so the shading comes from the
// set-up as read back from its file.
TEST_F(pboek_opstel_test, marks_the_rows_others_are_carried_into) {
  open_window();
  choose(2);
  window->fill_example_setup();
  window->pboek_opstel_save_Click();
  choose(2);
  for (int r = 1; r <= 40; ++r) {
    // In the example these seven rows are the ones other rows carry into; they take the shaded
    // background, and every other row of the 40 stays white.
    const bool carried = r == 5 || r == 10 || r == 11 || r == 16 || r == 19 || r == 20 || r == 21;
    EXPECT_EQ(setup().style_at(r, 1).back_color,
              carried ? platform::flex_grid::rgb(255, 255, 192) : platform::flex_grid::rgb(255, 255, 255))
        << r;
  }
}

// Shift with ? fills the example, so row 1 becomes TASK 1, while Shift with Ctrl and ? does
// nothing; inside an edit box the ? is only typed, upper-cased with the rest, and grid row 22
// stays empty.
TEST_F(pboek_opstel_test, question_mark_fills_the_example_only_outside_the_boxes) {
  open_window();
  choose(1);
  auto* grid_view = find_control(window, QStringLiteral("pboek_grid"));
  grid_view->setFocus();
  press_key(grid_view, Qt::Key_Question, Qt::ShiftModifier | Qt::ControlModifier);
  EXPECT_EQ(setup().text_matrix(1, 1), QString());
  press_key(grid_view, Qt::Key_Question, Qt::ShiftModifier);
  EXPECT_EQ(setup().text_matrix(1, 1), QStringLiteral("TASK 1"));

  edit_row(22);
  EXPECT_TRUE(type_text(window, QStringLiteral("pboek_data_1"), QStringLiteral("what?")));
  EXPECT_EQ(box(window, 1)->text(), QStringLiteral("WHAT?"));
  EXPECT_EQ(setup().text_matrix(22, 1), QString());
}

// Row 3 opens with box 0 showing its number; quotes typed into the name box are refused with one
// beep each, so two quotes give two beeps and the name ends as SAY HI.
TEST_F(pboek_opstel_test, boxes_upper_case_refuse_quotes_and_check_numbers) {
  open_window();
  choose(1);
  edit_row(3);
  EXPECT_EQ(box(window, 0)->text(), QStringLiteral("3"));
  EXPECT_TRUE(type_text(window, QStringLiteral("pboek_data_0"), QStringLiteral("ab")));
  EXPECT_EQ(box(window, 0)->text(), QStringLiteral("ab"));  // the number box keeps lower case
  EXPECT_TRUE(type_text(window, QStringLiteral("pboek_data_1"), QStringLiteral("say \"hi\"")));
  EXPECT_EQ(box(window, 1)->text(), QStringLiteral("SAY HI"));
  EXPECT_EQ(dialogs.beeps(), 2);
  box(window, 2)->setText(QStringLiteral("x1"));
  // LostFocus of the total box returns false for a value that is not a number and true for a
  // decimal such as 12.5.
  EXPECT_FALSE(window->pboek_data_LostFocus(2));
  box(window, 2)->setText(QStringLiteral("12.5"));
  EXPECT_TRUE(window->pboek_data_LostFocus(2));
}

// Results 41 (past row 40), 3 (the row itself) and -1 are each refused with one beep, with the
// boxes left open and row 3 empty in the grid.
TEST_F(pboek_opstel_test, ok_refuses_an_empty_total_and_results_that_name_no_other_row) {
  open_window();
  choose(1);
  edit_row(3);
  box(window, 1)->setText(QStringLiteral("TASK"));
  for (const QString& result : {QStringLiteral("41"), QStringLiteral("3"), QStringLiteral("-1")}) {
    box(window, 2)->setText(QStringLiteral("10"));
    box(window, 3)->setText(result);
    const int beeps = dialogs.beeps();
    window->pboek_data_ok_Click();
    EXPECT_EQ(dialogs.beeps(), beeps + 1) << result.toStdString();
    EXPECT_TRUE(find_control(window, QStringLiteral("pboek_item"))->isVisible());
    EXPECT_EQ(setup().text_matrix(3, 1), QString());
  }
  // An empty total is refused even with a result of 0; once the total is 10 the row is stored with
  // 0 in its result column.
  box(window, 2)->clear();
  box(window, 3)->setText(QStringLiteral("0"));
  window->pboek_data_ok_Click();
  EXPECT_EQ(setup().text_matrix(3, 1), QString());
  box(window, 2)->setText(QStringLiteral("10"));
  window->pboek_data_ok_Click();
  EXPECT_EQ(setup().text_matrix(3, 1), QStringLiteral("TASK"));
  EXPECT_EQ(setup().text_matrix(3, 3), QStringLiteral("0"));
  EXPECT_FALSE(find_control(window, QStringLiteral("pboek_item"))->isVisible());
}

// A line without a TASK/PROJECT is not in use (the book takes no mark for
// it), so OK refuses a TOTAL without a name as it refuses a name without a
// TOTAL: the teacher is told why, the boxes stay, and the keyboard goes to
// the name box. Escape then leaves the row as it was, the keyboard back in
// the rows.
TEST_F(pboek_opstel_test, ok_refuses_a_total_without_a_name_and_puts_the_keyboard_in_the_name) {
  for (const bool afrikaans : {false, true}) {
    SCOPED_TRACE(afrikaans);
    g_language = afrikaans;
    open_window();
    ASSERT_TRUE(activate(window));
    // Return on the list chooses the first combination; Ctrl+Home then Down reaches row 2, and
    // Return opens it with the keyboard in the name box.
    press_on_focus(Qt::Key_Return);  // the first combination
    press_on_focus(Qt::Key_Home, Qt::ControlModifier);
    press_on_focus(Qt::Key_Down);
    press_on_focus(Qt::Key_Return);
    ASSERT_EQ(QApplication::focusWidget(), box(window, 1));
    press_on_focus(Qt::Key_Tab);
    type_on_focus(QStringLiteral("10"));
    // From the total box four Tabs pass boxes 3 to 6 and land on OK.
    for (int i = 3; i <= 6; ++i) press_on_focus(Qt::Key_Tab);
    ASSERT_EQ(QApplication::focusWidget(), button(QStringLiteral("pboek_data_ok")));
    dialogs
        .expect_message(afrikaans
                            ? QStringLiteral("'N TOTAAL SONDER TAAK/PROJEK WORD NIE AANVAAR NIE ... TIK "
                                             "EERS DIE NAAM VAN DIE TAAK/PROJEK")
                            : QStringLiteral("A TOTAL WITHOUT A TASK/PROJECT IS NOT ACCEPTED ... TYPE THE "
                                             "NAME OF THE TASK/PROJECT FIRST"))
        .buttons(platform::msg_buttons::ok)
        .icon(platform::msg_icon::exclamation);
    press_on_focus(Qt::Key_Space);
    // Fails the test unless the queued message was shown when Space pressed OK.
    dialogs.verify();
    EXPECT_TRUE(find_control(window, QStringLiteral("pboek_item"))->isVisible());
    EXPECT_EQ(QApplication::focusWidget(), box(window, 1));
    EXPECT_EQ(setup().text_matrix(2, 2), QString());
    // Escape: the row stays as it was, the keyboard back in the rows.
    press_on_focus(Qt::Key_Escape);
    EXPECT_FALSE(find_control(window, QStringLiteral("pboek_item"))->isVisible());
    EXPECT_EQ(QApplication::focusWidget(), find_control(window, QStringLiteral("pboek_grid")));
    EXPECT_EQ(setup().text_matrix(2, 2), QString());
    EXPECT_EQ(setup().row(), 2);
    // The second try types the total first and goes back with Backtab to the name, where b is
    // upper-cased to B; five Tabs from box 1 then reach OK.
    press_on_focus(Qt::Key_Return);
    ASSERT_EQ(QApplication::focusWidget(), box(window, 1));
    press_on_focus(Qt::Key_Tab);
    type_on_focus(QStringLiteral("10"));
    press_on_focus(Qt::Key_Backtab, Qt::ShiftModifier);
    type_on_focus(QStringLiteral("b"));
    for (int i = 2; i <= 6; ++i) press_on_focus(Qt::Key_Tab);
    press_on_focus(Qt::Key_Space);
    EXPECT_FALSE(find_control(window, QStringLiteral("pboek_item"))->isVisible());
    EXPECT_EQ(setup().text_matrix(2, 1), QStringLiteral("B"));
    EXPECT_EQ(setup().text_matrix(2, 2), QStringLiteral("10"));
    platform::unload_form(window);
  }
}

// The combination lists of the set-up, capture, print and export windows
// show their current row plainly from the start, in both languages, and
// the first Down chooses the first combination (the row in sight), not the
// second.
TEST_F(pboek_opstel_test, every_combination_list_shows_its_current_row_and_the_first_down_chooses_it) {
  // Each of the four windows is shown in both languages, and every window is unloaded after each
  // pass so the next one starts fresh.
  for (const char* name : {"pboek_opstel", "pboek_inlees", "pboek_druk", "pboek_uitvoer"})
    for (const bool afrikaans : {false, true}) {
      SCOPED_TRACE(name);
      SCOPED_TRACE(afrikaans);
      g_language = afrikaans;
      auto* shown = show_window<platform::form>(QLatin1String(name));
      ASSERT_TRUE(shown);
      ASSERT_TRUE(activate(shown));
      auto* list = find_control_as<platform::flex_grid_view>(shown, QStringLiteral("vak_grid"));
      ASSERT_TRUE(list && list->isVisible());
      // The current row is drawn from the start; the first Down keeps row 0 and selects it, and
      // only the second moves to row 1.
      EXPECT_TRUE(focus_is_drawn(list));
      list->setFocus();
      press_on_focus(Qt::Key_Down);
      EXPECT_EQ(list->grid().row(), 0);
      EXPECT_TRUE(list->selectionModel()->isRowSelected(0));
      press_on_focus(Qt::Key_Down);
      EXPECT_EQ(list->grid().row(), 1);
      platform::unload_all_but(QString());
    }
}

// Row 0 is the heading row: its double click opens no boxes, and a later OK leaves the heading
// text as it was.
TEST_F(pboek_opstel_test, a_double_click_on_the_headings_does_nothing) {
  open_window();
  choose(1);
  edit_row(0);
  EXPECT_FALSE(find_control(window, QStringLiteral("pboek_item"))->isVisible());
  window->pboek_data_ok_Click();
  EXPECT_EQ(setup().text_matrix(0, 1).trimmed(), QStringLiteral("TASK/PROJECT"));
}

// By keyboard alone, in both languages: Enter on a combination leaves the
// keyboard in the task rows (never on a button), Enter, Space or F2 on a
// row opens it in the boxes as the double click does, and OK brings the
// keyboard back to the rows.
TEST_F(pboek_opstel_test, the_keyboard_chooses_edits_and_returns_to_the_task_rows) {
  // The three cases pair a language with Return, Space or F2, the three keys that open a row as a
  // double click does.
  const struct {
    bool afrikaans;
    Qt::Key key;
  } cases[] = {{false, Qt::Key_Return}, {true, Qt::Key_Space}, {false, Qt::Key_F2}};
  for (const auto& c : cases) {
    SCOPED_TRACE(testing::Message() << (c.afrikaans ? "afrikaans " : "english ")
                                    << QKeySequence(c.key).toString().toStdString());
    g_language = c.afrikaans;
    open_window();
    ASSERT_TRUE(activate(window));
    auto* rows = find_control_as<platform::flex_grid_view>(window, QStringLiteral("pboek_grid"));
    ASSERT_EQ(QApplication::focusWidget(), find_control(window, QStringLiteral("vak_grid")));
    press_on_focus(Qt::Key_Return);
    ASSERT_TRUE(rows->isVisible());
    ASSERT_EQ(QApplication::focusWidget(), rows);
    press_on_focus(Qt::Key_Home, Qt::ControlModifier);
    press_on_focus(Qt::Key_Down);
    // Ctrl+Home then Down lands on row 2, which is why box 0 must show 2.
    EXPECT_EQ(setup().row(), 2);
    press_on_focus(c.key);
    ASSERT_TRUE(find_control(window, QStringLiteral("pboek_item"))->isVisible());
    EXPECT_EQ(box(window, 0)->text(), QStringLiteral("2"));
    ASSERT_EQ(QApplication::focusWidget(), box(window, 1));
    EXPECT_EQ(box(window, 1)->text(), QString());  // an unnamed row
    type_on_focus(QStringLiteral("test"));
    press_on_focus(Qt::Key_Tab);
    ASSERT_EQ(QApplication::focusWidget(), box(window, 2));
    type_on_focus(QStringLiteral("20"));
    for (int i = 3; i <= 6; ++i) press_on_focus(Qt::Key_Tab);
    ASSERT_EQ(QApplication::focusWidget(), button(QStringLiteral("pboek_data_ok")));
    press_on_focus(Qt::Key_Space);
    EXPECT_FALSE(find_control(window, QStringLiteral("pboek_item"))->isVisible());
    EXPECT_EQ(setup().text_matrix(2, 1), QStringLiteral("TEST"));
    EXPECT_EQ(setup().text_matrix(2, 2), QStringLiteral("20"));
    EXPECT_EQ(QApplication::focusWidget(), rows);
    platform::unload_form(window);
  }
}

// With no combination chosen, UPDATE and SAVE must write neither marks0.dbf nor setup_.txt, and
// the list stays in view.
TEST_F(pboek_opstel_test, save_and_update_do_nothing_without_a_setup) {
  open_window();
  window->pboek_opstel_stoor_Click();
  window->pboek_opstel_save_Click();
  EXPECT_FALSE(platform::file_exists(QStringLiteral("C:\\DATA\\marks0.dbf")));
  EXPECT_FALSE(platform::file_exists(QStringLiteral("C:\\DATA\\setup_.txt")));
  EXPECT_TRUE(find_control(window, QStringLiteral("vak_grid"))->isVisible());
}

// Registering book 1 as open for capture makes UPDATE and INSERT each show the same refusal, hence
// the message queued twice.
TEST_F(pboek_opstel_test, a_book_open_for_capture_is_not_changed) {
  open_window();
  choose(1);
  window->fill_example_setup();
  register_open_book(g_data_folder, 1);
  for (int i = 0; i < 2; ++i)
    dialogs.expect_message(QStringLiteral("MARK BOOK IS OPEN IN 'MARK BOOK INPUT' ... CLOSE IT FIRST"))
        .icon(msg_icon::critical);
  window->pboek_opstel_stoor_Click();
  window->pboek_data_ins_Click();
  EXPECT_FALSE(platform::file_exists(window->setup_path()));
  EXPECT_FALSE(platform::file_exists(QStringLiteral("C:\\DATA\\marks1.dbf")));
  EXPECT_EQ(setup().text_matrix(1, 1), QStringLiteral("TASK 1"));  // the teacher's edits stay
}

// The mark of set-up row r of the book's first record.
QString first_mark(int r) {
  const platform::dbf_table book(platform::to_native_path(QStringLiteral("C:\\DATA\\marks1.dbf")),
                                 platform::dbf_table::access::read_only);
  return clean_field_value(book.value(0, r + 1));
}

// Writes r.0 as the mark of each row r from 1 to 21, so a mark names the row it came from: after
// an insert before 5, first_mark(6) reading 5.0 shows row 5's mark moved down.
void put_first_marks() {
  platform::recordset rs(
      std::make_unique<platform::dbf_table>(platform::to_native_path(QStringLiteral("C:\\DATA\\marks1.dbf")),
                                            platform::dbf_table::access::read_write));
  rs.move_first();
  rs.edit();
  for (int r = 1; r <= 21; ++r)
    rs.set_value(r + 1, platform::Value(QString::number(r) + QStringLiteral(".0")));
  rs.update();
}

// Opens the window on combination 1, saves the example as its set-up, then writes the first
// learner's marks, before each test.
class rows_of_a_saved_example : public pboek_opstel_test {
 protected:
  void SetUp() override {
    pboek_opstel_test::SetUp();
    open_with_saved_example();
    put_first_marks();
  }
};

// Deleting row 5 (CLASS WORK) moves each later row up one: row 5 now shows MINI ASSIGNMENT and
// holds mark 6.0, row 20 holds 21.0 and row 21 is empty, and a copy of the book is kept in save.
TEST_F(rows_of_a_saved_example, delete_moves_rows_marks_and_result_rows) {
  edit_row(5);
  dialogs.expect_message(QStringLiteral("DO YOU WISH TO DELETE \"CLASS WORK\" ?"))
      .buttons(msg_buttons::yes_no)
      .icon(msg_icon::information)
      .answer(msg_answer::yes);
  window->pboek_data_del_Click();
  setup_rows expected = example_rows();
  delete_setup_row(expected, 5);
  EXPECT_EQ(read_setup_file(window->setup_path()).rows, expected);
  EXPECT_EQ(setup().text_matrix(5, 1), QStringLiteral("MINI ASSIGNMENT"));
  EXPECT_EQ(first_mark(5), QStringLiteral("6.0"));
  EXPECT_EQ(first_mark(20), QStringLiteral("21.0"));
  EXPECT_EQ(first_mark(21), QString());
  EXPECT_TRUE(platform::file_exists(QStringLiteral("C:\\DATA\\save\\marks1.dbf")));
}

// Answering no leaves the set-up file byte for byte, keeps mark 5.0 in row 5 and leaves the boxes
// open.
TEST_F(rows_of_a_saved_example, delete_answered_no_changes_nothing) {
  edit_row(5);
  const QByteArray before = file_bytes(window->setup_path());
  dialogs.expect_message(QStringLiteral("DO YOU WISH TO DELETE \"CLASS WORK\" ?"))
      .buttons(msg_buttons::yes_no)
      .icon(msg_icon::information)
      .answer(msg_answer::no);
  window->pboek_data_del_Click();
  EXPECT_EQ(file_bytes(window->setup_path()), before);
  EXPECT_EQ(first_mark(5), QStringLiteral("5.0"));
  EXPECT_TRUE(find_control(window, QStringLiteral("pboek_item"))->isVisible());
}

TEST_F(rows_of_a_saved_example, insert_opens_an_empty_row_and_shifts_the_marks) {
  dialogs.expect_input(QStringLiteral("INSERT BEFORE LINE ..."))
      .title(QStringLiteral("INSERT"))
      .type(QStringLiteral("5"));
  window->pboek_data_ins_Click();
  setup_rows expected = example_rows();
  insert_setup_row(expected, 5);
  EXPECT_EQ(read_setup_file(window->setup_path()).rows, expected);
  EXPECT_EQ(setup().text_matrix(6, 1), QStringLiteral("CLASS WORK"));
  EXPECT_EQ(setup().text_matrix(6, 3), QStringLiteral("12"));
  EXPECT_EQ(first_mark(4), QStringLiteral("4.0"));
  EXPECT_EQ(first_mark(5), QString());
  EXPECT_EQ(first_mark(6), QStringLiteral("5.0"));
}

// Answers 41, -2 and 2.5 each beep once, for 3 beeps in all; an empty answer, 0 and abc add no
// beep, and neither the file nor the marks change.
TEST_F(rows_of_a_saved_example, insert_answers_outside_the_rows_change_nothing) {
  const QByteArray before = file_bytes(window->setup_path());
  for (const char* answer : {"41", "-2", "2.5"}) {
    dialogs.expect_input(QStringLiteral("INSERT BEFORE LINE ...")).type(QString::fromLatin1(answer));
    window->pboek_data_ins_Click();
  }
  EXPECT_EQ(dialogs.beeps(), 3);
  for (const char* answer : {"", "0", "abc"}) {
    dialogs.expect_input(QStringLiteral("INSERT BEFORE LINE ...")).type(QString::fromLatin1(answer));
    window->pboek_data_ins_Click();
  }
  EXPECT_EQ(dialogs.beeps(), 3);
  EXPECT_EQ(file_bytes(window->setup_path()), before);
  EXPECT_EQ(first_mark(5), QStringLiteral("5.0"));
}

TEST_F(rows_of_a_saved_example, insert_while_line_40_is_named_is_refused) {
  setup().set_text_matrix(40, 1, QStringLiteral("LAST TASK"));
  dialogs.expect_input(QStringLiteral("INSERT BEFORE LINE ...")).type(QStringLiteral("1"));
  dialogs.expect_message(QStringLiteral("LINE 40 IS IN USE ... DELETE A TASK/PROJECT FIRST"))
      .icon(msg_icon::critical);
  window->pboek_data_ins_Click();
  EXPECT_EQ(setup().text_matrix(1, 1), QStringLiteral("TASK 1"));
  EXPECT_EQ(first_mark(1), QStringLiteral("1.0"));
}

// A full disk while the book is shifted is told as a full disk, never as a
// damaged book (the teacher would restore an older backup over it), and
// changes nothing.
TEST_F(rows_of_a_saved_example, a_row_change_on_a_full_disk_is_told_and_changes_nothing) {
  // Writes to marks1.dbf in C:\DATA fail as a full disk, so the insert before 3 and the delete of
  // row 5 each show the disk-full message; afterwards the grid, both files and the folder, with no
  // .jnl file left, are as before.
  const QByteArray setup_before = file_bytes(window->setup_path());
  const QByteArray book_before = file_bytes(QStringLiteral("C:\\DATA\\marks1.dbf"));
  const QString full = QStringLiteral("THE DISK IS FULL: C:\\DATA\\marks1.dbf COULD NOT BE WRITTEN.");
  auto filled = std::make_unique<disk_full_for>(QStringLiteral("marks1.dbf"));
  dialogs.expect_input(QStringLiteral("INSERT BEFORE LINE ...")).type(QStringLiteral("3"));
  dialogs.expect_message(full).icon(msg_icon::critical);
  window->pboek_data_ins_Click();
  edit_row(5);
  dialogs.expect_message(QStringLiteral("DO YOU WISH TO DELETE \"CLASS WORK\" ?"))
      .buttons(msg_buttons::yes_no)
      .icon(msg_icon::information)
      .answer(msg_answer::yes);
  dialogs.expect_message(full).icon(msg_icon::critical);
  window->pboek_data_del_Click();
  filled.reset();
  EXPECT_EQ(setup().text_matrix(3, 1), QStringLiteral("TASK 3"));
  EXPECT_EQ(file_bytes(window->setup_path()), setup_before);
  EXPECT_EQ(file_bytes(QStringLiteral("C:\\DATA\\marks1.dbf")), book_before);
  EXPECT_EQ(platform::list_files(QStringLiteral("C:\\DATA"), QStringLiteral("*.jnl")), QStringList());
}

// The book shifted but the set-up not saved (the disk full for it): the
// next opening of the book saves the set-up the book was shifted for, so
// no task shows another task's marks.
TEST_F(rows_of_a_saved_example, a_row_change_whose_setup_was_not_saved_is_finished_at_the_next_opening) {
  // Only files beginning with setup_ fail, so the insert shifts the book but the set-up write
  // reports its path as a full disk.
  const QString setup_path = window->setup_path();
  auto filled = std::make_unique<disk_full_for>(QStringLiteral("setup_"));
  dialogs.expect_input(QStringLiteral("INSERT BEFORE LINE ...")).type(QStringLiteral("5"));
  dialogs.expect_message(setup_path + QStringLiteral(" (Disk full)")).icon(msg_icon::critical);
  window->pboek_data_ins_Click();
  filled.reset();
  // rows[5] of the file is grid row 6, where the insert moved CLASS WORK; no .jnl file may be left
  // behind.
  EXPECT_EQ(first_mark(6), QStringLiteral("5.0"));
  EXPECT_EQ(read_setup_file(setup_path).rows[5].task_project, QStringLiteral("CLASS WORK"))
      << "the set-up the book was shifted for";
  EXPECT_EQ(platform::list_files(QStringLiteral("C:\\DATA"), QStringLiteral("*.jnl")), QStringList());
}

}  // namespace
}  // namespace km::test

namespace km::test {
namespace {

// The menu's first button opens the set-up window; the calculator button loads MathCalc, and EXIT
// unloads the set-up window and shows the menu again.
TEST_F(pboek_opstel_test, the_mark_book_menu_opens_it_and_exit_goes_back) {
  register_menu_windows();
  register_side_windows();
  auto* menu = platform::show_form(QStringLiteral("punte_menu2"));
  ASSERT_NE(menu, nullptr);
  EXPECT_TRUE(click(menu, QStringLiteral("punte_menu_1")));
  window = static_cast<pboek_opstel*>(platform::find_form(QStringLiteral("pboek_opstel")));
  ASSERT_NE(window, nullptr);
  EXPECT_TRUE(window->isVisible());
  EXPECT_TRUE(click(window, QStringLiteral("pboek_opstel_calculator")));
  EXPECT_TRUE(platform::is_loaded(QStringLiteral("MathCalc")));
  EXPECT_TRUE(click(window, QStringLiteral("pboek_opstel_exit")));
  EXPECT_FALSE(platform::is_loaded(QStringLiteral("pboek_opstel")));
  EXPECT_TRUE(platform::find_form(QStringLiteral("punte_menu2"))->isVisible());
  EXPECT_EQ(g_exp_mrk_control_file_number, 0);  // the export-control file is closed
}

// With this school name set, the ops_ops1 label shows the window's English name.
TEST_F(pboek_opstel_test, the_makers_school_sees_the_window_name) {
  g_school_name = QStringLiteral("RIRUD-EDAVE");
  open_window();
  EXPECT_EQ(find_control_as<QLabel>(window, QStringLiteral("ops_ops1"))->text(),
            QStringLiteral("MARK BOOK SETUP"));
}

TEST_F(rows_of_a_saved_example, insert_on_a_book_another_program_holds_changes_nothing) {
  const QByteArray setup_before = file_bytes(window->setup_path());
  const QByteArray book_before = file_bytes(QStringLiteral("C:\\DATA\\marks1.dbf"));
  lock_holder holder(platform::to_native_path(QStringLiteral("C:\\DATA\\marks1.dbf")));
  ASSERT_TRUE(holder.locked());
  dialogs.expect_input(QStringLiteral("INSERT BEFORE LINE ...")).type(QStringLiteral("3"));
  dialogs.expect_message(QStringLiteral("DATASET C:\\DATA\\marks1  ALREADY IN  USE ... TRY AGAIN LATER !"))
      .icon(msg_icon::critical);
  window->pboek_data_ins_Click();
  EXPECT_EQ(setup().text_matrix(3, 1), QStringLiteral("TASK 3"));
  EXPECT_EQ(file_bytes(window->setup_path()), setup_before);
  EXPECT_EQ(file_bytes(QStringLiteral("C:\\DATA\\marks1.dbf")), book_before);
}

}  // namespace
}  // namespace km::test
