// The old binary workbook (.xls) read by its own reader: every kind of
// cell record, formulas with the results stored with them, shared strings
// that run on into CONTINUE records, and damaged files, which are refused
// without reading past the file.
#include <gtest/gtest.h>

#include <functional>
#include <limits>

#include "platform/learner_workbook.h"
#include "platform/xls/compound_file.h"
#include "support/learner_workbook_writers.h"
#include "support/python_peer.h"
#include "support/temp_drives.h"
#include "support/xls_fixture.h"

namespace km::platform {
namespace {

namespace x = test::xls;

// Each value becomes one string giving its kind and text, so every expectation is plain text such
// as "number 1001" or "text 'Adams'". Null reads as "unreadable".
QString describe(const Value& v) {
  switch (v.kind()) {
    case Value::type::empty:
      return QStringLiteral("empty");
    case Value::type::null:
      return QStringLiteral("unreadable");
    case Value::type::dbl:
      return QStringLiteral("number ") + v.to_text();
    case Value::type::boolean:
      return QStringLiteral("bool ") + v.to_text();
    case Value::type::text:
      return QStringLiteral("text '") + v.to_text() + QStringLiteral("'");
    default:
      return QStringLiteral("other ") + v.to_text();
  }
}

class learner_workbook_xls_test : public test::temp_drives_test {
 protected:
  // Every test writes to the same C:\AFR_A.xls and reads it back by its Windows path.
  std::optional<std::vector<learner_cells>> read(const QByteArray& file) {
    drives.write_native(QStringLiteral("C/AFR_A.xls"), file);
    return read_learner_workbook(QStringLiteral("C:\\AFR_A.xls"));
  }
};

// Column E cells, which the reader passes over, that push the stream past
// the mini stream's cut-off into sectors of its own.
QByteArray filler() {
  // These are 300 NUMBER cells in column index 4 (E), rows 0 to 299, each value equal to its row.
  QByteArray cells;
  for (quint16 r = 0; r < 300; ++r) cells += x::number(r, 4, r);
  return cells;
}

// A record under another type number, its body as it was.
QByteArray retyped(const QByteArray& record, quint16 type) { return x::le16(type) + record.mid(2); }

// This shared strings table holds two entries: index 0 is "NAME" and index 1 is "Adams". A
// LABELSST naming index 2 finds nothing.
const QByteArray k_shared =
    x::record(0x00FC, x::sst_counts(2) + x::unicode_string(QStringLiteral("NAME"), false) +
                          x::unicode_string(QStringLiteral("Adams"), false));

// Each case adds cells to row index 1 under a header row. a and b are the describe() forms that
// columns A and B must read.
struct cell_case {
  const char* what;
  QByteArray globals;  // records
  QByteArray cells;    // of row 2 (index 1)
  const char* a;
  const char* b;
};

// RK values keep flags in their low two bits. With 2 the rest is an integer, so (1002<<2)|2 reads
// 1002; with 3 it is hundredths, so 12345 gives 123.45. MULRK's third value lands in column C and
// is not read. A text formula result waits for a STRING record. If a cell record or the sheet's
// end comes first, the text reads unreadable; a record in between, as in the shared-formula case,
// is passed over.
const cell_case k_cells[] = {
    {"numbers", {}, x::number(1, 0, 1001) + x::number(1, 1, -2.5), "number 1001", "number -2.5"},
    {"RK integer and hundredths",
     {},
     x::rk(1, 0, (1002u << 2) | 2) + x::rk(1, 1, (12345u << 2) | 3),
     "number 1002",
     "number 123.45"},
    {"RK double", {}, x::rk(1, 0, 0x3FF80000u), "number 1.5", "empty"},
    {"MULRK",
     {},
     x::mulrk(1, 0, {(1003u << 2) | 2, (7u << 2) | 2, (9u << 2) | 2}),
     "number 1003",
     "number 7"},
    {"shared string", k_shared, x::number(1, 0, 1) + x::labelsst(1, 1, 1), "number 1", "text 'Adams'"},
    {"shared string missing", k_shared, x::labelsst(1, 0, 2), "unreadable", "empty"},
    {"label",
     {},
     x::label(1, 0, QStringLiteral("1004")) + x::label(1, 1, QStringLiteral("Möller")),
     "text '1004'",
     "text 'Möller'"},
    {"Boolean and error",
     {},
     x::boolerr(1, 0, 1, false) + x::boolerr(1, 1, 0x07, true),
     "bool True",
     "unreadable"},
    {"formula number", {}, x::formula(1, 0, x::number_result(1005)), "number 1005", "empty"},
    {"formula text",
     {},
     x::formula(1, 1, x::special_result(0, 0)) + x::string_record(QStringLiteral("Cele Z")),
     "empty",
     "text 'Cele Z'"},
    {"formula text after a shared formula",
     {},
     x::formula(1, 1, x::special_result(0, 0)) + x::record(0x04BC, QByteArray(10, '\0')) +
         x::string_record(QStringLiteral("Dube Q")),
     "empty",
     "text 'Dube Q'"},
    {"formula text lost",
     {},
     x::formula(1, 1, x::special_result(0, 0)) + x::number(1, 0, 5),
     "number 5",
     "unreadable"},
    {"formula text lost at the end",
     {},
     x::number(1, 0, 5) + x::formula(1, 1, x::special_result(0, 0)),
     "number 5",
     "unreadable"},
    {"formula Boolean, empty text",
     {},
     x::formula(1, 0, x::special_result(1, 1)) + x::formula(1, 1, x::special_result(3, 0)),
     "bool True",
     "text ''"},
    {"formula error", {}, x::formula(1, 0, x::special_result(2, 0x17)), "unreadable", "empty"},
    // The FORMULA record under the numbers of Excel 3 (0x0206) and 4 (0x0406).
    {"formula record 0x0206 and 0x0406",
     {},
     retyped(x::formula(1, 0, x::number_result(1006)), 0x0206) +
         retyped(x::formula(1, 1, x::special_result(0, 0)), 0x0406) +
         x::string_record(QStringLiteral("Ngema")),
     "number 1006",
     "text 'Ngema'"},
    {"number that is no number",
     {},
     x::number(1, 0, std::numeric_limits<double>::quiet_NaN()),
     "unreadable",
     "empty"},
    // "NAME" whole; "Abrahams" breaks after "Abra" and goes on two bytes a
    // character behind a new option byte; "Dube" starts the CONTINUE.
    {"shared strings across CONTINUE",
     x::record(0x00FC, x::sst_counts(3) + x::unicode_string(QStringLiteral("NAME"), false) + x::le16(8) +
                           QByteArray(1, '\0') + QByteArray("Abra")) +
         x::record(0x003C, QByteArray(1, '\x01') + QByteArray("h\0a\0m\0s\0", 8) +
                               x::unicode_string(QStringLiteral("Dube"), false)),
     x::labelsst(1, 0, 2) + x::labelsst(1, 1, 1), "text 'Dube'", "text 'Abrahams'"},
};

// Each case runs twice. Without filler the stream stays in the mini stream; with it the stream
// gets sectors of its own, so both ways of reading a stream are tried. Row 0 holds the header
// "NAME" in B.
TEST_F(learner_workbook_xls_test, reads_every_kind_of_cell) {
  for (const cell_case& c : k_cells) {
    for (const bool large : {false, true}) {
      SCOPED_TRACE(std::string(c.what) + (large ? " (own sectors)" : " (mini stream)"));
      const x::compound_file file = x::compound(x::workbook_stream(
          c.globals, x::label(0, 1, QStringLiteral("NAME")) + c.cells + (large ? filler() : QByteArray())));
      // This checks that the builder put the stream where the case says; otherwise both runs would
      // take the same path.
      ASSERT_EQ(file.in_mini_stream, !large);
      const auto rows = read(file.bytes);
      ASSERT_TRUE(rows.has_value());
      ASSERT_GE(rows->size(), 1u);
      EXPECT_EQ(describe((*rows)[0].a), QString::fromUtf8(c.a));
      EXPECT_EQ(describe((*rows)[0].b), QString::fromUtf8(c.b));
    }
  }
}

// Excel 5 and 95 keep BIFF5 records in a stream named "Book", with texts
// in the code page (Windows-1252).
TEST_F(learner_workbook_xls_test, reads_an_excel_95_workbook) {
  // BIFF5 labels hold bytes in the code page, so 0xF6 and 0x80 must read as U+00F6 and U+20AC, as
  // the expected text shows.
  const QByteArray cells = x::label8(0, 1, "NAME") + x::number(1, 0, 1001) +
                           x::label8(1, 1, "M\xF6ller \x80") + x::rk(2, 0, (1002u << 2) | 2) +
                           x::formula(2, 1, x::special_result(0, 0)) + x::string8_record("Cele Z");
  for (const bool large : {false, true}) {
    SCOPED_TRACE(large ? "own sectors" : "mini stream");
    const auto rows =
        read(x::compound(x::workbook_stream({}, cells + (large ? filler() : QByteArray()), 0x0500),
                         QStringLiteral("Book"))
                 .bytes);
    ASSERT_TRUE(rows.has_value());
    ASSERT_EQ(rows->size(), 2u);
    EXPECT_EQ(describe((*rows)[0].a), QStringLiteral("number 1001"));
    EXPECT_EQ(describe((*rows)[0].b), QStringLiteral("text 'M\u00F6ller \u20AC'"));
    EXPECT_EQ(describe((*rows)[1].a), QStringLiteral("number 1002"));
    EXPECT_EQ(describe((*rows)[1].b), QStringLiteral("text 'Cele Z'"));
  }
}

TEST_F(learner_workbook_xls_test, missing_rows_read_empty_up_to_the_last_row_with_a_value) {
  // Cells sit at row indexes 1, 4 and 9, but the one at 9 is in column C, which is not read. So
  // the list ends at row index 4: rows 2 to 5, four entries, with the rows between read as empty.
  const auto rows =
      read(x::compound(x::workbook_stream({}, x::number(1, 0, 1) + x::number(4, 1, 2) + x::number(9, 2, 3)))
               .bytes);
  ASSERT_TRUE(rows.has_value());
  ASSERT_EQ(rows->size(), 4u);  // rows 2 to 5; column C is not read
  EXPECT_EQ(describe((*rows)[1].a), QStringLiteral("empty"));
  // Row index 4 holds 2 in column B.
  EXPECT_EQ(describe((*rows)[3].b), QStringLiteral("number 2"));
}

TEST_F(learner_workbook_xls_test, formulas_give_the_results_stored_with_them) {
  ASSERT_TRUE(test::python_module_available(QStringLiteral("xlwt"))) << "install python3-xlwt";
  // xlwt writes 31 rows whose cells are formulas, and the reader must take each one's stored
  // result.
  const auto r = test::run_python(test::formula_workbook_script(test::formula_list_of_31),
                                  {c(QStringLiteral("AFR_A.xls"))});
  ASSERT_EQ(r.exit_code, 0) << r.err.toStdString();
  const auto rows = read_learner_workbook(QStringLiteral("C:\\AFR_A.xls"));
  ASSERT_TRUE(rows.has_value());
  ASSERT_EQ(rows->size(), 31u);
  for (int i = 0; i < 31; ++i) {
    EXPECT_EQ(describe((*rows)[i].a), QStringLiteral("number %1").arg(1001 + i)) << i;
    EXPECT_EQ(describe((*rows)[i].b), QStringLiteral("text 'Learner %1'").arg(i + 1)) << i;
  }
}

// A list of 100 learners with long names: the shared strings run over
// several CONTINUE records (the writer splits strings across them).
TEST_F(learner_workbook_xls_test, a_long_list_of_shared_strings_reads_whole) {
  ASSERT_TRUE(test::python_module_available(QStringLiteral("xlwt"))) << "install python3-xlwt";
  // Rows 1 to 1000 each get a number and a name of 13×9+1 = 118 characters. Every third name ends
  // in U+0150, which does not fit one byte, so strings of both widths fill the table and get split
  // across CONTINUE records.
  const char* const script = R"(
import sys, xlwt
wb = xlwt.Workbook()
ws = wb.add_sheet('L')
for r in range(1, 1001):
    ws.write(r, 0, r)
    ws.write(r, 1, ('Leerder %04d ' % r) * 9 + ('\u0150' if r % 3 == 0 else 'e'))
wb.save(sys.argv[1])
)";
  const auto r = test::run_python(QString::fromLatin1(script), {c(QStringLiteral("AFR_A.xls"))});
  ASSERT_EQ(r.exit_code, 0) << r.err.toStdString();
  const auto rows = read_learner_workbook(QStringLiteral("C:\\AFR_A.xls"));
  ASSERT_TRUE(rows.has_value());
  ASSERT_EQ(rows->size(), 1000u);
  for (int i = 0; i < 1000; ++i) {
    const int n = i + 1;
    const QString name = QStringLiteral("Leerder %1 ").arg(n, 4, 10, QLatin1Char('0')).repeated(9) +
                         (n % 3 == 0 ? QStringLiteral("\u0150") : QStringLiteral("e"));
    // ASSERT stops at the first wrong name, so a split handled wrongly gives one message carrying
    // its row number.
    ASSERT_EQ((*rows)[i].b.to_text(), name) << n;
  }
}

struct damage_case {
  const char* what;
  bool large;  // the stream in sectors of its own, not the mini stream
  // The damage edits the built file in place, using the offsets it reports.
  std::function<void(x::compound_file&)> damage;
};

// Each entry edits one field of a file that reads whole. The chain cases set large so the stream
// has a sector chain of its own to break.
const damage_case k_damage[] = {
    {"cut in half", true, [](x::compound_file& f) { f.bytes.truncate(f.bytes.size() / 2); }},
    {"cut inside the header", false, [](x::compound_file& f) { f.bytes.truncate(300); }},
    {"byte order mark", false, [](x::compound_file& f) { f.put32(0x1C, 0x1234); }},
    {"sector size", false, [](x::compound_file& f) { f.bytes[0x1E] = 30; }},
    {"chain loops", true,
     [](x::compound_file& f) { f.put32(f.fat_entry_offset(f.first_stream_sector), f.first_stream_sector); }},
    {"chain leaves the file", true,
     [](x::compound_file& f) { f.put32(f.fat_entry_offset(f.first_stream_sector), 0x00100000); }},
    {"chain ends early", true,
     [](x::compound_file& f) { f.put32(f.fat_entry_offset(f.first_stream_sector), 0xFFFFFFFE); }},
    {"stream starts beyond the file", true,
     [](x::compound_file& f) { f.put32(f.entry_offset(1) + 0x74, 0x7FFFFFF0); }},
    {"stream of 4 GB", true, [](x::compound_file& f) { f.put32(f.entry_offset(1) + 0x78, 0xFFFFFF00); }},
    {"table of 4 billion sectors", false, [](x::compound_file& f) { f.put32(0x2C, 0xFFFFFFFF); }},
    {"table sector beyond the file", false, [](x::compound_file& f) { f.put32(0x4C, 0x00FFFFFF); }},
    {"directory beyond the file", false, [](x::compound_file& f) { f.put32(0x30, 0x7FFFFFF0); }},
    {"directory chain loops", false,
     [](x::compound_file& f) { f.put32(f.fat_entry_offset(f.directory_sector), f.directory_sector); }},
    {"directory tree loops", false, [](x::compound_file& f) { f.put32(f.entry_offset(0) + 0x4C, 0); }},
    {"no workbook stream", false, [](x::compound_file& f) { f.bytes[f.entry_offset(1)] = 'X'; }},
    {"mini chain loops", false,
     [](x::compound_file& f) { f.put32(x::compound_file::sector_offset(f.directory_sector + 1), 0); }},
    {"mini stream of 4 GB", false,
     [](x::compound_file& f) { f.put32(f.entry_offset(0) + 0x78, 0xFFFFFF00); }},
};

TEST_F(learner_workbook_xls_test, a_damaged_compound_file_is_refused) {
  for (const damage_case& c : k_damage) {
    SCOPED_TRACE(c.what);
    x::compound_file file =
        x::compound(x::workbook_stream({}, x::number(1, 0, 1001) + x::label(1, 1, QStringLiteral("Adams")) +
                                               (c.large ? filler() : QByteArray())));
    ASSERT_EQ(file.in_mini_stream, !c.large);
    // Reading the file whole first shows that the refusal afterwards comes from the damage alone.
    ASSERT_TRUE(read(file.bytes).has_value());  // whole, it reads
    c.damage(file);
    EXPECT_FALSE(read(file.bytes).has_value());
  }
}

// A chain that comes back to a sector it already took makes the stream
// unreadable, whatever the workbook inside would make of the bytes.
TEST(compound_file_chain, a_chain_that_loops_makes_its_stream_unreadable) {
  QByteArray stream;
  // 4600 bytes cycling a to z are enough for sectors of their own rather than the mini stream,
  // which the assert below checks.
  for (int i = 0; i < 4600; ++i) stream += char('a' + i % 26);
  const struct {
    const char* what;
    int link_from;  // the stream's sector (counted from its first) whose link is changed
    int link_to;    // to this sector of the stream; -1 leaves the chain sound
  } table[] = {
      {"sound", 0, -1},
      {"the first sector back to itself", 0, 0},
      {"the fifth back to the second", 4, 1},
      {"the last but one back to the first", 7, 0},
  };
  for (const auto& c : table) {
    SCOPED_TRACE(c.what);
    x::compound_file file = x::compound(stream);
    ASSERT_FALSE(file.in_mini_stream);
    // The table entry of the stream's sector link_from is pointed at its sector link_to, so the
    // chain returns to a sector it has already taken.
    if (c.link_to >= 0)
      file.put32(file.fat_entry_offset(file.first_stream_sector + quint32(c.link_from)),
                 file.first_stream_sector + quint32(c.link_to));
    // The compound file is opened directly, not through the workbook reader, so the stream is
    // judged by its chain alone.
    const xls::bytes data(reinterpret_cast<const std::uint8_t*>(file.bytes.constData()),
                          std::size_t(file.bytes.size()));
    const auto cf = xls::compound_file::open(data);
    ASSERT_TRUE(cf.has_value());
    const auto read_back = cf->stream(u"Workbook");
    if (c.link_to < 0) {
      ASSERT_TRUE(read_back.has_value());
      // A sound chain gives back the 4600 bytes exactly.
      EXPECT_EQ(QByteArray(reinterpret_cast<const char*>(read_back->data()), qsizetype(read_back->size())),
                stream);
    } else {
      EXPECT_FALSE(read_back.has_value());
    }
  }
}

TEST_F(learner_workbook_xls_test, a_damaged_workbook_stream_is_refused) {
  const QByteArray cells = x::number(1, 0, 1001) + x::number(2, 0, 1002);
  const QByteArray good = x::workbook_stream({}, cells);
  // lastIndexOf finds the sheet's BOF rather than the globals' BOF, which comes earlier in the
  // stream.
  const qsizetype sheet_at = good.lastIndexOf(QByteArray::fromHex("09081000"));  // the sheet's BOF
  // "globals without their EOF" keeps only what comes before the four bytes preceding the sheet's
  // BOF. "a record longer than the stream" swaps the last four bytes for a header claiming 0xFFF0
  // bytes that are not there. The two replace cases edit the record found by its leading bytes:
  // its offset at +4 and one byte at +9.
  const std::pair<const char*, QByteArray> cases[] = {
      {"first record is no BOF", QByteArray("\x01\x02\x00\x00", 4) + good},
      {"cut inside the sheet", good.left(good.size() - 10)},
      {"a record longer than the stream", good.left(good.size() - 4) + x::le16(0x0203) + x::le16(0xFFF0)},
      {"globals without their EOF", good.left(sheet_at - 4)},
      {"sheet offset beyond the stream",
       QByteArray(good).replace(good.indexOf(QByteArray::fromHex("85000900")) + 4, 4, x::le32(0x7FFFFFF0))},
      {"encrypted", x::workbook_stream(x::record(0x002F, QByteArray(6, '\0')), cells)},
      {"no worksheet",
       QByteArray(good).replace(good.indexOf(QByteArray::fromHex("85000900")) + 9, 1, QByteArray(1, '\x02'))},
  };
  // The unbroken stream reads, so each refusal below comes from its own change.
  ASSERT_TRUE(read(x::compound(good).bytes).has_value());
  for (const auto& [what, stream] : cases) {
    SCOPED_TRACE(what);
    // Each broken stream is wrapped in a sound compound file, so only the workbook layer can
    // refuse it.
    EXPECT_FALSE(read(x::compound(stream).bytes).has_value());
  }
}

}  // namespace
}  // namespace km::platform
