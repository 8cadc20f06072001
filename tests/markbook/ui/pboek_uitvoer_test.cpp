// The export window on a data folder C:\DATA with two combinations (grade
// 8 AFR class A, subject total 100; grade 9 AFR class A, stored total 0),
// their books, set-ups and administration tables.
#include "markbook/pboek_uitvoer.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QDir>
#include <QJsonArray>
#include <QLabel>
#include <QProgressBar>
#include <QPushButton>
#include <QTest>

#include "common/shared_variables.h"
#include "markbook/example_setup.h"
#include "markbook/markbook_windows.h"
#include "markbook/setup_file.h"
#include "platform/record_layouts.h"
#include "platform/ui/grid/flex_grid_view.h"
#include "platform/ui/window_registry.h"
#include "platform/win_path.h"
#include "shell/menu_windows.h"
#include "shell/side_windows.h"
#include "support/call_faults.h"
#include "support/dbf_builder.h"
#include "support/hex_dump.h"
#include "support/mark_book_table.h"
#include "support/scripted_dialogs.h"
#include "support/stop_at_call.h"
#include "support/temp_drives.h"
#include "support/window_helpers.h"

namespace km::test {
namespace {

using platform::msg_answer;
using platform::msg_buttons;
using platform::msg_icon;
using rows_t = std::vector<std::vector<QString>>;

// Builds one record of the combination control file. The record is blanked first, so any field not
// set here keeps the layout's blank value. Grade, subject AFR, class A and the subject total are
// then filled in. SetUp joins two of these byte strings into a control file that lists two
// combinations.
QByteArray combination(const char* grade, float total) {
  platform::record_buffer r(platform::exp_mrk_control_record);
  r.blank();
  r.set_text("grade", QLatin1String(grade));
  r.set_text("subject", QStringLiteral("AFR"));
  r.set_single("subject_total", total);
  r.set_text("class", QStringLiteral("A"));
  r.set_int16("number", 2);
  return r.bytes();
}

// Fixture for the export window. SetUp lays out the data folder on a temporary C: drive, and the
// helpers drive the window and read its tables back. Every message and folder question is scripted
// through the base class.
class pboek_uitvoer_test : public with_scripted_dialogs {
 public:
  // Maps a file in C:\DATA to its path on the temporary drive, so tests read and write the same
  // files the window reaches through the Windows-style data folder.
  QString native(const QString& file) const {
    return drives.native_drive('C') + QStringLiteral("/DATA/") + file;
  }

 protected:
  void SetUp() override {
    // The order fixes the numbering: grade 8 with subject total 100 is combination 1, and grade 9
    // with stored total 0 is combination 2, matching the rows choose() picks.
    drives.write_native(QStringLiteral("C/DATA/Exp_Mrk_control.txt"),
                        combination("8", 100.0f) + combination("9", 0.0f));
    // One set of tables per combination, numbered 1 and 2, so each combination's export has its
    // own book and administration tables.
    for (const int n : {1, 2}) write_tables(n);
    setup_rows rows;
    // Both set-ups give TASK 1 a total of 16 and TASK 2 a total of 0; the other lines stay empty.
    // The refusal case for row 2 relies on that total of 0.
    rows[0] = {QStringLiteral("TASK 1"), QStringLiteral("16"), {}, {}, {}};
    rows[1] = {QStringLiteral("TASK 2"), QStringLiteral("0"), {}, {}, {}};
    write_setup_file(QStringLiteral("C:\\DATA\\setup_8AFRA.txt"), rows);
    write_setup_file(QStringLiteral("C:\\DATA\\setup_9AFRA.txt"), rows);
    // The window takes the data folder, school name and language from these shared globals; false
    // is English, as the language test shows.
    g_data_folder = QStringLiteral("C:\\DATA");
    g_school_name = QStringLiteral("TEST SCHOOL");
    g_language = false;
    // Registers the mark-book windows by name, so show_window can load "pboek_uitvoer".
    register_markbook_windows();
  }
  void TearDown() override {
    // Windows are unloaded before the scripted dialogs are torn down, so no test leaves the export
    // window loaded for the next.
    platform::unload_all_but(QString());
    with_scripted_dialogs::TearDown();
  }

  // Book n: two learners and a record without one, with marks in rows 1
  // and 2; the administration tables hold one learner already.
  void write_tables(int n) {
    // Three records: learner 1001 with 5.0 in both mark rows, a record with number 0 and no name,
    // and learner 1002 with the letter A. The exports are expected to skip the nameless record and
    // copy A unchanged.
    write_mark_book(native(QStringLiteral("marks%1.dbf").arg(n)), {{"1001", "Botha Zoe", {"5.0", "5.0"}},
                                                                   {"0", "", {"9.0", "9.0"}},
                                                                   {"1002", "Smith Jack", {"A", "A"}}});
    // The first administration table, with number, name and mark fields, already holds learner
    // 900. Each export appends after that record, which is why every expected table starts with
    // the earlier row.
    dbf_builder()
        .field("EF_T_NR", 'N', 8)
        .field("EF_NAME", 'C', 40)
        .field("EF_PUNT", 'C', 5)
        .record({"900", "Earlier Learner", "12.0"})
        .write(native(QStringLiteral("punte%1.dbf").arg(n)));
    // The second administration table mirrors the first, using EO_ field names and the same single
    // earlier learner, so both tables are expected to end with identical live rows.
    dbf_builder()
        .field("EO_T_NR", 'N', 8)
        .field("EO_NAME", 'C', 40)
        .field("EO_PUNT", 'C', 5)
        .record({"900", "Earlier Learner", "12.0"})
        .write(native(QStringLiteral("obe_p%1.dbf").arg(n)));
  }

  // Shows the window by its registered name and keeps the pointer in window for the other helpers
  // to use.
  pboek_uitvoer* open_window() {
    return window = show_window<pboek_uitvoer>(QStringLiteral("pboek_uitvoer"));
  }
  // The combinations list has one row per combination and no heading row, which is why choose()
  // uses row n - 1.
  platform::flex_grid& list() const { return grid_of(window, QStringLiteral("vak_grid")); }
  // The set-up grid of the chosen combination: row 0 holds the headings and rows 1 to 40 the
  // set-up lines.
  platform::flex_grid& setup() const { return grid_of(window, QStringLiteral("msflexgrid2")); }
  // The export button shares its name with the window.
  QPushButton* export_button() const {
    // Looks the button up by object name among the window's children.
    return window->findChild<QPushButton*>(QStringLiteral("pboek_uitvoer"));
  }
  void choose(int n) {
    // Combination n sits in row n - 1, so choose(1) picks grade 8 and choose(2) picks grade 9.
    list().set_row(n - 1);
    // Calls the double-click handler directly; the test on choosing shows this hides the list and
    // shows the set-up grid.
    window->vak_grid_DblClick();
  }
  void double_click_row(int r) {
    setup().set_row(r);
    // Column 2 holds the task name, and it is the cell the double click lands on.
    setup().set_col(2);
    window->msflexgrid2_DblClick();
  }
  // The folder question answered with C:\DATA, then the confirmation.
  void expect_questions(const QString& folder_title, const QString& confirmation,
                        msg_answer answer = msg_answer::yes) {
    // The folder question opens at the current data folder and the script picks that same folder,
    // so the export writes into C:\DATA.
    dialogs.expect_folder(folder_title)
        .start_folder(QStringLiteral("C:\\DATA"))
        .choose(QStringLiteral("C:\\DATA"));
    // The confirmation is a yes/no information message; answering no is how the no-answer test
    // stops the export.
    dialogs.expect_message(confirmation)
        .buttons(msg_buttons::yes_no)
        .icon(msg_icon::information)
        .answer(answer);
  }
  // Number, name and mark of the live records of a table.
  rows_t live(const QString& file, int mark_field = 2) const {
    rows_t rows;
    // Each dumped row starts with the deleted flag, then the number, the name and the mark fields,
    // so mark_field 2 reads cell 3. QString::number turns the stored 900.0 into "900".
    for (const QJsonValue& row : python_dbf_dump(native(file))[QStringLiteral("rows")].toArray()) {
      const QJsonArray cells = row.toArray();
      // Deleted records are skipped, so a table whose export was undone by deletion still compares
      // equal to its earlier live rows.
      if (cells[0].toBool()) continue;
      rows.push_back({QString::number(cells[1].toDouble()), cells[2].toString().trimmed(),
                      cells[1 + mark_field].toString().trimmed()});
    }
    return rows;
  }

  // Owns the temporary drive folders that the data folder lives on.
  temp_drives drives;
  pboek_uitvoer* window = nullptr;
};

// The learner each administration table starts with; every expected table begins with this row.
const std::vector<QString> earlier{QStringLiteral("900"), QStringLiteral("Earlier Learner"),
                                   QStringLiteral("12.0")};

TEST_F(pboek_uitvoer_test, opens_on_the_list_of_combinations_in_both_languages) {
  // The window is opened and unloaded once per language, so each pass checks a fresh load.
  for (const bool afrikaans : {true, false}) {
    g_language = afrikaans;
    ASSERT_TRUE(open_window());
    const QString title =
        afrikaans ? QStringLiteral("PUNTEBOEK UITVOER") : QStringLiteral("MARK BOOK EXPORT");
    EXPECT_EQ(window->caption(), title);
    EXPECT_EQ(find_control_as<QLabel>(window, QStringLiteral("ops_stelsel"))->text(), title);
    EXPECT_EQ(find_control_as<QLabel>(window, QStringLiteral("dir_disp"))->text(),
              QStringLiteral("C:\\DATA"));
    EXPECT_EQ(find_control_as<QLabel>(window, QStringLiteral("ops_ops1"))->text(),
              QStringLiteral("TEST SCHOOL"));
    EXPECT_EQ(find_control_as<QPushButton>(window, QStringLiteral("pboek_uitvoer_exit"))->text(),
              QStringLiteral("EXIT"));
    ASSERT_NE(export_button(), nullptr);
    // One row for each of the two records in the control file.
    EXPECT_EQ(list().rows(), 2);
    EXPECT_FALSE(find_control(window, QStringLiteral("msflexgrid2"))->isVisible());
    EXPECT_FALSE(find_control(window, QStringLiteral("ProgressBar1"))->isVisible());
    EXPECT_EQ(g_exp_mrk_control_file_number, 0);
    EXPECT_TRUE(placed_as_centred(window));
    platform::unload_form(window);
  }
}

TEST_F(pboek_uitvoer_test, a_folder_without_marks_books_closes_it) {
  // Without the control file there is nothing to list, so the window shows the critical message
  // during its load and unloads itself.
  QFile::remove(native(QStringLiteral("Exp_Mrk_control.txt")));
  dialogs.expect_message(QStringLiteral("There are no marks books to export ...")).icon(msg_icon::critical);
  open_window();
  EXPECT_FALSE(platform::is_loaded(QStringLiteral("pboek_uitvoer")));
}

TEST_F(pboek_uitvoer_test, the_makers_school_sees_the_window_name) {
  // For this school name the label shows the window's English title in place of the school name.
  g_school_name = QStringLiteral("RIRUD-EDAVE");
  open_window();
  EXPECT_EQ(find_control_as<QLabel>(window, QStringLiteral("ops_ops1"))->text(),
            QStringLiteral("MARK BOOK EXPORT"));
}

TEST_F(pboek_uitvoer_test, choosing_a_combination_shows_its_setup_rows) {
  open_window();
  choose(1);
  // combination() counts from 1, one more than the list row chosen.
  EXPECT_EQ(window->combination(), 1);
  // The key is made from grade, subject and class (8, AFR and A), the same key that names
  // setup_8AFRA.txt, whose lines fill the grid.
  EXPECT_EQ(window->setup_key(), QStringLiteral("8AFRA"));
  EXPECT_FALSE(find_control(window, QStringLiteral("vak_grid"))->isVisible());
  EXPECT_TRUE(find_control(window, QStringLiteral("msflexgrid2"))->isVisible());
  EXPECT_EQ(find_control_as<QLabel>(window, QStringLiteral("vak_ops"))->text(), QStringLiteral("8   AFR  "));
  // 41 rows: the heading row and the 40 set-up lines.
  EXPECT_EQ(setup().rows(), 41);
  EXPECT_EQ(setup().cols(), 7);
  const char* headings[] = {"EXP",       "NO.",    " TASK/PROJECT            ", " TOTAL  ", "   RESULT   ",
                            " OUT  OF ", " CYCLE "};
  for (int c = 0; c < 7; ++c) EXPECT_EQ(setup().text_matrix(0, c), QLatin1String(headings[c])) << c;
  EXPECT_EQ(setup().text_matrix(1, 0), QString());
  EXPECT_EQ(setup().text_matrix(1, 1), QStringLiteral("1"));
  EXPECT_EQ(setup().text_matrix(40, 1), QStringLiteral("40"));
  EXPECT_EQ(setup().text_matrix(1, 2), QStringLiteral("TASK 1"));
  EXPECT_EQ(setup().text_matrix(1, 3), QStringLiteral("16"));
}

TEST_F(pboek_uitvoer_test, the_rows_others_are_carried_into_are_shaded) {
  setup_rows rows;
  apply_example_setup(rows, false);
  // The third field of row 30 points at row 45, past the 40 lines, so it must shade nothing and
  // must not fail.
  rows[29] = {QStringLiteral("TASK 30"), QStringLiteral("10"), QStringLiteral("45"), {}, {}};  // no such row
  write_setup_file(QStringLiteral("C:\\DATA\\setup_8AFRA.txt"), rows);
  open_window();
  choose(1);
  std::vector<int> shaded;
  // Each line's task cell is made current, so cell_back_color reads that cell's colour.
  for (int r = 1; r <= 40; ++r) {
    setup().set_row(r);
    setup().set_col(2);
    if (setup().cell_back_color() == platform::flex_grid::rgb(255, 255, 192)) shaded.push_back(r);
  }
  // These are the rows the example set-up carries into; row 30's reference to 45 adds none.
  EXPECT_EQ(shaded, (std::vector<int>{5, 10, 11, 16, 19, 20, 21}));
}

// One language's texts: the folder question title, the confirmation and the completion message.
struct language_case {
  bool afrikaans;
  const char* folder_title;
  const char* confirmation;
  const char* done;
};

class export_messages : public pboek_uitvoer_test, public ::testing::WithParamInterface<language_case> {};

TEST_P(export_messages, confirm_then_export_and_say_so) {
  const language_case& c = GetParam();
  g_language = c.afrikaans;
  open_window();
  // The window's load leaves its audit record; the export writes nothing
  // beside the data folder.
  const QStringList root_before = QDir(drives.native_drive('C')).entryList(QDir::AllEntries);
  choose(1);
  expect_questions(QString::fromUtf8(c.folder_title), QString::fromUtf8(c.confirmation));
  dialogs.expect_message(QString::fromUtf8(c.done)).icon(msg_icon::exclamation);
  // Row 1 is TASK 1; the double click asks both scripted questions and then exports.
  double_click_row(1);
  dialogs.verify();
  EXPECT_EQ(window->chosen_row(), 1);
  // The 31.2 for mark 5.0 fits TASK 1's total of 16 scaled to the subject total 100 (5/16 × 100 =
  // 31.25), kept to one decimal. The letter A goes in as it stands, and the nameless record is
  // left out.
  const rows_t exported{earlier,
                        {QStringLiteral("1001"), QStringLiteral("Botha Zoe"), QStringLiteral("31.2")},
                        {QStringLiteral("1002"), QStringLiteral("Smith Jack"), QStringLiteral("A")}};
  EXPECT_EQ(live(QStringLiteral("punte1.dbf")), exported);
  EXPECT_EQ(live(QStringLiteral("obe_p1.dbf")), exported);
  EXPECT_FALSE(find_control(window, QStringLiteral("ProgressBar1"))->isVisible());
  // The bar is hidden afterwards but keeps its last value; 3 matches the book's three records, the
  // nameless one included.
  EXPECT_EQ(find_control_as<QProgressBar>(window, QStringLiteral("ProgressBar1"))->value(), 3);
  // The book is read in place: no copy of marks1.dbf appears in the drive root.
  EXPECT_FALSE(QFile::exists(drives.native_drive('C') + QStringLiteral("/marks1.dbf")));
  EXPECT_EQ(QDir(drives.native_drive('C')).entryList(QDir::AllEntries), root_before);

  // The button repeats the export: every learner goes in again.
  expect_questions(QString::fromUtf8(c.folder_title), QString::fromUtf8(c.confirmation));
  dialogs.expect_message(QString::fromUtf8(c.done)).icon(msg_icon::exclamation);
  QTest::mouseClick(export_button(), Qt::LeftButton);
  // Five live rows: the earlier learner plus both learners twice, since a second export adds to
  // the first and replaces nothing.
  EXPECT_EQ(live(QStringLiteral("punte1.dbf")).size(), 5u);
}

INSTANTIATE_TEST_SUITE_P(
    languages, export_messages,
    ::testing::Values(language_case{false, "DATA FOLDER FOR EXPORT", "DO YOU WISH TO EXPORT \"TASK 1\" ?",
                                    "Marks for 8AFRA exported sucessfully ..."},
                      language_case{true, "DATA GIDS VIR UITVOER", "WIL U DEFNITIEF \"TASK 1\" UITVOER ?",
                                    "Punte vir 8AFRA suksesvol uitgevoer ..."}),
    [](const auto& info) { return std::string(info.param.afrikaans ? "afrikaans" : "english"); });

// An export the process never finished (nothing reached the disk from the
// first write of obe_p1.dbf on, as after a kill) is undone when the window
// opens next, and the teacher is told once, naming the task.
TEST_P(export_messages, an_export_a_crash_stopped_is_undone_when_the_window_opens_next) {
  const language_case& c = GetParam();
  g_language = c.afrikaans;
  open_window();
  choose(1);
  expect_questions(QString::fromUtf8(c.folder_title), QString::fromUtf8(c.confirmation));
  // The process goes on after the stop: the export fails and cannot take
  // its records back either.
  dialogs
      .expect_message(
          c.afrikaans ? QStringLiteral("UITVOER HET MISLUK: Cannot write 'obe_p1.dbf': Input/output error; "
                                       "Cannot write 'punte1.dbf': Input/output error ... SOMMIGE PUNTE "
                                       "IS DALK REEDS UITGEVOER")
                      : QStringLiteral("EXPORT FAILED: Cannot write 'obe_p1.dbf': Input/output error; "
                                       "Cannot write 'punte1.dbf': Input/output error ... SOME MARKS MAY "
                                       "ALREADY HAVE BEEN EXPORTED"))
      .icon(msg_icon::critical);
  // From the first write of obe_p1.dbf on, no disk write under the drive takes effect, while the
  // process keeps running. punte1.dbf is already written by then, and the two failed writes that
  // follow are the ones the expected message lists.
  EXPECT_TRUE(run_stopped_at(drives.native_drive('C'), call_kind::write, "obe_p1.dbf", 1,
                             [&] { double_click_row(1); }));
  dialogs.verify();
  // Closing the window leaves the half-done export on disk for the next load to find.
  platform::unload_form(window);
  // Proves the stopped run did change punte1.dbf, so the clean state checked below comes from the
  // undo.
  ASSERT_GT(live(QStringLiteral("punte1.dbf")).size(), 1u);  // punte1.dbf took its learners

  dialogs
      .expect_message(c.afrikaans
                          ? QStringLiteral("DIE UITVOER VAN TAAK TASK 1 IS ONDERBREEK EN ONGEDAAN GEMAAK "
                                           "... VOER DIT WEER UIT")
                          : QStringLiteral("THE EXPORT OF TASK TASK 1 WAS INTERRUPTED AND UNDONE ... "
                                           "EXPORT IT AGAIN"))
      .icon(msg_icon::exclamation);
  // The next load finds the unfinished export, takes its records out of both tables and tells the
  // teacher, naming TASK 1.
  open_window();
  dialogs.verify();
  // Only the earlier learner is live again in both tables.
  EXPECT_EQ(live(QStringLiteral("punte1.dbf")), rows_t{earlier});
  EXPECT_EQ(live(QStringLiteral("obe_p1.dbf")), rows_t{earlier});
  platform::unload_form(window);
  // A third load must raise no message: the script now holds none, so a repeated notice would fail
  // the test.
  open_window();  // told once
}

// By keyboard alone: Enter on a combination leaves the keyboard in its
// set-up rows, and Enter or Space on a row exports it as the double click
// does.
TEST_P(export_messages, enter_or_space_on_a_setup_row_exports_it) {
  const language_case& c = GetParam();
  g_language = c.afrikaans;
  open_window();
  // The window must be active for key presses to reach the focused widget.
  ASSERT_TRUE(activate(window));
  auto* rows = find_control_as<platform::flex_grid_view>(window, QStringLiteral("msflexgrid2"));
  find_control(window, QStringLiteral("vak_grid"))->setFocus();
  // Enter on the combinations list chooses the current row, combination 1, and moves focus into
  // the set-up grid.
  press_on_focus(Qt::Key_Return);
  EXPECT_EQ(window->combination(), 1);
  ASSERT_EQ(QApplication::focusWidget(), rows);
  // Ctrl+Home moves to the first set-up line, row 1, just below the heading.
  press_on_focus(Qt::Key_Home, Qt::ControlModifier);
  EXPECT_EQ(setup().row(), 1);
  expect_questions(QString::fromUtf8(c.folder_title), QString::fromUtf8(c.confirmation));
  dialogs.expect_message(QString::fromUtf8(c.done)).icon(msg_icon::exclamation);
  // The English run presses Enter and the Afrikaans run presses Space, so the two parameter runs
  // between them cover both keys.
  press_on_focus(c.afrikaans ? Qt::Key_Space : Qt::Key_Return);
  dialogs.verify();
  EXPECT_EQ(window->chosen_row(), 1);
  EXPECT_EQ(live(QStringLiteral("obe_p1.dbf")),
            (rows_t{earlier,
                    {QStringLiteral("1001"), QStringLiteral("Botha Zoe"), QStringLiteral("31.2")},
                    {QStringLiteral("1002"), QStringLiteral("Smith Jack"), QStringLiteral("A")}}));
}

TEST_F(pboek_uitvoer_test, a_combination_whose_subject_total_is_0_exports_the_marks_as_stored) {
  open_window();
  choose(2);
  expect_questions(QStringLiteral("DATA FOLDER FOR EXPORT"),
                   QStringLiteral("DO YOU WISH TO EXPORT \"TASK 1\" ?"));
  dialogs.expect_message(QStringLiteral("Marks for 9AFRA exported sucessfully ..."))
      .icon(msg_icon::exclamation);
  double_click_row(1);
  // Combination 2 has subject total 0, so the stored 5.0 goes in unscaled. Row [1] of live() is
  // learner 1001, right after the earlier learner.
  EXPECT_EQ(live(QStringLiteral("obe_p2.dbf"))[1][2], QStringLiteral("5.0"));
}

TEST_F(pboek_uitvoer_test, the_button_before_a_row_is_chosen_asks_for_one) {
  open_window();
  choose(1);
  // A double click on the heading row chooses nothing.
  double_click_row(0);
  EXPECT_EQ(window->chosen_row(), 0);
  dialogs.expect_message(QStringLiteral("NO MARK SERIES SELECTED ... DOUBLE CLICK ON SERIES TO EXPORT  !"))
      .buttons(msg_buttons::ok)
      .icon(msg_icon::none);
  // With no series chosen, the button shows this OK message and exports nothing.
  QTest::mouseClick(export_button(), Qt::LeftButton);
}

// A line without a name is not in use, whatever total it gives: Enter on
// it chooses no series to export, and the window says so.
TEST_F(pboek_uitvoer_test, a_line_without_a_name_is_no_series_to_export) {
  setup_rows rows;
  rows[0] = {QStringLiteral("TASK 1"), QStringLiteral("16"), {}, {}, {}};
  rows[1] = {QString(), QStringLiteral("10"), {}, {}, {}};
  write_setup_file(QStringLiteral("C:\\DATA\\setup_8AFRA.txt"), rows);
  open_window();
  choose(1);
  ASSERT_TRUE(activate(window));
  // Moves the current row to the nameless line without a double click, so Enter is the only
  // trigger.
  setup().set_row(2);
  dialogs.expect_message(QStringLiteral("NO MARK SERIES SELECTED ... DOUBLE CLICK ON SERIES TO EXPORT  !"))
      .buttons(msg_buttons::ok)
      .icon(msg_icon::none);
  // Enter on the nameless line raises the no-series message in place of the folder question.
  press_on_focus(Qt::Key_Return);
  dialogs.verify();
  EXPECT_EQ(window->chosen_row(), 0);
}

TEST_F(pboek_uitvoer_test, cancelling_the_folder_keeps_the_data_folder_and_closes_the_window) {
  const QByteArray punte_before = read_native_file(native(QStringLiteral("punte1.dbf")));
  open_window();
  choose(1);
  // Cancelling the folder question ends the export before the confirmation, so no confirmation is
  // scripted.
  dialogs.expect_folder(QStringLiteral("DATA FOLDER FOR EXPORT")).cancel();
  double_click_row(1);
  // The data folder global keeps C:\DATA and the window unloads, leaving punte1.dbf byte for byte
  // as it was.
  EXPECT_EQ(g_data_folder, QStringLiteral("C:\\DATA"));
  EXPECT_FALSE(platform::is_loaded(QStringLiteral("pboek_uitvoer")));
  EXPECT_EQ(read_native_file(native(QStringLiteral("punte1.dbf"))), punte_before);
}

TEST_F(pboek_uitvoer_test, no_answers_no_export) {
  const QByteArray punte_before = read_native_file(native(QStringLiteral("punte1.dbf")));
  open_window();
  choose(1);
  expect_questions(QStringLiteral("DATA FOLDER FOR EXPORT"),
                   QStringLiteral("DO YOU WISH TO EXPORT \"TASK 1\" ?"), msg_answer::no);
  double_click_row(1);
  // Answering no keeps the window loaded and writes nothing.
  EXPECT_TRUE(platform::is_loaded(QStringLiteral("pboek_uitvoer")));
  EXPECT_EQ(read_native_file(native(QStringLiteral("punte1.dbf"))), punte_before);
}

// Exports that go wrong: the critical message, no done message (the
// scripted dialogs fail on it), and both tables with the live records they
// had.
struct failing_case {
  // Case name, also used as the parameter's test name.
  const char* name;
  // The set-up line to export; the confirmation names TASK with this number.
  int row;
  // Spoils the data folder after the combination is chosen and before the tables are snapshot.
  std::function<void(pboek_uitvoer_test&, pboek_uitvoer&)> spoil;
  const char* message;
  // False where the failed export may still rewrite punte1.dbf, so only its live rows are
  // compared.
  bool punte_bytes_kept;
};

class export_refusals : public pboek_uitvoer_test, public ::testing::WithParamInterface<failing_case> {
 public:
  // Kept here so the faults stay in force after spoil returns, until the case ends.
  std::unique_ptr<call_faults> faults;  // a case's faults, for the rest of the case
};

TEST_P(export_refusals, leave_both_tables_as_they_were) {
  const failing_case& c = GetParam();
  open_window();
  choose(1);
  // Spoiling after choose() means the set-up grid is already filled, so only the export meets the
  // damage.
  c.spoil(*this, *window);
  const QByteArray punte_before = read_native_file(native(QStringLiteral("punte1.dbf")));
  const rows_t punte_rows = live(QStringLiteral("punte1.dbf"));
  expect_questions(QStringLiteral("DATA FOLDER FOR EXPORT"),
                   QStringLiteral("DO YOU WISH TO EXPORT \"TASK %1\" ?").arg(c.row));
  dialogs.expect_message(QString::fromUtf8(c.message)).icon(msg_icon::critical);
  double_click_row(c.row);
  dialogs.verify();
  EXPECT_EQ(live(QStringLiteral("punte1.dbf")), punte_rows);
  // One case removes obe_p1.dbf; wherever it exists it must hold only the earlier learner.
  if (QFile::exists(native(QStringLiteral("obe_p1.dbf")))) {
    EXPECT_EQ(live(QStringLiteral("obe_p1.dbf")), rows_t{earlier});
  }
  if (c.punte_bytes_kept) {
    EXPECT_EQ(read_native_file(native(QStringLiteral("punte1.dbf"))), punte_before);
  }
  EXPECT_FALSE(find_control(window, QStringLiteral("ProgressBar1"))->isVisible());
}

INSTANTIATE_TEST_SUITE_P(
    exports, export_refusals,
    ::testing::Values(failing_case{"obe_missing", 1,
                                   [](pboek_uitvoer_test& t, pboek_uitvoer&) {
                                     // Without obe_p1.dbf the export refuses before writing, and
                                     // the message names the table without its extension.
                                     QFile::remove(t.native(QStringLiteral("obe_p1.dbf")));
                                   },
                                   "DATASET C:\\DATA\\obe_p1 IS MISSING OR CANNOT BE OPENED ...", true},
                      failing_case{"task_total_0_with_a_number", 2,
                                   [](pboek_uitvoer_test&, pboek_uitvoer&) {},
                                   "TOTAL OF SERIES IS NOT A NUMBER ABOVE 0 ...", true},
                      failing_case{"disk_full_at_the_first_write_of_obe", 1,
                                   [](pboek_uitvoer_test& t, pboek_uitvoer&) {
                                     // The case's faults are stored in the fixture so they outlive
                                     // this lambda.
                                     auto& faults = static_cast<export_refusals&>(t).faults;
                                     faults = std::make_unique<call_faults>(
                                         platform::to_native_path(QStringLiteral("C:\\DATA")));
                                     // Only the first write to obe_p1.dbf fails, with disk full.
                                     // The window then reports that nothing was exported, and
                                     // punte1.dbf may differ in bytes though not in live rows.
                                     faults->fail_nth(call_kind::write, "obe_p1.dbf", 1, disk_full);
                                   },
                                   "EXPORT FAILED: Cannot write 'obe_p1.dbf': No space left on device ... NO "
                                   "MARKS WERE EXPORTED",
                                   false}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(pboek_uitvoer_test, the_mark_book_menu_opens_it_and_exit_goes_back) {
  // Both menu and side windows are registered so the menu can load and return.
  register_menu_windows();
  register_side_windows();
  auto* menu = platform::show_form(QStringLiteral("punte_menu2"));
  ASSERT_NE(menu, nullptr);
  // Clicking punte_menu_5 on the mark book menu opens the export window.
  EXPECT_TRUE(click(menu, QStringLiteral("punte_menu_5")));
  window = static_cast<pboek_uitvoer*>(platform::find_form(QStringLiteral("pboek_uitvoer")));
  ASSERT_NE(window, nullptr);
  EXPECT_TRUE(window->isVisible());
  // Exit unloads the export window and shows the menu again.
  EXPECT_TRUE(click(window, QStringLiteral("pboek_uitvoer_exit")));
  EXPECT_FALSE(platform::is_loaded(QStringLiteral("pboek_uitvoer")));
  EXPECT_TRUE(platform::find_form(QStringLiteral("punte_menu2"))->isVisible());
}

}  // namespace
}  // namespace km::test
