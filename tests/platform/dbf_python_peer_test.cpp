// Our tables against an independent reader and writer (python3-dbf):
// what we write, edit, append and delete reads the same there, and what it
// writes reads the same here.
#include <gtest/gtest.h>

#include <QDate>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QTemporaryDir>

#include "platform/clock.h"
#include "platform/dbase/dbf_rewrite.h"
#include "platform/dbase/dbf_table.h"
#include "platform/dbase/recordset.h"
#include "platform/fake_clock/fake_clock.h"
#include "support/dbf_builder.h"

namespace {

using km::platform::dbf_table;
using km::platform::recordset;
using km::platform::Value;

// Serial day count from 1899-12-30, the form the fake clock and Value::date take here:
// days_of(1899, 12, 31) is 1 and days_of(1900, 1, 1) is 2.
double days_of(int y, int m, int d) { return double(QDate(1899, 12, 30).daysTo(QDate(y, m, d))); }

// The dump has "count" and "rows". Each row starts with the record's deleted flag, then its fields
// in order, so field k sits at index k + 1.
QJsonObject python_dump(const QString& dbf_path) { return km::test::python_dbf_dump(dbf_path); }

class dbf_python_peer_test : public ::testing::Test {
 protected:
  void SetUp() override {
    // A missing peer fails each test of this fixture instead of skipping it, so the comparison
    // cannot pass unnoticed without the reader.
    if (!km::test::python_dbf_available())
      FAIL() << "/usr/bin/python3 cannot import dbf: install python3-dbf (scripts/install-deps.sh)";
  }
  QString path(const QString& name) const { return dir.filePath(name); }
  // One temporary directory per test, removed along with it when the fixture is destroyed.
  QTemporaryDir dir;
};

TEST_F(dbf_python_peer_test, tables_we_write_read_the_same_there) {
  // Pins the clock the table code reads to a fixed day while `use` is alive, so the written file
  // does not depend on the real date.
  km::platform::fake_clock clk(days_of(2024, 5, 6));
  km::platform::scoped_clock use(clk);
  const QString p = path("peer.dbf");
  // Each entry gives name, type, width and decimals. MARK is N(6,1), so it holds one decimal in
  // six characters.
  km::platform::create_dbf_table(p, {{QStringLiteral("NR"), 'N', 6, 0, 0},
                                     {QStringLiteral("NAME"), 'C', 20, 0, 0},
                                     {QStringLiteral("MARK"), 'N', 6, 1, 0},
                                     {QStringLiteral("BORN"), 'D', 8, 0, 0},
                                     {QStringLiteral("PRESENT"), 'L', 1, 0, 0},
                                     {QStringLiteral("NOTE"), 'M', 10, 0, 0}});
  {
    // The block closes the record set and its table before the peer opens the file.
    recordset rs(std::make_unique<dbf_table>(p, dbf_table::access::read_write));
    auto add = [&rs](double nr, const QString& name, const Value& mark, const Value& born,
                     const Value& present, const Value& note) {
      rs.add_new();
      rs.set_value(0, Value(nr));
      rs.set_value(1, Value(name));
      rs.set_value(2, mark);
      rs.set_value(3, born);
      rs.set_value(4, present);
      rs.set_value(5, note);
      rs.update();
    };
    // The accented name and the en dash in the note check that non-ASCII text survives the
    // encoding both ways.
    add(101, QStringLiteral("Zo\u00EB Venter"), Value(72.46), Value::date(days_of(2009, 2, 28)), Value(true),
        Value(QStringLiteral("Goeie werk \u2013 hou so aan")));
    // Record 102 is deleted below but stays in the file with its deleted flag set, so the peer
    // still lists three rows.
    add(102, QStringLiteral("Removed Learner"), Value(1.0), Value(), Value(false),
        Value(QStringLiteral("x")));
    // The mark goes in as text. The field's one decimal turns -3.05 into -3.1 (checked below), and
    // the three remaining values stay null.
    add(103, QStringLiteral("Sipho Ndlovu"), Value(QStringLiteral("-3.05")), Value(), Value(), Value());
    rs.move_first();
    // Edits record 101 after all three appends, so the rewrite grows its memo in place of the
    // short first note.
    rs.edit();
    rs.set_value(QStringLiteral("mark"), Value(80.0));
    rs.set_value(QStringLiteral("note"), Value(QString(700, QLatin1Char('n'))));  // two blocks
    rs.update();
    rs.move_next();
    // Leaves record 102 marked as deleted rather than removing it, as b[0] shows.
    rs.delete_current();
  }
  const QJsonObject dump = python_dump(p);
  EXPECT_EQ(dump[QStringLiteral("count")].toInt(), 3);
  const QJsonArray rows = dump[QStringLiteral("rows")].toArray();
  ASSERT_EQ(rows.size(), 3);
  const QJsonArray a = rows[0].toArray(), b = rows[1].toArray(), c = rows[2].toArray();
  EXPECT_FALSE(a[0].toBool());
  EXPECT_EQ(a[1].toDouble(), 101);
  EXPECT_EQ(a[2].toString().trimmed(), QStringLiteral("Zo\u00EB Venter"));
  EXPECT_EQ(a[3].toDouble(), 80.0);
  EXPECT_EQ(a[4].toString(), QStringLiteral("2009-02-28"));
  EXPECT_EQ(a[5].toBool(), true);
  EXPECT_EQ(a[6].toString(), QString(700, QLatin1Char('n')));
  EXPECT_TRUE(b[0].toBool());  // deleted
  EXPECT_EQ(b[2].toString().trimmed(), QStringLiteral("Removed Learner"));
  EXPECT_FALSE(c[0].toBool());
  EXPECT_EQ(c[3].toDouble(), -3.1);  // -3.05 rounded half away from zero
  // A null date and a null logical come back as JSON null, while a null memo reads as an empty
  // string.
  EXPECT_TRUE(c[4].isNull());
  EXPECT_TRUE(c[5].isNull());
  EXPECT_EQ(c[6].toString(), QString());
}

TEST_F(dbf_python_peer_test, a_rebuilt_table_reads_the_same_there) {
  const QString tpl = path("mrk_book.org");
  // The template only supplies the field layout. rebuild_dbf_table writes p with those fields and
  // the rows given.
  km::test::dbf_builder().field("MB_T_NR", 'N', 6).field("MB_NAME", 'C', 40).field("R1", 'C', 6).write(tpl);
  const QString p = path("marks1.dbf");
  // The second row's R1 is a null Value. In the dump, index 1 is MB_T_NR, index 2 is MB_NAME and
  // index 3 is R1.
  km::platform::rebuild_dbf_table(
      p, tpl,
      {{Value(7.0), Value(QStringLiteral("ADAMS")), Value(QStringLiteral("12.5"))},
       {Value(9.0), Value(QStringLiteral("BOTHA")), Value()}});
  const QJsonArray rows = python_dump(p)[QStringLiteral("rows")].toArray();
  ASSERT_EQ(rows.size(), 2);
  EXPECT_EQ(rows[0].toArray()[1].toDouble(), 7);
  EXPECT_EQ(rows[0].toArray()[3].toString().trimmed(), QStringLiteral("12.5"));
  EXPECT_EQ(rows[1].toArray()[2].toString().trimmed(), QStringLiteral("BOTHA"));
}

TEST_F(dbf_python_peer_test, tables_it_writes_read_the_same_here) {
  const QString p = path("theirs.dbf");
  // The peer writes four records and deletes the second (Bert). Its None values exercise how nulls
  // are written in each field type.
  const auto r = km::test::run_python(QStringLiteral(R"(
import dbf, sys, datetime
t = dbf.Table(sys.argv[1], 'nr N(6,0); name C(20); mark N(5,1); born D; ok L; note M',
              dbf_type='db3', codepage='cp1252')
t.open(dbf.READ_WRITE)
t.append((1, 'Anna', 7.5, datetime.date(2010, 3, 4), True, 'hello memo'))
t.append((2, 'Bert', None, None, None, ''))
t.append((3, 'Ci\u00ebl', -12.4, datetime.date(2011, 12, 31), False, 'x' * 600))
t.append((4, 'Dumi', 100.0, None, None, None))
dbf.delete(t[1])
t.close()
)"),
                                      {p});
  ASSERT_EQ(r.exit_code, 0) << r.err.toStdString();
  recordset rs(std::make_unique<dbf_table>(p, dbf_table::access::read_only));
  // The deleted Bert record is skipped here, so three of the four records count, while the peer's
  // dump later lists all of them.
  ASSERT_EQ(rs.record_count(), 3);
  EXPECT_EQ(rs.value(0), Value(1.0));
  // Character fields come back padded with spaces to their width of 20.
  EXPECT_EQ(rs.value(1), Value(QStringLiteral("Anna").leftJustified(20)));
  EXPECT_EQ(rs.value(2), Value(7.5));
  EXPECT_EQ(rs.value(3), Value::date(days_of(2010, 3, 4)));
  EXPECT_EQ(rs.value(4), Value(true));
  EXPECT_EQ(rs.value(5), Value(QStringLiteral("hello memo")));
  rs.move_next();
  EXPECT_EQ(rs.value(1), Value(QStringLiteral("Ci\u00EBl").leftJustified(20)));
  EXPECT_EQ(rs.value(2), Value(-12.4));
  EXPECT_EQ(rs.value(3), Value::date(days_of(2011, 12, 31)));
  EXPECT_EQ(rs.value(4), Value(false));
  EXPECT_EQ(rs.value(5), Value(QString(600, QLatin1Char('x'))));
  rs.move_next();
  // The third visible record is Dumi, because Bert is skipped.
  EXPECT_EQ(rs.value(0), Value(4.0));
  EXPECT_EQ(rs.value(2), Value(100.0));
  EXPECT_EQ(rs.value(3), Value::null());
  EXPECT_EQ(rs.value(4), Value::null());  // written as '?'

  // and our changes to its table read back there
  {
    recordset w(std::make_unique<dbf_table>(p, dbf_table::access::read_write));
    // The last visible record is Dumi, whose note and mark are changed. add_new then appends Eben
    // as the fifth physical record.
    w.move_last();
    w.edit();
    w.set_value(QStringLiteral("NOTE"), Value(QStringLiteral("added later")));
    w.set_value(QStringLiteral("MARK"), Value(99.9));
    w.update();
    w.add_new();
    w.set_value(QStringLiteral("NR"), Value(5.0));
    w.set_value(QStringLiteral("NAME"), Value(QStringLiteral("Eben")));
    w.update();
  }
  const QJsonObject dump = python_dump(p);
  const QJsonArray rows = dump[QStringLiteral("rows")].toArray();
  ASSERT_EQ(rows.size(), 5);
  EXPECT_EQ(rows[3].toArray()[3].toDouble(), 99.9);
  EXPECT_EQ(rows[3].toArray()[6].toString(), QStringLiteral("added later"));
  // Row 2 is Ciël, whose 600-character memo must survive the changes made to other records.
  EXPECT_EQ(rows[2].toArray()[6].toString(), QString(600, QLatin1Char('x')));
  EXPECT_EQ(rows[4].toArray()[1].toDouble(), 5);
  EXPECT_EQ(rows[4].toArray()[2].toString().trimmed(), QStringLiteral("Eben"));
}

// What follows the records a header counts is not part of the table, here
// as there: a record an append wrote before it could count it, line ends,
// half a record.
struct trailing_case {
  const char* name;
  // Set below the three records to make the third lie past the header's count.
  int counted;       // the header's record count (the file holds three records)
  // Written straight after the three records, with no end marker of its own.
  QByteArray after;  // what follows the three records
};

const char* const k_names[] = {"Ann", "Ben", "Cat"};

class dbf_trailing_test : public ::testing::TestWithParam<trailing_case> {};

TEST_P(dbf_trailing_test, only_the_counted_records_are_read_here_and_there) {
  const trailing_case& c = GetParam();
  QTemporaryDir dir;
  km::test::dbf_builder b;
  b.field("NR", 'N', 4).field("NAME", 'C', 8);
  // Records numbered "1" to "3", named Ann, Ben and Cat.
  for (int i = 0; i < 3; ++i) b.record({QByteArray::number(i + 1), k_names[i]});
  // Overrides the header's count and leaves out the end marker, so only c.after follows the
  // records.
  b.record_count(c.counted).end_marker(false).trailing(c.after);
  const QString p = b.write(dir.filePath(QStringLiteral("t.dbf")));
  {
    recordset rs(std::make_unique<dbf_table>(p, dbf_table::access::read_write));
    ASSERT_EQ(rs.record_count(), c.counted);
    rs.move_last();
    // The last record read is the last one counted. With counted 2 it is "Ben" padded to 8.
    EXPECT_EQ(rs.value(1), Value(QString::fromLatin1(k_names[c.counted - 1]).leftJustified(8)));
  }
  // This fixture has no SetUp check, so the peer's presence is asserted here, after the part that
  // runs without it.
  ASSERT_TRUE(km::test::python_dbf_available()) << "install python3-dbf (scripts/install-deps.sh)";
  const QJsonObject dump = python_dump(p);
  EXPECT_EQ(dump[QStringLiteral("count")].toInt(), c.counted);
  const QJsonArray rows = dump[QStringLiteral("rows")].toArray();
  ASSERT_EQ(rows.size(), c.counted);
  EXPECT_EQ(rows.last().toArray()[2].toString().trimmed(), QString::fromLatin1(k_names[c.counted - 1]));
}

// The first two cases count two of the three records. Each case's name field becomes its test
// name.
INSTANTIATE_TEST_SUITE_P(cases, dbf_trailing_test,
                         ::testing::Values(trailing_case{"an_append_interrupted_before_its_count", 2, "\x1A"},
                                           trailing_case{"a_record_past_the_count_without_end_marker", 2, {}},
                                           trailing_case{"line_ends", 3, "\r\n"},
                                           trailing_case{"half_a_record", 3, "\x1A 4   D"},
                                           trailing_case{"other_bytes", 3, "xyz"}),
                         [](const auto& info) { return std::string(info.param.name); });

}  // namespace
