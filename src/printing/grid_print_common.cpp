/*
 * Works out the measurements and text placement both grid printers share, always on the global
 * printer object in its twips scale. measure_grid_columns and centred_left_offset derive column
 * edges, centres and the table's left offset from the grid's widths and the cell margin. Before a
 * cell's text is printed, apply_cell_font sets its font and move_to_row_text_line puts it on the
 * row's text line. print_placed_cell_text then places it by cell_text_placement, shrinking a
 * number that is too wide instead of cutting it, and restores the printer's size and y afterwards.
 */
#include "printing/grid_print_common.h"

#include <QRegularExpression>
#include <algorithm>

#include "common/text_routines.h"
#include "platform/ui/printer/printer_object.h"
#include "printing/cell_text_fit.h"

namespace km {

namespace {

using platform::grid_alignment;
using platform::printer;
using platform::scale_unit;

constexpr double landscape_cell_margin = 15.0;
constexpr double portrait_cell_margin = 60.0;

// A number as a report cell shows it: digits with at most one decimal
// point, a sign before and a percent sign after ("100.0", "-2", "12.5%").
bool is_cell_number(const QString& trimmed) {
  // Matches "12.", ".5" and "+3%", but not "1.2.3", "1,5" or an empty text; the pattern is
  // compiled once.
  static const QRegularExpression number(QStringLiteral("^[-+]?([0-9]+[.]?[0-9]*|[.][0-9]+)%?$"));
  return number.match(trimmed).hasMatch();
}

// Sets the printer's font to the largest size, in steps of a twentieth of
// the current one, at which `text` is no wider than `width`; never below a
// third of the current size.
void shrink_font_to_fit(platform::printer_object& p, const QString& text, double width) {
  const double size = p.font_size();
  // Each step works from the starting size: at 12 pt, 11.4, then 10.8 and so on. From step 14 the
  // floor of a third (4 pt) holds, so a text that never fits ends at that size after 40 steps.
  for (int step = 1; step <= 40 && p.text_width(text) > width; ++step)
    p.set_font_size(std::max(size * (1.0 - step / 20.0), size / 3.0));
}

}  // namespace

double grid_cell_margin(bool no_cell_margin) {
  if (no_cell_margin) return 0.0;
  return printer().orientation() == platform::page_orientation::landscape ? landscape_cell_margin
                                                                          : portrait_cell_margin;
}

double one_character_width() { return printer().scale_x(1.0, scale_unit::characters, scale_unit::twips); }

grid_columns measure_grid_columns(const platform::flex_grid& grid, double left_offset, double cell_margin,
                                  hidden_column_room hidden) {
  grid_columns columns;
  const int count = grid.cols();
  columns.widths.reserve(std::size_t(count));
  columns.right_edges.reserve(std::size_t(count));
  columns.centres.reserve(std::size_t(count));
  double x = left_offset;
  for (int c = 0; c < count; ++c) {
    const int width = grid.col_width(c);
    // With hidden_column_room::none a width-0 column leaves x unchanged, so its right edge equals
    // the one before.
    if (width >= 1 || hidden == hidden_column_room::margins) x += width + 2.0 * cell_margin;
    columns.widths.push_back(width);
    columns.right_edges.push_back(x);
    if (c == 0) {
      columns.centres.push_back(width / 2.0 + cell_margin);
    } else {
      const int before = columns.widths[std::size_t(c - 1)];
      // Widths 1000 and 600 with margin 60 give centres 560 and 560 + 500 + 300 + 120 = 1480;
      // after a width-0 column no margins are added.
      columns.centres.push_back(columns.centres.back() + before / 2.0 + width / 2.0 +
                                (before > 0 ? 2.0 * cell_margin : 0.0));
    }
  }
  columns.table_right = std::min(x, printer().scale_width() - one_character_width());
  return columns;
}

double centred_left_offset(const platform::flex_grid& grid, double cell_margin) {
  double total = 0.0;
  // Width-0 columns count here with their two margins. A printable width of 11000 and a total of
  // 9000 give an offset of 1000; a table wider than the page starts one character in.
  for (int c = 0; c < grid.cols(); ++c) total += grid.col_width(c) + 2.0 * cell_margin;
  return std::max((printer().scale_width() - total) / 2.0, one_character_width());
}

bool is_rotated_heading(const QString& trimmed_text) {
  return trimmed_text.startsWith(QStringView(rotated_heading_marker));
}

bool is_split_cell(const QString& trimmed_text) { return trimmed_text == QStringLiteral("a\u00A6a"); }

QString rotated_heading_text(const QString& text) {
  // Every marker is removed, not only the leading one, before trimming.
  return trim_blanks(QString(text).remove(QStringView(rotated_heading_marker).toString()));
}

void apply_cell_font(const platform::grid_cell_style& style) {
  platform::printer_object& p = printer();
  p.set_font_size(style.font.size);
  p.set_font_name(style.font.name);
  p.set_font_bold(style.font.bold);
  p.set_font_italic(style.font.italic);
  p.set_font_underline(style.font.underline);
  p.set_font_strikethrough(style.font.strikethrough);
  p.set_fore_color(platform::color_from_bgr(style.fore_color));
}

void move_to_row_text_line(double& row_text_y, double row_height, double font_size_points) {
  platform::printer_object& p = printer();
  if (row_text_y == -1.0) {
    // The text line lies the row height less the font height below the current y: a 300-twip row
    // with a 12 pt font (240 twips) moves y down by 60.
    p.set_current_y(p.current_y() + row_height - p.scale_y(font_size_points, scale_unit::points));
    row_text_y = p.current_y();
  } else {
    p.set_current_y(row_text_y);
  }
}

cell_placement cell_text_placement(const platform::grid_cell_style& style, grid_alignment column_alignment) {
  // Either alignment can match and the order decides: a cell aligned right in a column aligned
  // centre is centred.
  const auto is = [&](grid_alignment code) { return style.alignment == code || column_alignment == code; };
  if (is(grid_alignment::center_center)) return cell_placement::centre;
  if (is(grid_alignment::right_center)) return cell_placement::right;
  if (is(grid_alignment::left_bottom)) return cell_placement::left;
  return cell_placement::general;
}

void print_placed_cell_text(double text_x, const QString& text, double column_width, double cell_margin,
                            cell_placement placement) {
  platform::printer_object& p = printer();
  // A number is never cut: one wider than its column prints whole in a
  // smaller size, on the baseline of the row's other texts.
  const QString trimmed = trim_blanks(text);
  // Only a number wider than its column takes the shrinking path; any other text is cut by
  // fit_text_to_width.
  const bool whole_number = is_cell_number(trimmed) && p.text_width(trimmed) > column_width;
  const double size = p.font_size();
  const double y = p.current_y();
  if (whole_number) {
    const platform::print_font before = p.font();
    const double line = p.text_height(trimmed);
    shrink_font_to_fit(p, trimmed, column_width);
    // The smaller font has a shorter ascent, so y moves down by the difference, scaled from font
    // metrics to the printed line height, keeping the number on the row's baseline.
    const double ascent_drop = p.metrics().ascent(before) - p.metrics().ascent(p.font());
    p.set_current_y(y + ascent_drop * line / p.metrics().line_height(before));
  }
  const QString shown = whole_number ? trimmed : text;
  double x = text_x;
  switch (placement) {
    case cell_placement::centre:
      x += (column_width - p.text_width(trim_trailing_blanks(shown))) / 2.0;
      break;
    case cell_placement::right:
      x += column_width - p.text_width(trim_trailing_blanks(shown)) - right_aligned_gap;
      break;
    case cell_placement::left:
      break;
    case cell_placement::general:
      // A general text wider than its column starts one cell margin further left, in the margin's
      // room.
      if (p.text_width(shown) > column_width) x -= cell_margin;
      break;
  }
  p.set_current_x(x);
  p.print(whole_number ? shown : fit_text_to_width(text, column_width), platform::print_end::stay);
  if (whole_number) {
    // Shrinking changed only the size and y, so only they are put back.
    p.set_font_size(size);
    p.set_current_y(y);
  }
}

}  // namespace km
