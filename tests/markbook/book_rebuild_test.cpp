// The rebuild at every opening of a mark book, on books written byte by
// byte and read back with python3-dbf.
#include "markbook/book_rebuild.h"

#include <gtest/gtest.h>

#include <QFile>

#include "common/shared_variables.h"
#include "mark_book_fixture.h"
#include "platform/file_system.h"
#include "support/hex_dump.h"
#include "support/lock_holder.h"

namespace km {
namespace {

// Each test starts with the template book in C:\PROGRAM, whose fields the rebuilt book takes.
class book_rebuild_test : public test::mark_book_test {
 protected:
  void SetUp() override {
    mark_book_test::SetUp();
    drives.write_native(QStringLiteral("C/PROGRAM/mrk_book.org"), mark_book_template_bytes());
  }
  rebuild_result rebuild() { return rebuild_mark_book(folder, n, QStringLiteral("C:\\PROGRAM")); }
  QByteArray book_bytes() const { return test::read_native_file(native(marks_table_file(n))); }
};

TEST_F(book_rebuild_test, keeps_numbered_learners_in_name_order_with_every_mark) {
  std::vector<QByteArray> zulu(40), adams(40), cleared(40);
  for (int i = 0; i < 40; ++i) {
    // ZULU's marks end in .5, and ADAMS has "A" wherever i is a multiple of 3, so text marks must
    // survive too.
    zulu[std::size_t(i)] = QByteArray::number(i) + ".5";
    adams[std::size_t(i)] = i % 3 ? QByteArray::number(i) + ".0" : QByteArray("A");
  }
  cleared[0] = "9.0";
  // Two records are dropped: the number-0 record with a blank name and one mark, and the record
  // with no number. ADAMS and ZULU are kept. Because a dropped record held a mark, a copy of the
  // book is kept in DATA\save.
  write_book({{"0", "", cleared}, {"5", "ZULU", zulu}, {"3", "ADAMS", adams}, {"", "BLANK", {}}});
  const rebuild_result r = rebuild();
  EXPECT_EQ(r.outcome, rebuild_outcome::rebuilt);
  EXPECT_EQ(r.kept, 2);
  EXPECT_EQ(r.dropped, 2);
  EXPECT_TRUE(r.copy_kept);
  const auto rows = book_rows();
  ASSERT_EQ(rows.size(), 2u);
  // The kept learners come out sorted by name, with their 40 marks in columns 2 to 41.
  EXPECT_EQ(rows[0][1], QStringLiteral("ADAMS"));
  EXPECT_EQ(rows[1][1], QStringLiteral("ZULU"));
  for (int i = 0; i < 40; ++i) {
    EXPECT_EQ(rows[0][std::size_t(i + 2)], QString::fromLatin1(adams[std::size_t(i)])) << i;
    EXPECT_EQ(rows[1][std::size_t(i + 2)], QString::fromLatin1(zulu[std::size_t(i)])) << i;
  }
  // The cleared duplicate's marks are kept in the copy in \save.
  const auto kept = live_rows(c(QStringLiteral("DATA/save/marks3.dbf")));
  // The copy holds all four old records, the dropped ones too, so the cleared 9.0 can still be
  // found.
  ASSERT_EQ(kept.size(), 4u);
  EXPECT_EQ(kept[0][2], QStringLiteral("9.0"));
}

TEST_F(book_rebuild_test, makes_no_copy_when_nothing_with_marks_is_dropped) {
  // The dropped record here has no marks, so no save folder is made.
  write_book({{"0", "", {}}, {"5", "ZULU", {"1.0"}}});
  EXPECT_FALSE(rebuild().copy_kept);
  EXPECT_FALSE(platform::folder_exists(QStringLiteral("C:\\DATA\\save")));
  EXPECT_EQ(book_rows().size(), 1u);
}

TEST_F(book_rebuild_test, sorts_names_as_the_grid_does) {
  // Names that read as numbers come first by value, 9 before 10; letters follow without regard to
  // case, A before b.
  write_book({{"1", "b", {}}, {"2", "10", {}}, {"3", "A", {}}, {"4", "9", {}}});
  ASSERT_EQ(rebuild().outcome, rebuild_outcome::rebuilt);
  QStringList names;
  for (const auto& row : book_rows()) names << row[1];
  EXPECT_EQ(names, (QStringList{"9", "10", "A", "b"}));
}

// A name is read from its field as its value reads: one that starts with a
// zero byte, or holds only blanks and zero bytes, is empty; trailing blanks
// go; code-page letters sort by their upper case; numbers by their value.
TEST_F(book_rebuild_test, sorts_names_by_what_their_fields_read) {
  write_book({{"1", QByteArray("\0ZED", 4), {}},
              {"2", "BOB", {}},
              {"3", " 12", {}},
              {"4", "9", {}},
              {"5", "\x9aTEFAN", {}},
              {"6", "\x8aTEFAN", {}},
              {"7", "bob  ", {}},
              {"8", "\xe9LISE", {}},
              {"9", QByteArray("  \0", 3), {}},
              {"10", "\xc9LISE", {}}});
  ASSERT_EQ(rebuild().outcome, rebuild_outcome::rebuilt);
  QStringList numbers;
  for (const auto& row : book_rows()) numbers << row[0];
  // The two empty names come first in table order (1, then 9). Next, 9 comes before " 12" by
  // value. BOB is followed by "bob  ", kept after it in table order, and then the code-page names.
  EXPECT_EQ(numbers, (QStringList{"1", "9", "4", "3", "2", "7", "5", "6", "8", "10"}));
}

TEST_F(book_rebuild_test, cuts_a_name_longer_than_the_template_field) {
  // The book is written with a 60-wide name field holding a 55-letter name; the rebuild keeps the
  // first 40 letters.
  test::write_mark_book(native(marks_table_file(n)), {{"7", QByteArray(55, 'N'), {}}}, {.name_width = 60});
  EXPECT_EQ(rebuild().outcome, rebuild_outcome::rebuilt);
  EXPECT_EQ(book_rows()[0][1], QString(40, QLatin1Char('N')));
}

TEST_F(book_rebuild_test, a_mark_longer_than_its_field_stops_it_and_keeps_the_book) {
  // The first mark field is widened to 12 to hold an 11-character mark that the template's field
  // cannot take.
  test::write_mark_book(native(marks_table_file(n)), {{"7", "ADAMS", {"123456789.0"}}},
                        {.first_mark_width = 12});
  const QByteArray before = book_bytes();
  const rebuild_result r = rebuild();
  EXPECT_EQ(r.outcome, rebuild_outcome::failed);
  EXPECT_FALSE(r.message.isEmpty());
  EXPECT_EQ(book_bytes(), before);
}

TEST_F(book_rebuild_test, without_a_whole_template_the_book_stays) {
  g_language = false;
  write_book({{"5", "ZULU", {"1.0"}}});
  const QByteArray before = book_bytes();
  // A missing template and one with no mark fields both give no_template and leave the book's
  // bytes unchanged.
  for (const bool present : {false, true}) {
    if (present) {
      test::mark_book_table({.mark_fields = 0})
          .write(drives.native_drive('C') + QStringLiteral("/PROGRAM/mrk_book.org"));
    } else {
      QFile::remove(drives.native_drive('C') + QStringLiteral("/PROGRAM/mrk_book.org"));
    }
    const rebuild_result r = rebuild();
    EXPECT_EQ(r.outcome, rebuild_outcome::no_template);
    EXPECT_EQ(r.message, QStringLiteral("TEMPLATE MRK_BOOK.ORG IS MISSING OR INCOMPLETE ..."));
    EXPECT_EQ(book_bytes(), before);
  }
}

TEST_F(book_rebuild_test, a_book_another_program_holds_stays) {
  g_language = false;
  // The book holds a number-0 record that a rebuild would drop, so unchanged bytes show nothing
  // was rewritten while the lock was held.
  write_book({{"5", "ZULU", {"1.0"}}, {"0", "", {"2.0"}}});
  const QByteArray before = book_bytes();
  test::lock_holder holder(native(marks_table_file(n)));
  ASSERT_TRUE(holder.locked());
  const rebuild_result r = rebuild();
  EXPECT_EQ(r.outcome, rebuild_outcome::in_use);
  EXPECT_EQ(r.message, QStringLiteral("DATASET C:\\DATA\\marks3  ALREADY IN  USE ... TRY AGAIN LATER !"));
  EXPECT_EQ(book_bytes(), before);
}

}  // namespace
}  // namespace km
