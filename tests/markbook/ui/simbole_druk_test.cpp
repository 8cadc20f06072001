// The symbol-distribution window: the set-up found under every name the
// windows write, the symbols from pi2_dta.dbf or pi2_random.txt (or none),
// the counts and averages of the book, and the printed distribution.
#include "markbook/simbole_druk.h"

#include <QFileInfo>
#include <QTemporaryDir>
#include <cstring>

#include "book_print_fixture.h"
#include "platform/ui/printer/pdf_device.h"
#include "printing/calc_pages.h"
#include "printing/poppler_tools.h"
#include "printing/print_messages.h"
#include "support/xlsx_reader.h"

namespace km::test {
namespace {

using platform::msg_icon;

// Learners with the marks of the first task row.
std::vector<book_record> with_marks(std::initializer_list<const char*> marks) {
  std::vector<book_record> records;
  // k numbers the learners from 1, so the first learner is 1001, "LEARNER 1", and each learner
  // holds one mark, the one given for that position.
  int k = 0;
  for (const char* mark : marks) {
    ++k;
    records.push_back({QByteArray::number(1000 + k), "LEARNER " + QByteArray::number(k), {mark}});
  }
  return records;
}

class simbole_druk_test : public book_print_test {
 protected:
  // The window is kept in `window` so that choose() and shown_rows() act on it. A null return
  // fails the ASSERT_TRUE that follows every call.
  simbole_druk* open() { return window = open_window<simbole_druk>(QStringLiteral("simbole_druk")); }
  void choose(int n) {
    // Grid rows count from 0 and n from 1. The row is set before the click handler runs, so the
    // handler acts on row n as a teacher's click would.
    grid_of(window, "vak_grid").set_row(n - 1);
    window->vak_grid_Click();
  }
  void write_symbol_table(const std::vector<std::array<const char*, 3>>& symbols) const {
    dbf_builder b;
    b.field("PI2_SIMBL", 'C', 2).field("PI2_GRNS_B", 'N', 6, 1).field("PI2_GRNS_O", 'N', 6, 1);
    // Callers give each symbol as symbol, lower, upper, while the fields take symbol, upper,
    // lower. So {"A", "80", "100"} writes 100 into PI2_GRNS_B and 80 into PI2_GRNS_O.
    for (const auto& s : symbols) b.record({s[0], s[2], s[1]});  // symbol, upper, lower
    b.write(native(QStringLiteral("pi2_dta.dbf")));
  }
  // The 10-byte records of pi2_random.txt: symbol, upper bound, lower bound.
  void write_symbol_records(const std::vector<std::tuple<const char*, float, float>>& symbols) {
    QByteArray bytes;
    // The tuples come as symbol, lower, upper, but each record stores the upper bound first. The
    // floats are copied byte for byte in the machine's order, so two symbols make 20 bytes, the
    // size checked after the first test.
    for (const auto& [symbol, lower, upper] : symbols) {
      bytes += QByteArray(symbol).leftJustified(2, ' ');
      char single[4];
      std::memcpy(single, &upper, 4);
      bytes += QByteArray(single, 4);
      std::memcpy(single, &lower, 4);
      bytes += QByteArray(single, 4);
    }
    drives.write_native(QStringLiteral("C/DATA/pi2_random.txt"), bytes);
  }
  // The distribution's rows as "column 0 | column 1".
  QStringList shown_rows() const {
    QStringList rows;
    const platform::flex_grid& grid = window->report_grid();
    for (int r = 0; r < grid.rows(); ++r)
      rows << grid.text_matrix(r, 0) + QStringLiteral("|") + grid.text_matrix(r, 1);
    return rows;
  }
  simbole_druk* window = nullptr;
};

TEST_F(simbole_druk_test, counts_each_symbol_and_averages_from_either_symbol_file) {
  // Traced: 80.0 falls in A (80-100) and 79.0 in B (70-79). 79.5 lies between the ranges, and the
  // letter and the blank are not numeric, so neither symbol counts them. The average is (80 + 79 +
  // 79.5) / 3 = 79.5.
  write_mark_book(native(marks_table_file(1)), with_marks({"80.0", "79.0", "79.5", "A", ""}));
  const QStringList expected{
      QStringLiteral("SYMBOL|M1"),   QStringLiteral("|100"), QStringLiteral("A (80-100)|1"),
      QStringLiteral("B (70-79)|1"), QStringLiteral("|"),    QStringLiteral("AVERAGE|79.5")};
  for (const bool from_records : {false, true}) {
    SCOPED_TRACE(from_records ? "pi2_random.txt" : "pi2_dta.dbf");
    // The table goes on each pass, so the second pass can only find pi2_random.txt and the first
    // only pi2_dta.dbf.
    QFile::remove(native(QStringLiteral("pi2_dta.dbf")));
    if (from_records) {
      write_symbol_records({{"A", 80.0f, 100.0f}, {"B", 70.0f, 79.0f}});
    } else {
      // The table's blank symbol with 0-100 shows in no row and in neither bound list, which keep
      // only A and B.
      write_symbol_table({{{"A", "80", "100"}}, {{"  ", "0", "100"}}, {{"B", "70", "79"}}});
    }
    ASSERT_TRUE(open());
    write_setup(grid_of(window, "vak_grid"), 1, tasks({{1, "100"}}));
    choose(1);
    ASSERT_TRUE(window->build_distribution());
    EXPECT_EQ(shown_rows(), expected);
    // The lower bounds in the order the symbols were read; smb_tot holds their upper bounds.
    EXPECT_EQ(window->smb_van(), (QStringList{QStringLiteral("80"), QStringLiteral("70")}));
    EXPECT_EQ(window->smb_tot(), (QStringList{QStringLiteral("100"), QStringLiteral("79")}));
    // Unloaded so that the next pass opens a fresh window that reads the symbol file again.
    platform::unload_form(window);
  }
  // Reading the record file neither changed nor locked it.
  EXPECT_EQ(QFileInfo(native(QStringLiteral("pi2_random.txt"))).size(), 20);
}

TEST_F(simbole_druk_test, without_symbols_the_averages_still_show) {
  QFile::remove(native(QStringLiteral("pi2_dta.dbf")));
  // With a total of 10, marks of 8 and 6 are 80% and 60%, so the average row shows 70.0, as a
  // percentage and not as raw marks.
  write_mark_book(native(marks_table_file(1)), with_marks({"8.0", "6.0"}));
  ASSERT_TRUE(open());
  write_setup(grid_of(window, "vak_grid"), 1, tasks({{1, "10"}}));
  choose(1);
  ASSERT_TRUE(window->build_distribution());
  EXPECT_EQ(shown_rows(), (QStringList{QStringLiteral("SYMBOL|M1"), QStringLiteral("|10"),
                                       QStringLiteral("|"), QStringLiteral("AVERAGE|70.0")}));
  EXPECT_FALSE(QFileInfo::exists(native(QStringLiteral("pi2_random.txt"))));  // not created
}

TEST_F(simbole_druk_test, finds_the_set_up_under_the_name_without_blanks) {
  write_mark_book(native(marks_table_file(1)), with_marks({"8.0"}));
  ASSERT_TRUE(open());
  const QStringList cells = list_cells(grid_of(window, "vak_grid"), 1);
  // The key with the grade's blanks and the subject's, as "8AFRA" is to
  // grade "8  ", subject "AFR  " and class "A".
  QString key = cells[0] + cells[1] + class_part(cells);
  key.remove(QLatin1Char(' '));
  write_setup_file(platform::join_win_path(folder, setup_file_name(key)), tasks({{1, "10"}}));
  choose(1);
  ASSERT_TRUE(window->build_distribution());
  EXPECT_EQ(window->report_grid().text_matrix(0, 1), QStringLiteral("M1"));
  // One task row was read from the set-up file.
  EXPECT_EQ(g_setup_row_count, 1);
}

TEST_F(simbole_druk_test, refusals_close_the_window_with_their_message) {
  ASSERT_TRUE(open());
  // The message must be expected before choose(), because choosing a row with no mark book behind
  // it already refuses and closes the window.
  dialogs.expect_message(QStringLiteral("3 See 'MARK BOOK SETUP' to create mark book"))
      .icon(msg_icon::critical);
  choose(1);
  EXPECT_FALSE(platform::is_loaded(QStringLiteral("simbole_druk")));

  // A mark book now exists but no set-up was written, so the refusal comes only at the print,
  // before the printer choice window opens.
  write_mark_book(native(marks_table_file(1)), with_marks({"8.0"}));
  ASSERT_TRUE(open());
  choose(1);
  dialogs.expect_message(QStringLiteral("1 No ranges available ... see 'MARK BOOK SETUP'"))
      .icon(msg_icon::critical);
  window->pboek_druk_print_Click();
  EXPECT_FALSE(platform::is_loaded(QStringLiteral("simbole_druk")));
  EXPECT_FALSE(platform::is_loaded(QStringLiteral("kies_drukker")));
}

TEST_F(simbole_druk_test, prints_the_distribution_with_its_legend) {
  // Afrikaans headings: SIMBOOL, GEMIDDELD and P-prefixed task labels in place of SYMBOL, AVERAGE
  // and M.
  g_language = true;
  write_mark_book(native(marks_table_file(1)), with_marks({"80.0", "75.0"}));
  write_symbol_table({{{"A", "80", "100"}}, {{"B", "70", "79"}}});
  ASSERT_TRUE(open());
  // The label holds the Afrikaans title while the window is open, and the print clears it, as the
  // last check shows.
  EXPECT_EQ(label_text(window, "vak_ops"), QStringLiteral("SIMBOOLVERSPREIDING DRUK"));
  write_setup(grid_of(window, "vak_grid"), 1, tasks({{1, "100"}, {2, "50"}}));
  choose(1);
  QTemporaryDir dir;
  const QString pdf = dir.filePath(QStringLiteral("symbols.pdf"));
  // The printer writes to this PDF, whose first page text is then searched.
  platform::printer().set_device(platform::pdf_device::to_file(pdf));
  dialogs.expect_message(printing_complete_message(1, pdf)).icon(msg_icon::information);
  // The print click raises the printer choice window, where druk_ok is clicked to go on.
  while_choosing([](kies_drukker& w) { click(&w, QStringLiteral("druk_ok")); },
                 [&] { window->pboek_druk_print_Click(); });
  const QString text = pdf_page_text(pdf, 1).simplified();
  // 77.5 is (80 + 75) / 2 for task 1 out of 100. 80 counts under A, and 75 counts under B.
  for (const char* shown :
       {"SIMBOOL", "A (80-100)", "B (70-79)", "GEMIDDELD", "77.5", "P1 TASK 1", "P2 TASK 2"})
    EXPECT_TRUE(text.contains(QString::fromLatin1(shown))) << shown << "\n" << text.toStdString();
  EXPECT_TRUE(text.contains(window->report_title().simplified())) << text.toStdString();
  EXPECT_EQ(g_excel_file_name, QStringLiteral("SIMBOLE ") + window->report_title());
  EXPECT_EQ(label_text(window, "vak_ops"), QString());
}

// In a workbook: the counts and averages as numbers (the averages with
// their one decimal), landscape as the page, one page wide from Calc.
TEST_F(simbole_druk_test, exports_the_distribution_as_its_landscape_page_shows_it) {
  write_mark_book(native(marks_table_file(1)), with_marks({"80.0", "75.0"}));
  write_symbol_table({{{"A", "80", "100"}}, {{"B", "70", "79"}}});
  ASSERT_TRUE(open());
  write_setup(grid_of(window, "vak_grid"), 1, tasks({{1, "100"}, {2, "50"}}));
  choose(1);
  const QString file =
      export_through_the_printer_choice(QStringLiteral("Symbols"), [&] { window->pboek_druk_print_Click(); });
  const xlsx_reading book(file);
  ASSERT_TRUE(book.ok()) << book.error().toStdString();
  // SYMBOL, totals, A, B, an empty row and the averages from row 6.
  EXPECT_EQ(book.text(1, QStringLiteral("A11")), QStringLiteral("AVERAGE"));
  // 80.0 is the only mark in A (80-100), so A's count in B8 is the plain number 1, and the average
  // in B11 keeps the format 0.0.
  EXPECT_EQ(book.figure(1, QStringLiteral("B11")), (xlsx_figure{true, 77.5, QStringLiteral("0.0")}));
  EXPECT_EQ(book.figure(1, QStringLiteral("B8")), (xlsx_figure{true, 1, QStringLiteral("General")}));
  EXPECT_EQ(book.page_setup(1)[QStringLiteral("orientation")].toString(), QStringLiteral("landscape"));
  expect_calc_pages(file, 1, calc_a4_landscape,
                    {QStringLiteral("A (80-100)"), QStringLiteral("B (70-79)"), QStringLiteral("AVERAGE"),
                     QStringLiteral("77.5"), QStringLiteral("M1 TASK 1"), QStringLiteral("M2 TASK 2")});
}

// A narrow distribution: its heading and its legend stand whole in the
// workbook, though the table's own columns are only a few characters wide.
TEST_F(simbole_druk_test, a_narrow_distribution_shows_its_heading_and_legend_whole) {
  write_mark_book(native(marks_table_file(1)), with_marks({"80.0", "75.0"}));
  write_symbol_table({{{"A", "80", "100"}}, {{"B", "70", "79"}}});
  // This name stands in the page header beside the school's name, as the checks at the end of the
  // test show.
  g_windows_name = QStringLiteral("LINUX WORKSTATION");
  ASSERT_TRUE(open());
  setup_rows rows = tasks({{1, "100"}, {2, "50"}, {3, "50"}, {4, "50"}, {5, "100"}});
  // Index 1 is task 2 and index 4 is task 5, whose long names must show whole in the legend as M2
  // and M5.
  rows[1].task_project = QStringLiteral("ASSIGNMENT ON FRACTIONS");
  rows[4].task_project = QStringLiteral("EXAMINATION PAPER 1");
  write_setup(grid_of(window, "vak_grid"), 1, rows);
  choose(1);
  const QString file =
      export_through_the_printer_choice(QStringLiteral("Symbols"), [&] { window->pboek_druk_print_Click(); });
  const xlsx_reading book(file);
  ASSERT_TRUE(book.ok()) << book.error().toStdString();
  // The school's name is no longer cut by the system's name beside it: it
  // has a run of its own, between the left and the right texts.
  EXPECT_NE(book.text(1, QStringLiteral("E2")), QStringLiteral("LINUX WORKSTATION"));
  expect_calc_pages(file, 1, calc_a4_landscape,
                    {QStringLiteral("TEST SCHOOL"), QStringLiteral("LINUX WORKSTATION"),
                     QStringLiteral("KORVA-MARKS"), window->report_title().simplified(),
                     QStringLiteral("M1 TASK 1"), QStringLiteral("M2 ASSIGNMENT ON FRACTIONS"),
                     QStringLiteral("M5 EXAMINATION PAPER 1"), QStringLiteral("AVERAGE")});
}

TEST_F(simbole_druk_test, without_a_symbol_table_the_print_says_once_where_it_is_looked_for) {
  const struct {
    bool afrikaans;
    const char16_t* message;
  } table[] = {
      {false,
       u"NO SYMBOL TABLE WAS FOUND IN THE DATA FOLDER C:\\DATA.\r\nThe symbols are read from pi2_dta.dbf, or "
       u"else "
       u"from pi2_random.txt, in that folder; without them only the averages are printed."},
      {true,
       u"GEEN SIMBOOLTABEL IS IN DIE DATAGIDS C:\\DATA GEVIND NIE.\r\nDie simbole word uit pi2_dta.dbf, of "
       u"anders "
       u"uit pi2_random.txt, in daardie gids gelees; daarsonder word slegs die gemiddeldes gedruk."},
  };
  // With neither pi2_dta.dbf nor pi2_random.txt in C:\DATA, the print has only averages to show.
  QFile::remove(native(QStringLiteral("pi2_dta.dbf")));
  write_mark_book(native(marks_table_file(1)), with_marks({"8.0", "6.0"}));
  for (const auto& c : table) {
    SCOPED_TRACE(c.afrikaans);
    g_language = c.afrikaans;
    ASSERT_TRUE(open());
    write_setup(grid_of(window, "vak_grid"), 1, tasks({{1, "10"}, {2, "10"}}));
    choose(1);
    // Cleared so that the document count below holds only this pass's print.
    device->clear();
    // One message for the whole report, then the report with its averages.
    dialogs.expect_message(QString::fromUtf16(c.message)).icon(msg_icon::exclamation);
    dialogs.expect_message(printing_complete_message(1)).icon(msg_icon::information);
    while_choosing([](kies_drukker& w) { click(&w, QStringLiteral("druk_ok")); },
                   [&] { window->pboek_druk_print_Click(); });
    // Every expected message must have been shown by now, in this order.
    dialogs.verify();
    EXPECT_EQ(device->documents().size(), 1u);
    platform::unload_form(window);
  }
}

TEST_F(simbole_druk_test, the_sample_schools_symbols_are_counted_without_a_message) {
  // No symbol file is written or removed here, so the counts come from the symbols the fixture
  // leaves in the data folder. Out of 100, 85 falls in 7 (80-100), 55 in 4 (50-59.9) and 12 in 1
  // (0-29.9).
  write_mark_book(native(marks_table_file(1)), with_marks({"85.0", "55.0", "12.0"}));
  ASSERT_TRUE(open());
  write_setup(grid_of(window, "vak_grid"), 1, tasks({{1, "100"}}));
  choose(1);
  ASSERT_TRUE(window->build_distribution());
  const QStringList rows = shown_rows();
  // "6 (70-79.9)|" shows that a symbol with no learners still gets its row, with an empty count.
  for (const char* row : {"7 (80-100)|1", "4 (50-59.9)|1", "1 (0-29.9)|1", "6 (70-79.9)|"})
    EXPECT_TRUE(rows.contains(QString::fromLatin1(row))) << row << "\n" << rows.join(u'\n').toStdString();
  // All seven symbols of that table are read, counted or not.
  EXPECT_EQ(window->smb_van().size(), 7);
}

}  // namespace
}  // namespace km::test
