/*
 * Tests update_mark_book, which matches the mark book of combination 3 to its learner table:
 * repeated numbers are cleared in the list and in the book, listed learners the book lacks are
 * appended, and the records of learners no longer listed are deleted after a copy of the book is
 * kept in save. A missing book is made from the template in the program folder. A full disk part
 * way leaves a book that the next opening finishes, and a list that cannot be read leaves the book
 * byte for byte as it was.
 */
#include "markbook/mark_book_update.h"

#include <gtest/gtest.h>

#include "common/save_folder.h"
#include "common/shared_variables.h"
#include "mark_book_fixture.h"
#include "markbook/book_table.h"
#include "platform/dbase/data_control.h"
#include "platform/file_error.h"
#include "platform/file_system.h"
#include "support/call_faults.h"
#include "support/hex_dump.h"
#include "support/lock_holder.h"

namespace km {
namespace {

class mark_book_update_test : public test::mark_book_test {
 protected:
  // C:\PROGRAM is the folder where the update looks for the template, which install_template
  // fills.
  mark_book_update_result update() { return update_mark_book(folder, n, QStringLiteral("C:\\PROGRAM")); }
  void install_template() {
    drives.write_native(QStringLiteral("C/PROGRAM/mrk_book.org"), mark_book_template_bytes());
  }
};

// number, name, mark of row 1, mark of row 2
std::vector<QString> row(const QString& number, const QString& name, const QString& m1 = {},
                         const QString& m2 = {}) {
  // Padded to 42 cells, the number, the name and 40 marks that live_rows returns for a book of 40
  // mark fields; marks not given are empty text.
  std::vector<QString> r{number, name, m1, m2};
  r.resize(42);
  return r;
}

// In the list the second 102 gets number 0 (learners_cleared 1) and the existing 0 row stays; the
// book's second 101 loses number and name but keeps marks 9.0 and A (records_cleared 1); 102 and
// 103 are appended (added 2) and 104 DEE is deleted (deleted 1), leaving 4 rows.
TEST_F(mark_book_update_test, clears_duplicates_adds_new_learners_and_deletes_leavers) {
  write_learners({{"101", "ANN"}, {"102", "BEN"}, {"102", "BEA"}, {"103", "CID"}, {"0", "NOBODY"}});
  write_book({{"101", "ANN", {"10.0", "7.5"}}, {"101", "ANN TWICE", {"9.0", "A"}}, {"104", "DEE", {"4.0"}}});
  const mark_book_update_result r = update();
  EXPECT_EQ(r.learners, learner_list_state::read);
  EXPECT_EQ(r.book_message, QString());
  EXPECT_EQ(r.learners_cleared, 1);
  EXPECT_EQ(r.records_cleared, 1);
  EXPECT_EQ(r.added, 2);
  EXPECT_EQ(r.deleted, 1);

  const auto learners = learner_rows();
  ASSERT_EQ(learners.size(), 5u);
  const char* numbers[] = {"101", "102", "0", "103", "0"};
  for (std::size_t i = 0; i < 5; ++i) EXPECT_EQ(learners[i][0], QString::fromLatin1(numbers[i])) << i;

  const auto book = book_rows();
  ASSERT_EQ(book.size(), 4u);
  EXPECT_EQ(book[0],
            row(QStringLiteral("101"), QStringLiteral("ANN"), QStringLiteral("10.0"), QStringLiteral("7.5")));
  EXPECT_EQ(book[1], row(QStringLiteral("0"), QString(), QStringLiteral("9.0"), QStringLiteral("A")));
  EXPECT_EQ(book[2], row(QStringLiteral("102"), QStringLiteral("BEN")));
  EXPECT_EQ(book[3], row(QStringLiteral("103"), QStringLiteral("CID")));

  // The book as it stood before the deletion is kept in \save.
  const auto kept = live_rows(drives.native_drive('C') + QStringLiteral("/DATA/save/marks3.dbf"));
  // The kept copy has 5 rows with DEE at index 2, so it was taken after clearing and adding and
  // before the deletion.
  ASSERT_EQ(kept.size(), 5u);
  EXPECT_EQ(kept[2], row(QStringLiteral("104"), QStringLiteral("DEE"), QStringLiteral("4.0")));
}

// Leavers sit at positions 2, 5 and 7 of 201 to 210; the other seven keep their order and their
// own marks, e.g. 206 still holds 6.0, so a deletion never shifts marks onto another learner.
TEST_F(mark_book_update_test, deletes_exactly_the_leavers_at_their_positions) {
  std::vector<std::pair<QByteArray, QByteArray>> learners;
  std::vector<test::book_record> records;
  for (int i = 1; i <= 10; ++i) {
    const QByteArray nr = QByteArray::number(200 + i);
    records.push_back({nr, "L" + nr, {QByteArray::number(i) + ".0"}});
    if (i != 2 && i != 5 && i != 7) learners.push_back({nr, "L" + nr});
  }
  write_learners(learners);
  write_book(records);
  EXPECT_EQ(update().deleted, 3);
  std::vector<QString> left;
  for (const auto& r : book_rows()) left.push_back(r[0] + QStringLiteral(":") + r[2]);
  EXPECT_EQ(left, (std::vector<QString>{"201:1.0", "203:3.0", "204:4.0", "206:6.0", "208:8.0", "209:9.0",
                                        "210:10.0"}));
}

// A full disk after the first of three leavers was deleted: the next
// opening of the book finishes the update (without a second copy of the
// half-updated book in "save").
TEST_F(mark_book_update_test, an_update_stopped_part_way_is_finished_at_the_next_opening) {
  write_learners({{"101", "ANN"}, {"102", "BEN"}, {"103", "CID"}, {"104", "DEE"}});
  write_book({{"101", "ANN", {"1.0"}},
              {"190", "LEAVER A", {"9.0"}},
              {"102", "BEN", {"2.0"}},
              {"191", "LEAVER B", {"9.1"}},
              {"192", "LEAVER C", {"9.2"}},
              {"103", "CID", {"3.0"}},
              {"104", "DEE", {"4.0"}}});
  const QByteArray before = test::read_native_file(native(marks_table_file(n)));
  g_language = false;
  mark_book_update_result r;
  {
    // The second write of the book itself (its copy in save\ is another
    // folder's file) meets a full disk.
    test::call_faults full(c(QStringLiteral("DATA")));
    // Only writes to the book in C:\DATA are counted; writes to its copy in save have another
    // path, so the second write of the book itself returns disk_full.
    full.add_hook([writes = 0](const test::system_call& call) mutable {
      const bool book = call.kind == test::call_kind::write && call.path.ends_with("/DATA/marks3.dbf");
      return book && ++writes == 2 ? test::disk_full : 0;
    });
    r = update();
  }
  // The message reports one learner removed before the failure.
  EXPECT_EQ(r.book_message, QStringLiteral("THE DISK IS FULL: C:\\DATA\\marks3.dbf COULD NOT BE WRITTEN. ... "
                                           "ALREADY DONE: LEARNERS REMOVED: 1"));
  // Opening the book completes the update: afterwards 101 to 104 remain in order, save still holds
  // one marks3.dbf equal to the book before the update, and no .jnl file is left in the data
  // folder.
  platform::data_control control;
  EXPECT_EQ(open_book_table(control, folder, marks_table_file(n), true).state, table_state::open);
  control.close_database();
  const std::vector<std::vector<QString>> rows = book_rows();
  ASSERT_EQ(rows.size(), 4u);
  for (std::size_t i = 0; i < rows.size(); ++i) EXPECT_EQ(rows[i][0], QString::number(101 + i));
  EXPECT_EQ(platform::list_files(QStringLiteral("C:\\DATA\\save")),
            QStringList{QStringLiteral("marks3.dbf")});
  EXPECT_EQ(test::read_native_file(c(QStringLiteral("DATA/save/marks3.dbf"))), before);
  EXPECT_EQ(platform::list_files(folder, QStringLiteral("*.jnl")), QStringList());
}

// With the template installed and no book, the book is made from the list with no messages and
// with the list's names cut to the field.
TEST_F(mark_book_update_test, makes_a_missing_book_from_the_template) {
  install_template();
  write_learners({{"101", "ANN"}, {"102", QByteArray(60, 'N')}});
  const mark_book_update_result r = update();
  EXPECT_TRUE(r.book_created);
  EXPECT_EQ(r.book_message, QString());
  EXPECT_EQ(r.learner_message, QString());
  const auto book = book_rows();
  ASSERT_EQ(book.size(), 2u);
  EXPECT_EQ(book[0], row(QStringLiteral("101"), QStringLiteral("ANN")));
  EXPECT_EQ(book[1][1], QString(40, QLatin1Char('N')));  // a longer name is cut, never refused
}

// With neither template nor book, book_missing is set and no book file appears.
TEST_F(mark_book_update_test, without_template_or_book_nothing_is_made) {
  write_learners({{"101", "ANN"}});
  EXPECT_TRUE(update().book_missing);
  EXPECT_FALSE(platform::file_exists(QStringLiteral("C:\\DATA\\marks3.dbf")));
}

// Whatever keeps the learner list from being read, the book stays as it was.
class unread_learner_list : public mark_book_update_test {
 protected:
  // Each case starts from a two-learner book whose bytes are kept for comparison.
  void SetUp() override {
    mark_book_update_test::SetUp();
    write_book({{"101", "ANN", {"10.0"}}, {"102", "BEN", {"5.0"}}});
    before = test::read_native_file(native(marks_table_file(n)));
  }
  void expect_book_unchanged() {
    // Compared as hex text so a failure shows where the bytes differ; no save folder means the
    // update never reached the copy of the book.
    EXPECT_EQ(test::hex(test::read_native_file(native(marks_table_file(n)))), test::hex(before));
    EXPECT_FALSE(platform::folder_exists(QStringLiteral("C:\\DATA\\save")));
  }
  QByteArray before;
};

TEST_F(unread_learner_list, missing) {
  const mark_book_update_result r = update();
  EXPECT_EQ(r.learners, learner_list_state::missing);
  EXPECT_EQ(r.learner_message, QString());
  expect_book_unchanged();
}

TEST_F(unread_learner_list, empty) {
  write_learners({});
  const mark_book_update_result r = update();
  EXPECT_EQ(r.learner_message, QString());
  EXPECT_EQ(r.learners, learner_list_state::empty);
  expect_book_unchanged();
}

// A lock held on the list gives in_use and the dataset message, and the book is not touched.
TEST_F(unread_learner_list, locked_by_another_program) {
  g_language = false;
  test::lock_holder holder(write_learners({{"101", "ANN"}}));
  ASSERT_TRUE(holder.locked());
  const mark_book_update_result r = update();
  EXPECT_EQ(r.learners, learner_list_state::in_use);
  EXPECT_EQ(r.learner_message,
            QStringLiteral("DATASET C:\\DATA\\punte3  ALREADY IN  USE ... TRY AGAIN LATER !"));
  expect_book_unchanged();
}

// The third record is written raw with letters among the digits of its number field, so reading
// stops at it with a message.
TEST_F(unread_learner_list, failing_at_record_3) {
  test::dbf_builder b;
  b.field("EF_T_NR", 'N', 8).field("EF_NAME", 'C', 50);
  b.record({"101", "ANN"}).record({"102", "BEN"}).raw_record(" 1x3y5z7q" + QByteArray(50, ' '));
  b.write(native(learner_table_file(n)));
  const mark_book_update_result r = update();
  EXPECT_EQ(r.learners, learner_list_state::read_failed);
  EXPECT_NE(r.learner_message, QString());
  expect_book_unchanged();
}

}  // namespace
}  // namespace km
