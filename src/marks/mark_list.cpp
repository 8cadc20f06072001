/*
 * Fills the print grid of a mark list and works out the figures of its average line. The rows come
 * either in table order or in the order given by merit_positions. Marks that is_uncounted_mark
 * rejects are printed but left out of the sum and count.
 */
#include "marks/mark_list.h"

#include <QStringList>

#include "common/language_text.h"
#include "common/mark_columns.h"
#include "common/mark_text.h"
#include "common/text_routines.h"
#include "platform/model/grid/flex_grid.h"
#include "platform/number_format.h"
#include "platform/value.h"

namespace km {

namespace {

QString right_in(const QString& text, int width) { return right_justify(platform::Value(text), width); }

}  // namespace

mark_list_figures fill_mark_list(platform::flex_grid& grid, const std::vector<mark_list_entry>& entries,
                                 bool by_mark) {
  grid.clear();
  grid.set_rows(2);
  grid.set_fixed_rows(1);
  grid.set_font_size(7);
  grid.set_format_string(in_language(u"<NR|^  T.NR|<LEERDER|>  PUNT|PS/VO|>  TOTAAL|",
                                     u"<NO|^  A.NO|<LEARNER|>  MARK|EK/SR|>   TOTAL|"));
  grid.set_col_width(2, 4000);
  std::vector<int> order;
  if (by_mark) {
    QStringList marks;
    for (const mark_list_entry& e : entries) marks << e.mark;
    // The order holds entry indices, and column 0 prints each entry's index plus one, so a learner
    // keeps its line number when sorted by mark.
    order = merit_positions(marks);
  } else {
    for (int i = 0; i < int(entries.size()); ++i) order.push_back(i);
  }
  mark_list_figures figures;
  grid.set_rows(1 + int(entries.size()));
  int row = 1;
  for (const int i : order) {
    const mark_list_entry& e = entries[std::size_t(i)];
    grid.set_text_matrix(row, 0, QString::number(i + 1));
    grid.set_text_matrix(row, 1, e.number);
    grid.set_text_matrix(row, 2, e.name);
    grid.set_text_matrix(row, 3, right_in(e.mark, 5));
    grid.set_text_matrix(row, 4, right_in(e.code, 5));
    if (!is_uncounted_mark(e.mark)) {
      figures.sum += platform::val(trim_blanks(e.mark));
      ++figures.count;
    }
    // Column 5 holds the sum counted so far down the printed order. A row whose mark is uncounted
    // repeats the total above it.
    grid.set_text_matrix(row, 5,
                         right_in(platform::format_number(figures.sum, QStringLiteral("######.0")), 7));
    ++row;
  }
  return figures;
}

std::optional<mark_list_average> mark_list_average_parts(const mark_list_figures& figures, double total) {
  // The test !(total > 0) also refuses a total that is not a number.
  if (figures.count == 0 || !(total > 0)) return std::nullopt;
  const double average = figures.sum / figures.count;
  return mark_list_average{
      in_language(u"GEMIDDELD := ", u"AVERAGE := "),
      platform::format_number(average, QStringLiteral("###.0")),
      platform::format_number(average / (total / 100), QStringLiteral("###.0")) + QStringLiteral("%")};
}

QString mark_list_average_line(const mark_list_figures& figures, double total) {
  const std::optional<mark_list_average> parts = mark_list_average_parts(figures, total);
  if (!parts) return in_language(u"GEMIDDELD := ", u"AVERAGE := ");
  return parts->label + parts->average + u' ' + parts->percentage;
}

QString mark_list_file_name(const QString& title) { return in_language(u"PUNTE ", u"MARKS ") + title; }

}  // namespace km
