#pragma once
// The page header of every page-headed report. Called at the top of each
// page: it repeats the page set-up, starts a new page when one is due,
// draws the page frame and the rule under the header band, and prints three
// header lines (date, time and page number at the left; school name and
// title in the middle; program title and system name at the right) and an
// optional subtitle. In an Excel export it moves the workbook on to a fresh
// worksheet and writes the same texts into its first three rows instead.
//
// A header is due on an untouched page, while a new document is pending
// (g_print_new_document) and when the print position lies in the last five
// lines of the page. A caller that has just started a new page itself sets
// g_print_new_document first, so that no second page is fed.

#include <QString>

#include "printing/print_job_start.h"

namespace km::platform {
class worksheet;
}

namespace km {

// title: printed centred on the third line. In landscape and in an export a
// non-blank subtitle is folded into it as "title [subtitle]" (the caller's
// variables change: the subtitle becomes ""); in portrait the subtitle
// prints on a line of its own half a line lower. bold_titles prints the
// title bold at 12 points and the subtitle bold. no_header: only the page
// set-up and the page break. paper and height_factor go to the page set-up.
//
// Returns the line the report body starts on: 6 when a header was printed,
// the position after the page break with no_header, the current line when
// no header was due, and 0 in an export.
// Lays out the heading an export wrote into rows 1 to 3 of a worksheet
// (left texts in column A, middle ones in C, right ones in E) across the
// columns the worksheet has when it is saved: the left texts at the first
// column shown, the right texts ending at the table's last column, the
// middle ones centred between them, each merged over a run of shown
// columns wide enough for it. A table too narrow for the heading lends it
// the empty columns to its right. Hidden columns never hold a heading text.
void lay_out_export_heading(platform::worksheet& sheet);

double print_report_header(QString& title, QString* subtitle = nullptr,
                           const QString& paper = paper_a4_portrait, bool bold_titles = false,
                           bool no_header = false, double height_factor = 1.0);

}  // namespace km
