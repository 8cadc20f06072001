/*
 * Keeps whole columns of marks for the mark book and cycle marks: it shifts counted marks to a new
 * average, turns a pasted clipboard into one cell per learner, and orders positions for a merit
 * list. All three leave null, blank and absent marks out of the arithmetic; is_uncounted_mark
 * decides which marks those are in scaling and ordering.
 */
#include "common/mark_columns.h"

#include <QRegularExpression>
#include <algorithm>

#include "common/capture_messages.h"
#include "common/mark_text.h"
#include "common/text_routines.h"
#include "platform/value.h"
#include "platform/value_error.h"

namespace km {

std::vector<std::optional<QString>> scale_marks(const std::vector<std::optional<QString>>& marks,
                                                double total, double current_average, double new_average) {
  std::vector<std::optional<QString>> scaled = marks;
  for (std::optional<QString>& mark : scaled) {
    if (!mark || is_uncounted_mark(*mark)) continue;
    // Each mark becomes a percentage of the total and moves by the gap between the averages; for
    // example, "30" of 50 is 60 %, and going from 55 to 65 gives 70 %, which is 35.
    double percent = platform::val(*mark) / total * 100 - current_average + new_average;
    // Clamping keeps a scaled mark from going below 0 or above the total.
    percent = std::min(std::max(percent, 0.0), 100.0);
    mark = mark_text(percent * total / 100);
  }
  return scaled;
}

QStringList pasted_values(const QString& clipboard, int learners) {
  static const QRegularExpression line_end(QStringLiteral("\r\n|\r|\n"));
  QStringList lines = clipboard.split(line_end);
  // Splitting "12\n14\n" gives "12", "14" and an empty last piece; only that one empty piece is
  // dropped, so inner blank lines still count.
  if (!lines.isEmpty() && lines.last().isEmpty()) lines.removeLast();  // a final line end
  QStringList values;
  for (const QString& line : lines) {
    // With learners at 0 or below, no value is taken.
    if (values.size() >= learners) break;
    // A line without a tab is taken whole.
    values << trim_blanks(line.section(QLatin1Char('\t'), 0, 0));
  }
  return values;
}

pasted_marks_result pasted_marks(const QString& clipboard, int learners) {
  pasted_marks_result pasted;
  const QStringList cells = pasted_values(clipboard, learners);
  for (qsizetype line = 0; line < cells.size(); ++line) {
    const QString& cell = cells[line];
    if (cell.isEmpty() || cell == QStringLiteral("A") || cell == QStringLiteral("a")) {
      pasted.marks << cell;
      continue;
    }
    try {
      pasted.marks << mark_text(platform::val(cell));
    } catch (const platform::value_error& e) {
      // Only an overflow becomes a refusal; any other value error goes on to the caller.
      if (e.which() != platform::value_error::kind::overflow) throw;
      // The line index counts from 0, so it is shown plus 1, and the marks gathered so far are
      // dropped.
      return {{}, pasted_line_too_large_message(int(line) + 1, cell)};
    }
  }
  return pasted;
}

std::vector<int> merit_positions(const QStringList& marks) {
  std::vector<int> order(std::size_t(marks.size()));
  for (int i = 0; i < int(order.size()); ++i) order[std::size_t(i)] = i;
  const auto counted_end =
      std::stable_partition(order.begin(), order.end(), [&](int i) { return !is_uncounted_mark(marks[i]); });
  // Only the counted part is sorted, highest first, so the example becomes 2, 0, 3, 1.
  std::stable_sort(order.begin(), counted_end,
                   [&](int a, int b) { return platform::val(marks[a]) > platform::val(marks[b]); });
  return order;
}

}  // namespace km
