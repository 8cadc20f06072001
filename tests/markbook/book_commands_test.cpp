// UNDO of the capture window worked out on the book as it stands: each
// record gets back the marks it held when the book opened, known by its
// place in the file and checked by its learner number.
#include "markbook/book_commands.h"

#include <gtest/gtest.h>

#include "common/shared_variables.h"
#include "mark_book_fixture.h"
#include "markbook/book_table.h"
#include "platform/dbase/data_control.h"

namespace km {
namespace {

class book_undo_test : public test::mark_book_test {
 protected:
  platform::recordset& open_book() {
    const table_opening opened = open_book_table(control, folder, marks_table_file(n));
    EXPECT_EQ(opened.state, table_state::open) << opened.message.toStdString();
    return control.recordset();
  }
  static void set_mark(platform::recordset& rs, qint64 position, int field, const QString& text) {
    rs.set_absolute_position(position);
    rs.edit();
    rs.set_value(field, platform::Value(text));
    rs.update();
  }

  platform::data_control control;
};

// The changes an UNDO makes, as (learner name, field, new mark).
std::vector<std::tuple<QString, int, QString>> undone(const platform::recordset& rs, const undo_plan& plan) {
  std::vector<std::tuple<QString, int, QString>> out;
  for (const platform::recordset::record_change& c : plan.changes)
    for (const auto& [field, value] : c.values)
      out.emplace_back(rs.value_at(c.position, 1).to_text().trimmed(), field, value.to_text());
  return out;
}

TEST_F(book_undo_test, each_record_gets_its_own_opening_marks_and_a_changed_learner_is_named) {
  write_book({{"1001", "ANN", {"1.0", "3.0"}},
              {"1001", "BEN", {"2.0", "4.0"}},
              {"1002", "CID", {"5.0"}},
              {"1003", "DEE", {"6.0"}}});
  platform::recordset& rs = open_book();
  const std::vector<opening_record> opening = opening_marks(rs);
  for (qint64 p = 0; p < 4; ++p) set_mark(rs, p, 2, QStringLiteral("9.0"));
  set_mark(rs, 2, 0, QStringLiteral("1009"));  // CID's number is no longer hers
  rs.set_absolute_position(3);
  rs.delete_current();  // DEE deleted since the opening
  rs.add_new();         // a learner added since
  rs.set_value(0, platform::Value(1004));
  rs.set_value(1, platform::Value(QStringLiteral("EVE")));
  rs.set_value(2, platform::Value(QStringLiteral("7.0")));
  rs.update();

  const undo_plan plan = undo_changes(rs, opening);
  using change = std::tuple<QString, int, QString>;
  EXPECT_EQ(undone(rs, plan), (std::vector<change>{{QStringLiteral("ANN"), 2, QStringLiteral("1.0")},
                                                   {QStringLiteral("BEN"), 2, QStringLiteral("2.0")}}));
  EXPECT_EQ(plan.unmatched, QStringList{QStringLiteral("1009 CID")});
  rs.write_records(plan.changes);
  EXPECT_EQ(book_rows()[0][2], QStringLiteral("1.0"));
  EXPECT_EQ(book_rows()[1][2], QStringLiteral("2.0"));
  EXPECT_EQ(book_rows()[2][2], QStringLiteral("9.0"));  // left alone
}

TEST_F(book_undo_test, the_learners_left_alone_are_named_in_both_languages) {
  const QStringList left{QStringLiteral("1009 CID"), QStringLiteral("1010 DEE")};
  g_language = false;
  EXPECT_EQ(undo_unmatched_message(left),
            QStringLiteral("'UNDO' DID NOT RESET THE MARKS OF THESE LEARNERS: THEIR LEARNER NUMBERS CHANGED "
                           "SINCE THE MARK BOOK WAS OPENED ...\r\n1009 CID\r\n1010 DEE"));
  g_language = true;
  EXPECT_EQ(
      undo_unmatched_message(left),
      QStringLiteral("'UNDO' HET DIE PUNTE VAN HIERDIE LEERDERS NIE HERSTEL NIE: HUL LEERDERNOMMERS HET "
                     "VERANDER SEDERT DIE PUNTEBOEK OOPGEMAAK IS ...\r\n1009 CID\r\n1010 DEE"));
  g_language = false;
}

}  // namespace
}  // namespace km
