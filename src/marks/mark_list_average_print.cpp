#include "marks/mark_list_average_print.h"

#include <algorithm>

#include "common/text_routines.h"
#include "marks/mark_list_average.h"
#include "platform/model/workbook/workbook.h"
#include "platform/ui/printer/printer_object.h"
#include "printing/excel_cell_value.h"
#include "printing/excel_export.h"
#include "printing/print_variables.h"
#include "printing/report_pages.h"

namespace km {

namespace {

constexpr int label_column = 5;
constexpr int figure_column = 20;
// The worksheet columns: that of the learners' names (grid column 2) and
// that of the marks beside it (grid column 3).
constexpr int label_cell = 3;
constexpr int figure_cell = 4;

// The figures one row below the list; the percentage beside the average
// or under it.
void export_average(const mark_list_average& lines, bool percentage_beside) {
  platform::worksheet* sheet = current_excel_sheet();
  if (!sheet) return;
  const int row = std::max<int>(g_excel_row, 1) + 1;
  sheet->set_text(row, label_cell, trim_blanks(lines.label));
  sheet->set_horizontal_alignment(row, label_cell, platform::horizontal_alignment::right);
  write_worksheet_value(*sheet, row, figure_cell, lines.average);
  const int percentage_row = percentage_beside ? row : row + 1;
  write_worksheet_value(*sheet, percentage_row, figure_cell + (percentage_beside ? 1 : 0), lines.percentage);
  g_excel_row = percentage_row;
}

}  // namespace

void print_cycle_list_average(const mark_list_average& lines, double left_margin) {
  if (g_export_excel) {
    export_average(lines, true);
    return;
  }
  print_line_below_report(lines.label + lines.average + u' ' + lines.percentage, left_margin);
}

void print_mark_list_average(const mark_list_average& lines) {
  if (g_export_excel) {
    export_average(lines, false);
    return;
  }
  using platform::print_tab;
  step_below_report();
  platform::printer_object& printer = platform::printer();
  printer.print({print_tab{label_column}, lines.label, print_tab{figure_column}, lines.average});
  printer.print({print_tab{figure_column}, lines.percentage});
}

}  // namespace km
