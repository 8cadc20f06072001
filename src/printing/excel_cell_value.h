#pragma once
// How a report grid's cell text goes into a worksheet cell. A plain
// decimal number goes in as a number, so that a teacher can add up a column
// of marks; texts that only look like numbers but must keep every character
// (a leading zero, a leading "'", an identity number of more than ten
// digits) stay text.

#include <QString>
#include <optional>

namespace km {

namespace platform {
class worksheet;
}

// The number a worksheet cell should hold for this text: an optional "-",
// digits, and optionally "." and more digits, with blanks around it; no
// leading zero before another digit, at most 15 digits in all, and at most
// 9 999 999 999. Anything else: nothing (the text is written as text).
std::optional<double> worksheet_number(const QString& text);

// A figure as a worksheet cell holds it: the number and the number format
// that shows it as the page does ("" for the general format).
struct worksheet_figure {
  double value = 0;
  QString format;
};

// The figure of a text: a number as worksheet_number reads it, with a
// format of as many decimals as the text has ("10.0" is 10 shown "0.0");
// or such a number followed by "%" ("12.5%" is 0.125 shown "0.0%"). A
// number below 1 may lack its leading 0 (".5"), as "###.0" writes it.
// Anything else: nothing.
std::optional<worksheet_figure> worksheet_figure_of(const QString& text);

// Writes a text into a cell: a figure as a number in its format, any other
// text as text. A leading "'" marks a text that is to stay text; it is not
// shown, as in a spreadsheet program.
void write_worksheet_value(platform::worksheet& sheet, int row, int column, const QString& text);

// True when the column of a cell with this text gets the number format of
// thirteen zeros: its leading number (blanks skipped, 0 when it has none)
// is above 9 999 999 999, or the trimmed text begins with "'".
bool wants_id_number_format(const QString& text);

}  // namespace km
