/*
 * Finds runs of worksheet columns by adding their widths, with a hidden column counting 0, and
 * writes a text merged over a run. It also finds how far right a worksheet's content reaches from
 * a given row down.
 */
#include "printing/worksheet_runs.h"

#include <algorithm>

#include "platform/model/workbook/worksheet_data.h"

namespace km {

namespace {

// The last column a worksheet has ("XFD").
constexpr int last_sheet_column = 16384;

}  // namespace

double shown_width(const platform::worksheet& sheet, int first, int last) {
  double width = 0;
  for (int c = std::max(first, 1); c <= last; ++c) width += sheet.column_width(c);
  return width;
}

int next_shown_column(const platform::worksheet& sheet, int column) {
  column = std::max(column, 1);
  while (column < last_sheet_column && sheet.column_width(column) <= 0) ++column;
  return column;
}

// Starts at the first shown column and adds columns until the width is met or the last sheet
// column is reached. For example, widths 10, 0, 8 with a width of 15 give 3.
int run_end(const platform::worksheet& sheet, int first, double width) {
  int last = next_shown_column(sheet, first);
  double shown = sheet.column_width(last);
  while (shown < width && last < last_sheet_column) shown += sheet.column_width(++last);
  return last;
}

// Walks left, adding widths until `width` is met or column 1 is reached. For example, widths 8, 0,
// 10 ending at column 3 with a width of 15 give 1.
int run_start(const platform::worksheet& sheet, int last, double width) {
  int first = last;
  double shown = sheet.column_width(first);
  while (shown < width && first > 1) shown += sheet.column_width(--first);
  return first;
}

int last_column_from_row(const platform::worksheet& sheet, int row) {
  const platform::worksheet_data& d = sheet.data();
  int last = 0;
  for (std::size_t r = std::size_t(std::max(row, 1)); r <= d.rows.size(); ++r) {
    const auto& cells = d.rows[r - 1].cells;
    // Only cells to the right of the best column so far are looked at. The scan runs from the
    // row's end, so the first present cell it meets is the rightmost.
    for (std::size_t c = cells.size(); c > std::size_t(last); --c)
      if (cells[c - 1].present()) {
        last = int(c);
        break;
      }
  }
  return last;
}

void write_run_text(platform::worksheet& sheet, int row, int first, int last, const QString& text,
                    platform::horizontal_alignment alignment) {
  if (text.isEmpty()) return;
  sheet.set_text(row, first, text);
  // A one-column run, or one given with last before first, is aligned in its single cell without
  // merging.
  if (last <= first) {
    sheet.set_horizontal_alignment(row, first, alignment);
    return;
  }
  const platform::cell_range run{row, first, row, last};
  sheet.merge(run);
  sheet.set_horizontal_alignment(run, alignment);
}

}  // namespace km
