/*
 * Prints a grid cell's text at a given x on the shared printer, cutting lines to the cell's width.
 * fit_text_to_width trims one character at a time from the end; print_multiline_cell splits on a
 * ~NL~ marker or on CRLFs, then puts the printer's y back where the cell began.
 */
#include "printing/cell_text_fit.h"

#include "common/text_routines.h"
#include "platform/crlf.h"
#include "platform/ui/printer/printer_object.h"

namespace km {

namespace {

using platform::crlf;
using platform::print_end;
using platform::printer;

const QString new_line_marker = QStringLiteral("~NL~");

// One line of a cell at x: a blank, then the line.
void print_cell_line(double x, const QString& line, print_end end) {
  printer().set_current_x(x);
  printer().print(u' ' + line, end);
}

}  // namespace

QString fit_text_to_width(const QString& text, double width) {
  if (trim_blanks(text).isEmpty()) return {};
  QString fitted = text;
  // For example, "ABCDEF" where only four characters fit becomes "ABCD"; it stops at one character
  // even if that one is still too wide.
  for (;;) {
    if (printer().text_width(fitted) <= width) break;
    fitted.chop(1);
    if (fitted.size() == 1) break;
  }
  return fitted;
}

double print_multiline_cell(double x, QString& text, double width) {
  platform::printer_object& p = printer();
  const double start_y = p.current_y();
  const qsizetype marker = text.indexOf(new_line_marker);
  if (marker >= 0) {
    print_cell_line(x, fit_text_to_width(text.left(marker), width), print_end::line_end);
    // Everything after the first marker, further markers included, goes on this second line.
    print_cell_line(x, fit_text_to_width(text.mid(marker + new_line_marker.size()), width), print_end::stay);
  } else if (text.contains(crlf)) {
    // Every line but the last is printed whole, however wide.
    for (qsizetype end = text.indexOf(crlf); end >= 0; end = text.indexOf(crlf)) {
      print_cell_line(x, text.left(end), print_end::line_end);
      text.remove(0, end + crlf.size());
      p.set_current_y(p.current_y() + 1);
    }
    if (!text.isEmpty()) print_cell_line(x, fit_text_to_width(text, width), print_end::stay);
  } else {
    print_cell_line(x, fit_text_to_width(text, width), print_end::stay);
  }
  const double last_line_y = p.current_y();
  // y goes back to the cell's top so the next cell in the row starts level with it; the returned y
  // tells the caller where this cell's last line went.
  p.set_current_y(start_y);
  return last_line_y;
}

}  // namespace km
