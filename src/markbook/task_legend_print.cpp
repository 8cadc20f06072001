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
#include "printing/worksheet_runs.h"

namespace km {

namespace {

// The room kept after a legend entry, in characters.
constexpr double entry_gap = 1.0;
// The first row of a report's table in its worksheet.
constexpr int first_table_row = 6;

// The first shown worksheet column of each of `parts` even parts of the
// table's width (columns 1 to `last`); fewer when the table has fewer
// shown columns than parts.
std::vector<int> part_columns(const platform::worksheet& sheet, int last, int parts) {
  const double total = shown_width(sheet, 1, last);
  std::vector<int> starts;
  double left = 0;
  for (int c = 1; c <= last && int(starts.size()) < parts; ++c) {
    const double width = sheet.column_width(c);
    if (width > 0 && left >= total * double(starts.size()) / parts - 1e-9) starts.push_back(c);
    left += width;
  }
  return starts;
}

// The legend's places in a row: the first column of each and the last
// column its entry may take.
struct legend_place {
  int first, last;
};

// As many places a row as the page has (four, in the quarters of the
// table's width) when every entry is whole in its place; else three, two,
// or one at the table's first shown column, which an entry wider than the
// table takes as far to the right as it needs.
std::vector<legend_place> legend_places(const platform::worksheet& sheet, int last, int row,
                                        const QStringList& entries) {
  for (const int parts : {4, 3, 2}) {
    const std::vector<int> starts = part_columns(sheet, last, parts);
    if (int(starts.size()) < parts) continue;
    std::vector<legend_place> places;
    for (std::size_t p = 0; p < starts.size(); ++p)
      places.push_back({starts[p], p + 1 < starts.size() ? starts[p + 1] - 1 : last});
    bool whole = true;
    for (qsizetype i = 0; i < entries.size() && whole; ++i) {
      const legend_place& place = places[std::size_t(i % parts)];
      whole = sheet.text_width(row, place.first, entries[i]) + entry_gap <=
              shown_width(sheet, place.first, place.last);
    }
    if (whole) return places;
  }
  const int first = next_shown_column(sheet, 1);
  double widest = 0;
  for (const QString& entry : entries) widest = std::max(widest, sheet.text_width(row, first, entry));
  return {{first, std::max(last, run_end(sheet, first, widest + entry_gap))}};
}

// g_excel_row is the first row after the grid: leave one empty row. Each
// entry is merged over its place, so that it shows whole.
void export_task_legend(const setup_rows& rows) {
  platform::worksheet* sheet = current_excel_sheet();
  if (!sheet) return;
  const QStringList entries = legend_entries(rows);
  int row = std::max<int>(g_excel_row, 1) + 1;
  const int last = std::max(last_column_from_row(*sheet, first_table_row), 1);
  const std::vector<legend_place> places = legend_places(*sheet, last, row, entries);
  const qsizetype per_row = qsizetype(places.size());
  for (qsizetype i = 0; i < entries.size(); ++i) {
    const legend_place& place = places[std::size_t(i % per_row)];
    write_run_text(*sheet, row, place.first, place.last, entries[i], platform::horizontal_alignment::left);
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
