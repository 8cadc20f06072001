#pragma once
// Runs of worksheet columns wide enough for a text. An export lays out the
// texts that stand above and below a report's table (its page heading, a
// legend) across the columns the table gave the worksheet, so that each
// shows whole in a spreadsheet program wherever the page shows it whole:
// hidden columns add nothing to a run, and a text is merged over its run.
// Widths are in characters, as the worksheet holds them.

#include <QString>

#include "platform/model/workbook/workbook.h"

namespace km {

// The width columns first to last show (hidden columns add nothing).
double shown_width(const platform::worksheet& sheet, int first, int last);

// The first column from `column` on that is not hidden.
int next_shown_column(const platform::worksheet& sheet, int column);

// The last column of the shortest run from `first` on that shows at least
// `width` characters.
int run_end(const platform::worksheet& sheet, int first, double width);

// The first column of the shortest run that ends at `last` and shows at
// least `width` characters; 1 when even columns 1 to last show less.
int run_start(const platform::worksheet& sheet, int last, double width);

// The last column that holds a value or a format in row `row` or below; 0
// when none does.
int last_column_from_row(const platform::worksheet& sheet, int row);

// Writes a text into the first column of the run first to last, merged
// over the run when it has more than one column, and aligned as given.
// Nothing for an empty text.
void write_run_text(platform::worksheet& sheet, int row, int first, int last, const QString& text,
                    platform::horizontal_alignment alignment);

}  // namespace km
