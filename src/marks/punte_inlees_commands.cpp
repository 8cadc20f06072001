// The commands of the cycle-marks capture window of its own: paste, the
// mark list and the exit.
#include <QPushButton>

#include "common/capture_messages.h"
#include "common/combination_cells.h"
#include "common/mark_columns.h"
#include "common/shared_variables.h"
#include "common/text_routines.h"
#include "marks/mark_list.h"
#include "marks/mark_list_average_print.h"
#include "marks/marks_messages.h"
#include "marks/punte_inlees.h"
#include "platform/dbase/data_control.h"
#include "platform/dbase/recordset_model.h"
#include "platform/dialogs.h"
#include "platform/model/grid/flex_grid.h"
#include "platform/platform_error.h"
#include "platform/ui/grid/bound_grid.h"
#include "platform/ui/grid/flex_grid_view.h"
#include "platform/ui/window_registry.h"
#include "printing/print_job_end.h"
#include "printing/print_job_start.h"
#include "printing/print_variables.h"
#include "printing/report_pages.h"
#include "shell/window_parts.h"

namespace km {

namespace {

using platform::msg_answer;
using platform::msg_buttons;
using platform::msg_icon;

// The positions of the number, name and code in each record of the cycle table, matching the bound
// grid's columns.
constexpr int cycle_number_field = 0;
constexpr int cycle_name_field = 1;
constexpr int cycle_code_field = 3;

QString field_text(const platform::recordset& rs, qint64 position, int field) {
  return platform::recordset_model::cell_text(rs.value_at(position, field));
}

}  // namespace

void punte_inlees::paste_into_flex_Click() {
  if (!open_ || !finish_typing()) return;
  if (platform::message_box(paste_warning(), msg_buttons::yes_no, msg_icon::critical) != msg_answer::yes)
    return;
  const qint64 count = captured_set().record_count();
  // A fresh paste grid each time: nothing of an earlier paste is left.
  const pasted_marks_result read = pasted_marks(platform::dialogs().clipboard_text(), int(count));
  // A refused paste shows its reason and writes nothing, so the table and the paste grid are left
  // as they were.
  if (!read.refusal.isEmpty()) {
    show_critical(read.refusal);
    return;
  }
  const QStringList& pasted = read.marks;
  platform::flex_grid& grid = paste_grid_->grid();
  // The paste grid is rebuilt with no fixed rows, one column and one row per record. It keeps at
  // least one row, so an empty table still gets a one-row grid.
  grid.clear();
  grid.set_fixed_rows(0);
  grid.set_cols(1);
  grid.set_rows(int(std::max<qint64>(count, 1)));
  // There is one slot per record. A record with no pasted text keeps an empty slot.
  std::vector<std::optional<QString>> marks(static_cast<std::size_t>(count));
  for (qsizetype k = 0; k < pasted.size(); ++k) {
    grid.set_text_matrix(int(k), 0, pasted[k]);
    marks[std::size_t(k)] = pasted[k];
  }
  write_marks(marks);
  // After the paste the cursor goes back to the first row's mark.
  pnt_grid_->set_current(0, mark_column);
}

void punte_inlees::marks_print_Click() {
  if (!open_ || !finish_typing()) return;
  print_mark_list(false, input_total_);
}

std::vector<mark_list_entry> punte_inlees::list_entries() const {
  std::vector<mark_list_entry> entries;
  // Without an open recordset, the list is empty.
  if (!captured_->has_recordset()) return entries;
  const platform::recordset& rs = captured_set();
  for (qint64 p = 0; p < rs.record_count(); ++p)
    entries.push_back({clean_field_value(rs.value_at(p, cycle_number_field)),
                       field_text(rs, p, cycle_name_field), mark_at(p), field_text(rs, p, cycle_code_field)});
  return entries;
}

void punte_inlees::print_mark_list(bool by_mark, double total) {
  platform::flex_grid& grid = drk_grid_->grid();
  // The print grid is filled from the records, in mark order when by_mark is set. The returned
  // figures feed the average printed under the list.
  const mark_list_figures figures = fill_mark_list(grid, list_entries(), by_mark);
  const QString title = combination_report_title(subject_cells_);
  g_print_title = title;
  g_excel_file_name = mark_list_file_name(title);
  // If the printer choice is cancelled, nothing is printed, list_printed_ stays unchanged and no
  // print job is ended.
  if (!choose_printer()) return;
  list_printed_ = true;
  g_print_new_document = true;
  // A platform error while printing is reported, and the job is still ended below.
  try {
    const report_page_style style = framed_page_style(continuation_mark::dots_first);
    print_report_pages(grid, title, paper_a4_portrait, style);
    // The average line is printed only when mark_list_average_parts yields one for these figures
    // and this total.
    if (const std::optional<mark_list_average> average = mark_list_average_parts(figures, total))
      print_cycle_list_average(*average, style.left_margin);
  } catch (const platform::platform_error& e) {
    report_print_error(e);
  }
  end_print_job(false, false);
}

// The saved list is printed against the subject total, not the input total, and in the table's
// order.
void punte_inlees::print_saved_list() { print_mark_list(false, subject_total_); }

}  // namespace km
