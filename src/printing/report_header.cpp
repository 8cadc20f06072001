#include "printing/report_header.h"

#include <algorithm>
#include <array>

#include "common/shared_variables.h"
#include "common/text_routines.h"
#include "platform/clock.h"
#include "platform/date_time.h"
#include "platform/model/workbook/workbook.h"
#include "platform/program.h"
#include "platform/ui/printer/printer_object.h"
#include "platform/value.h"
#include "printing/excel_export.h"
#include "printing/print_drawing.h"
#include "printing/print_messages.h"
#include "printing/print_variables.h"
#include "printing/worksheet_runs.h"

namespace km {

namespace {

using platform::print_end;
using platform::printer;

// The body of every page starts on this line, whatever the header took.
constexpr double body_line = 6.0;

bool portrait() { return printer().orientation() == platform::page_orientation::portrait; }

// The page measures while the header is drawn: the frame's right edge a
// quarter column inside the page.
void set_header_geometry() {
  const platform::printer_object& p = printer();
  g_print_page_columns = platform::cint(p.scale_width() - 0.25);
  g_print_line_length = g_print_page_columns;
  g_print_page_lines = float(p.scale_height() - (portrait() ? 0.7 : 0.5));
  g_print_header_rule_y = float(p.scale_height() / 12.0 - (portrait() ? 0.5 : -1.0));
}

// Moves the export on to its next worksheet, adding one when needed; it
// prints on the report's paper.
void next_worksheet(const QString& paper) {
  ++g_excel_sheet_count;
  if (!g_excel_workbook) return;
  platform::workbook& book = *g_excel_workbook;
  while (book.sheet_count() < g_excel_sheet_count) book.add_sheet();
  g_excel_sheet = g_excel_sheet_count;
  book.sheet(g_excel_sheet_count).set_font_name(QStringLiteral("ARIAL"));
  book.sheet(g_excel_sheet_count).set_page_setup(excel_page_setup(paper));
}

struct header_texts {
  QString date;
  QString program;
  QString time;
  QString school;
  QString system;
  QString page;
};

header_texts today_texts() {
  const double now = platform::clock().now();
  return {format_date(platform::Value::date(now)).to_text(),
          platform::program_title(),
          platform::time_text(now),
          g_school_name.trimmed(),
          g_windows_name.trimmed(),
          page_label_text() + QString::number(g_export_excel ? g_excel_pages_before + 1 : printer().page())};
}

// Left: at column 3. The line goes on.
void print_left(const QString& text, double size) {
  printer().set_font_size(size);
  printer().print({platform::print_tab{3}, text}, print_end::stay);
}

void print_centred(const QString& text, double size, print_end end) {
  platform::printer_object& p = printer();
  p.set_font_size(size);
  p.set_current_x((p.scale_width() - p.text_width(text)) / 2.0);
  p.print(text, end);
}

// Right: two columns short of the right edge. The columns across are
// characters in the page set-up's scale, with or without a height factor.
void print_right(const QString& text, double size) {
  platform::printer_object& p = printer();
  p.set_font_size(size);
  p.set_current_x(p.scale_width() - 2.0 - p.text_width(text));
  p.print(text, print_end::line_end);
}

void print_header_lines(const header_texts& t, const QString& title, QString* subtitle, bool bold_titles) {
  platform::printer_object& p = printer();
  p.set_current_x(0.0);
  p.set_current_y(portrait() ? 0.5 : 0.75);
  print_left(t.date, 8);
  print_right(t.program, 8);
  print_left(t.time, 8);
  print_centred(t.school, 10, print_end::stay);
  print_right(t.system, 8);
  print_left(t.page, 8);
  p.set_font_bold(bold_titles);
  print_centred(title.trimmed(), bold_titles ? 12 : 10, print_end::line_end);
  p.set_font_bold(false);
  p.set_font_size(g_print_font_size);

  if (subtitle && !subtitle->trimmed().isEmpty()) {
    p.set_current_y(p.current_y() + 0.5);
    p.set_font_bold(bold_titles);
    print_centred(subtitle->trimmed(), 10, print_end::line_end);
    p.set_font_size(g_print_font_size);
    p.set_current_x(0.0);
    p.set_current_y(p.current_y() + 1.0);
    p.set_font_bold(false);
  }
}

// The worksheet columns of the heading's left, middle and right texts as
// the header writes them; lay_out_export_heading moves them.
constexpr int heading_left = 1;
constexpr int heading_middle = 3;
constexpr int heading_right = 5;
constexpr int heading_rows = 3;
// The room kept between two texts of a heading line, in characters.
constexpr double heading_gap = 1.0;
// How far right a heading may reach ("XFD").
constexpr int last_heading_column = 16384;

void write_header_cells(const header_texts& t, const QString& title) {
  platform::worksheet* sheet = current_excel_sheet();
  if (!sheet) return;
  sheet->set_text(1, heading_left, t.date);
  sheet->set_text(1, heading_right, t.program);
  sheet->set_text(2, heading_left, t.time);
  sheet->set_text(2, heading_middle, t.school);
  sheet->set_text(2, heading_right, t.system);
  sheet->set_text(3, heading_left, t.page);
  sheet->set_text(3, heading_middle, title.trimmed());
}

struct heading_line {
  QString left, middle, right;
};

}  // namespace

void lay_out_export_heading(platform::worksheet& sheet) {
  std::array<heading_line, heading_rows> lines;
  double side = 0;
  double middle = 0;
  bool any = false;
  for (int r = 1; r <= heading_rows; ++r) {
    heading_line& line = lines[std::size_t(r - 1)];
    line = {sheet.text(r, heading_left), sheet.text(r, heading_middle), sheet.text(r, heading_right)};
    any = any || !line.left.isEmpty() || !line.middle.isEmpty() || !line.right.isEmpty();
    side = std::max(
        {side, sheet.text_width(r, heading_left, line.left), sheet.text_width(r, heading_right, line.right)});
    middle = std::max(middle, sheet.text_width(r, heading_middle, line.middle));
    for (const int column : {heading_left, heading_middle, heading_right}) sheet.set_empty(r, column);
  }
  if (!any) return;
  // The left and right runs as wide as the widest side text, so that the
  // middle run is centred as on the page; the right run ends at the table's
  // last column, or further right when the middle texts need the room.
  side += heading_gap;
  middle += 2 * heading_gap;
  const int first = next_shown_column(sheet, 1);
  const int left_end = run_end(sheet, first, side);
  int last = next_shown_column(sheet, std::max(last_column_from_row(sheet, heading_rows + 1), left_end + 1));
  int right_start = run_start(sheet, last, side);
  while ((right_start <= left_end + 1 || shown_width(sheet, left_end + 1, right_start - 1) < middle) &&
         last < last_heading_column) {
    last = next_shown_column(sheet, last + 1);
    right_start = run_start(sheet, last, side);
  }
  using platform::horizontal_alignment;
  for (int r = 1; r <= heading_rows; ++r) {
    const heading_line& line = lines[std::size_t(r - 1)];
    write_run_text(sheet, r, first, left_end, line.left, horizontal_alignment::left);
    write_run_text(sheet, r, next_shown_column(sheet, left_end + 1), right_start - 1, line.middle,
                   horizontal_alignment::centre);
    write_run_text(sheet, r, right_start, last, line.right, horizontal_alignment::right);
  }
}

double print_report_header(QString& title, QString* subtitle, const QString& paper, bool bold_titles,
                           bool no_header, double height_factor) {
  platform::printer_object& p = printer();
  const bool exporting = g_export_excel;
  begin_print_job(paper, height_factor);
  if (!exporting) p.set_font_size(10);
  set_header_geometry();
  if (exporting) next_worksheet(paper);

  double start = exporting ? 0.0 : p.current_y();
  const bool due = p.current_y() >= p.scale_height() - 5.0 || p.current_y() == 0.0 || g_print_new_document;
  if (due) {
    if (!exporting && (p.current_y() > 0.0 || !g_print_new_document)) p.new_page();
    g_print_new_document = false;
    if (!no_header) {
      if (subtitle && (exporting || !portrait()) && !subtitle->trimmed().isEmpty()) {
        title = title + QStringLiteral(" [") + subtitle->trimmed() + u']';
        subtitle->clear();
      }
      const header_texts texts = today_texts();
      if (exporting) {
        write_header_cells(texts, title);
      } else {
        print_box(0.25, 0.25, g_print_page_columns, g_print_page_lines, false, true);
        print_line(0.25, g_print_header_rule_y, g_print_page_columns, g_print_header_rule_y, false, true);
        print_header_lines(texts, title, subtitle, bold_titles);
        p.set_current_x(0.0);
        p.set_current_y(body_line);
      }
    }
    if (exporting) g_excel_row = 6;
    start = exporting ? 0.0 : p.current_y();
  }

  g_print_page_columns = platform::cint(p.scale_width());
  g_print_line_length = g_print_page_columns;
  return start;
}

}  // namespace km
