// Scaling a column to a new average, the lines of a pasted clipboard and
// the order of a merit list.
#include "markbook/column_operations.h"

#include <gtest/gtest.h>

#include "common/shared_variables.h"
#include "markbook/column_average.h"
#include "support/clean_state.h"

namespace km {
namespace {

using marks = std::vector<std::optional<QString>>;

TEST(scale_marks, moves_every_counted_mark_by_the_same_percentage) {
  const marks column{QStringLiteral("10.0"), QStringLiteral("15.0"), QStringLiteral("A"), std::nullopt,
                     QStringLiteral(" ")};
  // "10.0" and "15.0" out of 20 each give 25 of 40, an average of 62.5. "A", the missing mark and
  // the blank are not counted and come back unchanged.
  const double average = column_average(column, QStringLiteral("20"));
  EXPECT_EQ(average, 62.5);
  // Raising the average by 7.5 points adds 7.5% of 20, which is 1.5, to each counted mark.
  EXPECT_EQ(scale_marks(column, 20, average, 70),
            (marks{QStringLiteral("11.5"), QStringLiteral("16.5"), QStringLiteral("A"), std::nullopt,
                   QStringLiteral(" ")}));
}

TEST(scale_marks, keeps_marks_within_the_total) {
  const marks column{QStringLiteral("19.0"), QStringLiteral("5.0")};
  EXPECT_EQ(column_average(column, QStringLiteral("20")), 60.0);
  // Going from 60 to 70 adds 2 to each mark, and 19 + 2 = 21 stops at the total of 20. Going down
  // to 1 takes 11.8 off, giving 7.2 and -6.8, and -6.8 stops at 0.0.
  EXPECT_EQ(scale_marks(column, 20, 60, 70), (marks{QStringLiteral("20.0"), QStringLiteral("7.0")}));
  EXPECT_EQ(scale_marks(column, 20, 60, 1), (marks{QStringLiteral("7.2"), QStringLiteral("0.0")}));
}

class scaling_prompt_test : public test::clean_state_test {};

TEST_F(scaling_prompt_test, shows_the_average_as_str_does) {
  g_language = false;
  // The average shows only the digits it needs, and the prompt's parts are split by bare carriage
  // returns.
  EXPECT_EQ(scaling_prompt(62.5), QStringLiteral("Current average  62.5\r\rNew average ..."));
  g_language = true;
  EXPECT_EQ(scaling_prompt(55.5556), QStringLiteral("Huidige gemiddeld  55.5556\r\rNuwe gemiddeld ..."));
}

struct paste_case {
  const char* clipboard;
  QStringList expected;
};

TEST(pasted_marks, split_lines_whatever_their_ends) {
  // Only text before a tab counts, and numbers gain one decimal. A trimmed "a" is kept while "x"
  // reads as 0.0, and an empty line stays empty. With 4 learners, the fifth and sixth lines are
  // not read.
  const paste_case cases[] = {
      {"5\n7.5\tX\n", {"5.0", "7.5"}},
      {"5\r\n7.5\tX\r\n", {"5.0", "7.5"}},
      {"5\r7.5\tX\r", {"5.0", "7.5"}},
      {"A\r\n\r\n9\r\n", {"A", "", "9.0"}},
      {" a \r\nx\r\n", {"a", "0.0"}},
      {"1\n2\n3\n4\n5\n6\n", {"1.0", "2.0", "3.0", "4.0"}},
      {"", {}},
  };
  for (const paste_case& c : cases) {
    const pasted_marks_result pasted = pasted_marks(QString::fromLatin1(c.clipboard), 4);
    EXPECT_EQ(pasted.marks, c.expected) << c.clipboard;
    EXPECT_EQ(pasted.refusal, QString()) << c.clipboard;
  }
}

// A number past what a double holds names its line and refuses the whole
// paste; one that a double holds is a mark (too wide for any column, which
// the column's check refuses).
TEST(pasted_marks, a_number_too_large_for_a_mark_names_its_line) {
  const struct {
    bool afrikaans;
    const char* clipboard;
    const char16_t* refusal;
  } cases[] = {
      {false, "5\n1E400\tX\n7\n", u"LINE 2 ('1E400') IS TOO LARGE FOR A MARK ... NOTHING WAS CHANGED !"},
      {true, "5\r\n\r\n-1e999\r\n",
       u"RE\u00CBL 3 ('-1e999') IS TE GROOT VIR 'N PUNT ... NIKS IS VERANDER NIE !"},
  };
  for (const auto& c : cases) {
    g_language = c.afrikaans;
    const pasted_marks_result pasted = pasted_marks(QString::fromLatin1(c.clipboard), 4);
    EXPECT_EQ(pasted.refusal, QString::fromUtf16(c.refusal));
    EXPECT_TRUE(pasted.marks.isEmpty());
  }
  g_language = false;
  // 1E300 still fits in a double, so it is not refused here.
  EXPECT_EQ(pasted_marks(QStringLiteral("1E300"), 4).refusal, QString());
  // Lines past the learners are not read.
  EXPECT_EQ(pasted_marks(QStringLiteral("1\n1E400\n"), 1).marks, QStringList{QStringLiteral("1.0")});
}

TEST(merit_order, puts_the_best_first_and_the_uncounted_last_in_table_order) {
  // The numbers sort highest first, and ANN and EVE tie at 7.0 and keep table order. The uncounted
  // "A", blank and "a" follow in table order.
  const std::vector<merit_entry> entries{{"1", "ANN", "7.0"}, {"2", "BEN", "A"},   {"3", "CID", "12.5"},
                                         {"4", "DEE", ""},    {"5", "EVE", "7.0"}, {"6", "FAY", "9.0"},
                                         {"7", "GUS", "a"}};
  QStringList order;
  for (const merit_entry& e : merit_order(entries)) order << e.name;
  EXPECT_EQ(order, (QStringList{"CID", "FAY", "ANN", "EVE", "BEN", "DEE", "GUS"}));
}

}  // namespace
}  // namespace km
