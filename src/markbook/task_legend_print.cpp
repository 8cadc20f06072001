#include "markbook/task_legend_print.h"

#include <QStringList>
#include <algorithm>
#include <vector>

#include "common/shared_variables.h"
#include "common/text_routines.h"
#include "markbook/print_legend.h"
#include "platform/model/workbook/workbook.h"
#include "platform/ui/printer/printer_object.h"
#include "printing/cell_text_fit.h"
#include "printing/excel_export.h"
#include "printing/print_variables.h"

namespace km {

namespace {

// The first visible worksheet column of each quarter of the table's width
// (columns 1 to `last`), so that the legend stands in four even columns
// across the table as on the page. A table too narrow for four places
// (fewer visible columns than quarters) gives one, its first visible
// column: an entry a row then reads whole, and none goes into a hidden
// column.
std::vector<int> quarter_columns(const platform::worksheet& sheet, int last) {
  double total = 0;
  for (int c = 1; c <= last; ++c) total += sheet.column_width(c);
  std::vector<int> starts;
  double left = 0;
  for (int c = 1; c <= last && starts.size() < 4; ++c) {
    const double width = sheet.column_width(c);
    if (width > 0 && left >= total * double(starts.size()) / 4.0 - 1e-9) starts.push_back(c);
    left += width;
  }
  if (starts.size() < 4) return {starts.empty() ? 1 : starts.front()};
  return starts;
}

// g_excel_row is the first row after the grid: leave one empty row. Each
// entry overflows into the empty cells to its right and is cut where the
// next entry begins, as the page cuts it.
void export_task_legend(const setup_rows& rows) {
  platform::worksheet* sheet = current_excel_sheet();
  if (!sheet) return;
  const std::vector<int> starts = quarter_columns(*sheet, sheet->last_column());
  const qsizetype per_row = qsizetype(starts.size());
  const QStringList entries = legend_entries(rows);
  int row = std::max<int>(g_excel_row, 1) + 1;
  for (qsizetype i = 0; i < entries.size(); ++i) {
    sheet->set_text(row, starts[std::size_t(i % per_row)], entries[i]);
    if (i % per_row == per_row - 1 || i + 1 == entries.size()) ++row;
  }
  g_excel_row = row;
}

}  // namespace

void print_task_legend(const setup_rows& rows) {
  if (g_export_excel) {
    export_task_legend(rows);
    return;
  }
  // Four even columns between the page frame's edges, one character in
  // from each; an entry is cut where it would reach the next column. Blanks
  // cannot line entries up in the grid's proportional font, so each entry
  // is placed at its column.
  platform::printer_object& printer = platform::printer();
  printer.set_current_y(printer.current_y() + 2);
  const double left = 1.0;
  const double right = std::min<double>(g_print_page_columns, printer.scale_width()) - 1.0;
  const double quarter = (right - left) / 4;
  const double gap = printer.text_width(QStringLiteral("0"));
  const QStringList entries = legend_entries(rows);
  for (qsizetype i = 0; i < entries.size(); ++i) {
    const int column = int(i % 4);
    printer.set_current_x(left + column * quarter);
    const QString shown = fit_text_to_width(entries[i], quarter - gap);
    const bool line_ends = column == 3 || i + 1 == entries.size();
    printer.print(shown, line_ends ? platform::print_end::line_end : platform::print_end::stay);
  }
}

}  // namespace km
