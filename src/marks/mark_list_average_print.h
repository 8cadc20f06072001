#pragma once
// The closing lines of the mark lists. In a workbook export they go into
// the worksheet instead, one row below the list: the label in the learners'
// column and the figures beside it as numbers in the page's format (one
// decimal; a percentage), the average in the column of the marks.
namespace km {

struct mark_list_average;

// The mark-lists print window's lines: two units below the list, the label
// at print column 5 and the average at column 20, the percentage under the
// average (in an export too).
void print_mark_list_average(const mark_list_average& lines);

// The cycle-marks list's one line below the list at the table's left edge
// (`left_margin`, twips): the label, the average and the percentage; in an
// export the percentage stands beside the average.
void print_cycle_list_average(const mark_list_average& lines, double left_margin);

}  // namespace km
