// The outcomes-based capture window: the folder it takes from
// user_info.txt, the input options and the grid they lay out, the pick
// lists of the subject's codes, typed marks, the save into the
// cycle-marks table, undo, scaling, paste and the printed list.
#include <QApplication>
#include <QCheckBox>
#include <QGuiApplication>
#include <QListWidget>
#include <QPushButton>
#include <QScreen>
#include <QTableView>
#include <QTemporaryDir>
#include <algorithm>

#include "common/capture_messages.h"
#include "common/open_combinations.h"
#include "marks_window_fixture.h"
#include "platform/file_system.h"
#include "platform/ui/printer/pdf_device.h"
#include "printing/poppler_tools.h"
#include "printing/print_messages.h"
#include "shell/idle_watch.h"
#include "shell/user_info.h"

namespace km::test {
namespace {

using platform::msg_answer;
using platform::msg_buttons;
using platform::msg_icon;

class obe_inlees_test : public marks_window_test {
 protected:
  obe_inlees* open() { return window = open_window<obe_inlees>(QStringLiteral("obe_inlees")); }

  // Five learners of combination 1 (subject total as given) in name order,
  // with the marks of the conversion example, and the cycle-marks table
  // lacking learner 1005.
  void put_five_learners(float total) {
    put_combination(total);
    put_obe_rows({{"1001", "ADAMS ANN", "80.0", "", ""},
                  {"1002", "BOTHA BEN", "1.0", "", ""},
                  {"1003", "COETZEE CAS", "A", "", ""},
                  {"1004", "DU TOIT DIRK", "a", "", ""},
                  {"1005", "ERASMUS EVA", "", "", ""}});
    put_cycle_table({{"1001", "ADAMS ANN", "", ""},
                     {"1002", "BOTHA BEN", "", ""},
                     {"1003", "COETZEE CAS", "", ""},
                     {"1004", "DU TOIT DIRK", "", ""}});
  }
  // Chooses combination `row` + 1 with this input total and these options
  // (1 summative, 2 effort keys, 3 formative, 4 multi-assessment).
  void choose(const QString& answer, const QString& subject_total, std::initializer_list<int> options,
              int row = 0) {
    dialogs.expect_input(input_total_prompt(subject_total, QStringLiteral("\r")))
        .default_text(subject_total)
        .type(answer);
    window->choose_subject(row);
    dialogs.verify();
    tick(options);
    const QString input_total = answer.isEmpty() ? subject_total : answer;
    // Marks against a subject total of 0 are taken as typed: nothing converts.
    if (input_total != subject_total && subject_total != QStringLiteral("0"))
      dialogs.expect_message(converting_message(subject_total, input_total))
          .buttons(msg_buttons::abort_retry_ignore);
    window->io_ok_Click();
    dialogs.verify();
  }
  void tick(std::initializer_list<int> options) {
    for (int i = 1; i <= 4; ++i)
      find_control_as<QCheckBox>(window, QStringLiteral("inlees_opsie_%1").arg(i))
          ->setChecked(std::find(options.begin(), options.end(), i) != options.end());
  }
  // The stored bytes of a record's mark in the OBE table (fields 8, 40, 5,
  // then five of 2 after the deletion byte).
  static QByteArray obe_mark_bytes(const QByteArray& table, int record) {
    return table.mid(32 + 8 * 32 + 1 + record * 64 + 49, 5);
  }
  QListWidget* list(const char* name) const {
    return find_control_as<QListWidget>(window, QLatin1String(name));
  }
  // EXIT with a combination open: the save and No to the mark list.
  void exit_saving(const QString& from = {}, const QString& to = {}) {
    if (from != to)
      dialogs.expect_message(converting_message(from, to)).buttons(msg_buttons::abort_retry_ignore);
    dialogs.expect_message(QStringLiteral("DO YOU WANT TO PRINT A MARK LIST ?"))
        .buttons(msg_buttons::yes_no)
        .answer(msg_answer::no);
    window->marks_exit_Click();
    dialogs.verify();
  }

  obe_inlees* window = nullptr;
};

TEST_F(obe_inlees_test, the_folder_of_user_info_is_taken_only_when_it_holds_a_subject_list) {
  put_five_learners(100);
  put_combination(60, 70, QStringLiteral("C/OTHER"));
  drives.make_native_folder(QStringLiteral("C/EMPTY"));
  const QString info = platform::join_win_path(g_data_folder, user_info_file_name);
  ASSERT_TRUE(write_user_info({QStringLiteral("C:\\EMPTY"), 0, 1}, info));
  open();
  EXPECT_EQ(g_data_folder, QStringLiteral("C:\\DATA"));
  EXPECT_EQ(label("dir_disp"), QStringLiteral("C:\\DATA"));
  EXPECT_FALSE(find_control_as<QCheckBox>(window, QStringLiteral("ps_info"))->isChecked());
  EXPECT_TRUE(find_control_as<QCheckBox>(window, QStringLiteral("fe_info"))->isChecked());
  platform::unload_form(window);

  ASSERT_TRUE(write_user_info({QStringLiteral("C:\\OTHER"), 1, 1}, info));
  open();
  EXPECT_EQ(label("dir_disp"), QStringLiteral("C:\\OTHER"));
  EXPECT_EQ(find_control_as<platform::flex_grid_view>(window, QStringLiteral("vak_grid"))->grid().rows(), 2);
  EXPECT_EQ(
      find_control_as<platform::flex_grid_view>(window, QStringLiteral("vak_grid"))->grid().text_matrix(1, 2),
      QStringLiteral("70"));
}

TEST_F(obe_inlees_test, the_list_settings_are_kept_only_where_user_info_already_is) {
  put_five_learners(100);
  put_code_lists();
  open();
  choose(QString(), QStringLiteral("100"), {1});
  auto* ps = find_control_as<QCheckBox>(window, QStringLiteral("ps_info"));
  ASSERT_TRUE(ps->isEnabled());
  QTest::mouseClick(ps, Qt::LeftButton);
  EXPECT_FALSE(platform::file_exists(platform::join_win_path(g_data_folder, user_info_file_name)));

  drives.write_native(QStringLiteral("C/DATA/user_info.txt"), "C:\\DATA\r\n1\r\n1\r\n");
  QTest::mouseClick(ps, Qt::LeftButton);  // ticked again
  QTest::mouseClick(ps, Qt::LeftButton);  // cleared
  const std::optional<user_info_read> read = read_user_info(QStringLiteral("C:\\DATA\\user_info.txt"));
  ASSERT_TRUE(read);
  EXPECT_EQ(read->effort_key_list, 0);
  EXPECT_EQ(read->formative_list, 1);
  QFile written(drives.native_drive('C') + QStringLiteral("/DATA/user_info.txt"));
  ASSERT_TRUE(written.open(QIODevice::ReadOnly));
  EXPECT_EQ(written.readAll(), QByteArray("C:\\DATA\r\n 0 \r\n 1 \r\n"));
}

TEST_F(obe_inlees_test, confirming_the_options_shows_the_marks_against_the_input_total) {
  put_five_learners(100);
  const QByteArray before = bytes(QStringLiteral("OBE_P1.DBF"));
  open();
  EXPECT_EQ(window->caption(), QStringLiteral("OBE INPUT"));
  EXPECT_TRUE(placed_as_centred(window));
  EXPECT_EQ(label("ops_stelsel"), QStringLiteral("OBE INPUT"));
  EXPECT_FALSE(find_control_as<QCheckBox>(window, QStringLiteral("ps_info"))->isEnabled());
  EXPECT_FALSE(find_control_as<QPushButton>(window, QStringLiteral("paste_into_flex"))->isEnabled());
  choose(QStringLiteral("50"), QStringLiteral("100"), {1, 3});
  EXPECT_EQ(label("ops_totale"), QStringLiteral(" 100 --  50"));
  EXPECT_EQ(mark_cells(), (QStringList{"40.0", ".5", "A", "a", ""}));
  EXPECT_EQ(label("punte_inlees_tot"), QStringLiteral("40.5"));
  EXPECT_EQ(label("punte_inlees_gem"), QStringLiteral("40.5"));
  EXPECT_EQ(grid()->model()->headerData(2, Qt::Horizontal).toString(), QStringLiteral("MARK(50)"));
  EXPECT_EQ(grid()->model()->headerData(3, Qt::Horizontal).toString(), QStringLiteral("E-K "));
  EXPECT_EQ(bytes(QStringLiteral("OBE_P1.BAK")), before);
  EXPECT_EQ(bytes(QStringLiteral("OBE_P1.DBF")), before);  // nothing converted in the table
  EXPECT_TRUE(is_open(open_kind::combination, g_data_folder, 1));
  // Summative and formative: the cursor visits columns 2 and 4 of each
  // learner; F-E2 to F-E4 are hidden.
  EXPECT_EQ(cursor(), std::pair(0, 2));
  window->go_to_learner(true);
  EXPECT_EQ(cursor(), std::pair(0, 4));
  window->go_to_learner(true);
  EXPECT_EQ(cursor(), std::pair(1, 2));
  EXPECT_TRUE(grid()->scrolling_view()->isColumnHidden(5));
  EXPECT_FALSE(grid()->scrolling_view()->isColumnHidden(4));
}

TEST_F(obe_inlees_test, the_multi_assessment_alone_closes_the_window) {
  put_five_learners(100);
  open();
  dialogs.expect_input(input_total_prompt(QStringLiteral("100"), QStringLiteral("\r")));
  window->choose_subject(0);
  tick({4});
  window->io_ok_Click();
  EXPECT_FALSE(platform::is_loaded(QStringLiteral("obe_inlees")));
  EXPECT_TRUE(platform::is_loaded(QStringLiteral("punte_menu1")));
}

TEST_F(obe_inlees_test, a_combination_that_cannot_be_captured_changes_nothing) {
  put_five_learners(100);
  open();
  // Held open by the cycle-marks window.
  expect_choice_refused_as_held_open();
  // The OBE table is missing: a beep, and back at the subject list.
  QFile::remove(native(QStringLiteral("OBE_P1.DBF")));
  dialogs.expect_input(input_total_prompt(QStringLiteral("100"), QStringLiteral("\r")));
  window->choose_subject(0);
  tick({1});
  window->io_ok_Click();
  EXPECT_EQ(dialogs.beeps(), 1);
  EXPECT_FALSE(window->combination_open());
  EXPECT_FALSE(find_control(window, QStringLiteral("vak_grid"))->isHidden());
  EXPECT_EQ(bytes(QStringLiteral("OBE_P1.BAK")), QByteArrayLiteral("<missing>"));
}

TEST_F(obe_inlees_test, a_picked_effort_key_goes_into_its_own_cell_and_the_cursor_moves_to_the_next_learner) {
  put_five_learners(100);
  put_code_lists();
  open();
  choose(QString(), QStringLiteral("100"), {2});
  EXPECT_EQ(window->effort_keys().codes, (QStringList{"P1", "P2", "P3", " "}));
  EXPECT_EQ(list("p_s_lys")->item(3)->text(), QStringLiteral("   NONE"));
  EXPECT_EQ(window->formative_codes().entries, (QStringList{"01 Goed", "02 Swak"}));
  EXPECT_EQ(list("f_e_lys")->item(1)->data(Qt::UserRole).toInt(), 2);
  EXPECT_EQ(cursor(), std::pair(0, 3));
  for (int r = 0; r < 5; ++r) {
    SCOPED_TRACE(r);
    ASSERT_TRUE(list("p_s_lys")->isVisible());  // the key cell, once entered, shows its list
    list("p_s_lys")->setCurrentRow(r % 3);
    QTest::keyClick(list("p_s_lys"), Qt::Key_Return);
    EXPECT_EQ(cell(r, 3), QStringLiteral("P%1").arg(r % 3 + 1));
    EXPECT_EQ(cursor(), std::pair(r < 4 ? r + 1 : 0, 3));  // after the last back to the first
    EXPECT_TRUE(list("p_s_lys")->isVisible());             // the list of the next learner's cell
  }
  // With only the effort keys ticked, the mark cell takes no cursor.
  window->show();
  grid()->set_current(1, 3);
  grid()->set_current(1, 2);
  EXPECT_EQ(cursor(), std::pair(1, 3));
  // The list opened for one cell and left open never writes elsewhere: a
  // move to the mark cell (ticked now) hides it, and the mark is never a
  // code.
  exit_saving();
  choose(QString(), QStringLiteral("100"), {1, 2});
  grid()->set_current(1, 3);
  ASSERT_TRUE(list("p_s_lys")->isVisible());
  grid()->set_current(1, 2);
  EXPECT_FALSE(list("p_s_lys")->isVisible());
  window->p_s_lys_DblClick();
  EXPECT_EQ(cell(1, 2), QStringLiteral("1.0"));
  // The entry for no key writes a blank.
  grid()->set_current(2, 3);
  list("p_s_lys")->setCurrentRow(3);
  window->p_s_lys_DblClick();
  EXPECT_EQ(cell(2, 3), QString());
}

TEST_F(obe_inlees_test, codes_typed_by_keyboard_are_taken_from_the_list_or_refused_naming_it) {
  put_combination(100);
  put_obe_rows({{"1001", "ADAMS ANN", "", "P1", "01"}, {"1002", "BOTHA BEN", "", "P1", "01"}});
  put_cycle_table({{"1001", "ADAMS ANN", "", ""}, {"1002", "BOTHA BEN", "", ""}});
  put_code_lists();
  open();
  ASSERT_TRUE(activate(window));
  choose(QString(), QStringLiteral("100"), {2, 3});
  // The key cell of the first learner, entered by the keyboard, shows its list.
  EXPECT_EQ(cursor(), std::pair(0, 3));
  EXPECT_TRUE(list("p_s_lys")->isVisible());
  type_on_focus(QStringLiteral("p2"));
  press_on_focus(Qt::Key_Return);
  EXPECT_EQ(cell(0, 3), QStringLiteral("P2"));  // as the list spells it
  // Enter goes on to F-E1, and its list opens there as a click opens it.
  EXPECT_EQ(cursor(), std::pair(0, 4));
  EXPECT_TRUE(list("f_e_lys")->isVisible());
  EXPECT_FALSE(list("p_s_lys")->isVisible());
  // A code the list does not hold is refused, naming the list; the typed
  // text waits in the cell to be mended. By keyboard and by mouse alike.
  struct refusal_case {
    bool afrikaans;
    bool by_mouse;
    const char* message;
  };
  const QByteArray stored = bytes(QStringLiteral("OBE_P1.DBF"));
  for (const refusal_case& c :
       {refusal_case{false, false, "Codes can only be ' ' or a code of the FE-LIST"},
        refusal_case{true, true, "Kodes kan slegs ' ' of 'n kode van die FE-LYS wees"}}) {
    SCOPED_TRACE(c.message);
    g_language = c.afrikaans;
    if (c.by_mouse) {
      QTableView* view = grid()->current_view();
      const QPoint at = view->visualRect(grid()->model()->index(0, 4)).center();
      QTest::mouseClick(view->viewport(), Qt::LeftButton, {}, at);  // the first press of a double click
      QTest::mouseDClick(view->viewport(), Qt::LeftButton, {}, at);
      ASSERT_TRUE(grid()->editing());
      grid()->editor()->clear();
    }
    const int beeps = dialogs.beeps();
    dialogs.expect_message(QString::fromUtf8(c.message));
    type_on_focus(QStringLiteral("04"));
    press_on_focus(Qt::Key_Return);
    dialogs.verify();
    EXPECT_EQ(dialogs.beeps(), beeps + 1);
    ASSERT_TRUE(grid()->editing());
    EXPECT_EQ(grid()->editor()->text(), QStringLiteral("04"));
    EXPECT_EQ(bytes(QStringLiteral("OBE_P1.DBF")), stored);  // the table keeps 01
    press_on_focus(Qt::Key_Escape);
  }
  g_language = false;
  // A code on the list is taken, and the cursor goes on to the next learner.
  EXPECT_EQ(cursor(), std::pair(0, 4));
  type_on_focus(QStringLiteral("02"));
  press_on_focus(Qt::Key_Return);
  EXPECT_EQ(cell(0, 4), QStringLiteral("02"));
  EXPECT_EQ(cursor(), std::pair(1, 3));
  EXPECT_TRUE(list("p_s_lys")->isVisible());
  // A cleared code is taken as no code.
  grid()->set_current(1, 4);
  press_on_focus(Qt::Key_Space);
  press_on_focus(Qt::Key_Return);
  EXPECT_EQ(cell(1, 4), QString());
}

TEST_F(obe_inlees_test, typed_marks_are_checked_as_in_the_cycle_window) {
  put_five_learners(100);
  g_language = true;
  open();
  choose(QString(), QStringLiteral("100"), {1});
  dialogs.expect_message(QStringLiteral("Punte kan slegs ' ', 'A', 'a' of 0-100 wees"));
  type_into(0, 2, QStringLiteral("101"));
  dialogs.verify();
  ASSERT_TRUE(grid()->editing());
  EXPECT_EQ(grid()->editor()->text(), QStringLiteral("101"));
  EXPECT_EQ(dialogs.beeps(), 1);
  grid()->cancel_edit();
  for (const char* wrong : {"abc", "12abc"}) {
    dialogs.expect_message(QStringLiteral("Punte kan slegs ' ', 'A', 'a' of 0-100 wees"));
    type_into(4, 2, QString::fromLatin1(wrong));
    EXPECT_TRUE(grid()->editing()) << wrong;
    grid()->cancel_edit();
  }
  type_into(4, 2, QStringLiteral("7"));
  EXPECT_EQ(cell(4, 2), QStringLiteral("7.0"));
  type_into(3, 2, QStringLiteral("a"));
  EXPECT_EQ(cell(3, 2), QStringLiteral("a"));
  const double sum = window->marks_sum();
  const int count = window->marks_count();
  type_into(0, 2, QStringLiteral("A"));
  EXPECT_EQ(window->marks_sum(), sum - 80);
  EXPECT_EQ(window->marks_count(), count - 1);
}

// Text typed into a cell but never confirmed is no mark: the log-out drops
// it and keeps the stored mark in both tables, and a half-typed mark the
// check would refuse never holds the log-out up with its message.
TEST_F(obe_inlees_test, the_log_out_drops_a_half_typed_mark_and_keeps_the_stored_one) {
  for (const char* typed : {"7", "1000"}) {
    SCOPED_TRACE(typed);
    put_five_learners(100);
    g_language = true;
    open();
    choose(QString(), QStringLiteral("100"), {1});
    ASSERT_TRUE(activate(window));
    grid()->set_current(4, 2);
    type_on_focus(QLatin1String(typed));
    ASSERT_TRUE(grid()->editing());
    close_all_forms();
    dialogs.verify();
    EXPECT_FALSE(platform::is_loaded(QStringLiteral("obe_inlees")));
    EXPECT_EQ(column(QStringLiteral("OBE_P1.DBF"), 2), (QStringList{"80.0", "1.0", "A", "a", ""}));
    EXPECT_EQ(column(QStringLiteral("PUNTE1.DBF"), 2).mid(0, 4), (QStringList{"80.0", "1.0", "A", "a"}));
    EXPECT_FALSE(column(QStringLiteral("PUNTE1.DBF"), 2).contains(QStringLiteral("7.0")));
  }
}

TEST_F(obe_inlees_test, the_save_copies_the_summative_marks_into_the_cycle_table) {
  put_five_learners(100);
  const QByteArray before = bytes(QStringLiteral("OBE_P1.DBF"));
  open();
  choose(QStringLiteral("50"), QStringLiteral("100"), {1});
  type_into(4, 2, QStringLiteral("40"));
  exit_saving(QStringLiteral("50"), QStringLiteral("100"));
  EXPECT_FALSE(window->combination_open());
  EXPECT_EQ(column(QStringLiteral("OBE_P1.DBF"), 2), (QStringList{"80.0", "1.0", "A", "a", "80.0"}));
  EXPECT_EQ(
      bytes(QStringLiteral("OBE_P1.DBF")).left(32 + 8 * 32 + 1 + 4 * 58),
      before.left(32 + 8 * 32 + 1 + 4 * 58).replace(1, 3, bytes(QStringLiteral("OBE_P1.DBF")).mid(1, 3)));
  // The cycle table: the four learners it had, and learner 1005 added with
  // only the number and the mark.
  EXPECT_EQ(column(QStringLiteral("PUNTE1.DBF"), 0), (QStringList{"1001", "1002", "1003", "1004", "1005"}));
  EXPECT_EQ(column(QStringLiteral("PUNTE1.DBF"), 2), (QStringList{"80.0", "1.0", "A", "a", "80.0"}));
  EXPECT_EQ(column(QStringLiteral("PUNTE1.DBF"), 1).last(), QString());
}

TEST_F(obe_inlees_test,
       equal_totals_store_the_mark_formatted_and_a_subject_total_of_0_converts_silently_nothing) {
  for (const float total : {100.0f, 0.0f}) {
    SCOPED_TRACE(total);
    put_combination(total);
    put_obe_rows({{"1001", "ADAMS", "7", "", ""}, {"1002", "BOTHA", "30.0", "", ""}});
    put_cycle_table({{"1001", "ADAMS", "", ""}, {"1002", "BOTHA", "", ""}});
    const QByteArray before = bytes(QStringLiteral("OBE_P1.DBF"));
    open();
    const QString st = QString::number(total);
    choose(total > 0 ? QString() : QStringLiteral("50"), st, {1});
    EXPECT_EQ(mark_cells(), (QStringList{"7", "30.0"}));  // nothing shown converted
    exit_saving();                                        // no word of a conversion that does not happen
    EXPECT_EQ(bytes(QStringLiteral("OBE_P1.DBF")), before);
    EXPECT_EQ(column(QStringLiteral("PUNTE1.DBF"), 2), (QStringList{"7.0", "30.0"}));
    platform::unload_form(window);
  }
}

// By keyboard alone, in both languages: Enter on a combination asks the
// input total and shows the options with the keyboard on the first, so
// Space ticks it (never the OK that would leave the window); Tab goes on
// to OK, and the average label scales on Enter as a click does.
TEST_F(obe_inlees_test, the_options_and_the_average_answer_the_keyboard) {
  const struct {
    bool afrikaans;
    const char16_t* first;
    const char16_t* prompt;
    const char16_t* print_question;
  } cases[] = {{false, u"SUMMATIVE EVALUATION", u"Current average  50\r\rNew average ...",
                u"DO YOU WANT TO PRINT A MARK LIST ?"},
               {true, u"SUMMATIEWE EVALUERING", u"Huidige gemiddeld  50\r\rNuwe gemiddeld ...",
                u"WIL U 'N PUNTELYS DRUK ?"}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.afrikaans ? "afrikaans" : "english");
    g_language = c.afrikaans;
    put_combination(100);
    put_obe_rows({{"1001", "ADAMS", "10.0", "", ""}, {"1002", "BOTHA", "90.0", "", ""}});
    put_cycle_table({});
    open();
    ASSERT_TRUE(activate(window));
    find_control(window, QStringLiteral("vak_grid"))->setFocus();
    dialogs.expect_input(input_total_prompt(QStringLiteral("100"), QStringLiteral("\r")))
        .default_text(QStringLiteral("100"));
    press_on_focus(Qt::Key_Return);
    dialogs.verify();
    auto* first = find_control_as<QCheckBox>(window, QStringLiteral("inlees_opsie_1"));
    ASSERT_TRUE(first->isVisible());
    EXPECT_EQ(shown_caption(window, QStringLiteral("inlees_opsie_1")), QString::fromUtf16(c.first));
    ASSERT_EQ(QApplication::focusWidget(), first);
    press_on_focus(Qt::Key_Space);
    EXPECT_TRUE(first->isChecked());
    EXPECT_TRUE(platform::is_loaded(QStringLiteral("obe_inlees")));
    for (int i = 2; i <= 5; ++i) press_on_focus(Qt::Key_Tab);
    ASSERT_EQ(QApplication::focusWidget(), find_control(window, QStringLiteral("io_ok")));
    press_on_focus(Qt::Key_Space);
    ASSERT_TRUE(window->combination_open());
    EXPECT_EQ(mark_cells(), (QStringList{"10.0", "90.0"}));

    // Tab from the grid reaches the average.
    auto* average = find_control(window, QStringLiteral("punte_inlees_gem"));
    ASSERT_TRUE(grid()->isAncestorOf(QApplication::focusWidget()));
    press_on_focus(Qt::Key_Tab);
    ASSERT_EQ(QApplication::focusWidget(), average);
    dialogs.expect_input(QString::fromUtf16(c.prompt))
        .default_text(QStringLiteral("50"))
        .type(QStringLiteral("60"));
    press_on_focus(Qt::Key_Return);
    dialogs.verify();
    EXPECT_EQ(mark_cells(), (QStringList{"20.0", "100.0"}));
    EXPECT_EQ(label("punte_inlees_gem"), QStringLiteral("60.0"));
    // EXIT saves; No to the mark list.
    dialogs.expect_message(QString::fromUtf16(c.print_question))
        .buttons(msg_buttons::yes_no)
        .answer(msg_answer::no);
    window->marks_exit_Click();
    dialogs.verify();
    platform::unload_form(window);
  }
}

TEST_F(obe_inlees_test, undo_restores_the_backup_and_scaling_shifts_the_summative_marks) {
  put_combination(100);
  put_obe_rows({{"1003", "SMIT", "95.0", "", ""},
                {"1001", "ADAMS", "10.0", "", ""},
                {"1002", "BOTHA", "45.0", "", ""}});
  put_cycle_table({});
  const QByteArray before = bytes(QStringLiteral("OBE_P1.DBF"));
  open();
  choose(QString(), QStringLiteral("100"), {1});
  EXPECT_EQ(mark_cells(), (QStringList{"10.0", "45.0", "95.0"}));
  const QByteArray sorted = bytes(QStringLiteral("OBE_P1.DBF"));
  const QString prompt = QStringLiteral("Current average  50\r\rNew average ...");
  dialogs.expect_input(prompt).default_text(QStringLiteral("50")).type(QString());
  window->punte_inlees_gem_Click();
  dialogs.verify();
  EXPECT_EQ(bytes(QStringLiteral("OBE_P1.DBF")), sorted);
  dialogs.expect_input(prompt).type(QStringLiteral("60"));
  window->punte_inlees_gem_Click();
  EXPECT_EQ(mark_cells(), (QStringList{"20.0", "55.0", "100.0"}));
  EXPECT_EQ(label("punte_inlees_gem"), QStringLiteral("58.3"));

  const QString undo = QStringLiteral("'UNDO' will reset marks to previous values!");
  dialogs.expect_message(undo)
      .buttons(msg_buttons::ok_cancel)
      .icon(msg_icon::exclamation)
      .answer(msg_answer::cancel);
  window->marks_undo_Click();
  EXPECT_EQ(mark_cells(), (QStringList{"20.0", "55.0", "100.0"}));
  dialogs.expect_message(undo)
      .buttons(msg_buttons::ok_cancel)
      .icon(msg_icon::exclamation)
      .answer(msg_answer::ok);
  window->marks_undo_Click();
  dialogs.verify();
  EXPECT_EQ(mark_cells(), (QStringList{"10.0", "45.0", "95.0"}));
  exit_saving();
  EXPECT_EQ(bytes(QStringLiteral("OBE_P1.DBF")).mid(4), sorted.mid(4));
  EXPECT_EQ(bytes(QStringLiteral("OBE_P1.BAK")), before);
}

TEST_F(obe_inlees_test, a_subject_without_an_effort_key_table_gets_no_codes_of_the_last_one) {
  put_combination(100, 100);
  put_code_lists();
  put_obe_rows({{"1001", "ADAMS", "", "", ""}});
  put_obe_rows({{"1001", "ADAMS", "", "", ""}}, 2);
  put_cycle_table({});
  open();
  choose(QString(), QStringLiteral("100"), {2});
  EXPECT_FALSE(window->effort_keys().empty());
  exit_saving();
  QFile::remove(native(QStringLiteral("L8_P_S.dbf")));
  QFile::remove(native(QStringLiteral("L8_f_e.101")));
  choose(QString(), QStringLiteral("100"), {2}, 1);
  EXPECT_TRUE(window->effort_keys().empty());
  EXPECT_EQ(list("p_s_lys")->count(), 0);
  EXPECT_EQ(list("p_s_key")->count(), 0);
  EXPECT_EQ(list("f_e_lys")->count(), 0);
}

TEST_F(obe_inlees_test, paste_writes_the_chosen_column_and_leaves_records_beyond_the_clipboard) {
  put_combination(100);
  put_obe_rows({{"1001", "A", "1.0", "P1", "01"},
                {"1002", "B", "2.0", "P1", "01"},
                {"1003", "C", "3.0", "P1", "01"},
                {"1004", "D", "4.0", "P1", "01"},
                {"1005", "E", "5.0", "P1", "01"}});
  put_cycle_table({});
  g_language = true;
  open();
  choose(QString(), QStringLiteral("100"), {1});
  const QString warning = paste_warning(paste_wording::outcomes);
  EXPECT_TRUE(warning.startsWith(QStringLiteral("Hierdie funksie sal blindelings")));
  EXPECT_TRUE(warning.contains(QStringLiteral("op die skerm is nie.\r\n\r\n")));
  struct paste_case {
    int target;
    const char* clipboard;
    int column;
    QStringList expected;
  };
  for (const paste_case& c : {paste_case{1, "12,5\nA\n7\n", 2, {"12.0", "A", "7.0", "4.0", "5.0"}},
                              paste_case{2, "B\n\nC", 3, {"B", "", "C", "P1", "P1"}}}) {
    SCOPED_TRACE(c.target);
    dialogs.clipboard = QString::fromLatin1(c.clipboard);
    dialogs.expect_message(warning)
        .buttons(msg_buttons::yes_no)
        .icon(msg_icon::critical)
        .answer(msg_answer::yes);
    window->paste_into_flex_Click();
    dialogs.verify();
    ASSERT_TRUE(find_control(window, QStringLiteral("paste_raam"))->isVisible());
    for (int i = 1; i <= 3; ++i)
      find_control_as<QCheckBox>(window, QStringLiteral("pr_teks_%1").arg(i))->setChecked(i == c.target);
    window->pr_ok_Click();
    QStringList cells;
    for (int r = 0; r < 5; ++r) cells << cell(r, c.column);
    EXPECT_EQ(cells, c.expected);
  }
  EXPECT_EQ(label("punte_inlees_tot"), QStringLiteral("28.0"));

  // A mark too large for a number names its line; nothing is pasted.
  dialogs.clipboard = QStringLiteral("1E400\n9\n");
  dialogs.expect_message(warning)
      .buttons(msg_buttons::yes_no)
      .icon(msg_icon::critical)
      .answer(msg_answer::yes);
  window->paste_into_flex_Click();
  for (int i = 1; i <= 3; ++i)
    find_control_as<QCheckBox>(window, QStringLiteral("pr_teks_%1").arg(i))->setChecked(i == 1);
  dialogs
      .expect_message(
          QStringLiteral("RE\u00CBL 1 ('1E400') IS TE GROOT VIR 'N PUNT ... NIKS IS VERANDER NIE !"))
      .icon(msg_icon::critical);
  window->pr_ok_Click();
  dialogs.verify();
  QStringList cells;
  for (int r = 0; r < 5; ++r) cells << cell(r, 2);
  EXPECT_EQ(cells, (QStringList{"12.0", "A", "7.0", "4.0", "5.0"}));
}

TEST_F(obe_inlees_test, the_printed_list_keeps_its_order_and_converts_from_the_total_its_marks_show) {
  put_combination(100);
  put_obe_rows({{"1001", "Botha Zo\xEB", "80.0", "", ""}, {"1002", "Coetzee Cas", "90.0", "", ""}});
  put_cycle_table({});
  open();
  choose(QStringLiteral("50"), QStringLiteral("100"), {1});
  QTemporaryDir dir;
  const auto print = [&](const std::function<void()>& call) {
    const QString pdf = dir.filePath(QStringLiteral("list.pdf"));
    platform::printer().set_device(platform::pdf_device::to_file(pdf));
    dialogs.expect_message(printing_complete_message(1, pdf)).icon(msg_icon::information);
    while_choosing([](kies_drukker& w) { click(&w, QStringLiteral("druk_ok")); }, call);
    dialogs.verify();
    return pdf_page_text(pdf, 1);
  };
  print([&] { window->pnt_grid_HeadClick(2); });
  const platform::flex_grid& list = window->print_grid();
  ASSERT_EQ(list.rows(), 2);
  EXPECT_EQ(list.text_matrix(0, 0) + "\t" + list.text_matrix(0, 1) + "\t" + list.text_matrix(0, 2),
            QStringLiteral("1002\tCoetzee Cas\t45.0"));
  print([&] { window->marks_print_Click(); });
  EXPECT_EQ(window->print_grid().text_matrix(0, 0), QStringLiteral("1002"));  // the order stays
}

TEST_F(obe_inlees_test, the_list_printed_from_the_exit_converts_from_the_subject_total) {
  put_combination(100);
  put_obe_rows({{"1001", "Botha", "80.0", "", ""}});
  put_cycle_table({});
  open();
  choose(QStringLiteral("50"), QStringLiteral("100"), {1});
  EXPECT_EQ(mark_cells(), QStringList{"40.0"});
  QTemporaryDir dir;
  const QString pdf = dir.filePath(QStringLiteral("list.pdf"));
  platform::printer().set_device(platform::pdf_device::to_file(pdf));
  dialogs.expect_message(converting_message(QStringLiteral("50"), QStringLiteral("100")))
      .buttons(msg_buttons::abort_retry_ignore);
  dialogs.expect_message(QStringLiteral("DO YOU WANT TO PRINT A MARK LIST ?"))
      .buttons(msg_buttons::yes_no)
      .answer(msg_answer::yes);
  dialogs.expect_message(printing_complete_message(1, pdf)).icon(msg_icon::information);
  while_choosing([](kies_drukker& w) { click(&w, QStringLiteral("druk_ok")); },
                 [&] { window->marks_exit_Click(); });
  dialogs.verify();
  const QString text = pdf_page_text(pdf, 1);
  EXPECT_TRUE(text.contains(QStringLiteral(" 80.0"))) << text.toStdString();
  EXPECT_FALSE(text.contains(QStringLiteral("160.0"))) << text.toStdString();
  EXPECT_FALSE(window->combination_open());
}

// By keyboard alone: arrows and Enter move inside the grid over the
// columns shown, Tab and Shift+Tab leave it (from a pick list too); a key
// typed after Tab on F-E1 never reaches the hidden F-E2 or the next
// learner's mark, and after WRITE the table holds only what was typed.
TEST_F(obe_inlees_test, the_keyboard_moves_inside_the_grid_and_tab_leaves_it_writing_nothing) {
  put_five_learners(100);
  open();
  ASSERT_TRUE(activate(window));
  choose(QString(), QStringLiteral("100"), {1, 3});
  const QByteArray opened = bytes(QStringLiteral("OBE_P1.DBF"));
  walk_grid(grid(), {
                        {{0, 4}, Qt::Key_Tab, Qt::NoModifier, {0, 4}, true, "punte_inlees_gem"},
                        {{1, 2}, Qt::Key_Tab, Qt::NoModifier, {1, 2}, true, "punte_inlees_gem"},
                        {{1, 4}, Qt::Key_Backtab, Qt::ShiftModifier, {1, 4}, true, "marks_exit"},
                        {{1, 2}, Qt::Key_Backtab, Qt::ShiftModifier, {1, 2}, true, "marks_exit"},
                        {{1, 2}, Qt::Key_Return, Qt::NoModifier, {1, 4}},  // a kept mark goes on to F-E1
                        {{1, 4}, Qt::Key_Return, Qt::NoModifier, {2, 2}},
                        {{4, 4}, Qt::Key_Return, Qt::NoModifier, {0, 2}},
                        {{1, 4}, Qt::Key_Right, Qt::NoModifier, {1, 4}},  // F-E2 to F-E4 are hidden
                        {{1, 2}, Qt::Key_End, Qt::NoModifier, {1, 4}},
                        {{1, 4}, Qt::Key_Left, Qt::NoModifier, {1, 2}},  // E-K is not ticked
                        {{1, 2}, Qt::Key_Down, Qt::NoModifier, {2, 2}},
                        {{1, 2}, Qt::Key_Up, Qt::NoModifier, {0, 2}},
                    });
  // Tab reaches every button of the bar from left to right, Shift+Tab
  // from right to left, and both come back into the grid on its cell.
  grid()->set_current(3, 4);
  expect_tab_walks_the_bar(grid(), window, QStringLiteral("marks_save"));
  EXPECT_EQ(cursor(), std::pair(3, 4));
  // From F-E1: Tab, 3, Enter, then WRITE by its access key. Tab lands on
  // the average, where the 3 does nothing and Enter asks for the scaling,
  // which the teacher cancels.
  walk_grid(grid(), {{{0, 4}, Qt::Key_Tab, Qt::NoModifier, {0, 4}, true, "punte_inlees_gem"}});
  type_on_focus(QStringLiteral("3"));
  dialogs.expect_input(QStringLiteral("Current average  40.5\r\rNew average ...")).cancel();
  press_on_focus(Qt::Key_Return);
  press_access_key(window, Qt::Key_W);
  dialogs.verify();
  EXPECT_FALSE(window->combination_open());
  EXPECT_EQ(records_of(bytes(QStringLiteral("OBE_P1.DBF"))), records_of(opened));

  // With the code lists: Tab from a shown pick list leaves it and the grid.
  put_code_lists();
  choose(QString(), QStringLiteral("100"), {2});
  ASSERT_TRUE(list("p_s_lys")->isVisible());
  list("p_s_lys")->setFocus();
  press_on_focus(Qt::Key_Tab);
  EXPECT_FALSE(list("p_s_lys")->isVisible());
  EXPECT_FALSE(grid()->isAncestorOf(QApplication::focusWidget()));
  EXPECT_NE(QApplication::focusWidget(), list("p_s_lys"));
}

// Enter on a kept mark goes on to the learner's effort key, so the key
// typed next is that learner's and never the next learner's mark.
TEST_F(obe_inlees_test, the_effort_key_typed_after_enter_on_a_kept_mark_is_that_learners) {
  put_five_learners(100);
  open();
  ASSERT_TRUE(activate(window));
  choose(QString(), QStringLiteral("100"), {1, 2});
  grid()->current_view()->setFocus();
  grid()->set_current(0, 2);
  press_on_focus(Qt::Key_Return);
  EXPECT_EQ(cursor(), std::pair(0, 3));
  type_on_focus(QStringLiteral("2"));
  press_on_focus(Qt::Key_Return);
  EXPECT_EQ(cursor(), std::pair(1, 2));
  exit_saving();
  EXPECT_EQ(column(QStringLiteral("OBE_P1.DBF"), 2), (QStringList{"80.0", "1.0", "A", "a", ""}));
  EXPECT_EQ(column(QStringLiteral("OBE_P1.DBF"), 3), (QStringList{"2", "", "", "", ""}));
}

// A column shown but not ticked among the options never takes the cursor:
// with the marks and effort keys ticked, Right on E-K stays there, so the
// 7 typed next is that learner's effort key and never a mark of the next
// learner; after WRITE the table holds that key and nothing else new.
TEST_F(obe_inlees_test, a_shown_column_not_ticked_never_takes_the_cursor_nor_a_key) {
  put_five_learners(100);
  open();
  ASSERT_TRUE(activate(window));
  choose(QString(), QStringLiteral("100"), {1, 2});
  ASSERT_FALSE(grid()->scrolling_view()->isColumnHidden(4));  // F-E1 is shown
  const QByteArray opened = bytes(QStringLiteral("OBE_P1.DBF"));
  walk_grid(grid(), {
                        {{0, 3}, Qt::Key_Right, Qt::NoModifier, {0, 3}},
                        {{0, 2}, Qt::Key_Left, Qt::NoModifier, {0, 2}},  // nor do A-NO and LEARNER
                        {{0, 3}, Qt::Key_Home, Qt::NoModifier, {0, 2}},
                        {{0, 2}, Qt::Key_End, Qt::NoModifier, {0, 3}},
                    });
  grid()->set_current(0, 3);
  press_on_focus(Qt::Key_Right);
  type_on_focus(QStringLiteral("7"));
  press_on_focus(Qt::Key_Return);
  EXPECT_EQ(cursor(), std::pair(1, 2));
  press_access_key(window, Qt::Key_W);
  dialogs.verify();
  EXPECT_FALSE(window->combination_open());
  EXPECT_EQ(column(QStringLiteral("OBE_P1.DBF"), 2), (QStringList{"80.0", "1.0", "A", "a", ""}));
  QByteArray expected = records_of(opened);
  expected.replace(54, 2, "7 ");  // the first record's effort key
  EXPECT_EQ(records_of(bytes(QStringLiteral("OBE_P1.DBF"))), expected);
}

// The pick list of an empty code cell starts on no code (the effort keys'
// list on its entry for no key): Enter there keeps the cell empty and goes
// on, and never stores the code the last learner got.
TEST_F(obe_inlees_test, the_list_of_an_empty_code_cell_starts_on_no_code) {
  put_five_learners(100);
  put_code_lists();
  open();
  ASSERT_TRUE(activate(window));
  choose(QString(), QStringLiteral("100"), {2, 3});
  const QByteArray opened = bytes(QStringLiteral("OBE_P1.DBF"));
  // The first learner: P2 and 02 chosen with the arrows.
  EXPECT_EQ(cursor(), std::pair(0, 3));
  EXPECT_EQ(list("p_s_lys")->currentRow(), 3);  // "   NONE"
  ASSERT_EQ(QApplication::focusWidget(), list("p_s_lys"));
  press_on_focus(Qt::Key_Up);
  press_on_focus(Qt::Key_Up);
  EXPECT_EQ(list("p_s_lys")->currentRow(), 1);
  press_on_focus(Qt::Key_Return);
  EXPECT_EQ(cursor(), std::pair(0, 4));
  EXPECT_EQ(list("f_e_lys")->currentRow(), -1);
  press_on_focus(Qt::Key_Down);
  press_on_focus(Qt::Key_Down);
  press_on_focus(Qt::Key_Return);
  EXPECT_EQ(cell(0, 4), QStringLiteral("02"));
  // The next learner's empty cells: Enter on each keeps them empty.
  EXPECT_EQ(cursor(), std::pair(1, 3));
  EXPECT_EQ(list("p_s_lys")->currentRow(), 3);
  press_on_focus(Qt::Key_Return);
  EXPECT_EQ(cursor(), std::pair(1, 4));
  EXPECT_EQ(list("f_e_lys")->currentRow(), -1);
  press_on_focus(Qt::Key_Return);
  EXPECT_EQ(cursor(), std::pair(2, 3));
  EXPECT_EQ(cell(1, 4), QString());
  exit_saving();
  EXPECT_EQ(column(QStringLiteral("OBE_P1.DBF"), 3), (QStringList{"P2", "", "", "", ""}));
  EXPECT_EQ(column(QStringLiteral("OBE_P1.DBF"), 4), (QStringList{"02", "", "", "", ""}));
  QByteArray expected = records_of(opened);
  expected.replace(54, 4, "P202");  // the first record's key and F-E1
  EXPECT_EQ(records_of(bytes(QStringLiteral("OBE_P1.DBF"))), expected);
}

// The buttons and options keep their captions and each has its own access
// key, in both languages; the access key works as a click does.
TEST_F(obe_inlees_test, every_button_and_option_has_an_access_key_of_its_own) {
  put_five_learners(100);
  struct caption_case {
    bool afrikaans;
    Qt::Key summative_key;
    std::vector<std::pair<const char*, const char*>> captions;
  };
  for (const caption_case& c : {caption_case{false,
                                             Qt::Key_S,
                                             {{"marks_save", "WRITE"},
                                              {"marks_calculator", "CALCULATOR"},
                                              {"paste_into_flex", "'PASTE'"},
                                              {"io_ok", "OK"},
                                              {"inlees_opsie_1", "SUMMATIVE EVALUATION"},
                                              {"inlees_opsie_4", "MULTI ASSESSMENT"},
                                              {"pr_teks_2", "EFFORT KEYS"},
                                              {"ps_info", "DISPLAY EK-LIST"},
                                              {"fe_info", "DISPLAY FE-LIST"}}},
                                caption_case{true,
                                             Qt::Key_M,
                                             {{"marks_save", "SKRYF"},
                                              {"marks_calculator", "SAKREKENAAR"},
                                              {"paste_into_flex", "'PASTE'"},
                                              {"io_ok", "OK"},
                                              {"inlees_opsie_1", "SUMMATIEWE EVALUERING"},
                                              {"inlees_opsie_4", "MULTI-ASSESSERING"},
                                              {"pr_teks_2", "PRESTASIESLEUTELS"},
                                              {"ps_info", "VERTOON PS-LYS"},
                                              {"fe_info", "VERTOON FE-LYS"}}}}) {
    SCOPED_TRACE(c.afrikaans);
    g_language = c.afrikaans;
    ASSERT_TRUE(open());
    expect_captions_with_access_keys(window, c.captions);
    // The options panel over the list: its keys apart from the bar's too,
    // and working as clicks do (summative ticked, then OK).
    ASSERT_TRUE(activate(window));
    dialogs.expect_input(input_total_prompt(QStringLiteral("100"), QStringLiteral("\r")))
        .default_text(QStringLiteral("100"));
    window->choose_subject(0);
    dialogs.verify();
    EXPECT_TRUE(access_keys_apart(window));
    press_access_key(window, c.summative_key);
    EXPECT_TRUE(find_control_as<QCheckBox>(window, QStringLiteral("inlees_opsie_1"))->isChecked());
    press_access_key(window, Qt::Key_O);
    EXPECT_TRUE(window->combination_open());
    EXPECT_TRUE(window->editable_columns()[2]);
    EXPECT_TRUE(access_keys_apart(window));
    window->marks_save_Click();
    platform::unload_form(window);
  }
}

}  // namespace
}  // namespace km::test

namespace km::test {
namespace {

// A code list stands beside the columns being typed and those shown beside
// them (F-E1 with only the marks and effort keys ticked), never over the
// mark, P-S and F-E1 cells of any learner, and wide enough to show its
// longest description whole.
TEST_F(obe_inlees_test, a_code_list_leaves_the_typed_cells_in_sight_and_shows_its_texts_whole) {
  put_five_learners(100);
  put_code_lists();
  drives.write_native(QStringLiteral("C/DATA/L8_f_e.101"),
                      "\"Contributes well in class discussions and group work\r\nSwak\r\n\",\"\"\r\n");
  for (const bool marks_and_keys : {false, true})
    for (const bool afrikaans : {false, true}) {
      SCOPED_TRACE(afrikaans);
      SCOPED_TRACE(marks_and_keys ? "marks and effort keys" : "effort keys and formative");
      g_language = afrikaans;
      open();
      ASSERT_TRUE(activate(window));
      if (marks_and_keys)
        choose(QString(), QStringLiteral("100"), {1, 2});
      else
        choose(QString(), QStringLiteral("100"), {2, 3});
      for (const auto& [col, name] : {std::pair{3, "p_s_lys"}, std::pair{4, "f_e_lys"}}) {
        SCOPED_TRACE(name);
        if (marks_and_keys && col == 4) continue;  // F-E1 is shown, not typed
        for (int r = 0; r < 5; ++r) {
          grid()->set_current(r, col);
          run_events();  // the columns laid out as the screen shows them (the current heading bold)
          QListWidget* shown = list(name);
          ASSERT_TRUE(shown->isVisible());
          const QRect placed = shown->geometry();
          for (int other = 0; other < 5; ++other)
            for (int c = 2; c <= 4; ++c) {
              QTableView* view = grid()->scrolling_view();
              const QRect cell = view->visualRect(grid()->model()->index(other, c));
              const QRect in_window(view->viewport()->mapTo(window, cell.topLeft()), cell.size());
              EXPECT_FALSE(placed.intersects(in_window)) << "row " << other << " column " << c;
            }
          EXPECT_GE(shown->viewport()->width(), shown->sizeHintForColumn(0));
        }
        keep_picture(window, QStringLiteral("obe_code_list_%1_%2").arg(afrikaans ? "afr" : "eng", name));
      }
      g_language = false;  // the exit helper answers the English question
      exit_saving();
      platform::unload_form(window);
    }
}

// The window stands on a small screen with its title bar on the work area
// and its foot above the work area's end: on the tests' screen (800 x 600,
// lower than the 614 pixels 1366 x 768 at 125 % leaves); and its layout
// needs no more than 1093 x 614, frame included.
TEST_F(obe_inlees_test, the_window_stands_whole_on_a_small_screen) {
  put_five_learners(100);
  const QRect work = QGuiApplication::primaryScreen()->availableGeometry();
  for (const bool afrikaans : {false, true}) {
    SCOPED_TRACE(afrikaans);
    g_language = afrikaans;
    open();
    const QRect placed = window->geometry();
    EXPECT_GE(placed.top(), work.top() + 32);
    EXPECT_GE(placed.left(), work.left() + 4);
    EXPECT_LE(placed.bottom() + 4, work.bottom());
    choose(QString(), QStringLiteral("100"), {1, 2, 3});
    EXPECT_LE(window->minimumSizeHint().height() + 36, 614);
    EXPECT_LE(window->minimumSizeHint().width() + 8, 1093);
    g_language = false;
    exit_saving();
    platform::unload_form(window);
  }
}

}  // namespace
}  // namespace km::test
