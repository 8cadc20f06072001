/*
 * Prints a grid as page-headed report pages, each closed by a mark giving the next page's number,
 * and counts the pages such a print takes without keeping it. print_report_pages repeats header,
 * column fitting and print_flexgrid until the grid is done or exported. printed_report_pages runs
 * it on a copy with export off, while print_state_kept restores the print globals afterwards. The
 * last functions print below the table on paper or in the worksheet.
 */
#include "printing/report_pages.h"

#include <QStringList>
#include <algorithm>
#include <utility>

#include "common/language_text.h"
#include "common/shared_variables.h"
#include "common/text_routines.h"
#include "platform/dialogs.h"
#include "platform/model/grid/flex_grid.h"
#include "platform/model/workbook/workbook.h"
#include "platform/platform_error.h"
#include "platform/ui/printer/printer_object.h"
#include "printing/column_autofit.h"
#include "printing/excel_export.h"
#include "printing/grid_print_common.h"
#include "printing/grid_report_printer.h"
#include "printing/print_variables.h"
#include "printing/report_header.h"
#include "printing/wys_druk_vordering.h"

namespace km {

// Framed pages fit their columns inside the page frame before each page prints.
report_page_style framed_page_style(continuation_mark mark, std::vector<int> widen) {
  report_page_style style;
  style.mark = mark;
  style.within_frame = true;
  style.widen = std::move(widen);
  return style;
}

void close_page_with_continuation_mark(continuation_mark mark) {
  platform::printer_object& printer = platform::printer();
  printer.set_font_name(QStringLiteral("Lucida Console"));
  printer.set_font_size(10);
  printer.print();
  // The mark starts eight columns short of the line's end.
  printer.set_current_x(g_print_line_length - 8);
  const QString next = QString::number(printer.page() + 1);
  const QString dots = QStringLiteral(".../");
  // On page 3 this prints "4.../" with number_first, or ".../4" otherwise.
  printer.print(mark == continuation_mark::number_first ? next + dots : dots + next);
  printer.new_page();
  // Set after new_page so that the next header draws on this fresh page and feeds no second one.
  g_print_new_document = true;
}

void print_report_pages(platform::flex_grid& grid, const QString& title, const QString& paper,
                        const report_page_style& style) {
  // Each pass prints one page. A result of -1 from print_flexgrid ends the loop without a mark.
  for (;;) {
    QString header_title = title;
    const double top = print_report_header(header_title, nullptr, paper);
    if (!g_export_excel) platform::printer().set_current_y(top);
    if (style.within_frame && !g_export_excel) {
      // The frame's right edge, half a column inside it.
      const double right = (double(g_print_page_columns) - 0.5) * one_character_width();
      fit_columns_within(grid, style.widen, grid_cell_margin(false), style.left_margin, right);
    }
    grid_report_options options;
    options.left_margin = style.left_margin;
    if (print_flexgrid(grid, options) == -1) return;
    if (g_export_excel) return;  // the export took the whole grid
    close_page_with_continuation_mark(style.mark);
  }
}

namespace {

// The print state a counting print changes, put back however it ends.
class print_state_kept {
 public:
  // The globals are captured when the object is made, before the counting print changes them.
  print_state_kept()
      : export_(g_export_excel),
        new_document_(g_print_new_document),
        colour_(g_print_colour),
        font_size_(g_print_font_size),
        chars_per_line_(g_print_chars_per_line),
        rule_y_(g_print_header_rule_y),
        page_columns_(g_print_page_columns),
        line_length_(g_print_line_length),
        page_lines_(g_print_page_lines) {}
  // Runs on every way out, exceptions included: it discards the document, hides the progress
  // window and restores each captured global.
  ~print_state_kept() {
    platform::printer().kill_doc();
    if (wys_druk_vordering* window = progress_window()) window->hide();
    g_export_excel = export_;
    g_print_new_document = new_document_;
    g_print_colour = colour_;
    g_print_font_size = font_size_;
    g_print_chars_per_line = chars_per_line_;
    g_print_header_rule_y = rule_y_;
    g_print_page_columns = page_columns_;
    g_print_line_length = line_length_;
    g_print_page_lines = page_lines_;
  }
  print_state_kept(const print_state_kept&) = delete;
  print_state_kept& operator=(const print_state_kept&) = delete;

 private:
  bool export_, new_document_, colour_;
  std::int16_t font_size_, chars_per_line_;
  float rule_y_;
  decltype(g_print_page_columns) page_columns_;
  decltype(g_print_line_length) line_length_;
  decltype(g_print_page_lines) page_lines_;
};

}  // namespace

int printed_report_pages(const platform::flex_grid& grid, const QString& title, const QString& paper,
                         const report_page_style& style) {
  // Printing a copy leaves the caller's grid untouched by fitting and printing.
  platform::flex_grid copy;
  copy.copy_from(grid);
  const print_state_kept kept;
  platform::printer().kill_doc();
  g_export_excel = false;
  // The first header then starts the count on the untouched page without feeding one.
  g_print_new_document = true;
  print_report_pages(copy, title, paper, style);
  // The page number is read before kept's destructor kills the document.
  return platform::printer().page();
}

void report_print_error(const platform::platform_error& e) {
  // Only the error number is shown.
  platform::message_box(in_language(u"Drukfout = ", u"Print Error = ") + QString::number(e.number()));
}

void step_below_report() {
  // Exports have no print position to move.
  if (g_export_excel) return;
  platform::printer_object& printer = platform::printer();
  printer.set_current_y(printer.current_y() + 2);
}

void print_line_below_report(const QString& line, double left_margin) {
  if (g_export_excel) {
    platform::worksheet* sheet = current_excel_sheet();
    if (!sheet) return;
    // The row after the last used one, at least row 2: g_excel_row 0 gives 2, 6 gives 7.
    const int row = std::max<int>(g_excel_row, 1) + 1;
    sheet->set_text(row, 1, line);
    g_excel_row = row;
    return;
  }
  step_below_report();
  // Not where the last cell's text ended: the line stands on its own under
  // the table.
  platform::printer_object& printer = platform::printer();
  // left_margin is in twips and is converted to the printer's scale.
  printer.set_current_x(printer.scale_x(left_margin, platform::scale_unit::twips));
  printer.print(line);
}

}  // namespace km
