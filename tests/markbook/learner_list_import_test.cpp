// Filling an empty mark book from the learner workbook of its subject and
// class.
#include "markbook/learner_list_import.h"

#include <gtest/gtest.h>

#include "common/shared_variables.h"
#include "mark_book_fixture.h"
#include "platform/dbase/dbf_error.h"
#include "platform/dbase/dbf_table.h"
#include "platform/file_error.h"
#include "support/call_faults.h"
#include "support/learner_workbook_writers.h"
#include "support/python_peer.h"
#include "support/xls_fixture.h"

namespace km {
namespace {

// Fixture whose SetUp leaves an empty mark book of combination n in C:\DATA, so each test starts
// from a book with no records and writes only the learner workbook it needs beside it.
class learner_list_import_test : public test::mark_book_test {
 protected:
  void SetUp() override {
    mark_book_test::SetUp();
    write_book({});
  }
  // Runs the python writer with the workbook's native path as its one argument; a non-zero exit
  // fails with the script's error output, since without a workbook there would be nothing to
  // import.
  void write_workbook(const char* writer, const QString& name) {
    const auto r = test::run_python(test::learner_workbook_script(writer), {native(name)});
    ASSERT_EQ(r.exit_code, 0) << r.err.toStdString();
  }
  // Opens the book's dbf table for reading and writing inside a recordset and asks add_learner to
  // fill it from the list of subject "AFR  " and class "A" in the data folder; the tests find that
  // list under AFR_A with no ending, .xls or .xlsx, in either case.
  learner_import_result import() {
    platform::recordset rs(std::make_unique<platform::dbf_table>(native(marks_table_file(n)),
                                                                 platform::dbf_table::access::read_write));
    return add_learner(rs, folder, QStringLiteral("AFR  "), QStringLiteral("A"));
  }
};

struct workbook_case {
  const char* writer_name;
  const char* file;
};

// The same two learners come in from a workbook with no ending, from an .xlsx and from a
// lower-case name with an upper-case .XLS, so both writers and both cases of name and ending are
// read alike.
TEST_F(learner_list_import_test, fills_the_book_up_to_the_first_blank_number) {
  const std::pair<const char*, const char*> cases[] = {
      {test::xlwt_writer, "AFR_A"}, {test::openpyxl_writer, "AFR_A.xlsx"}, {test::xlwt_writer, "afr_a.XLS"}};
  for (const auto& [writer, file] : cases) {
    SCOPED_TRACE(file);
    // The book is emptied each round, because the previous round left two records in it and
    // add_learner fills an empty book.
    write_book({});
    write_workbook(writer, QLatin1String(file));
    const learner_import_result r = import();
    EXPECT_EQ(r.outcome, learner_import_outcome::filled);
    EXPECT_EQ(r.added, 2);
    const auto rows = book_rows();
    ASSERT_EQ(rows.size(), 2u);
    EXPECT_EQ(rows[0][0], QStringLiteral("1001"));
    EXPECT_EQ(rows[0][1], QStringLiteral("Adams J"));
    EXPECT_EQ(rows[1][0], QStringLiteral("1002"));
    EXPECT_EQ(rows[1][1], QStringLiteral("Botha P"));
    // Removed so the next case's import can only find its own file and not the one left by this
    // case.
    QFile::remove(native(QLatin1String(file)));
  }
}

// With no workbook the outcome is no_file and the message stays empty, so a caller has nothing to
// show and the book keeps no records.
TEST_F(learner_list_import_test, a_missing_workbook_adds_nothing_and_says_nothing) {
  const learner_import_result r = import();
  EXPECT_EQ(r.outcome, learner_import_outcome::no_file);
  EXPECT_EQ(r.message, QString());
  EXPECT_TRUE(book_rows().empty());
}

// g_language false selects the English texts. The file bears an .xlsx name but its contents are
// not a workbook; the outcome is unreadable, the message names the file by its Windows path, and
// nobody is added.
TEST_F(learner_list_import_test, an_unreadable_workbook_is_told) {
  g_language = false;
  drives.write_native(QStringLiteral("C/DATA/AFR_A.xlsx"), QByteArray::fromHex("504B0304") + "broken");
  const learner_import_result r = import();
  EXPECT_EQ(r.outcome, learner_import_outcome::unreadable);
  EXPECT_EQ(r.message, QStringLiteral("LEARNER LIST C:\\DATA\\AFR_A.xlsx CANNOT BE READ ..."));
  EXPECT_TRUE(book_rows().empty());
}

// Every number and name of the list is a formula; the 31 learners come in from the results stored
// with them, so rows[i] holds 1001 + i and "Learner i+1", e.g. rows[30] is 1031, "Learner 31".
TEST_F(learner_list_import_test, a_list_given_by_formulas_comes_in_whole) {
  ASSERT_TRUE(test::python_module_available(QStringLiteral("xlwt"))) << "install python3-xlwt";
  const auto w =
      test::run_python(test::formula_workbook_script(test::formula_list_of_31), {native("AFR_A.xls")});
  ASSERT_EQ(w.exit_code, 0) << w.err.toStdString();
  const learner_import_result r = import();
  EXPECT_EQ(r.outcome, learner_import_outcome::filled);
  EXPECT_EQ(r.added, 31);
  const auto rows = book_rows();
  ASSERT_EQ(rows.size(), 31u);
  for (int i = 0; i < 31; ++i) {
    EXPECT_EQ(rows[i][0], QString::number(1001 + i));
    EXPECT_EQ(rows[i][1], QStringLiteral("Learner %1").arg(i + 1));
  }
}

// A disk that fills at a file step of the import (the first, one half-way,
// the last) leaves the book empty or with the whole list, never a part;
// an empty book takes the whole list in at the next opening.
TEST_F(learner_list_import_test, a_full_disk_takes_in_the_whole_list_or_none) {
  ASSERT_TRUE(test::python_module_available(QStringLiteral("xlwt"))) << "install python3-xlwt";
  const auto w =
      test::run_python(test::formula_workbook_script(test::formula_list_of_31), {native("AFR_A.xls")});
  ASSERT_EQ(w.exit_code, 0) << w.err.toStdString();
  // A first import with no failure only counts the system calls made in C:\DATA, so that the loop
  // below can fail the first, the middle and the last of them.
  std::uint64_t calls = 0;
  {
    const test::call_faults counted(c(QStringLiteral("DATA")));
    import();
    calls = counted.count();
  }
  ASSERT_GT(calls, 0u);
  // The middle call is (calls + 1) / 2; with 9 calls the failing calls are 1, 5 and 9.
  for (const std::uint64_t failing : {std::uint64_t(1), (calls + 1) / 2, calls}) {
    SCOPED_TRACE(failing);
    write_book({});
    {
      test::call_faults full(c(QStringLiteral("DATA")));
      full.fail_call(failing, test::disk_full);
      // A dbf_error thrown by the failed call is swallowed: the test judges only what the book
      // holds afterwards.
      try {
        import();
      } catch (const platform::dbf_error&) {
      }
    }
    // Any count other than 0 or 31 means a partial list was left; after 0 a second import must add
    // all 31, and either way the book ends with exactly 31 rows, so a kept list is never doubled.
    const std::size_t taken = book_rows().size();
    EXPECT_TRUE(taken == 0 || taken == 31) << taken << " of 31 learners taken in";
    if (taken == 0) {
      EXPECT_EQ(import().added, 31);
    }
    EXPECT_EQ(book_rows().size(), 31u);
  }
}

// Rows 2 and 3 hold learners 1001 and 1002, then the case's rows.
struct unreadable_row_case {
  // Label shown through SCOPED_TRACE for the failing case.
  const char* what;
  const char* file;
  // Python lines placed after the header row and the two learners and before the save; they may
  // add rows or replace cells.
  const char* writer;  // python; for .xls `results` and `formula` are at hand
  bool afrikaans;
  // A non-empty message also means the outcome must be unreadable, an empty one that it must be
  // filled.
  const char* message;  // "" when the list is taken
  // Expected count both in the result and among the book's rows.
  int added;
};

// Python rows count from 0 and the messages count from 1, so index 3 is ROW 4. In the fourth case
// index 3 is left blank, which ends the list, so the error at index 4 is never read and both
// learners come in; in the third case the error at index 4 still lies inside the list and stops
// it.
const unreadable_row_case k_unreadable_rows[] = {
    {"number by a formula in error", "AFR_A.xls", R"(
results[(3, 0)] = ('error', 0x17)
ws.write(3, 0, formula('A3+1'))
ws.write(3, 1, 'Cele Z')
)",
     false, "LEARNER LIST C:\\DATA\\AFR_A.xls ROW 4 CANNOT BE READ ...", 0},
    {"name by a formula in error", "AFR_A.xls", R"(
ws.write(3, 0, 1003)
results[(3, 1)] = ('error', 0x07)
ws.write(3, 1, formula('1/0'))
)",
     true, "LEERDERLYS C:\\DATA\\AFR_A.xls RY 4 KAN NIE GELEES WORD NIE ...", 0},
    {"error cell", "AFR_A.xls", R"(
ws.write(3, 0, 1003)
ws.write(4, 0, xlwt.Formula('A4+1'))
results[(4, 0)] = ('error', 0x2A)
)",
     false, "LEARNER LIST C:\\DATA\\AFR_A.xls ROW 5 CANNOT BE READ ...", 0},
    {"error after the list's end", "AFR_A.xls", R"(
results[(4, 0)] = ('error', 0x17)
ws.write(4, 0, formula('A3+1'))
)",
     false, "", 2},
    {"formula saved without its result", "AFR_A.xlsx", R"(
ws['A4'] = '=A3+1'
ws['B4'] = 'Cele Z'
)",
     false, "LEARNER LIST C:\\DATA\\AFR_A.xlsx ROW 4 CANNOT BE READ ...", 0},
};

TEST_F(learner_list_import_test, a_row_that_cannot_be_read_is_told_and_nothing_is_added) {
  ASSERT_TRUE(test::python_module_available(QStringLiteral("xlwt")));
  ASSERT_TRUE(test::python_module_available(QStringLiteral("openpyxl")));
  // Both starts write a header row NR, NAME and then learners 1001 and 1002; the .xls start
  // follows formula_workbook_script(""), which provides the results and formula the case lines
  // use.
  const QString xls_start = QStringLiteral(R"(
wb = xlwt.Workbook()
ws = wb.add_sheet('L')
for r, (a, b) in enumerate([('NR', 'NAME'), (1001, 'Adams J'), (1002, 'Botha P')]):
    ws.write(r, 0, a)
    ws.write(r, 1, b)
)");
  const QString xlsx_start = QStringLiteral(R"(
import sys, openpyxl
wb = openpyxl.Workbook()
ws = wb.active
for row in [('NR', 'NAME'), (1001, 'Adams J'), (1002, 'Botha P')]:
    ws.append(row)
)");
  for (const unreadable_row_case& c : k_unreadable_rows) {
    SCOPED_TRACE(c.what);
    write_book({});
    const bool xls = QByteArray(c.file).endsWith(".xls");
    // endsWith(".xls") is false for ".xlsx", so only the last case takes the openpyxl start.
    const QString script = xls ? test::formula_workbook_script("") + xls_start : xlsx_start;
    const auto w =
        test::run_python(script + QString::fromLatin1(c.writer) + QStringLiteral("wb.save(sys.argv[1])\n"),
                         {native(QLatin1String(c.file))});
    ASSERT_EQ(w.exit_code, 0) << w.err.toStdString();
    g_language = c.afrikaans;
    const learner_import_result r = import();
    // In every case the returned count equals the rows in the book, so an unreadable row leaves 0
    // records rather than the learners read before it.
    EXPECT_EQ(r.outcome, *c.message ? learner_import_outcome::unreadable : learner_import_outcome::filled);
    EXPECT_EQ(r.message, QString::fromUtf8(c.message));
    EXPECT_EQ(r.added, c.added);
    EXPECT_EQ(book_rows().size(), std::size_t(c.added));
    QFile::remove(native(QLatin1String(c.file)));
  }
}

// Builds an .xls holding the numbers 1001 and 1002 and writes it 512 bytes short; the whole file
// is told as unreadable, with no row, and the book stays empty.
TEST_F(learner_list_import_test, a_damaged_old_workbook_is_told) {
  g_language = false;
  const QByteArray whole =
      test::xls::compound(
          test::xls::workbook_stream({}, test::xls::number(1, 0, 1001) + test::xls::number(2, 0, 1002)))
          .bytes;
  // The last sector, which holds the list's records, is missing.
  drives.write_native(QStringLiteral("C/DATA/AFR_A.xls"), whole.left(whole.size() - 512));
  const learner_import_result r = import();
  EXPECT_EQ(r.outcome, learner_import_outcome::unreadable);
  EXPECT_EQ(r.message, QStringLiteral("LEARNER LIST C:\\DATA\\AFR_A.xls CANNOT BE READ ..."));
  EXPECT_TRUE(book_rows().empty());
}

// 20000001 is written as a number cell; it must come back as the text "20000001" with every digit,
// not rounded or in exponent form.
TEST_F(learner_list_import_test, a_large_learner_number_stays_whole) {
  const char* const writer = R"(
import sys, xlwt
wb = xlwt.Workbook()
ws = wb.add_sheet('L')
ws.write(1, 0, 20000001)
ws.write(1, 1, 'Dube Q')
wb.save(sys.argv[1])
)";
  write_workbook(writer, QStringLiteral("AFR_A"));
  EXPECT_EQ(import().added, 1);
  EXPECT_EQ(book_rows()[0][0], QStringLiteral("20000001"));
}

}  // namespace
}  // namespace km
