/*
 * Turns the set-up rows into parallel lists indexed by grid column, then answers column questions
 * by reading those lists back. make_column_lists needs two passes. The first marks every line that
 * some line carries into, because a line's total flag can depend on later lines. The second
 * appends one item per line to every list. The query methods all refuse a column below 2 or past
 * the end of the list, then read the item at that index.
 */
#include "markbook/column_lists.h"

#include <algorithm>

#include "common/text_routines.h"
#include "markbook/result_row.h"

namespace km {

namespace {

const QString no_target = QStringLiteral("99");

}  // namespace

column_lists make_column_lists(const setup_rows& rows) {
  column_lists lists;
  std::array<bool, setup_row_count> totals{};
  for (int r = 1; r <= setup_row_count; ++r)
    if (const auto t = result_target(r, rows[std::size_t(r - 1)].result_row))
      totals[std::size_t(*t - 1)] = true;
  for (QStringList& member : lists.rks_list) member << QString() << QString();
  for (int r = 1; r <= setup_row_count; ++r) {
    const pboek_setup_line& line = rows[std::size_t(r - 1)];
    const auto target = result_target(r, line.result_row);
    const QString target_text = target ? QString::number(*target - 1) : no_target;
    lists.rks_list[0] << line.task_project;
    lists.rks_list[1] << line.total;
    lists.rks_list[2] << (totals[std::size_t(r - 1)] ? QStringLiteral("True") : QStringLiteral("False"));
    lists.rks_list[3] << target_text;
    lists.rks_list[4] << line.out_of;
    lists.tot_rks << target_text;
    const QString name = trim_blanks(line.task_project);
    if (!name.isEmpty()) lists.kopieer_reeks.push_back({name, r + 1});
  }
  return lists;
}

int column_lists::target_field(int column) const {
  if (column < 2 || column >= rks_list[3].size() || rks_list[3][column] == no_target) return -1;
  return rks_list[3][column].toInt() + 2;
}

bool column_lists::is_total_column(int column) const {
  return column >= 2 && column < rks_list[2].size() && rks_list[2][column] == QStringLiteral("True");
}

bool column_lists::in_use(int column) const {
  return column >= 2 && column < rks_list[0].size() && !trim_blanks(rks_list[0][column]).isEmpty();
}

int column_lists::typing_column(int column) const {
  const auto takes_marks = [this](int c) { return in_use(c) && !is_total_column(c); };
  if (column >= 2 && takes_marks(column)) return column;
  const int last = int(rks_list[0].size()) - 1;
  if (column >= 2)
    for (int c = column - 1; c >= 2; --c)
      if (takes_marks(c)) return c;
  for (int c = std::max(column + 1, 2); c <= last; ++c)
    if (takes_marks(c)) return c;
  return -1;
}

}  // namespace km
