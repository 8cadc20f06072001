// Damaged, truncated and foreign files are classified with a reason, never
// read in part and never a crash.
#include <gtest/gtest.h>
#include <unistd.h>

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <functional>

#include "platform/dbase/dbf_error.h"
#include "platform/dbase/dbf_table.h"
#include "support/call_faults.h"
#include "support/dbf_builder.h"

namespace {

using km::platform::dbf_error;
using km::platform::dbf_error_kind;
using km::platform::dbf_table;
using km::test::dbf_builder;

// Each case damages a fresh copy of the table this builder makes, so no case sees another case's
// damage.
dbf_builder sound() { return km::test::two_records_with_memos(); }

// The ASSERT returns from this helper only. The test that called it goes on running with no file
// written.
void write(const QString& path, const QByteArray& bytes) {
  QFile f(path);
  ASSERT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
  f.write(bytes);
}

struct damage_case {
  const char* name;
  std::function<void(const QString& dbf)> make;  // writes the files for the .dbf path given
  dbf_error_kind kind;
};

// This keeps all but the last `n` bytes of `b`.
QByteArray without_last(const QByteArray& b, int n) { return b.left(b.size() - n); }

const damage_case k_cases[] = {
    {"empty_file", [](const QString& p) { write(p, {}); }, dbf_error_kind::unreadable},
    {"shorter_than_a_header", [](const QString& p) { write(p, sound().dbf().left(20)); },
     dbf_error_kind::unreadable},
    {"unknown_version", [](const QString& p) { sound().version(0x02).write(p); }, dbf_error_kind::bad_format},
    {"memo_in_another_format", [](const QString& p) { sound().version(0xF5).write(p); },
     dbf_error_kind::bad_format},
    {"text_file",
     [](const QString& p) { write(p, QByteArray("This is not a table at all, only text.\r\n")); },
     dbf_error_kind::bad_format},
    {"truncated_in_header",
     [](const QString& p) {
       // Writing the sound table first leaves its memo file in place, so only the table file is
       // damaged.
       sound().write(p);
       // The table is then overwritten with its first 50 bytes, which cuts it inside the header.
       write(p, sound().dbf().left(50));
     },
     dbf_error_kind::bad_format},
    {"truncated_in_records",
     [](const QString& p) {
       sound().write(p);
       // All of the header is kept, and the last record loses its last 6 bytes.
       write(p, without_last(sound().dbf(), 6));
     },
     dbf_error_kind::bad_format},
    {"count_above_records", [](const QString& p) { sound().record_count(5).write(p); },
     dbf_error_kind::bad_format},
    {"header_too_short_for_descriptors",
     [](const QString& p) { sound().header_length(32 + 32 * 2).write(p); }, dbf_error_kind::bad_format},
    {"header_length_below_any_field", [](const QString& p) { sound().header_length(40).write(p); },
     dbf_error_kind::bad_format},
    {"no_fields", [](const QString& p) { dbf_builder().write(p); }, dbf_error_kind::bad_format},
    {"record_length_not_the_sum", [](const QString& p) { sound().record_length(4 + 8 + 10 + 2).write(p); },
     dbf_error_kind::bad_format},
    {"record_length_short", [](const QString& p) { sound().record_length(4 + 8 + 10).write(p); },
     dbf_error_kind::bad_format},
    {"date_field_of_width_7",
     [](const QString& p) { dbf_builder().field("D", 'D', 7).record({"2020010"}).write(p); },
     dbf_error_kind::bad_format},
    {"field_of_width_0",
     [](const QString& p) { dbf_builder().field("C", 'C', 0).field("X", 'C', 2).write(p); },
     dbf_error_kind::bad_format},
    {"number_with_too_many_decimals",
     [](const QString& p) { dbf_builder().field("N", 'N', 3, 3).record({"1"}).write(p); },
     dbf_error_kind::bad_format},
    {"memo_pointer_past_the_memo_file",
     [](const QString& p) {
       dbf_builder b = sound();
       // A third record is added whose memo field points to block 99 of the memo file.
       b.raw_record(QByteArray(" 3   Cat     ") + "        99");
       b.write(p);
     },
     dbf_error_kind::bad_format},
    {"memo_pointer_not_a_number",
     [](const QString& p) {
       dbf_builder b = sound();
       // Here the memo field holds a letter among its digits.
       b.raw_record(QByteArray(" 3   Cat     ") + "      1x2 ");
       b.write(p);
     },
     dbf_error_kind::bad_format},
    {"memo_file_missing",
     [](const QString& p) {
       sound().write(p);
       // The memo file is t.dbt, next to the table.
       QFile::remove(QFileInfo(p).absolutePath() + QStringLiteral("/t.dbt"));
     },
     dbf_error_kind::bad_format},
    {"memo_without_end_marker",
     [](const QString& p) {
       sound().write(p);
       const QString memo = QFileInfo(p).absolutePath() + QStringLiteral("/t.dbt");
       write(memo, without_last(sound().dbt(), 512 - 8));  // the last memo loses its end
     },
     dbf_error_kind::bad_format},
    {"dbase4_memo_longer_than_the_file",
     [](const QString& p) {
       dbf_builder b = sound();
       b.version(0x8B).dbase4_memos(true).write(p);
       // The memo file is taken from the builder after the dBase IV memos are written, so only the
       // length is changed.
       QByteArray memo = b.dbt();
       memo[512 + 5] = 0x10;  // claims 4096 bytes more
       write(QFileInfo(p).absolutePath() + QStringLiteral("/t.dbt"), memo);
     },
     dbf_error_kind::bad_format},
    // The later 0x30 layout with the binary fields of another kind of
    // table: an integer (21 as 15 00 00 00), currency and a double; and
    // its memo field, 4 bytes wide.
    {"later_layout_integer_field",
     [](const QString& p) {
       dbf_builder b;
       b.version(0x30).header_padding(263).field("NR", 'I', 4).field("NAME", 'C', 8);
       // The size 13 is passed explicitly because the text holds NUL bytes. Without it, the array
       // would stop at the first NUL.
       b.raw_record(QByteArray(" \x15\0\0\0Adams   ", 13)).write(p);
     },
     dbf_error_kind::bad_format},
    {"later_layout_currency_and_double",
     [](const QString& p) {
       dbf_builder b;
       b.version(0x30).header_padding(263).field("NAME", 'C', 8).field("FEE", 'Y', 8).field("MARK", 'B', 8);
       // 16 zero bytes fill the 8-byte currency field and the 8-byte double field.
       b.raw_record(QByteArray(" Adams   ") + QByteArray(16, '\0')).write(p);
     },
     dbf_error_kind::bad_format},
    {"later_layout_memo_of_4_bytes",
     [](const QString& p) {
       dbf_builder b;
       b.version(0x30).header_padding(263).field("NAME", 'C', 8).field("NOTE", 'M', 4);
       b.raw_record(QByteArray(" Adams   ") + QByteArray(4, '\0')).write(p);
     },
     dbf_error_kind::bad_format},
    {"missing_table", [](const QString&) {}, dbf_error_kind::not_found},
    {"folder_in_its_place", [](const QString& p) { QDir().mkpath(p); }, dbf_error_kind::not_found},
};

class dbf_damage_test : public ::testing::TestWithParam<damage_case> {};

TEST_P(dbf_damage_test, is_classified_with_a_reason) {
  const damage_case& c = GetParam();
  QTemporaryDir dir;
  const QString p = dir.filePath(QStringLiteral("t.dbf"));
  c.make(p);
  // A damaged table must be refused in both modes, so the reason cannot depend on opening for
  // writing.
  for (auto mode : {dbf_table::access::read_only, dbf_table::access::read_write}) {
    try {
      dbf_table t(p, mode);
      FAIL() << "opened without an error";
    } catch (const dbf_error& e) {
      // The kinds are compared as ints, so a failure prints two numbers, along with the error's
      // text.
      EXPECT_EQ(int(e.kind()), int(c.kind)) << e.text().toStdString();
      EXPECT_EQ(e.number(), km::platform::dbf_error_number(c.kind));
      // "t.db" matches both t.dbf and t.dbt, so the text must name whichever file is damaged.
      EXPECT_TRUE(e.text().contains(QStringLiteral("t.db"))) << e.text().toStdString();
    }
  }
}

// Each case's name becomes the name of its test.
INSTANTIATE_TEST_SUITE_P(cases, dbf_damage_test, ::testing::ValuesIn(k_cases),
                         [](const auto& info) { return std::string(info.param.name); });

// The reason is told in words a reader can follow: the version byte in
// hexadecimal within the sentence, the memo file called damaged.
TEST(dbf_damage, reasons_read_as_sentences) {
  const struct {
    const char* name;
    std::function<void(const QString& dbf)> make;
    QString text;
  } cases[] = {
      {"unknown_version", [](const QString& p) { sound().version(0x02).write(p); },
       QStringLiteral("Table 't.dbf' is damaged: version byte 0x02 is not a dBase III table")},
      {"another_unknown_version", [](const QString& p) { sound().version(0xAB).write(p); },
       QStringLiteral("Table 't.dbf' is damaged: version byte 0xAB is not a dBase III table")},
      {"memo_pointer_past_the_memo_file",
       [](const QString& p) {
         dbf_builder b = sound();
         b.raw_record(QByteArray(" 3   Cat     ") + "        99");
         b.write(p);
       },
       QStringLiteral("Memo file 't.dbt' is damaged: ")},
  };
  for (const auto& c : cases) {
    // Each case gets a new folder, so the files of earlier cases cannot affect it.
    QTemporaryDir dir;
    const QString p = dir.filePath(QStringLiteral("t.dbf"));
    c.make(p);
    try {
      dbf_table t(p, dbf_table::access::read_only);
      ADD_FAILURE() << c.name << ": opened without an error";
    } catch (const dbf_error& e) {
      // Only the start of the text is fixed. The rest of the memo sentence may vary.
      EXPECT_TRUE(e.text().startsWith(c.text)) << c.name << ": " << e.text().toStdString();
    }
  }
}

TEST(dbf_damage, error_numbers_of_the_kinds) {
  using km::platform::dbf_error_number;
  EXPECT_EQ(dbf_error_number(dbf_error_kind::not_found), 3011);
  EXPECT_EQ(dbf_error_number(dbf_error_kind::unreadable), 3161);
  EXPECT_EQ(dbf_error_number(dbf_error_kind::bad_format), 3274);
  EXPECT_EQ(dbf_error_number(dbf_error_kind::disk_error), 3043);
  EXPECT_EQ(dbf_error_number(dbf_error_kind::read_only), 3027);
  EXPECT_EQ(dbf_error_number(dbf_error_kind::in_use), 3051);
  EXPECT_EQ(dbf_error_number(dbf_error_kind::null_value), 94);
}

TEST(dbf_damage, binary_fields_of_the_later_layout_belong_to_another_kind_of_table) {
  QTemporaryDir dir;
  dbf_builder b;
  b.version(0x30).header_padding(263).field("NAME", 'C', 8).field("NR", 'I', 4);
  const QString p =
      b.raw_record(QByteArray(" Adams   \x15\0\0\0", 13)).write(dir.filePath(QStringLiteral("t.dbf")));
  try {
    dbf_table t(p, dbf_table::access::read_only);
    // If the table opens, the failure shows what the integer field was read as.
    FAIL() << "read " << t.value(0, 1).to_text().toStdString();
  } catch (const dbf_error& e) {
    // The field is named by its 1-based position, its name and its type letter.
    EXPECT_EQ(e.text(),
              QStringLiteral(
                  "Table 't.dbf' is damaged: field 2 ('NR') of type I belongs to another kind of table"));
  }
}

TEST(dbf_damage, a_deleted_record_with_a_bad_memo_pointer_does_not_matter) {
  QTemporaryDir dir;
  dbf_builder b = sound();
  // A leading '*' marks the record as deleted, so its memo pointer to block 99 is never checked.
  b.raw_record(QByteArray("*3   Cat     ") + "        99");
  const QString p = b.write(dir.filePath(QStringLiteral("t.dbf")));
  const dbf_table t(p, dbf_table::access::read_only);
  EXPECT_EQ(t.record_count(), 3u);
  // Record numbers here count from 0, so the added third record is record 2.
  EXPECT_TRUE(t.is_deleted(2));
}

// A table file this computer may read but not write (the test program's
// own opening for writing refuses it, whoever runs the test).
TEST(dbf_damage, a_table_that_cannot_be_written_opens_for_reading_only) {
  QTemporaryDir dir;
  const QString p = sound().write(dir.filePath(QStringLiteral("t.dbf")));
  const QString bad = dir.filePath(QStringLiteral("bad.dbf"));
  write(bad, sound().dbf().left(20));
  // Faults apply only to calls on files in this folder.
  km::test::call_faults read_only(dir.path());
  // Every opening for writing in the folder is refused, while openings for reading still succeed.
  read_only.fail_each(km::test::call_kind::open_write, "", km::test::access_denied);
  EXPECT_NO_THROW(dbf_table(p, dbf_table::access::read_only));
  try {
    dbf_table t(p, dbf_table::access::read_write);
    FAIL() << "opened for writing";
  } catch (const dbf_error& e) {
    EXPECT_EQ(e.kind(), dbf_error_kind::read_only);
  }
  // A damaged table is damaged first, read-only or not.
  try {
    // The bad table is opened for writing while writes are still refused. The error is still
    // unreadable, which shows the damage check comes before the write-access error.
    dbf_table t(bad, dbf_table::access::read_write);
    FAIL() << "opened a damaged table";
  } catch (const dbf_error& e) {
    EXPECT_EQ(e.kind(), dbf_error_kind::unreadable);
  }
}

TEST(dbf_damage, a_table_that_cannot_be_read_is_refused_as_in_use) {
  // Root reads files whatever their permissions, so the test is skipped when run as root.
  if (::geteuid() == 0) GTEST_SKIP() << "file permissions do not bind root";
  QTemporaryDir dir;
  const QString p = sound().write(dir.filePath(QStringLiteral("t.dbf")));
  // With no permission bits set, no user can read or write the file.
  QFile::setPermissions(p, QFileDevice::Permissions());
  try {
    dbf_table t(p, dbf_table::access::read_only);
    FAIL() << "opened without permission";
  } catch (const dbf_error& e) {
    EXPECT_EQ(e.kind(), dbf_error_kind::in_use);  // access refused
  }
}

}  // namespace
