/*
 * Prints one row of a report grid page through three calls the caller combines. fill_grid_row
 * paints coloured backgrounds and split-cell diagonals. merge_grid_row joins equal neighbouring
 * texts of a merge row by widening one column and zeroing the next. print_grid_row_texts walks the
 * visible columns and prints rotated headings as pictures, stored cell pictures at a fixed size,
 * or texts through the shared placement helpers. A grid_page_row gives the row's position and
 * size. A grid_page_call carries across rows whether a rotated heading was seen, the column
 * centres and row 0's height.
 */
#include "printing/grid_cell_rendering.h"

#include <QStringList>
#include <algorithm>

#include "common/text_routines.h"
#include "platform/crlf.h"
#include "platform/model/grid/flex_grid.h"
#include "platform/ui/printer/printer_object.h"
#include "platform/value.h"
#include "printing/cell_text_fit.h"
#include "printing/grid_print_common.h"
#include "printing/print_drawing.h"
#include "printing/rotated_text.h"
#include "printing/wys_druk_vordering.h"

namespace km {

namespace {

using platform::flex_grid;
using platform::print_end;
using platform::printer;

using platform::crlf;

// The size of a picture a cell holds, as printed.
constexpr double cell_picture_width = 375.0;
constexpr double cell_picture_height = 495.0;

// Line feeds without their carriage return get one.
QString with_full_line_breaks(const QString& text) {
  if (!text.contains(u'\n')) return text;
  QString result;
  result.reserve(text.size() + 8);
  for (qsizetype i = 0; i < text.size(); ++i) {
    // A CR is added only before an LF that lacks one: "a\nb" becomes "a\r\nb", while "a\r\nb"
    // stays as it is.
    if (text.at(i) == u'\n' && (i == 0 || text.at(i - 1) != u'\r')) result += u'\r';
    result += text.at(i);
  }
  return result;
}

// The first heading on its side in a call makes its row tall enough for
// the widest heading text of the row.
void fit_heading_row_height(flex_grid& grid, const grid_page_row& row, grid_page_call& call) {
  reset_progress_window();
  int height = grid.row_height(row.row);
  // Column 0 is not measured, and the row keeps its own height when that is larger than every
  // heading width, each rounded half to even.
  for (int k = 1; k < grid.cols(); ++k)
    height =
        std::max(height, int(platform::round_half_even(measure_heading_text(grid.text_matrix(row.row, k)))));
  grid.set_row_height(row.row, height);
  if (row.row == 0) call.reference_height = height;
}

// A heading on its side: each line (split at CR LF, every line kept) gets a
// picture of its own, painted two "W" further right than the line before.
void print_rotated_heading(flex_grid& grid, const QString& text, double x, double column) {
  const QString heading = rotated_heading_text(text);
  const double w = measure_heading_text(QStringLiteral("W"));
  const flex_grid::color back = grid.cell_back_color();
  const double y = printer().current_y();
  if (!heading.contains(crlf)) {
    const QImage picture = print_rotated_text(QStringLiteral("  ") + heading, grid, back);
    grid.set_cell_picture(picture);
    // A single line is centred by starting half a W left of the column centre, but never left of
    // x: centre 900 and W 200 give 800, or 850 if x is 850.
    printer().paint_picture(picture, std::max(column - w / 2.0, x), y);
    return;
  }
  const QStringList lines = heading.split(crlf);
  for (qsizetype n = 0; n < lines.size(); ++n) {
    const QImage picture = print_rotated_text(QStringLiteral("  ") + lines.at(n), grid, back);
    grid.set_cell_picture(picture);
    // Line n starts 2·n·W to the right: with W = 120 the third line starts at x + 480.
    printer().paint_picture(picture, x + 2.0 * double(n) * w, y);
  }
}

// The split cell "a¦a": a small "a" in its upper left and its lower right
// half.
void print_split_cell(const grid_page_row& row, double x, double width, double font_size) {
  platform::printer_object& p = printer();
  // y is restored at the end so the row's other cells keep their line; x is left where the second
  // letter put it.
  const double y = p.current_y();
  p.set_current_x(x + row.cell_margin);
  p.set_current_y(row.top + row.row_margin / 2.0);
  p.set_font_size(font_size * 0.75);
  p.print(QStringLiteral("a"), print_end::line_end);
  p.set_current_x(x + width - 1.5 * row.cell_margin);
  p.set_current_y(row.top + row.height - row.row_margin / 2.0);
  p.print(QStringLiteral("a"), print_end::line_end);
  p.set_current_y(y);
  p.set_font_size(font_size);
}

// A cell holding text (or nothing): its font, its text on the row's line.
void print_text_cell(flex_grid& grid, const grid_page_row& row, int col, double x, double& row_text_y,
                     grid_row_text& found) {
  platform::printer_object& p = printer();
  const platform::grid_cell_style style = grid.style_at(row.row, col);
  const double width = grid.col_width(col);
  apply_cell_font(style);
  p.set_current_x(x + row.cell_margin);
  QString text = grid.text_matrix(row.row, col);
  const QString trimmed = trim_blanks(text);
  if (!trimmed.isEmpty()) {
    const QString full = with_full_line_breaks(text);
    // The completed line breaks are written back, so the grid cell keeps CR LF pairs from now on.
    if (full != text) {
      grid.set_text_matrix(row.row, col, full);
      text = full;
    }
    move_to_row_text_line(row_text_y, row.height, style.font.size);
    // Transparent text keeps a coloured cell's text from painting over the fill.
    if (style.back_color != 0) p.set_font_transparent(true);
    const double y = p.current_y();
    if (is_split_cell(trimmed)) {
      print_split_cell(row, x, width, style.font.size);
    } else {
      const cell_placement placement = cell_text_placement(style, grid.col_alignment(col));
      if (placement == cell_placement::general && text.contains(QStringLiteral("~NL~")))
        found.multiline_bottom = print_multiline_cell(p.current_x(), text, width);
      else
        print_placed_cell_text(p.current_x(), text, width, row.cell_margin, placement);
      // Restoring y keeps the next cell on the same text line; with enlarge_rows the y stays where
      // the text left it.
      if (!row.enlarge_rows) p.set_current_y(y);
    }
  }
  p.set_font_bold(false);
  p.set_font_underline(false);
  p.set_font_strikethrough(false);
  p.set_font_italic(false);
  p.set_font_transparent(false);
}

}  // namespace

void fill_grid_row(flex_grid& grid, const grid_page_row& row) {
  // Width-0 columns are not skipped here: every column advances by its width plus two margins,
  // e.g. left 100, width 1000, margin 60 give right 1220.
  double left = row.left_offset;
  for (int c = 0; c < grid.cols(); ++c) {
    const double right = left + grid.col_width(c) + 2.0 * row.cell_margin;
    const platform::grid_cell_style style = grid.style_at(row.row, c);
    // Fixed columns are never filled; the box runs from half a row margin below the row top down
    // to fill_bottom.
    if (style.back_color != 0 && c >= grid.fixed_cols())
      printer().line(left, row.top + row.row_margin / 2.0, right, row.fill_bottom,
                     platform::line_shape::filled_box, platform::color_from_bgr(style.back_color));
    if (is_split_cell(trim_blanks(grid.text_matrix(row.row, c))))
      print_line(left, row.top + row.height + row.row_margin, right, row.top);
    left = right;
  }
}

void merge_grid_row(flex_grid& grid, const grid_page_row& row, int merge_span) {
  if (!grid.merge_row(row.row)) return;
  // Walking right to left collapses a run into its leftmost cell: three equal texts of width 500
  // with margin 60 give 500 + 1120 + 120 = 1740 for the first and 0 for the other two.
  for (int c = grid.cols() - 1; c >= 1; --c) {
    const QString text = grid.text_matrix(row.row, c);
    const QString before = grid.text_matrix(row.row, c - 1);
    // A column of width below 1 on either side stops the merge; a zeroed width later makes
    // print_grid_row_texts skip the column.
    if (grid.col_width(c) >= 1 && grid.col_width(c - 1) >= 1 && text == before) {
      grid.set_col_width(c - 1, int(grid.col_width(c - 1) + grid.col_width(c) + 2.0 * row.cell_margin));
      grid.set_col_width(c, 0);
    }
    // With merge_span other than 1, two non-empty neighbours skip merge_span − 1 extra columns: at
    // c = 5 with span 3 the next pair compared is columns 2 and 1.
    if (merge_span != 1 && !text.isEmpty() && !before.isEmpty()) c -= merge_span - 1;
  }
}

// The row is a copy, so growing it for a rotated heading changes only this call's height.
grid_row_text print_grid_row_texts(flex_grid& grid, grid_page_row row, grid_page_call& call) {
  grid_row_text found;
  double x = row.left_offset;
  // -1 tells move_to_row_text_line that no text of this row has set the line yet.
  double row_text_y = -1.0;
  for (int c = 0; c < grid.cols(); ++c) {
    const int width = grid.col_width(c);
    if (width == 0) continue;
    // Selecting the cell makes cell_back_color, cell_picture and set_cell_picture act on it.
    grid.set_row(row.row);
    grid.set_col(c);
    const QString text = grid.text_matrix(row.row, c);
    if (is_rotated_heading(trim_blanks(text))) {
      found.picture_row = true;
      if (!call.rotated_heading_seen) {
        call.rotated_heading_seen = true;
        fit_heading_row_height(grid, row, call);
        row.height = grid.row_height(row.row);
      }
      print_rotated_heading(grid, text, x, call.centres.at(std::size_t(c)));
    } else if (const QImage picture = grid.cell_picture(); !picture.isNull()) {
      printer().paint_picture(picture, x, printer().current_y(), cell_picture_width, cell_picture_height);
      found.picture_row = true;
    } else {
      print_text_cell(grid, row, c, x, row_text_y, found);
    }
    x += width + 2.0 * row.cell_margin;
  }
  return found;
}

}  // namespace km
