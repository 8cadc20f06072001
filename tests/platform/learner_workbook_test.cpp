// Learner lists in workbooks written by independent writers: python's xlwt
// (.xls), openpyxl (.xlsx) and a container put together by hand to reach
// the cell kinds the others do not write.
#include "platform/learner_workbook.h"

#include <gtest/gtest.h>

#include <QFile>
#include <QTemporaryDir>

#include "platform/drive_map.h"
#include "platform/learner_workbook_parts.h"
#include "platform/win_path.h"
#include "support/learner_workbook_writers.h"
#include "support/python_peer.h"
#include "support/temp_drives.h"

namespace km::platform {
namespace {

// Python for the hand-made containers: `rels(*(id, type, target))` is a
// relationships part, and `package(z)` writes the package's own, which
// points at xl/workbook.xml unless told otherwise.
const char* const k_opc = R"(
REL = 'http://schemas.openxmlformats.org/officeDocument/2006/relationships/'
def rels(*entries):
    return '<Relationships>' + ''.join('<Relationship Id="%s" Type="%s%s" Target="%s"/>' % (i, REL, t, g)
                                       for i, t, g in entries) + '</Relationships>'
def package(z, workbook='xl/workbook.xml'):
    z.writestr('_rels/.rels', rels(('rId1', 'officeDocument', workbook)))
)";

// The first sheet is sheet3.xml by its relationship; shared strings with
// rich-text runs and a phonetic run; an inline string; a Boolean; a cell
// without reference; row 3 missing.
const char* const k_hand = R"(
import sys, zipfile
z = zipfile.ZipFile(sys.argv[1], 'w')
z.writestr('[Content_Types].xml', '<Types/>')
package(z)
z.writestr('xl/workbook.xml', '<workbook xmlns:r="http://schemas.openxmlformats.org/officeDocument/2006/relationships"><sheets><sheet name="L" sheetId="1" r:id="rId7"/><sheet name="M" sheetId="2" r:id="rId1"/></sheets></workbook>')
z.writestr('xl/_rels/workbook.xml.rels', rels(('rId1', 'worksheet', 'worksheets/sheet1.xml'), ('rId7', 'worksheet', '/xl/worksheets/sheet3.xml'), ('rId3', 'sharedStrings', 'sharedStrings.xml')))
z.writestr('xl/sharedStrings.xml', '<sst><si><t>NAME</t></si><si><r><t>Ada</t></r><r><rPr><b/></rPr><t>ms</t></r><rPh><t>x</t></rPh></si></sst>')
z.writestr('xl/worksheets/sheet1.xml', '<worksheet><sheetData><row r="2"><c r="A2"><v>9</v></c></row></sheetData></worksheet>')
z.writestr('xl/worksheets/sheet3.xml', '<worksheet><sheetData><row r="1"><c r="B1" t="s"><v>0</v></c></row><row r="2"><c r="A2"><v>1001</v></c><c r="B2" t="s"><v>1</v></c></row><row r="4"><c><v>1004</v></c><c t="inlineStr"><is><t>In</t><t>line</t></is></c><c r="C4"><v>7</v></c></row><row r="5"><c r="A5" t="b"><v>1</v></c><c r="B5" t="str"><v>formula text</v></c></row></sheetData></worksheet>')
z.close()
)";

// Tests here write workbooks with python onto a temporary drive C and read them back through
// Windows paths, as the program names them.
class learner_workbook_test : public test::temp_drives_test {
 protected:
  // Runs a python writer into C:\DATA\<name>; returns the Windows path.
  QString write(const char* script, const QString& name) {
    // The folder must exist natively before python can create the file in it.
    drives.make_native_folder(QStringLiteral("C/DATA"));
    const QString native = c(QStringLiteral("DATA/") + name);
    // k_opc comes first so every script can call rels and package. The writer gets the native
    // path, while the reader gets the Windows form returned below.
    const auto r =
        test::run_python(QString::fromLatin1(k_opc) + test::learner_workbook_script(script), {native});
    EXPECT_EQ(r.exit_code, 0) << r.err.toStdString();
    return QStringLiteral("C:\\DATA\\") + name;
  }
  static QString text(const Value& v) { return v.is_empty() ? QStringLiteral("<empty>") : v.to_text(); }
};

// The xlwt and openpyxl writers produce the same list, so both are checked here. Numbers stay
// doubles, B keeps its spaces, a number stored as text stays text ("1002"), a blank A reads empty,
// and a large number such as 20000001 comes through whole.
void expect_the_learner_rows(const std::optional<std::vector<learner_cells>>& rows) {
  ASSERT_TRUE(rows.has_value());
  ASSERT_EQ(rows->size(), 5u);
  const auto& r = *rows;
  EXPECT_TRUE(r[0].a.kind() == Value::type::dbl);
  EXPECT_EQ(r[0].a.to_double(), 1001);
  EXPECT_EQ(r[0].b.to_text(), QStringLiteral("  Adams J "));
  EXPECT_TRUE(r[1].a.is_text());
  EXPECT_EQ(r[1].a.to_text(), QStringLiteral("1002"));
  EXPECT_TRUE(r[2].a.is_empty());
  EXPECT_EQ(r[3].a.to_double(), 1005);
  EXPECT_EQ(r[4].a.to_double(), 20000001);
}

// The file is named without an extension, so only its leading bytes can tell the reader it is the
// old binary format.
TEST_F(learner_workbook_test, reads_an_old_workbook_by_its_first_bytes) {
  ASSERT_TRUE(test::python_module_available(QStringLiteral("xlwt"))) << "install python3-xlwt";
  expect_the_learner_rows(read_learner_workbook(write(test::xlwt_writer, QStringLiteral("AFR_A"))));
}

TEST_F(learner_workbook_test, reads_a_zip_workbook_by_its_first_bytes) {
  ASSERT_TRUE(test::python_module_available(QStringLiteral("openpyxl")));
  // A zip workbook named .xls must still be read as a zip; the extension does not decide.
  expect_the_learner_rows(read_learner_workbook(write(test::openpyxl_writer, QStringLiteral("AFR_A.xls"))));
}

TEST_F(learner_workbook_test, reads_the_cell_kinds_of_the_container) {
  // The workbook lists sheet L first. Its relationship rId7 points at the absolute target
  // /xl/worksheets/sheet3.xml, so sheet1.xml, which holds 9, must not be read.
  const auto rows = read_learner_workbook(write(k_hand, QStringLiteral("hand.xlsx")));
  ASSERT_TRUE(rows.has_value());
  // Row 1 is the header and is skipped. Row 3 is missing but still counted, so rows 2 to 5 give
  // four entries.
  ASSERT_EQ(rows->size(), 4u);  // rows 2 to 5
  const auto& r = *rows;
  EXPECT_EQ(r[0].a.to_double(), 1001);
  // Shared string 1 joins its runs "Ada" and "ms" and leaves out the phonetic run "x".
  EXPECT_EQ(r[0].b.to_text(), QStringLiteral("Adams"));
  EXPECT_TRUE(r[1].a.is_empty());  // row 3 is missing
  // Row 4's first two cells carry no reference, so each takes the column after the one before.
  // That puts 1004 in A and the inline string "In"+"line" in B, and the C4 cell is not read.
  EXPECT_EQ(r[2].a.to_double(), 1004);
  EXPECT_EQ(r[2].b.to_text(), QStringLiteral("Inline"));
  // A t="b" cell holding 1 reads as a Boolean, and a t="str" cell gives its stored text.
  EXPECT_TRUE(r[3].a.kind() == Value::type::boolean);
  EXPECT_EQ(r[3].b.to_text(), QStringLiteral("formula text"));
}

// Row 2: an error value and a formula with its stored result; row 3: a
// formula saved without a result (no <v>), and one with an empty <v>.
const char* const k_formulas = R"(
import sys, zipfile
z = zipfile.ZipFile(sys.argv[1], 'w')
package(z)
z.writestr('xl/workbook.xml', '<workbook xmlns:r="r"><sheets><sheet name="L" sheetId="1" r:id="rId1"/></sheets></workbook>')
z.writestr('xl/_rels/workbook.xml.rels', rels(('rId1', 'worksheet', 'worksheets/sheet1.xml')))
z.writestr('xl/worksheets/sheet1.xml', '<worksheet><sheetData><row r="2"><c r="A2" t="e"><v>#REF!</v></c><c r="B2" t="str"><f>"Adams"</f><v>Adams</v></c></row><row r="3"><c r="A3"><f>A2+1</f></c><c r="B3"><f>B2</f><v></v></c></row></sheetData></worksheet>')
z.close()
)";

TEST_F(learner_workbook_test, errors_and_formulas_without_results_cannot_be_read) {
  const auto rows = read_learner_workbook(write(k_formulas, QStringLiteral("formulas.xlsx")));
  ASSERT_TRUE(rows.has_value());
  ASSERT_EQ(rows->size(), 2u);
  const auto& r = *rows;
  // The error cell #REF! reads as null (unreadable), not as text, while B2's formula yields its
  // stored result.
  EXPECT_TRUE(r[0].a.is_null());
  EXPECT_EQ(r[0].b.to_text(), QStringLiteral("Adams"));
  EXPECT_TRUE(r[1].a.is_null());
  // A formula with no <v> and one with an empty <v> both read as null rather than empty, since no
  // result was saved.
  EXPECT_TRUE(r[1].b.is_null());
}

// Each of these files must make the reader return nothing at all rather than partial rows.
TEST_F(learner_workbook_test, refuses_what_it_cannot_read) {
  ASSERT_TRUE(test::python_module_available(QStringLiteral("openpyxl")));
  const QString good = write(test::openpyxl_writer, QStringLiteral("good.xlsx"));
  QFile whole(to_native_path(good));
  ASSERT_TRUE(whole.open(QIODevice::ReadOnly));
  const QByteArray bytes = whole.readAll();
  // This is half of a good openpyxl file: a zip whose end is gone.
  drives.write_native(QStringLiteral("C/DATA/cut.xlsx"), bytes.left(bytes.size() / 2));
  // This is CSV text under an .xls name, which starts like neither kind of workbook.
  drives.write_native(QStringLiteral("C/DATA/text.xls"), "NR,NAME\r\n1001,Adams\r\n");
  drives.write_native(QStringLiteral("C/DATA/cut.xls"),
                      QByteArray::fromHex("D0CF11E0A1B11AE1") + QByteArray(100, 'x'));
  for (const char* name : {"cut.xlsx", "text.xls", "cut.xls", "missing.xlsx"})
    EXPECT_FALSE(read_learner_workbook(QStringLiteral("C:\\DATA\\") + QLatin1String(name)).has_value())
        << name;
}

QString cell_shown_as(const Value& v) {
  // Each cell gets a short form so a whole list compares as one string. Null is "unreadable",
  // empty is "empty", and anything else is its text.
  if (v.is_null()) return QStringLiteral("unreadable");
  if (v.is_empty()) return QStringLiteral("empty");
  return v.to_text();
}

// Containers whose parts stand where their relationships say, not at the
// usual names (where decoys stand), whose first sheet is a chart, or whose
// cells name a shared string the table does not hold.
TEST_F(learner_workbook_test, finds_its_parts_through_the_relationships) {
  // These parts sit at the usual names. A reader that went by names rather than relationships
  // would find them and give "9|wrong;". Each case writes them before its own parts.
  const char* const decoys = R"(
z.writestr('xl/workbook.xml', '<workbook xmlns:r="r"><sheets><sheet name="L" sheetId="1" r:id="rId1"/></sheets></workbook>')
z.writestr('xl/_rels/workbook.xml.rels', rels(('rId1', 'worksheet', 'worksheets/sheet1.xml')))
z.writestr('xl/worksheets/sheet1.xml', '<worksheet><sheetData><row r="2"><c r="A2"><v>9</v></c><c r="B2" t="s"><v>0</v></c></row></sheetData></worksheet>')
z.writestr('xl/sharedStrings.xml', '<sst><si><t>wrong</t></si></sst>')
)";
  // In the first case the package points at /book/main.xml. Its sheet target
  // ../lists/class%20list.xml resolves from book/ to lists/class list.xml with %20 decoded, and
  // names.xml resolves to book/names.xml. In the third case, index 2 is past the two-string table
  // and "x" is no number, so both read unreadable without the workbook being refused.
  const struct {
    const char* what;
    const char* parts;  // python writing into the zip z
    const char* rows;   // A and B of each row, "|" between them, ";" after each row
  } table[] = {
      {"parts at other names", R"(
package(z, '/book/main.xml')
z.writestr('book/main.xml', '<workbook xmlns:r="r"><sheets><sheet name="L" sheetId="1" r:id="rId5"/></sheets></workbook>')
z.writestr('book/_rels/main.xml.rels', rels(('rId5', 'worksheet', '../lists/class%20list.xml'), ('rId9', 'sharedStrings', 'names.xml')))
z.writestr('lists/class list.xml', '<worksheet><sheetData><row r="2"><c r="A2"><v>1001</v></c><c r="B2" t="s"><v>1</v></c></row></sheetData></worksheet>')
z.writestr('book/names.xml', '<sst><si><t>NAME</t></si><si><t>Adams</t></si></sst>')
)",
       "1001|Adams;"},
      {"a chart sheet first", R"(
package(z, 'xl/book.xml')
z.writestr('xl/book.xml', '<workbook xmlns:r="r"><sheets><sheet name="Chart" sheetId="1" r:id="rId2"/><sheet name="L" sheetId="2" r:id="rId5"/></sheets></workbook>')
z.writestr('xl/_rels/book.xml.rels', rels(('rId2', 'chartsheet', 'chartsheets/sheet1.xml'), ('rId5', 'worksheet', 'worksheets/list.xml')))
z.writestr('xl/chartsheets/sheet1.xml', '<chartsheet><sheetPr/><drawing r:id="rId1" xmlns:r="r"/></chartsheet>')
z.writestr('xl/worksheets/list.xml', '<worksheet><sheetData><row r="2"><c r="A2"><v>1001</v></c><c r="B2" t="inlineStr"><is><t>Botha</t></is></c></row></sheetData></worksheet>')
)",
       "1001|Botha;"},
      {"a shared string the table does not hold", R"(
package(z, 'xl/book.xml')
z.writestr('xl/book.xml', '<workbook xmlns:r="r"><sheets><sheet name="L" sheetId="1" r:id="rId5"/></sheets></workbook>')
z.writestr('xl/_rels/book.xml.rels', rels(('rId5', 'worksheet', 'worksheets/list.xml'), ('rId6', 'sharedStrings', 'strings.xml')))
z.writestr('xl/strings.xml', '<sst><si><t>NAME</t></si><si><t>Cele</t></si></sst>')
z.writestr('xl/worksheets/list.xml', '<worksheet><sheetData><row r="2"><c r="A2"><v>1001</v></c><c r="B2" t="s"><v>1</v></c></row><row r="3"><c r="A3"><v>1002</v></c><c r="B3" t="s"><v>2</v></c></row><row r="4"><c r="A4"><v>1003</v></c><c r="B4" t="s"><v>x</v></c></row></sheetData></worksheet>')
)",
       "1001|Cele;1002|unreadable;1003|unreadable;"},
  };
  drives.make_native_folder(QStringLiteral("C/DATA"));
  for (const auto& c : table) {
    SCOPED_TRACE(c.what);
    // Each case gets one script: helpers, open the zip, decoys, the case's own parts, then close.
    // Each case rewrites parts.xlsx from scratch.
    const QString script = QString::fromLatin1(k_opc) +
                           QStringLiteral("import sys, zipfile\nz = zipfile.ZipFile(sys.argv[1], 'w')\n") +
                           QString::fromLatin1(decoys) + QString::fromLatin1(c.parts) +
                           QStringLiteral("z.close()\n");
    // this->c is needed because the loop variable c hides the fixture's c().
    const auto r = test::run_python(script, {this->c(QStringLiteral("DATA/parts.xlsx"))});
    ASSERT_EQ(r.exit_code, 0) << r.err.toStdString();
    const auto rows = read_learner_workbook(QStringLiteral("C:\\DATA\\parts.xlsx"));
    ASSERT_TRUE(rows.has_value());
    QString got;
    // For example, the first case gives "1001|Adams;".
    for (const learner_cells& row : *rows) got += cell_shown_as(row.a) + u'|' + cell_shown_as(row.b) + u';';
    EXPECT_EQ(got, QString::fromLatin1(c.rows));
  }
}

// Small files that would swell when read: refused as damaged, before they
// are read whole. A class list is well under a megabyte of XML and under
// 10,000 rows.
TEST_F(learner_workbook_test, refuses_what_cannot_be_a_class_list) {
  // The zip is written deflated, so runs of x and y take little room in the file though they are
  // megabytes once unpacked. In the entity bomb, e0 is ten A's and each level repeats the one
  // below ten times, so &e3; comes to 10,000 characters. 9 << 20 is 9,437,184 characters of y.
  const char* const container = R"(
import sys, zipfile
z = zipfile.ZipFile(sys.argv[1], 'w', zipfile.ZIP_DEFLATED)
package(z)
z.writestr('xl/workbook.xml', '<workbook xmlns:r="r"><sheets><sheet name="L" sheetId="1" r:id="rId1"/></sheets></workbook>')
z.writestr('xl/_rels/workbook.xml.rels', rels(('rId1', 'worksheet', 'worksheets/sheet1.xml'), ('rId2', 'sharedStrings', 'sharedStrings.xml')))
kind = sys.argv[2]
rows = '<row r="2"><c r="A2"><v>1001</v></c><c r="B2" t="s"><v>0</v></c></row>'
strings = '<si><t>Adams</t></si>'
dtd = ''
if kind == 'large sheet':  # 9,000 learners with 1,000 characters in column C: 10 MB
    rows += ''.join('<row r="%d"><c r="A%d"><v>%d</v></c><c r="C%d" t="inlineStr"><is><t>%s</t></is></c></row>' % (r, r, r, r, 'x' * 1000) for r in range(3, 9003))
elif kind == 'large shared strings':
    strings += '<si><t>%s</t></si>' % ('y' * (9 << 20))
elif kind == 'last row':
    rows += '<row r="1048576"><c r="B1048576"><v>1</v></c></row>'
elif kind == 'row 10001':
    rows += '<row r="10001"><c r="A10001"><v>1</v></c></row>'
elif kind == 'row 10000':
    rows += '<row r="10000"><c r="A10000"><v>1</v></c></row>'
elif kind == 'entity in the sheet':
    dtd = '<!DOCTYPE worksheet [<!ENTITY n "Botha">]>'
    rows += '<row r="3"><c r="A3"><v>1002</v></c><c r="B3" t="inlineStr"><is><t>&n;</t></is></c></row>'
elif kind == 'entity bomb in the shared strings':
    strings = '<si><t>&e3;</t></si>'
z.writestr('xl/worksheets/sheet1.xml', dtd + '<worksheet><sheetData>' + rows + '</sheetData></worksheet>')
bomb = ''
if kind.startswith('entity bomb'):
    bomb = '<!DOCTYPE sst [<!ENTITY e0 "AAAAAAAAAA">' + ''.join('<!ENTITY e%d "%s">' % (i, ('&e%d;' % (i - 1)) * 10) for i in range(1, 4)) + ']>'
z.writestr('xl/sharedStrings.xml', bomb + '<sst>' + strings + '</sst>')
z.close()
)";
  // "row 10000" is accepted and yields rows 2 to 10000, which is 9,999 entries. Row 10001 and the
  // sheet's last row 1048576 are refused. A DTD is refused even when its entity is harmless.
  const struct {
    const char* kind;
    int rows;  // -1: refused
  } table[] = {
      {"plain", 1},
      {"large sheet", -1},
      {"large shared strings", -1},
      {"last row", -1},
      {"row 10001", -1},
      {"row 10000", 9999},
      {"entity in the sheet", -1},
      {"entity bomb in the shared strings", -1},
  };
  drives.make_native_folder(QStringLiteral("C/DATA"));
  for (const auto& c : table) {
    SCOPED_TRACE(c.kind);
    const auto r =
        test::run_python(QString::fromLatin1(k_opc) + QString::fromLatin1(container),
                         {this->c(QStringLiteral("DATA/swell.xlsx")), QString::fromLatin1(c.kind)});
    ASSERT_EQ(r.exit_code, 0) << r.err.toStdString();
    const auto rows = read_learner_workbook(QStringLiteral("C:\\DATA\\swell.xlsx"));
    // Refusal is all or nothing: either no result or every row.
    EXPECT_EQ(rows.has_value(), c.rows >= 0);
    if (rows && c.rows >= 0) {
      EXPECT_EQ(int(rows->size()), c.rows);
      // The first row's B is shared string 0, Adams, in every kind that is read, since the large
      // string is appended after it.
      EXPECT_EQ(rows->front().b.to_text(), QStringLiteral("Adams"));
    }
  }
}

// Columns count from 0 and rows from 1. AA is 1×26+1 = 27, less 1, giving 26. XFD is 24×676+6×26+4
// = 16,384, less 1, giving 16383, so XFE is one past the last column. Only upper-case ASCII
// letters count, so b2 and xfd1 are refused, and a row of 0 or past 1048576 has no place.
TEST(xlsx_cell_reference, is_one_to_three_ascii_letters_and_a_row_within_a_sheet) {
  const struct {
    const char16_t* ref;
    int column;  // -1: no place in a sheet
    int row;
  } table[] = {
      {u"A1", 0, 1},        {u"B12", 1, 12},
      {u"b2", -1, 0},       {u"Z9", 25, 9},
      {u"aB1", -1, 0},      {u"xfd1", -1, 0},
      {u"AA1", 26, 1},      {u"XFD1048576", 16383, 1048576},
      {u"XFE1", -1, 0},     {u"ZZZ1", -1, 0},
      {u"AAAA1", -1, 0},    {u"AAAAAAAAAAAA1", -1, 0},
      {u"ÉÉÉÉÉÉÉ1", -1, 0}, {u"É1", -1, 0},
      {u"Ж1", -1, 0},       {u"A1048577", -1, 0},
      {u"A0", -1, 0},       {u"A", -1, 0},
      {u"12", -1, 0},       {u"A1x", -1, 0},
      {u"A-1", -1, 0},      {u"A99999999999", -1, 0},
      {u"", -1, 0},
  };
  for (const auto& c : table) {
    // fromUtf16 makes the non-Latin cases reach the parser as the letters they are.
    const QString ref = QString::fromUtf16(c.ref);
    SCOPED_TRACE(ref.toStdString());
    // The place is (column, row) when the reference names a cell inside a sheet.
    const auto place = xlsx_cell_place(ref);
    if (c.column < 0) {
      EXPECT_FALSE(place.has_value());
    } else {
      ASSERT_TRUE(place.has_value());
      EXPECT_EQ(place->first, c.column);
      EXPECT_EQ(place->second, c.row);
    }
  }
}

TEST_F(learner_workbook_test, a_cell_or_row_outside_a_sheet_makes_the_workbook_damaged) {
  // The sheet holds 1001 in A2 plus the rows given as the second argument. One bad reference
  // anywhere refuses the whole workbook.
  const char* const container = R"(
import sys, zipfile
z = zipfile.ZipFile(sys.argv[1], 'w')
package(z)
z.writestr('xl/workbook.xml', '<workbook xmlns:r="r"><sheets><sheet name="L" sheetId="1" r:id="rId1"/></sheets></workbook>')
z.writestr('xl/_rels/workbook.xml.rels', rels(('rId1', 'worksheet', 'worksheets/sheet1.xml')))
z.writestr('xl/worksheets/sheet1.xml', '<worksheet><sheetData><row r="2"><c r="A2"><v>1001</v></c></row>' + sys.argv[2] + '</sheetData></worksheet>')
z.close()
)";
  const struct {
    const char* what;
    const char* rows;
    bool damaged;
  } table[] = {
      {"a far cell", R"(<row r="3"><c r="XFD3"><v>1</v></c></row>)", false},
      {"a cell of two letters", R"(<row r="3"><c r="ZZ3"><v>1</v></c></row>)", false},
      {"twelve letters", R"(<row r="3"><c r="AAAAAAAAAAAA3"><v>1</v></c></row>)", true},
      {"non-Latin letters", R"(<row r="3"><c r="ÉÉÉÉÉÉÉ3"><v>1</v></c></row>)", true},
      {"a column past XFD", R"(<row r="3"><c r="XFE3"><v>1</v></c></row>)", true},
      {"a row past the last", R"(<row r="3"><c r="A1048577"><v>1</v></c></row>)", true},
      {"a row element past the last", R"(<row r="1048577"><c><v>1</v></c></row>)", true},
  };
  drives.make_native_folder(QStringLiteral("C/DATA"));
  for (const auto& c : table) {
    SCOPED_TRACE(c.what);
    const QString native = this->c(QStringLiteral("DATA/refs.xlsx"));
    // fromUtf8 is used because the non-Latin case's row text goes to python as an argument.
    const auto r = test::run_python(QString::fromLatin1(k_opc) + QString::fromUtf8(container),
                                    {native, QString::fromUtf8(c.rows)});
    ASSERT_EQ(r.exit_code, 0) << r.err.toStdString();
    const auto rows = read_learner_workbook(QStringLiteral("C:\\DATA\\refs.xlsx"));
    EXPECT_EQ(!rows.has_value(), c.damaged);
    if (rows) {
      // When the workbook is read, row 2's 1001 comes through unchanged.
      EXPECT_EQ(rows->front().a.to_double(), 1001);
    }
  }
}

}  // namespace
}  // namespace km::platform
