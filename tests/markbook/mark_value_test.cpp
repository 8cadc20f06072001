// Typed marks checked against their column's total, the running sum they
// leave in the result column, column averages and headings, and the
// column lists of an open book.
#include "markbook/mark_value.h"

#include <gtest/gtest.h>

#include <QTemporaryDir>
#include <algorithm>
#include <random>
#include <utility>

#include "common/shared_variables.h"
#include "markbook/column_average.h"
#include "markbook/column_lists.h"
#include "markbook/example_setup.h"
#include "platform/dbase/dbf_table.h"
#include "platform/dbase/recordset.h"
#include "support/clean_state.h"
#include "support/dbf_builder.h"
#include "support/decimal_comma_locale.h"
#include "support/mark_book_table.h"

namespace km {
namespace {

struct typed_case {
  const char* typed;
  const char* total;
  bool accepted;
  const char* stored;
};

TEST(validate_mark, accepts_marks_within_the_total_and_refuses_the_rest) {
  const typed_case cases[] = {
      {"7", "10", true, "7.0"},      {"10", "10", true, "10.0"},    {"0", "10", true, "0.0"},
      {".5", "10", true, "0.5"},     {"7.", "10", true, "7.0"},     {"0.35", "10", true, "0.4"},
      {"12.25", "20", true, "12.3"}, {"12.26", "20", true, "12.3"}, {" 8 ", "10", true, "8.0"},
      {"a", "10", true, "a"},        {"A", "10", true, "A"},        {"   ", "10", true, ""},
      {"10.1", "10", false, ""},     {"-1", "10", false, ""},       {"B", "10", false, ""},
      {"1e1", "10", false, ""},      {"1,5", "10", false, ""},      {"+5", "10", false, ""},
      {"1.2.3", "10", false, ""},    {".", "10", false, ""},        {"5", "", false, ""},
      {"5", "0", false, ""},         {"A", "", true, "A"},          {"", "", true, ""},
  };
  for (const typed_case& c : cases) {
    const mark_check r = validate_mark(QString::fromLatin1(c.typed), QString::fromLatin1(c.total));
    EXPECT_EQ(r.accepted, c.accepted) << "'" << c.typed << "' of " << c.total;
    if (c.accepted) {
      EXPECT_EQ(r.stored, QString::fromLatin1(c.stored)) << c.typed;
    }
  }
}

class mark_messages : public test::clean_state_test {};

TEST_F(mark_messages, the_refusal_names_the_total_as_it_stands) {
  g_language = false;
  EXPECT_EQ(mark_refusal_message(QStringLiteral("10")),
            QStringLiteral("Marks can only be ' ', 'A', 'a' or 0-10"));
  g_language = true;
  EXPECT_EQ(mark_refusal_message(QStringLiteral("10")),
            QStringLiteral("Punte kan slegs ' ', 'A', 'a' of 0-10 wees"));
}

TEST(running_sum, moves_the_result_by_the_change) {
  EXPECT_EQ(running_sum(QStringLiteral("7.0"), QStringLiteral("9.0"), QStringLiteral("20.0")),
            QStringLiteral("22.0"));
  EXPECT_EQ(running_sum(QStringLiteral("7.0"), QStringLiteral("9.0"), std::nullopt), QStringLiteral("2.0"));
  EXPECT_EQ(running_sum(QStringLiteral("7.0"), QString(), QStringLiteral("20.0")), QStringLiteral("13.0"));
  EXPECT_EQ(running_sum(QString(), QStringLiteral("4.5"), QStringLiteral("1.0")), QStringLiteral("5.5"));
}

TEST(column_average, counts_marks_and_leaves_out_blank_and_absent) {
  const std::vector<std::optional<QString>> marks{QStringLiteral("6.0"), QStringLiteral("8.0"),
                                                  QStringLiteral("A"), std::nullopt, QStringLiteral(" ")};
  EXPECT_EQ(column_average(marks, QStringLiteral("10")), 70.0);
  EXPECT_EQ(mark_column_caption(QStringLiteral("TASK 1"), QStringLiteral("10"), 70.0),
            QStringLiteral("TASK 1 \n     10\n 70.0"));
  EXPECT_EQ(column_average({QStringLiteral("0.0"), QStringLiteral("0.0")}, QStringLiteral("10")), 0.0);
  EXPECT_EQ(mark_column_caption(QStringLiteral("A LONG NAME"), QStringLiteral("100"), 0.0),
            QStringLiteral("A LONG \n    100\n 0.0"));
  EXPECT_EQ(column_average({QStringLiteral("5.0")}, QString()), 0.0);
  EXPECT_EQ(column_average({QStringLiteral("1.0"), QStringLiteral("2.0"), QStringLiteral("2.0")},
                           QStringLiteral("3")),
            55.5556);  // four decimals
}

// Writes a book of these mark fields (one row a learner, one column a mark
// set, each of `width` bytes), with a deleted learner after them, and
// checks that the averages worked out from the stored bytes are those of
// the marks as their texts read (blank and absent left out, the deleted
// learner not counted). Gives the averages.
std::array<double, 43> expect_averages_of_stored_texts(const std::vector<std::vector<QByteArray>>& rows,
                                                       int width) {
  const int columns = int(rows[0].size());
  test::dbf_builder builder = test::mark_book_table({.mark_fields = columns, .mark_width = width});
  for (std::size_t r = 0; r < rows.size(); ++r) {
    std::vector<QByteArray> values{QByteArray::number(int(r) + 1), "LEARNER"};
    values.insert(values.end(), rows[r].begin(), rows[r].end());
    builder.record(values);
  }
  std::vector<QByteArray> left{"9", "LEFT"};  // deleted: not a mark of the class
  left.resize(std::size_t(columns) + 2, QByteArray(width - 2, ' ') + "99");
  builder.record(left, true);
  QTemporaryDir dir;
  const QString path = builder.write(dir.filePath(QStringLiteral("marks1.dbf")));
  const platform::recordset book(
      std::make_unique<platform::dbf_table>(path, platform::dbf_table::access::read_only));
  QStringList totals{QString(), QString()};
  for (int c = 0; c < columns; ++c) totals << QStringLiteral("20");
  const std::array<double, 43> averages = column_averages(book, totals);
  for (int c = 2; c < columns + 2; ++c) {
    std::vector<std::optional<QString>> texts;
    for (qint64 p = 0; p < book.record_count(); ++p) {
      const platform::Value v = book.value_at(p, c);
      texts.push_back(v.is_null() ? std::nullopt : std::optional<QString>(v.to_text()));
    }
    EXPECT_EQ(averages[std::size_t(c)], column_average(texts, totals[c])) << "column " << c;
  }
  return averages;
}

// The averages of a book are worked out from the stored bytes of its mark
// fields; whatever a field holds, they are those of the marks as their
// texts read, blank and absent left out, a deleted learner not counted.
TEST(column_average, of_a_book_are_those_of_its_stored_marks_as_text) {
  // One column a kind of stored mark, one row a learner.
  const std::vector<std::vector<QByteArray>> rows{
      {"  12.5", "   7.0", "1 2", "  12.", "-3", "A", "a", "", "1e1", "12.5.1", "AA", "\xe9", ".5", "0000",
       "  .", "  +4"},
      {"   4.0", "A", "  9.0", "   .5", "   6.0", "  3.0", "   1.0", "   2.0", "   2.0", "   1.0", "   5.0",
       "   8.0", "  10.0", "   1.0", "   1.0", "  1.0"},
      {"", "a", " 12.25", "100.0", "0.0", "", "", "", "", "", "", "", "", "", "", ""},
  };
  const std::array<double, 43> averages = expect_averages_of_stored_texts(rows, 6);
  EXPECT_EQ(averages[2], 41.25);    // "  12.5" and "   4.0" of 20
  EXPECT_EQ(averages[4], 55.4167);  // "1 2" reads as 12, as Val reads it, with 9 and 12.25
}

// The same for marks of a book's own width, eight bytes, in every place a
// field can hold them: right or left in the field, blanks inside, zero
// bytes, a point first or last, eight digits, and what is no plain mark.
TEST(column_average, of_eight_byte_marks_are_those_of_their_texts) {
  const std::vector<QByteArray> forms{
      "    40.0",
      "40.0    ",
      "  40.0  ",
      "12345678",
      "1234567.",
      ".1234567",
      "       7",
      "7       ",
      "   0.125",
      "  00.500",
      "   1 2.5",
      "1      2",
      "       A",
      "a       ",
      "   A 1  ",
      "  12.5.1",
      "   -3.0",
      "   +4.0",
      "  1e1   ",
      "       .",
      "        ",
      QByteArray(8, '\0'),
      QByteArray("  \0 12.5", 8),
      QByteArray("\0   12.5", 8),
      "   \xe9  1",
      "  99.99 ",
      "0.000001",
      "9999999.",
  };
  std::mt19937 random(41);
  std::uniform_int_distribution<std::size_t> pick(0, forms.size() - 1);
  std::vector<std::vector<QByteArray>> rows(60);
  for (std::size_t r = 0; r < rows.size(); ++r)
    for (std::size_t c = 0; c < 40; ++c)
      rows[r].push_back(r < forms.size() && c == 0 ? forms[r] : forms[pick(random)]);
  const std::array<double, 43> averages = expect_averages_of_stored_texts(rows, 8);
  EXPECT_GT(*std::max_element(averages.begin(), averages.end()), 0.0);
  // A column of one form each: "    40.0" and "40.0    " twice of 20 are 200 %.
  const std::array<double, 43> forty =
      expect_averages_of_stored_texts({{"    40.0", "40.0    "}, {"  40.0  ", "  40.0  "}}, 8);
  EXPECT_EQ(forty[2], 200.0);
  EXPECT_EQ(forty[3], 200.0);
}

// Halves go away from zero, judged on the 15-digit decimal form.
void expect_rounded_to_one_decimal() {
  const std::pair<double, double> cases[] = {
      {30.25, 30.3}, {12.25, 12.3}, {0.35, 0.4},   {60.75, 60.8},
      {14.6, 14.6},  {7, 7},        {-2.25, -2.3}, {-0.04, 0},
  };
  for (const auto& [x, rounded] : cases) EXPECT_EQ(round_one_decimal(x), rounded) << x;
}

void expect_column_averages() {
  EXPECT_EQ(column_average({QStringLiteral("6.5"), QStringLiteral("8.0")}, QStringLiteral("10")), 72.5);
  EXPECT_EQ(column_average({QStringLiteral("1.0"), QStringLiteral("2.0"), QStringLiteral("2.0")},
                           QStringLiteral("3")),
            55.5556);
}

TEST(round_one_decimal, rounds_halves_away_from_zero) { expect_rounded_to_one_decimal(); }

// A machine whose locale writes a decimal comma gets the same marks and
// averages.
TEST(round_one_decimal, is_the_same_under_a_decimal_comma_locale) {
  const test::decimal_comma_locale comma;
  ASSERT_TRUE(comma.active()) << comma.error();
  expect_rounded_to_one_decimal();
}

TEST(column_average, is_the_same_under_a_decimal_comma_locale) {
  expect_column_averages();
  const test::decimal_comma_locale comma;
  ASSERT_TRUE(comma.active()) << comma.error();
  expect_column_averages();
}

setup_rows line_zero_carried(const char* result) {
  setup_rows rows;
  rows[0] = {QStringLiteral("TASK"), QStringLiteral("10"), QString::fromLatin1(result), QString(), QString()};
  return rows;
}

TEST(column_lists, follow_the_result_row_rule) {
  const column_lists five = make_column_lists(line_zero_carried("5"));
  EXPECT_EQ(five.rks_list[3][2], QStringLiteral("4"));
  EXPECT_EQ(five.rks_list[2][6], QStringLiteral("True"));
  EXPECT_EQ(five.target_field(2), 6);
  EXPECT_TRUE(five.is_total_column(6));
  for (const char* result : {"0", "41", "2.5", "x", "1", ""}) {
    const column_lists none = make_column_lists(line_zero_carried(result));
    EXPECT_EQ(none.rks_list[3][2], QStringLiteral("99")) << result;
    EXPECT_EQ(none.target_field(2), -1) << result;
    EXPECT_EQ(none.rks_list[2].count(QStringLiteral("True")), 0) << result;
  }
}

TEST(column_lists, have_an_item_for_every_line_and_copy_names_for_named_ones) {
  setup_rows rows;
  apply_example_setup(rows, false);
  const column_lists lists = make_column_lists(rows);
  for (const QStringList& member : lists.rks_list) EXPECT_EQ(member.size(), 42);
  EXPECT_EQ(lists.tot_rks.size(), 40);
  ASSERT_EQ(lists.kopieer_reeks.size(), 21u);
  EXPECT_EQ(lists.kopieer_reeks[4].name, QStringLiteral("CLASS WORK"));
  EXPECT_EQ(lists.kopieer_reeks[4].field, 6);
  EXPECT_EQ(lists.rks_list[4][6], QStringLiteral("40"));
}

}  // namespace
}  // namespace km
