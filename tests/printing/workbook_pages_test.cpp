// A report's workbook as it reads and prints: the columns as wide as the
// table's own cells (the report header overflows into its empty
// neighbours), figures as numbers in the format the page shows them, no
// empty spacer column in the table, and the page set-up of the program's
// own pages. Read back with openpyxl, and printed from LibreOffice Calc.
#include <QJsonArray>
#include <QJsonObject>

#include "calc_pages.h"
#include "platform/model/grid/flex_grid.h"
#include "platform/value.h"
#include "printing/excel_export.h"
#include "printing/marks_report.h"
#include "printing/print_job_end.h"
#include "printing/print_messages.h"
#include "printing/report_pages.h"
#include "printing_fixture.h"
#include "support/xlsx_reader.h"

namespace km::test {
namespace {

using platform::flex_grid;
using platform::msg_icon;

const QString debian_name = QStringLiteral("Debian GNU/Linux 12 (bookworm)");

class workbook_pages_test : public printing_test {
 protected:
  void SetUp() override {
    printing_test::SetUp();
    platform::printer().set_metrics(nullptr);  // the fonts' own measures
    g_windows_name = debian_name;
  }
  // Ends the job as every print button does; the message names the file
  // as it was written.
  void end_export(const QString& name) {
    dialogs
        .expect_message(
            export_complete_message(name, QStringLiteral("D:\\Export\\") + name + QStringLiteral(".xlsx")))
        .icon(msg_icon::information);
    end_print_job(false, false);
    dialogs.verify();
  }
};

// A mark book as its print lays it out: the line number, the learner's
// number and name, eleven mark columns with one decimal, a total and a
// percentage.
void fill_mark_book(flex_grid& grid) {
  grid.set_cols(16);
  grid.set_rows(1);
  grid.set_fixed_rows(1);
  grid.set_text_matrix(0, 0, QStringLiteral("NO"));
  grid.set_text_matrix(0, 1, QStringLiteral("A-NO"));
  grid.set_text_matrix(0, 2, QStringLiteral("LEARNER"));
  for (int c = 3; c < 14; ++c) grid.set_text_matrix(0, c, QStringLiteral("M%1").arg(c - 2));
  grid.set_text_matrix(0, 14, QStringLiteral("TOT"));
  grid.set_text_matrix(0, 15, QStringLiteral("%"));
  const char* const names[] = {"Coetzee Carel-Johannes", "van der Merwe An\u00e9l", "Khumalo Sipho"};
  for (int k = 0; k < 3; ++k) {
    QStringList cells{QString::number(k + 1), QString::number(1001 + k), QString::fromUtf8(names[k])};
    for (int c = 3; c < 14; ++c) cells << QStringLiteral("%1.%2").arg(5 + k + c % 5).arg(c % 2 ? 5 : 0);
    cells << QStringLiteral("100.0") << QStringLiteral("62.5%");
    grid.add_item(cells.join(u'\t'));
  }
}

TEST_F(workbook_pages_test, a_landscape_book_keeps_its_header_out_of_the_widths_and_prints_one_page_wide) {
  const QString file = open_export_on_d(QStringLiteral("Book"));
  g_print_new_document = true;
  flex_grid grid;
  fill_mark_book(grid);
  print_report_pages(grid, QStringLiteral("MARK BOOK 10A"), paper_a4_landscape);
  end_export(QStringLiteral("Book"));

  const xlsx_reading book(file);
  ASSERT_TRUE(book.ok()) << book.error().toStdString();
  // The header's texts stand at the left, in the middle and at the right,
  // but E (M2) is as narrow as its marks, not as wide as the system's name
  // above it: the texts are merged over the columns they need.
  EXPECT_EQ(book.shown_texts(1, 1).value(1), QStringLiteral("KORVA-MARKS"));
  EXPECT_EQ(book.shown_texts(1, 2).value(2), debian_name);
  EXPECT_LT(book.column_width(1, QStringLiteral("E")), 8.0);
  EXPECT_GT(book.column_width(1, QStringLiteral("C")), 15.0);  // the longest name
  // Marks, totals and percentages are numbers, shown as on the page.
  const QString one_decimal = QStringLiteral("0.0");
  EXPECT_EQ(book.figure(1, QStringLiteral("B7")), (xlsx_figure{true, 1001, QStringLiteral("General")}));
  EXPECT_EQ(book.figure(1, QStringLiteral("D7")), (xlsx_figure{true, 8.5, one_decimal}));
  EXPECT_EQ(book.figure(1, QStringLiteral("E7")), (xlsx_figure{true, 9.0, one_decimal}));
  EXPECT_EQ(book.figure(1, QStringLiteral("O7")), (xlsx_figure{true, 100.0, one_decimal}));
  EXPECT_EQ(book.figure(1, QStringLiteral("P7")), (xlsx_figure{true, 0.625, QStringLiteral("0.0%")}));
  // Landscape A4, the program's quarter-inch margins, one page wide.
  const QJsonObject page = book.page_setup(1);
  EXPECT_EQ(page[QStringLiteral("orientation")].toString(), QStringLiteral("landscape"));
  EXPECT_EQ(page[QStringLiteral("paper")].toInt(), 9);
  EXPECT_TRUE(page[QStringLiteral("fit")].toBool());
  EXPECT_EQ(page[QStringLiteral("fit_width")].toInt(), 1);
  EXPECT_EQ(page[QStringLiteral("fit_height")].toInt(), 0);
  EXPECT_EQ(page[QStringLiteral("margins")].toArray(), QJsonArray({0.25, 0.25, 0.25, 0.25}));

  expect_calc_pages(file, 1, calc_a4_landscape,
                    {QStringLiteral("Coetzee Carel-Johannes"), QStringLiteral("HOERSKOOL KORVA"),
                     QStringLiteral("100.0"), QStringLiteral("62.5%"), QStringLiteral("9.0"), debian_name});
}

TEST_F(workbook_pages_test, an_empty_spacer_column_after_the_table_is_left_out_of_it) {
  const QString file = open_export_on_d(QStringLiteral("List"));
  g_print_new_document = true;
  flex_grid grid;
  grid.set_rows(2);
  grid.set_fixed_rows(1);
  grid.set_font_size(7);
  grid.set_format_string(QStringLiteral("<NO|^  A.NO|<LEARNER|>  MARK|EK/SR|>   TOTAL|"));
  grid.set_rows(3);
  grid.set_text_matrix(1, 0, QStringLiteral("1"));
  grid.set_text_matrix(1, 2, QStringLiteral("Khumalo Sipho"));
  grid.set_text_matrix(1, 3, QStringLiteral("  7.5"));
  grid.set_text_matrix(1, 5, QStringLiteral("    7.5"));
  grid.set_text_matrix(2, 0, QStringLiteral("2"));
  grid.set_text_matrix(2, 2, QStringLiteral("Steyn No\u00ebl"));
  grid.set_text_matrix(2, 3, QStringLiteral("   10"));
  grid.set_text_matrix(2, 5, QStringLiteral("   17.5"));
  print_report_pages(grid, QStringLiteral("CYCLE 10A"), paper_a4_portrait);
  end_export(QStringLiteral("List"));

  const xlsx_reading book(file);
  ASSERT_TRUE(book.ok()) << book.error().toStdString();
  // The table ends at F (TOTAL): G holds nothing, not even a border.
  EXPECT_EQ(book.borders(1, QStringLiteral("F7")), QStringLiteral("tblr"));
  for (int row = 6; row <= 9; ++row)
    EXPECT_TRUE(book.cell(1, QStringLiteral("G%1").arg(row)).isEmpty()) << row;
  EXPECT_EQ(book.figure(1, QStringLiteral("D8")), (xlsx_figure{true, 10, QStringLiteral("General")}));
  EXPECT_EQ(book.figure(1, QStringLiteral("F8")), (xlsx_figure{true, 17.5, QStringLiteral("0.0")}));
  EXPECT_EQ(book.page_setup(1)[QStringLiteral("orientation")].toString(), QStringLiteral("portrait"));
  expect_calc_pages(file, 1, calc_a4_portrait, {QStringLiteral("Steyn No\u00ebl"), QStringLiteral("17.5")});
}

// The OBE mark list: fixed fields on the page, so the workbook's columns
// must hold the names, labels and marks whole.
TEST_F(workbook_pages_test, the_obe_list_has_widths_that_hold_its_names_and_labels_and_one_decimal_marks) {
  const QString file = open_export_on_d(QStringLiteral("OBE"));
  g_print_new_document = true;
  g_print_title = QStringLiteral("OBE MARKS");
  // As the OBE window fills its print grid: no heading row, a row a learner.
  flex_grid grid;
  grid.set_fixed_rows(0);
  grid.set_fixed_cols(0);
  grid.set_cols(3);
  grid.set_rows(0);
  grid.add_item(QStringLiteral("1001\tCoetzee Carel-Johannes\t40"));
  grid.add_item(QStringLiteral("1002\tvan der Merwe An\u00e9l\t35"));
  grid.add_item(QStringLiteral("1003\tKhumalo Sipho\tA"));
  QString subtitle = QStringLiteral("GRADE 10");
  platform::Value new_total(100.0), old_total(50.0);
  dialogs
      .expect_message(export_complete_message(QStringLiteral("OBE"), QStringLiteral("D:\\Export\\OBE.xlsx")))
      .icon(msg_icon::information);
  print_marks_report(subtitle, new_total, old_total, grid);
  dialogs.verify();

  const xlsx_reading book(file);
  ASSERT_TRUE(book.ok()) << book.error().toStdString();
  // Every column of the list is given its width; the name column holds the
  // totals label, the marks have one decimal.
  for (const char* column : {"A", "B", "C", "D", "E"})
    EXPECT_GT(book.column_width(1, QString::fromLatin1(column)), 0.0) << column;
  EXPECT_GT(book.column_width(1, QStringLiteral("C")), 25.0);
  EXPECT_EQ(book.text(1, QStringLiteral("C6")), QStringLiteral("Coetzee Carel-Johannes"));
  EXPECT_EQ(book.figure(1, QStringLiteral("D6")), (xlsx_figure{true, 80.0, QStringLiteral("0.0")}));
  EXPECT_EQ(book.text(1, QStringLiteral("C12")), QStringLiteral("AVERAGE"));
  EXPECT_EQ(book.figure(1, QStringLiteral("E12")), (xlsx_figure{true, 75.0, QStringLiteral("0.0")}));
  EXPECT_EQ(book.page_setup(1)[QStringLiteral("orientation")].toString(), QStringLiteral("portrait"));
  // The headings the page prints and no others: the report header's lines
  // (the subtitle joined to the title, as an export carries it), then the
  // list's lines from row 6, as the page prints the list without column
  // headings.
  EXPECT_FALSE(book.text(1, QStringLiteral("A1")).isEmpty());  // the date
  EXPECT_EQ(book.shown_texts(1, 1).value(1), QStringLiteral("KORVA-MARKS"));
  EXPECT_FALSE(book.text(1, QStringLiteral("A2")).isEmpty());  // the time
  EXPECT_EQ(book.shown_texts(1, 2).mid(1), (QStringList{g_school_name.trimmed(), debian_name}));
  EXPECT_EQ(book.shown_texts(1, 3),
            (QStringList{QStringLiteral("PAGE : 1"), QStringLiteral("OBE MARKS [GRADE 10]")}));
  for (const char* column : {"A", "B", "C", "D", "E"})
    for (int row : {4, 5})
      EXPECT_TRUE(book.cell(1, QString::fromLatin1(column) + QString::number(row)).isEmpty())
          << column << row;
  EXPECT_EQ(book.figure(1, QStringLiteral("A6")).value, 1.0);
  EXPECT_EQ(book.text(1, QStringLiteral("B6")), QStringLiteral("1001"));
  expect_calc_pages(
      file, 1, calc_a4_portrait,
      {QStringLiteral("Coetzee Carel-Johannes"), QStringLiteral("TOTAL NUMBER OF LEARNERS/MARKS"),
       QStringLiteral("80.0"), QStringLiteral("75.0")});
}

}  // namespace
}  // namespace km::test
