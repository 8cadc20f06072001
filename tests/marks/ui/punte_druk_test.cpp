// The mark-lists print window: the combinations of the export-control
// file, the opening of one with its print total and code lists, the list
// printed or exported with its codes, running totals and average, and the
// ways the window leaves its tables and files.
#include "marks/punte_druk.h"

#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QMap>
#include <QPointer>
#include <QPushButton>
#include <QRadioButton>
#include <QTemporaryDir>

#include "common/file_number_pool.h"
#include "marks_window_fixture.h"
#include "platform/dbase/data_control.h"
#include "platform/dialog_language.h"
#include "platform/form_timer.h"
#include "platform/model/grid/flex_grid.h"
#include "platform/numbered_files.h"
#include "platform/ui/printer/pdf_device.h"
#include "platform/win_path.h"
#include "printing/calc_pages.h"
#include "printing/page_fit.h"
#include "printing/poppler_tools.h"
#include "printing/print_messages.h"
#include "support/lock_holder.h"
#include "support/xlsx_reader.h"
#include "tools/sample_school.h"

namespace km::test {
namespace {

using platform::msg_icon;

// A learner row of a cycle marks table, kept as the raw bytes put_cycle_table writes into EF_T_NR,
// EF_NAME and EF_PUNT; the mark is text, so "A" or a blank can stand where a number would.
struct learner {
  QByteArray number;
  QByteArray name;
  QByteArray mark;
};
// A learner row of an OBE table: effort_key goes into EO_P_S and formative_code into EO_FE_1,
// while the mark and the other three formative fields are written blank.
struct obe_learner {
  QByteArray number;
  QByteArray name;
  QByteArray effort_key;
  QByteArray formative_code;
};

// The data folder C:\DATA of the capture window's tests, with the
// export-control file, marks tables and code lists each test writes byte
// by byte; the printer on a recording device unless a test prints into a
// PDF.
class punte_druk_test : public punte_inlees_test {
 protected:
  // A combination: subject code, class, the two classes shown after them.
  static export_control_record combination(const char* code, const char* cls, float total = 50) {
    // The code argument fills the record's grade and the class argument its subject; cls,
    // second_class and class_when_blank are fixed, so the entry of combination("101", "10-A ")
    // reads "101 10-A  ENG HL ".
    export_control_record r;
    r.grade = QLatin1String(code);
    r.subject = QLatin1String(cls);
    r.total = total;
    r.cls = QStringLiteral("ENG");
    r.second_class = QStringLiteral("HL ");
    r.class_when_blank = QStringLiteral("   ");
    return r;
  }
  // The records are joined in the given order into one control file, so the n-th record is
  // combination n, whose tables the tests write as PUNTEn.DBF and OBE_Pn.DBF.
  void put_combinations(const std::vector<export_control_record>& records) {
    QByteArray bytes;
    for (const export_control_record& r : records) bytes += r.bytes();
    drives.write_native(QStringLiteral("C/DATA/exp_mrk_control.txt"), bytes);
  }
  // EF_PS_VO is always written empty; an empty learner vector gives a table with its fields and no
  // records.
  void put_cycle_table(int n, const std::vector<learner>& learners) const {
    dbf_builder b;
    b.field("EF_T_NR", 'N', 8).field("EF_NAME", 'C', 40).field("EF_PUNT", 'C', 5).field("EF_PS_VO", 'C', 4);
    for (const learner& l : learners) b.record({l.number, l.name, l.mark, ""});
    b.write(native(QStringLiteral("PUNTE%1.DBF").arg(n)));
  }
  // The eight values per record follow the eight fields in order: number, name, blank mark, effort
  // key, the formative code in EO_FE_1 and blanks in EO_FE_2 to EO_FE_4.
  void put_obe_table(int n, const std::vector<obe_learner>& learners) const {
    dbf_builder b;
    b.field("EO_T_NR", 'N', 8).field("EO_NAME", 'C', 40).field("EO_PUNT", 'C', 5).field("EO_P_S", 'C', 2);
    for (const char* f : {"EO_FE_1", "EO_FE_2", "EO_FE_3", "EO_FE_4"}) b.field(f, 'C', 2);
    for (const obe_learner& l : learners)
      b.record({l.number, l.name, "", l.effort_key, l.formative_code, "", "", ""});
    b.write(native(QStringLiteral("OBE_P%1.DBF").arg(n)));
  }
  // The effort keys 1 and 2 of a subject's table.
  void put_effort_keys(const QString& table) const {
    // Only PS_KODE, PS_VOLGNR and PS_BESKRYF are filled; the name is given without an extension
    // and gets a lower-case ".dbf".
    dbf_builder b;
    b.field("PS_KODE", 'C', 2).field("PS_VAK", 'C', 5).field("PS_GRAAD", 'C', 3).field("PS_VOLGNR", 'N', 3);
    b.field("PS_BESKRYF", 'C', 40);
    b.record({"1", "", "", "1", "Uitstekend"}).record({"2", "", "", "2", "Goed"});
    b.write(native(table + QStringLiteral(".dbf")));
  }
  // Three formative descriptions in one record, as the administration
  // program writes them.
  void put_formative(const QString& file) {
    // The three descriptions are lines of one quoted field, followed by a second field "x"; the
    // window numbers them 01, 02 and 03 in this order.
    drives.write_native(QStringLiteral("C/DATA/") + file,
                        QByteArrayLiteral("\"Netjies\r\nVlytig\r\nMoet oefen\r\n\",\"x\"\r\n"));
  }
  // One combination, 101 10-A, with four learners and its code lists.
  void put_one_combination() {
    // Learner 1003 has a blank name here and takes "Cloete Cas" from the OBE table; 1002 has no
    // OBE row; 1004's OBE row holds no codes; and the OBE rows come in another order than the
    // marks table's.
    put_combinations({combination("101", "10-A ")});
    put_cycle_table(1, {{"1001", "Adams Ann", "10.0"},
                        {"1002", "Botha Ben", "A"},
                        {"1003", "", "0.0"},
                        {"1004", "Du Toit Dirk", "20.0"}});
    put_obe_table(1, {{"1003", "Cloete Cas", "2", "3"}, {"1001", "", "1", "01"}, {"1004", "", "", ""}});
    put_effort_keys(QStringLiteral("L101_P_S"));
    put_formative(QStringLiteral("L101_f_e.10A"));
  }

  punte_druk* open() {
    // Every helper below reads this field, so a test calls open before using them and again after
    // each unload.
    window = show_window<punte_druk>(QStringLiteral("punte_druk"));
    return window;
  }
  QStringList items(const char* list_name) const {
    // A missing list yields an empty result, so it compares equal to a list with no items.
    QStringList out;
    auto* list = find_control_as<QListWidget>(window, QLatin1String(list_name));
    for (int i = 0; list && i < list->count(); ++i) out << list->item(i)->text();
    return out;
  }
  QString text_of(const char* name) const {
    QWidget* w = find_control(window, QLatin1String(name));
    if (auto* label = qobject_cast<QLabel*>(w)) return label->text();
    if (auto* edit = qobject_cast<QLineEdit*>(w)) return edit->text();
    if (auto* button = qobject_cast<QAbstractButton*>(w)) return button->text();
    return QStringLiteral("<none>");
  }
  bool lists_shown() const {
    // True only when both combination lists are visible; the window hides them while a combination
    // is open.
    return !find_control(window, QStringLiteral("subject_list_0"))->isHidden() &&
           !find_control(window, QStringLiteral("subject_list_1"))->isHidden();
  }
  void set_print_total(const QString& total) {
    // The print total the print and export read, entered where a user would type it.
    find_control_as<QLineEdit>(window, QStringLiteral("druk_tot_1"))->setText(total);
  }
  // A column of the mark list's learner rows.
  QStringList list_column(int c) const {
    // Row 0 lies above the learner rows and is skipped, so entry i is the (i+1)-th learner shown.
    QStringList out;
    const platform::flex_grid& grid = window->mark_list();
    for (int r = 1; r < grid.rows(); ++r) out << grid.text_matrix(r, c);
    return out;
  }
  // Prints through the printer choice into a PDF and gives its first page
  // as laid out.
  QString print_to_pdf() {
    // The PDF goes into the fixture's temporary folder, so every test gets a fresh file.
    const QString pdf = dir.filePath(QStringLiteral("list.pdf"));
    platform::printer().set_device(platform::pdf_device::to_file(pdf));
    // The completion message must name one page and the PDF; verify fails the test if it never
    // came or came otherwise.
    dialogs.expect_message(printing_complete_message(1, pdf)).icon(msg_icon::information);
    // The printer choice is answered with its OK button while the print click runs, so the job
    // goes to the PDF device set above.
    while_choosing([](kies_drukker& w) { click(&w, QStringLiteral("druk_ok")); },
                   [&] { window->punte_druk_print_Click(); });
    dialogs.verify();
    return pdf_page_text(pdf, 1);
  }
  // The first line of the text holding the piece, its blanks run together.
  static QString line_with(const QString& text, const QString& piece) {
    // simplified runs the blanks of the printed columns together, so only the order of the pieces
    // is compared, not their spacing.
    for (const QString& line : text.split(QLatin1Char('\n')))
      if (line.contains(piece)) return line.simplified();
    // A marker in place of an empty string makes a failed expectation show which piece was not
    // found.
    return QStringLiteral("<no line with ") + piece + QStringLiteral(">");
  }

  // Holds the PDF of print_to_pdf and is removed with the fixture.
  QTemporaryDir dir;
  // Null until open; it is left pointing at the unloaded window after unload_form or the exit
  // button.
  punte_druk* window = nullptr;
};

// Each language needs its own loading, since the texts are compared as the window shows them after
// loading; in English the second print mode reads only a blank.
TEST_F(punte_druk_test, shows_its_texts_in_the_chosen_language) {
  put_one_combination();
  struct language_case {
    bool afrikaans;
    QStringList texts;  // caption, vak_ops, vak_tot_txt 0 and 1, opsie_an 0 and 1, the two tips
  };
  const language_case cases[] = {
      {true,
       {"KORVA-MARKS : DRUK", "DRUK PUNTELYS(TE)", " DRUKTOTAAL", " DRUKMODUS", " ALFABETIES", " RANGORDE",
        "DRUK", "EXIT"}},
      {false,
       {"KORVA-MARKS : PRINT", "PRINT MARK LIST(S)", " PRINT TOTAL", " PRINT MODE", " ALPHABETIC", " ",
        "PRINT", "EXIT"}},
  };
  for (const language_case& c : cases) {
    SCOPED_TRACE(c.afrikaans);
    // Set before open so that the window is loaded in that language.
    g_language = c.afrikaans;
    ASSERT_TRUE(open());
    EXPECT_EQ((QStringList{window->caption(), text_of("vak_ops"), text_of("vak_tot_txt_0"),
                           text_of("vak_tot_txt_1"), text_of("opsie_an_0"), text_of("opsie_an_1"),
                           find_control(window, QStringLiteral("punte_druk_print"))->toolTip(),
                           find_control(window, QStringLiteral("punte_druk_exit"))->toolTip()}),
              c.texts);
    EXPECT_EQ(text_of("dir_disp"), QStringLiteral("C:\\DATA"));
    EXPECT_EQ(text_of("ops_ops1"), QStringLiteral("TEST SCHOOL"));
    // The window runs Timer1 once a second.
    EXPECT_EQ(window->timer(QStringLiteral("Timer1"))->interval(), 1000);
    EXPECT_TRUE(placed_as_centred(window));
    // Unloading lets the next case load the window afresh.
    platform::unload_form(window);
  }
}

TEST_F(punte_druk_test, lists_the_combinations_and_opens_one_with_its_print_total_and_code_lists) {
  struct combination_case {
    export_control_record record;
    QString entry;
    QString total;
    QString number;
    QString subject_class;
    QString effort_table;
    QString formative_file;
  };
  // With class_when_blank set to "C  ", the entry ends in "C  " in place of "ENG HL ", and code "5
  // " is shown right-aligned as "  5".
  export_control_record five = combination("5  ", "12/B-", 62.5f);
  five.class_when_blank = QStringLiteral("C  ");
  // The code-list names follow from number and class: 101 with 10-A gives L101_P_S and
  // L101_f_e.10A, 5 with 12/B- gives L5_P_S and L5_f_e.12B.
  const combination_case cases[] = {
      {combination("101", "10-A "), "101 10-A  ENG HL ", "100", "101", "10-A", "L101_P_S", "L101_f_e.10A"},
      {five, "  5 12/B- C  ", "62.5", "5", "12/B-", "L5_P_S", "L5_f_e.12B"},
  };
  put_combinations({cases[0].record, cases[1].record});
  for (int n = 1; n <= 2; ++n) {
    const combination_case& c = cases[n - 1];
    // Tables with fields and no learners, so only the print total and code lists are at stake.
    put_cycle_table(n, {});
    put_obe_table(n, {});
    put_effort_keys(c.effort_table);
    put_formative(c.formative_file);
  }
  ASSERT_TRUE(open());
  // A code above 9 takes the total 100, as in the capture windows.
  EXPECT_EQ(items("subject_list_0"), (QStringList{cases[0].entry, cases[1].entry}));
  // Code 101 shows 100 though its record holds 50, while code 5 keeps its 62.5.
  EXPECT_EQ(items("subject_list_1"), (QStringList{"100", "62.5"}));
  // Printing stays off until a combination is opened.
  EXPECT_FALSE(find_control(window, QStringLiteral("punte_druk_print"))->isEnabled());
  // The second combination is opened first, so the first one's values show that an opening
  // replaces whatever the one before it left.
  for (int index : {1, 0}) {
    const combination_case& c = cases[index];
    SCOPED_TRACE(c.entry.toStdString());
    window->open_subject_marks(index);
    EXPECT_EQ(window->combination(), index + 1);
    EXPECT_EQ(text_of("vak_ops"), c.entry.trimmed());
    EXPECT_EQ(window->subject_number(), c.number);
    EXPECT_EQ(window->subject_class(), c.subject_class);
    EXPECT_EQ(text_of("druk_tot_1"), c.total);
    EXPECT_EQ(text_of("druk_tot_2"), c.total);
    EXPECT_FALSE(lists_shown());
    EXPECT_TRUE(find_control(window, QStringLiteral("punte_druk_print"))->isEnabled());
    // Beyond the table's two keys comes a blank key shown as "   NONE", for a learner without an
    // effort key.
    EXPECT_EQ(items("p_s_key"), (QStringList{"1", "2", " "}));
    EXPECT_EQ(items("p_s_lys"), (QStringList{"1 Uitstekend", "2 Goed", "   NONE"}));
    EXPECT_EQ(items("f_e_key"), (QStringList{"01", "02", "03"}));
    EXPECT_EQ(items("f_e_lys"), (QStringList{"01 Netjies", "02 Vlytig", "03 Moet oefen"}));
    auto* f_e_lys = find_control_as<QListWidget>(window, QStringLiteral("f_e_lys"));
    // Each formative entry carries its number as item data: "03 Moet oefen" holds 3.
    EXPECT_EQ(f_e_lys->item(2)->data(Qt::UserRole).toInt(), 3);
  }
}

TEST_F(punte_druk_test, a_subject_without_code_lists_keeps_none_of_the_previous_subjects_codes) {
  // Only combination 101 gets code lists; 102 has none at all.
  put_combinations({combination("101", "10-A "), combination("102", "10-A ")});
  for (int n : {1, 2}) {
    put_cycle_table(n, {{"1001", "Adams Ann", "10.0"}});
    put_obe_table(n, {{"1001", "", "2", "3"}});
  }
  put_effort_keys(QStringLiteral("L101_P_S"));
  put_formative(QStringLiteral("L101_f_e.10A"));
  ASSERT_TRUE(open());
  window->open_subject_marks(0);
  // Three entries prove the first opening filled the lists, so their emptiness below comes from
  // the second opening clearing them.
  ASSERT_EQ(items("p_s_key").size(), 3);
  window->open_subject_marks(1);
  for (const char* list : {"p_s_key", "p_s_lys", "f_e_key", "f_e_lys"})
    EXPECT_EQ(items(list), QStringList()) << list;
  // The raw codes go into the list.
  window->fill_mark_list();
  // Without code lists the effort key 2 and formative code 3 stand in the list as they are in the
  // table.
  EXPECT_EQ(list_column(5), QStringList{"2"});
  EXPECT_EQ(list_column(6), QStringList{"3"});
}

TEST_F(punte_druk_test, an_entry_opens_by_double_click_or_enter_in_either_list) {
  put_one_combination();
  // The window is loaded afresh for each list, so the opening cannot come from the previous round.
  for (const char* list_name : {"subject_list_0", "subject_list_1"}) {
    SCOPED_TRACE(list_name);
    ASSERT_TRUE(open());
    auto* list = find_control_as<QListWidget>(window, QLatin1String(list_name));
    list->setCurrentRow(0);
    list->setFocus();
    press_key(list, Qt::Key_Return);
    EXPECT_EQ(window->combination(), 1);
    platform::unload_form(window);
  }
  ASSERT_TRUE(open());
  // With no current row in either list, a double click opens nothing and the combination stays 0.
  window->subject_list_DblClick();  // nothing chosen yet
  EXPECT_EQ(window->combination(), 0);
  find_control_as<QListWidget>(window, QStringLiteral("subject_list_1"))->setCurrentRow(0);
  // A current row in the total list is enough for a double click to open its combination.
  window->subject_list_DblClick();
  EXPECT_EQ(window->combination(), 1);
}

TEST_F(punte_druk_test, fills_the_list_from_both_tables_in_the_chosen_order) {
  put_one_combination();
  ASSERT_TRUE(open());
  window->open_subject_marks(0);
  // Opening a combination does not fill the list; fill_mark_list does.
  EXPECT_FALSE(window->list_filled());
  window->fill_mark_list();
  EXPECT_TRUE(window->list_filled());
  EXPECT_EQ(list_column(2), (QStringList{"Adams Ann", "Botha Ben", "Cloete Cas", "Du Toit Dirk"}));
  // Running totals: 10.0, then 10.0 again since "A" adds nothing, 10.0 after the 0.0, and 30.0
  // after the 20.0.
  EXPECT_EQ(list_column(4), (QStringList{"   10.0", "   10.0", "   10.0", "   30.0"}));
  // 1002 has no OBE row and 1004 a blank key, so both rows stay empty; 1003's formative code "3"
  // shows as "03 Moet oefen".
  EXPECT_EQ(list_column(5), (QStringList{"1 Uitstekend", "", "2 Goed", ""}));
  EXPECT_EQ(list_column(6), (QStringList{"01 Netjies", "", "03 Moet oefen", ""}));
  EXPECT_EQ(window->mark_total(), 30.0);
  // "A" is not counted while 0.0 is, so three marks give 30 / 3 = 10.0 as average.
  EXPECT_EQ(window->mark_count(), 3);

  // Rank order: column 0 keeps each learner's alphabetic position, so 20.0, 10.0, 0.0 and "A" come
  // as rows 4, 1, 3 and 2, the non-numeric mark last.
  find_control_as<QRadioButton>(window, QStringLiteral("opsie_an_1"))->setChecked(true);
  window->fill_mark_list();
  EXPECT_EQ(list_column(0), (QStringList{"4", "1", "3", "2"}));
  EXPECT_EQ(list_column(3), (QStringList{"20.0", "10.0", "0.0", "A"}));
}

TEST_F(punte_druk_test, prints_the_list_with_its_codes_running_totals_and_average) {
  put_one_combination();
  ASSERT_TRUE(open());
  window->open_subject_marks(0);
  // With print total 50 the average 10.0 is printed as 10.0 / 50 = 20.0%.
  set_print_total(QStringLiteral("50"));
  const QString text = print_to_pdf();
  // The effort-key column is as wide as its entries need.
  EXPECT_EQ(line_with(text, QStringLiteral("1001")),
            QStringLiteral("1 1001 Adams Ann 10.0 10.0 1 Uitstekend 01 Netjies"));
  // 1002 has no codes, so its line ends with the running total.
  EXPECT_EQ(line_with(text, QStringLiteral("1002")), QStringLiteral("2 1002 Botha Ben A 10.0"));
  EXPECT_EQ(line_with(text, QStringLiteral("1003")),
            QStringLiteral("3 1003 Cloete Cas 0.0 10.0 2 Goed 03 Moet oefen"));
  EXPECT_EQ(line_with(text, QStringLiteral("1004")), QStringLiteral("4 1004 Du Toit Dirk 20.0 30.0"));
  EXPECT_EQ(line_with(text, QStringLiteral("AVERAGE")), QStringLiteral("AVERAGE := 10.0"));
  // The percentage stands under the average, at the same print column.
  const QStringList lines = text.split(QLatin1Char('\n'));
  // The index of the first line naming the average; the line after it must hold the percentage
  // starting at the figure's column.
  const qsizetype at = lines.indexOf(
      *std::find_if(lines.begin(), lines.end(), [](const QString& l) { return l.contains(u"AVERAGE"); }));
  ASSERT_LT(at + 1, lines.size());
  EXPECT_EQ(lines[at + 1].trimmed(), QStringLiteral("20.0%"));
  EXPECT_EQ(lines[at + 1].indexOf(QStringLiteral("20.0%")), lines[at].indexOf(QStringLiteral("10.0")));
  EXPECT_EQ(line_with(text, QStringLiteral("PAGE :")),
            QStringLiteral("PAGE : 1 101 10-A ENG HL"));  // the header

  // Both the export file name and the print title carry the combination's entry with its blanks as
  // listed.
  EXPECT_EQ(g_excel_file_name, QStringLiteral("MARKLIST 101 10-A  ENG HL "));
  EXPECT_EQ(g_print_title, QStringLiteral("101 10-A  ENG HL "));
  // After the job the window returns to its combination lists with an empty grid.
  EXPECT_TRUE(lists_shown());
  EXPECT_FALSE(window->list_filled());
  EXPECT_EQ(list_column(1).join(QString()), QString());  // the grid is cleared
  EXPECT_EQ(window->combination(), 1);                   // a second print prints the same list
}

TEST_F(punte_druk_test, without_an_average_the_job_still_ends_and_the_lists_come_back) {
  struct no_average_case {
    const char* name;
    std::vector<learner> learners;
    QString print_total;
  };
  // Each case leaves no average to print: no learners, only uncounted marks ("A" and blank), a
  // print total of 0, or a print total that is not a number ("5O").
  const no_average_case cases[] = {
      {"no learner", {}, "50"},
      {"no counted mark", {{"1001", "Adams Ann", "A"}, {"1002", "Botha Ben", ""}}, "50"},
      {"print total 0", {{"1001", "Adams Ann", "10.0"}}, "0"},
      {"print total no number", {{"1001", "Adams Ann", "10.0"}}, "5O"},
  };
  put_combinations({combination("101", "10-A ")});
  // One empty OBE table serves every case, while the marks table is rewritten per case before the
  // window loads.
  put_obe_table(1, {});
  for (const no_average_case& c : cases) {
    SCOPED_TRACE(c.name);
    put_cycle_table(1, c.learners);
    ASSERT_TRUE(open());
    window->open_subject_marks(0);
    set_print_total(c.print_total);
    const QString text = print_to_pdf();  // the job ended: the user is told
    // The page still carries its heading, so the job ran to the end without the average.
    EXPECT_TRUE(text.contains(QStringLiteral("LEARNER"))) << text.toStdString();
    EXPECT_FALSE(text.contains(QStringLiteral("AVERAGE"))) << text.toStdString();
    EXPECT_TRUE(lists_shown());
    EXPECT_EQ(list_column(2).join(QString()), QString());
    // The next case loads the window again to read its new marks table.
    platform::unload_form(window);
  }
}

TEST_F(punte_druk_test, a_cancelled_printer_choice_leaves_the_combination_open) {
  put_one_combination();
  ASSERT_TRUE(open());
  window->open_subject_marks(0);
  // druk_stop cancels the printer choice, so no document may reach the recording device.
  while_choosing([](kies_drukker& w) { click(&w, QStringLiteral("druk_stop")); },
                 [&] { window->punte_druk_print_Click(); });
  EXPECT_TRUE(device->documents().empty());
  // The combination stays open: its lists stay hidden, it keeps number 1 and printing stays
  // possible.
  EXPECT_FALSE(lists_shown());
  EXPECT_EQ(window->combination(), 1);
  EXPECT_TRUE(find_control(window, QStringLiteral("punte_druk_print"))->isEnabled());
}

TEST_F(punte_druk_test, exports_the_list_and_its_average_into_a_workbook) {
  // In Afrikaans, so the average's label is "GEMIDDELD :=".
  g_language = true;
  put_one_combination();
  ASSERT_TRUE(open());
  window->open_subject_marks(0);
  // The percentage in the workbook is 10.0 / 80 = 0.125, shown as 12.5%.
  set_print_total(QStringLiteral("80"));
  // The printer choice is answered with the export under the name "Lys", which lands as
  // D:\Export\Lys.xlsx.
  export_through_the_printer_choice(QStringLiteral("Lys"), [&] { window->punte_druk_print_Click(); });
  EXPECT_TRUE(device->documents().empty());
  const xlsx_reading book(drives.native_drive('D') + QStringLiteral("/Export/Lys.xlsx"));
  ASSERT_TRUE(book.ok()) << book.error().toStdString();
  // Rows are counted back from the last one, the percentage: last-6 is the first learner, last-3
  // the fourth, last-2 the empty row and last-1 the average.
  const int last = book.max_row(1);
  // Four learners, an empty row, the average and its percentage of 80.
  EXPECT_EQ(book.text(1, QStringLiteral("C%1").arg(last - 6)), QStringLiteral("Adams Ann"));
  EXPECT_EQ(book.text(1, QStringLiteral("G%1").arg(last - 4)), QStringLiteral("03 Moet oefen"));
  EXPECT_EQ(book.text(1, QStringLiteral("C%1").arg(last - 3)), QStringLiteral("Du Toit Dirk"));
  EXPECT_EQ(book.text(1, QStringLiteral("A%1").arg(last - 2)), QString());
  // The label beside the figures, which are numbers shown as on the page.
  EXPECT_EQ(book.text(1, QStringLiteral("C%1").arg(last - 1)), QStringLiteral("GEMIDDELD :="));
  // The average is a number cell with the format "0.0", so it shows as 10.0 as on the page.
  EXPECT_EQ(book.figure(1, QStringLiteral("D%1").arg(last - 1)),
            (xlsx_figure{true, 10.0, QStringLiteral("0.0")}));
  EXPECT_EQ(book.figure(1, QStringLiteral("D%1").arg(last)),
            (xlsx_figure{true, 0.125, QStringLiteral("0.0%")}));
  EXPECT_EQ(book.page_setup(1)[QStringLiteral("orientation")].toString(), QStringLiteral("portrait"));
  // The workbook laid out on one A4 portrait page must show the names, codes, average and
  // percentage.
  expect_calc_pages(drives.native_drive('D') + QStringLiteral("/Export/Lys.xlsx"), 1, calc_a4_portrait,
                    {QStringLiteral("Adams Ann"), QStringLiteral("03 Moet oefen"),
                     QStringLiteral("GEMIDDELD := 10.0"), QStringLiteral("12.5%")});
}

TEST_F(punte_druk_test, reads_its_tables_without_holding_them_and_releases_them_at_the_exit) {
  put_one_combination();
  // The marks table's bytes before the window reads it, compared after printing.
  const QByteArray before = bytes(QStringLiteral("PUNTE1.DBF"));
  ASSERT_TRUE(open());
  window->open_subject_marks(0);
  // The administration program can still write every table the window reads.
  for (const char* table : {"PUNTE1.DBF", "OBE_P1.DBF", "L101_P_S.dbf"}) {
    // Another holder can lock each table while the combination is open; each lock is released at
    // the end of its loop pass.
    lock_holder other(native(QLatin1String(table)));
    EXPECT_TRUE(other.locked()) << table;
  }
  for (const char* control : {"pnt_dta", "obe_pnt", "pi4_p_s"})
    EXPECT_TRUE(window->findChild<platform::data_control*>(QLatin1String(control))->read_only()) << control;
  set_print_total(QStringLiteral("50"));
  print_to_pdf();
  EXPECT_EQ(bytes(QStringLiteral("PUNTE1.DBF")), before);
  // A guarded pointer, so the check reads the control as it stands before the exit.
  QPointer<platform::data_control> cycle =
      window->findChild<platform::data_control*>(QStringLiteral("pnt_dta"));
  ASSERT_TRUE(cycle && cycle->has_recordset());
  window->punte_druk_exit_Click();
  // The exit unloads the window and brings the menu window back into view.
  EXPECT_FALSE(platform::is_loaded(QStringLiteral("punte_druk")));
  EXPECT_TRUE(platform::find_form(QStringLiteral("punte_menu1"))->isVisible());
}

TEST_F(punte_druk_test, loading_and_closing_three_times_leaves_the_file_number_pool_as_it_was) {
  put_one_combination();
  // Takes the next free number from each of the two ranges and closes both, so calling it does not
  // change the pool it measures.
  const auto next_free_numbers = [] {
    std::int16_t record_file = get_free_file_number(0);
    std::int16_t short_lived = get_free_file_number(1);
    const std::pair<int, int> numbers{record_file, short_lived};
    close_file(record_file);
    close_file(short_lived);
    return numbers;
  };
  const std::pair<int, int> before = next_free_numbers();
  for (int round = 0; round < 3; ++round) {
    ASSERT_TRUE(open());
    window->open_subject_marks(0);  // the formative file is read too
    window->punte_druk_exit_Click();
  }
  // Equal numbers after three rounds show that each load, opening and exit gave back every file
  // number it took.
  EXPECT_EQ(next_free_numbers(), before);
  // The control file's number is released as well.
  EXPECT_EQ(g_exp_mrk_control_file_number, 0);
}

TEST_F(punte_druk_test, a_table_that_fails_while_a_combination_opens_is_told_and_the_window_goes_on) {
  put_one_combination();
  // The effort keys' table as another machine left it: a code that is no number.
  dbf_builder damaged;
  // PS_KODE is declared numeric but its record holds "x9", so reading the table fails while the
  // combination opens.
  damaged.field("PS_KODE", 'N', 2)
      .field("PS_VAK", 'C', 5)
      .field("PS_GRAAD", 'C', 3)
      .field("PS_VOLGNR", 'N', 3);
  damaged.field("PS_BESKRYF", 'C', 40);
  damaged.record({"x9", "", "", "1", "Uitstekend"});
  damaged.write(native(QStringLiteral("L101_P_S.dbf")));
  QMap<QString, QByteArray> before;
  // The bytes of every file the opening touches, compared at the end to show that the failure
  // wrote none of them.
  for (const char* file : {"PUNTE1.DBF", "OBE_P1.DBF", "L101_P_S.dbf", "L101_f_e.10A"})
    before.insert(QLatin1String(file), bytes(QLatin1String(file)));
  ASSERT_TRUE(open());
  auto* list = find_control_as<QListWidget>(window, QStringLiteral("subject_list_0"));
  // The centre of the first entry, so the clicks hit it as a user's would.
  const QPoint entry = list->visualItemRect(list->item(0)).center();
  const QString failure = QStringLiteral(
      "Table 'L101_P_S.dbf' is damaged: record 1: Field 'PS_KODE' holds 'x9', which is not a number: a "
      "number "
      "field "
      "holds blanks, a sign, digits and one point");
  struct language_case {
    bool afrikaans;
    QString message;
  };
  for (const language_case& c :
       {language_case{false, QStringLiteral("UNEXPECTED ERROR: ") + failure +
                                 QStringLiteral("\r\n\r\nThe step was stopped; the program goes on.")},
        language_case{true, QStringLiteral("ONVERWAGTE FOUT: ") + failure +
                                QStringLiteral("\r\n\r\nDie stap is gestaak; die program gaan voort.")}}) {
    SCOPED_TRACE(c.afrikaans);
    g_language = c.afrikaans;
    // The dialogs ask for their language each time, so the message follows g_language in each
    // case.
    platform::set_dialog_language_source([] {
      return g_language ? platform::dialog_language::afrikaans : platform::dialog_language::english;
    });
    // The message names the table, the record, the field and the value, then says the step
    // stopped; it carries the critical icon.
    dialogs.expect_message(c.message).icon(msg_icon::critical);
    QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, entry);  // the first press of a double click
    QTest::mouseDClick(list->viewport(), Qt::LeftButton, {}, entry);
    dialogs.verify();
    EXPECT_TRUE(platform::is_loaded(window));  // the program and the window go on
  }
  for (auto it = before.cbegin(); it != before.cend(); ++it)
    EXPECT_EQ(bytes(it.key()), it.value()) << it.key().toStdString();  // nothing written
}

TEST_F(punte_druk_test, a_missing_marks_table_is_told_and_opens_nothing) {
  put_combinations({combination("101", "10-A ")});
  put_obe_table(1, {});
  ASSERT_TRUE(open());
  // No PUNTE1.DBF exists, so opening the first combination must report the table by its lower-case
  // name.
  dialogs.expect_message(QStringLiteral("'punte1.dbf' not found")).icon(msg_icon::critical);
  window->open_subject_marks(0);
  dialogs.verify();
  // Nothing opens: no combination number, the lists stay visible, printing stays off and the
  // caption keeps its text.
  EXPECT_EQ(window->combination(), 0);
  EXPECT_TRUE(lists_shown());
  EXPECT_FALSE(find_control(window, QStringLiteral("punte_druk_print"))->isEnabled());
  EXPECT_EQ(text_of("vak_ops"), QStringLiteral("PRINT MARK LIST(S)"));
}

TEST_F(punte_druk_test, the_sample_school_shows_its_code_lists) {
  sample_school_options options;
  options.data_folder = QStringLiteral("C:\\SAMPLE");
  make_sample_school(options);
  // The window reads the sample school's folder in place of C:\DATA.
  g_data_folder = options.data_folder;
  ASSERT_TRUE(open());
  for (int index = 0; index < int(sample_combinations().size()); ++index) {
    SCOPED_TRACE(index);
    window->open_subject_marks(index);
    // Each combination shows all sample effort keys plus the blank one, and all formative
    // descriptions.
    EXPECT_EQ(items("p_s_key").size(), qsizetype(sample_effort_keys().size() + 1));
    EXPECT_EQ(items("f_e_key").size(), sample_formative_descriptions().size());
    window->fill_mark_list();
    // Every learner with an effort key shows it with its description.
    for (const QString& key : list_column(5))
      EXPECT_TRUE(key.isEmpty() || key.size() > 2) << key.toStdString();
    // The first description stands in the formative column with its code "01".
    EXPECT_TRUE(list_column(6).contains(QStringLiteral("01 ") + sample_formative_descriptions()[0]));
  }
}

TEST_F(punte_druk_test, the_sample_schools_lists_lie_inside_the_frame_with_whole_names_and_descriptions) {
  sample_school_options options;
  options.data_folder = QStringLiteral("C:\\SAMPLE");
  make_sample_school(options);
  g_data_folder = options.data_folder;
  // The fonts as they print, not the tests' fixed metrics.
  platform::printer().set_metrics(nullptr);
  for (const bool afrikaans : {false, true}) {
    SCOPED_TRACE(afrikaans);
    g_language = afrikaans;
    ASSERT_TRUE(open());
    for (int index = 0; index < int(sample_combinations().size()); ++index) {
      SCOPED_TRACE(index);
      window->open_subject_marks(index);
      window->fill_mark_list();
      // Names, effort and formative texts of the filled list, without empty cells, each of which
      // must be drawn whole.
      QStringList whole = list_column(2) + list_column(5) + list_column(6);
      whole.removeAll(QString());
      // Cleared so that the count and last() below see only this print's document.
      device->clear();
      dialogs.expect_message(printing_complete_message(1)).icon(msg_icon::information);
      while_choosing([](kies_drukker& w) { click(&w, QStringLiteral("druk_ok")); },
                     [&] { window->punte_druk_print_Click(); });
      dialogs.verify();
      ASSERT_EQ(device->documents().size(), 1u);
      // The document must have no faults, such as text drawn outside the frame.
      EXPECT_EQ(document_faults(device->last()), QStringList());
      const QStringList drawn = drawn_texts(device->last());
      for (const QString& text : whole) EXPECT_TRUE(drawn.contains(text.trimmed())) << text.toStdString();
    }
    // The exit lets the next language load the window afresh.
    window->punte_druk_exit_Click();
  }
}

}  // namespace
}  // namespace km::test
