// Moving a learner between the mark books of two class groups of the
// sample school (group 8A is combination 1, 8B combination 3).
#include "markbook/learner_move.h"

#include <gtest/gtest.h>

#include <QFile>

#include "common/shared_variables.h"
#include "mark_book_fixture.h"
#include "markbook/mark_book_update.h"
#include "support/hex_dump.h"
#include "support/lock_holder.h"
#include "tools/sample_school.h"

namespace km {
namespace {

// Fixture whose SetUp writes the sample school into C:\DATA, replacing any there, and reads its
// class groups once; tests then overwrite the books of combinations 1 and 3 with their own
// records.
class learner_move_test : public test::mark_book_test {
 protected:
  void SetUp() override {
    mark_book_test::SetUp();
    sample_school_options o;
    o.data_folder = folder;
    o.replace_existing = true;
    make_sample_school(o);
    groups = combination_groups(folder);
  }
  // A book of combination n with (number, name, first marks) records.
  QString book(int n, const std::vector<test::book_record>& records, int mark_fields = 40) {
    return test::write_mark_book(native(marks_table_file(n)), records, {.mark_fields = mark_fields});
  }
  // Moves from combination 1 to combination 3, the to-group called 8B; the defaults are learner
  // 1002 with the text move_list gives it.
  move_result move(const QString& number = QStringLiteral("1002"),
                   const QString& text = QStringLiteral("  1002 BEN")) {
    return move_learner(folder, 1, 3, {text, number}, QStringLiteral("8B"));
  }
  // The groups in the order the file lists them, repeats included.
  std::vector<group_entry> groups;
};

// The prompt keeps both 8A entries; lookup trims the answer, takes the first matching entry and
// gives 0 for a group not in the list.
TEST_F(learner_move_test, groups_come_from_the_export_control_file) {
  EXPECT_EQ(group_prompt(groups), QStringLiteral("8A, 8A, 8B, 9A, 9A, 10A, 11B, 12A"));
  EXPECT_EQ(group_combination(groups, QStringLiteral("8A")), 1);  // the first of two
  EXPECT_EQ(group_combination(groups, QStringLiteral(" 8B ")), 3);
  EXPECT_EQ(group_combination(groups, QStringLiteral("7Z")), 0);
}

// Groups equal after trimming are refused, as is an unknown from-group or to-group; an accepted
// pair gives an empty string.
TEST_F(learner_move_test, answers_are_checked_trimmed) {
  g_language = false;
  EXPECT_EQ(group_pair_refusal(groups, QStringLiteral("8A"), QStringLiteral(" 8A ")),
            QStringLiteral("'FROM' and 'TO' GROUPS MUST DIFFER ..."));
  EXPECT_EQ(group_pair_refusal(groups, QStringLiteral("7Z"), QStringLiteral("8A")),
            QStringLiteral("'FROM' GROUP INVALID ..."));
  EXPECT_EQ(group_pair_refusal(groups, QStringLiteral("8A"), QStringLiteral("7Z")),
            QStringLiteral("'TO' GROUP INVALID ..."));
  EXPECT_EQ(group_pair_refusal(groups, QStringLiteral("8A"), QStringLiteral("8B")), QString());
}

// Mark i is "i.5", so the first mark field holds "0.5" and the fortieth "39.5"; after the move CID
// is the second live record of the from-book, and BEN follows DEE in the to-book with all 40 marks
// at the same places.
TEST_F(learner_move_test, the_learner_moves_with_every_mark) {
  std::vector<QByteArray> marks(40);
  for (int i = 0; i < 40; ++i) marks[std::size_t(i)] = QByteArray::number(i) + ".5";
  book(1, {{"1001", "ANN", {"1.0"}}, {"1002", "BEN", marks}, {"1003", "CID", {}}});
  book(3, {{"2001", "DEE", {"9.0"}}});
  // The entry chosen from this list carries both the number and the text the move is given.
  const auto list = move_list(folder, 1);
  ASSERT_EQ(list.size(), 3u);
  EXPECT_EQ(list[1].text, QStringLiteral("  1002 BEN"));
  const move_result r = move(list[1].number, list[1].text);
  EXPECT_TRUE(r.moved);
  EXPECT_EQ(r.message, QString());
  const auto from = live_rows(native(marks_table_file(1)));
  ASSERT_EQ(from.size(), 2u);
  EXPECT_EQ(from[1][1], QStringLiteral("CID"));
  const auto to = live_rows(native(marks_table_file(3)));
  ASSERT_EQ(to.size(), 2u);
  EXPECT_EQ(to[1][0], QStringLiteral("1002"));
  for (int i = 0; i < 40; ++i)
    EXPECT_EQ(to[1][std::size_t(i + 2)], QString::fromLatin1(marks[std::size_t(i)])) << i;
}

// The list is taken once and the from-book rewritten afterwards; the move looks BEN up by number
// in the book as it now stands, so a learner added in front or a new order still moves BEN, and a
// book without him refuses using the text of the old list.
TEST_F(learner_move_test, the_learner_is_found_by_number_in_the_book_as_it_stands_at_the_move) {
  g_language = false;
  book(1, {{"1001", "ANN", {"1.0"}}, {"1002", "BEN", {"2.0"}}, {"1003", "CID", {"3.0"}}});
  const auto list = move_list(folder, 1);
  ASSERT_EQ(list.size(), 3u);
  ASSERT_EQ(list[1].text, QStringLiteral("  1002 BEN"));
  struct changed_case {
    const char* what;
    std::vector<test::book_record> from_book;  // the from-book when the move begins
    bool moved;
    const char* message;
    std::vector<QString> names_left;  // in the from-book after the move
  };
  const changed_case cases[] = {
      {"a learner added in front",
       {{"999", "AAL", {}}, {"1001", "ANN", {"1.0"}}, {"1002", "BEN", {"2.0"}}},
       true,
       "",
       {"AAL", "ANN"}},
      {"learners sorted anew",
       {{"1003", "CID", {"3.0"}}, {"1002", "BEN", {"2.0"}}, {"1001", "ANN", {"1.0"}}},
       true,
       "",
       {"CID", "ANN"}},
      {"the learner gone",
       {{"1001", "ANN", {"1.0"}}, {"1003", "CID", {"3.0"}}},
       false,
       "LEARNER   1002 BEN IS NO LONGER IN THE FROM GROUP ...",
       {"ANN", "CID"}},
  };
  // Both books are rewritten each round; the to-book's bytes are kept so that a refused move can
  // be shown to leave it byte for byte.
  for (const changed_case& c : cases) {
    SCOPED_TRACE(c.what);
    book(1, c.from_book);
    const QString to_path = book(3, {{"2001", "DEE", {}}});
    const QByteArray to_before = test::read_native_file(to_path);
    const move_result r = move(list[1].number, list[1].text);
    EXPECT_EQ(r.moved, c.moved);
    EXPECT_EQ(r.message, QString::fromLatin1(c.message));
    std::vector<QString> left;
    for (const auto& row : live_rows(native(marks_table_file(1)))) left.push_back(row[1]);
    EXPECT_EQ(left, c.names_left);
    const auto to = live_rows(native(marks_table_file(3)));
    if (c.moved) {
      ASSERT_EQ(to.size(), 2u);
      EXPECT_EQ(to[1][1], QStringLiteral("BEN"));
      EXPECT_EQ(to[1][2], QStringLiteral("2.0"));
    } else {
      EXPECT_EQ(test::read_native_file(to_path), to_before);
    }
  }
  // The same refusal with g_language true comes in Afrikaans.
  g_language = true;
  book(1, {{"1001", "ANN", {"1.0"}}});
  EXPECT_EQ(move(list[1].number, list[1].text).message,
            QStringLiteral("LEERDER   1002 BEN IS NIE MEER IN DIE VAN-GROEP NIE ..."));
}

// A to-book record of 1002 with no marks takes the moved marks, so the book still has one record
// and no second 1002; once that record holds a mark the move is refused and both books keep their
// records.
TEST_F(learner_move_test, a_blank_record_of_the_learner_is_filled_and_one_with_marks_refused) {
  book(1, {{"1002", "BEN", {"7.0"}}});
  book(3, {{"1002", "BEN", {}}});
  EXPECT_TRUE(move().moved);
  auto to = live_rows(native(marks_table_file(3)));
  ASSERT_EQ(to.size(), 1u);
  EXPECT_EQ(to[0][2], QStringLiteral("7.0"));

  g_language = false;
  book(1, {{"1002", "BEN", {"7.0"}}});
  book(3, {{"1002", "BEN", {"3.0"}}});
  const move_result refused = move();
  EXPECT_FALSE(refused.moved);
  EXPECT_EQ(refused.message, QStringLiteral("LEARNER   1002 BEN ALREADY HAS MARKS IN GROUP 8B ..."));
  EXPECT_EQ(live_rows(native(marks_table_file(1))).size(), 1u);
  EXPECT_EQ(live_rows(native(marks_table_file(3)))[0][2], QStringLiteral("3.0"));
}

// Three ways the to-book cannot take the learner: held locked, written with one mark field too
// few, and absent; each refusal leaves the from-book's bytes as they were.
TEST_F(learner_move_test, a_to_book_that_cannot_take_it_leaves_both_books) {
  g_language = false;
  book(1, {{"1002", "BEN", {"7.0"}}});
  const QString to_path = book(3, {{"2001", "DEE", {}}});
  const QByteArray from_before = test::read_native_file(native(marks_table_file(1)));
  const QByteArray to_before = test::read_native_file(to_path);
  EXPECT_FALSE(to_before.isEmpty());
  {
    test::lock_holder holder(to_path);
    ASSERT_TRUE(holder.locked());
    const move_result r = move();
    EXPECT_FALSE(r.moved);
    EXPECT_EQ(r.message, QStringLiteral("DATASET C:\\DATA\\marks3  ALREADY IN  USE ... TRY AGAIN LATER !"));
  }
  // 39 mark fields where the from-book has 40.
  book(3, {{"2001", "DEE", {}}}, 39);
  const QByteArray short_before = test::read_native_file(to_path);
  const move_result r = move();
  EXPECT_FALSE(r.moved);
  EXPECT_TRUE(r.message.startsWith(QStringLiteral("Load the latest copy of REVIZ-URORU")));
  EXPECT_EQ(test::read_native_file(native(marks_table_file(1))), from_before);
  EXPECT_EQ(test::read_native_file(to_path), short_before);
  // With no to-book the message points to the mark book setup, and the from-book is still
  // untouched.
  QFile::remove(to_path);
  EXPECT_EQ(move().message, QStringLiteral("See 'MARK BOOK SETUP' to create TO GROUP mark book"));
  EXPECT_EQ(test::read_native_file(native(marks_table_file(1))), from_before);
}

// The note after a move says exactly when the next update of the to-group's
// book (a save of its set-up) deletes the learner again: the update is run
// after each move to hold the note to what it does.
TEST_F(learner_move_test, a_learner_the_to_group_does_not_list_is_told_to_be_moved_there_too) {
  const QString english = QStringLiteral(
      "LEARNER 1002 BEN IS NOT IN THE LEARNER LIST OF GROUP 8B (C:\\DATA\\punte3.dbf) ...\r\n"
      "MOVE THE LEARNER IN THE ADMINISTRATION PROGRAM TOO, OR THE NEXT SAVE OF THE MARK BOOK "
      "SETUP OF GROUP 8B REMOVES THE LEARNER AND THE LEARNER'S MARKS (A COPY OF THE MARK BOOK "
      "STAYS IN C:\\DATA\\save)");
  const QString afrikaans = QStringLiteral(
      "LEERDER 1002 BEN IS NIE IN DIE LEERDERLYS VAN GROEP 8B (C:\\DATA\\punte3.dbf) NIE ...\r\n"
      "SKUIF DIE LEERDER OOK IN DIE ADMINISTRASIEPROGRAM, ANDERS VERWYDER DIE VOLGENDE STOOR VAN DIE "
      "PUNTEBOEK OPSTELLING VAN GROEP 8B DIE LEERDER EN DIE LEERDER SE PUNTE ('N KOPIE VAN DIE PUNTEBOEK "
      "BLY IN C:\\DATA\\save)");
  // learners writes the to-group's list from to_list, missing leaves it removed, damaged writes
  // bytes that are not a table.
  enum class list_kind { learners, missing, damaged };
  struct note_case {
    const char* what;
    list_kind kind;
    std::vector<std::pair<QByteArray, QByteArray>> to_list;  // punte3.dbf
    bool removed;  // the next update deletes the learner, so the move tells it
  };
  const note_case cases[] = {
      {"not in the to-group's list", list_kind::learners, {{"2001", "DEE"}, {"2002", "EVA"}}, true},
      {"in the to-group's list", list_kind::learners, {{"2001", "DEE"}, {"1002", "BEN"}}, false},
      {"in it as a repeated number", list_kind::learners, {{"1002", "BEN"}, {"1002", "BENNIE"}}, false},
      // The update deletes nobody from a list it cannot use.
      {"a list without a numbered learner", list_kind::learners, {{"0", "DEE"}}, false},
      {"no list", list_kind::missing, {}, false},
      {"a damaged list", list_kind::damaged, {}, false},
  };
  // Each case runs in English and in Afrikaans; both books and the to-group's list are written
  // anew every round, since the previous round's update changed book 3.
  for (const bool afrikaans_texts : {false, true}) {
    g_language = afrikaans_texts;
    for (const note_case& c : cases) {
      SCOPED_TRACE(c.what);
      book(1, {{"1001", "ANN", {"1.0"}}, {"1002", "BEN", {"7.0"}}});
      book(3, {{"2001", "DEE", {}}});
      // Removing the list first means the missing case finds none, and the other kinds write
      // theirs fresh.
      QFile::remove(native(learner_table_file(3)));
      if (c.kind == list_kind::learners) write_learners(c.to_list);
      if (c.kind == list_kind::damaged) {
        QFile damaged(native(learner_table_file(3)));
        ASSERT_TRUE(damaged.open(QIODevice::WriteOnly));
        damaged.write("not a table");
      }
      const move_result r = move();
      ASSERT_TRUE(r.moved);
      EXPECT_EQ(r.message, QString());
      EXPECT_EQ(r.note, c.removed ? (afrikaans_texts ? afrikaans : english) : QString());
      // The update of combination 3 then settles the note: BEN must stay exactly when no note was
      // given, so a note without a deletion, or a deletion without a note, fails.
      update_mark_book(folder, 3, folder);
      bool ben_stays = false;
      for (const auto& row : live_rows(native(marks_table_file(3))))
        ben_stays |= row[1] == QStringLiteral("BEN");
      EXPECT_EQ(ben_stays, !c.removed);
    }
  }
}

}  // namespace
}  // namespace km
