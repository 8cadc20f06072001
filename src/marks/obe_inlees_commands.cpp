// The commands of the outcomes-based capture window of its own: the
// paste into a chosen column, the printed mark list and the exit.
#include <QCheckBox>
#include <QFrame>
#include <QLabel>
#include <QListWidget>
#include <QPushButton>

#include "common/capture_messages.h"
#include "common/combination_cells.h"
#include "common/mark_columns.h"
#include "common/shared_variables.h"
#include "common/text_routines.h"
#include "marks/mark_list.h"
#include "marks/mark_values.h"
#include "marks/marks_messages.h"
#include "marks/obe_inlees.h"
#include "platform/dbase/data_control.h"
#include "platform/dbase/recordset_model.h"
#include "platform/dialogs.h"
#include "platform/model/grid/flex_grid.h"
#include "platform/number_format.h"
#include "platform/platform_error.h"
#include "platform/ui/grid/bound_grid.h"
#include "platform/ui/grid/flex_grid_view.h"
#include "platform/ui/window_registry.h"
#include "platform/value.h"
#include "printing/marks_report.h"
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

// Field indexes in the captured recordset: 0 holds the learner's number and 1 the name. Columns 3
// and 4 are the effort key and the first formative code, the two code columns a paste can write
// into.
constexpr int obe_number_field = 0;
constexpr int obe_name_field = 1;
constexpr int obe_effort_column = 3;
constexpr int obe_first_formative_column = 4;

}  // namespace

// Both numbers go through plain_number before they are put into the message.
void obe_inlees::tell_converting(double from, double to) const {
  // The answer does not matter: the conversion goes on.
  platform::message_box(converting_message(plain_number(from), plain_number(to)),
                        msg_buttons::abort_retry_ignore);
}

QString obe_inlees::undo_text() const { return obe_undo_question(); }

// The average is formatted with str_number, and a carriage return is passed to scaling_prompt as
// its second argument.
QString obe_inlees::scaling_text(double average) const {
  return scaling_prompt(platform::str_number(average), QStringLiteral("\r"));
}

// On top of the base view this hides the pick lists and the paste frame and disables both info
// check boxes. Nothing tied to the capture that was open stays usable while the subject list
// shows.
void obe_inlees::show_subject_list() {
  capture_form::show_subject_list();
  hide_pick_lists();
  paste_raam_->hide();
  ps_info_->setEnabled(false);
  fe_info_->setEnabled(false);
}

// Runs only with an open capture and a finished cell edit. The paste frame opens only after a Yes
// to the critical warning.
void obe_inlees::paste_into_flex_Click() {
  if (!open_ || !finish_typing()) return;
  if (platform::message_box(paste_warning(paste_wording::outcomes), msg_buttons::yes_no,
                            msg_icon::critical) != msg_answer::yes)
    return;
  // The keyboard goes to the frame's first choice.
  show_frame(paste_raam_, control<QCheckBox>(platform::control_name(QStringLiteral("pr_teks"), 1)));
}

// The frame is hidden first, so it is gone whatever happens next. Pending writes must settle
// before the paste overwrites a column.
void obe_inlees::pr_ok_Click() {
  paste_raam_->hide();
  if (!open_ || !model_->settle_writes()) return;
  int target = 0;  // the last ticked: 1 the mark, 2 the effort key, 3 the first formative code
  // When several boxes are ticked the highest one wins. For example, ticking the mark and the
  // effort key gives 2.
  for (int i = 1; i <= 3; ++i)
    if (control<QCheckBox>(platform::control_name(QStringLiteral("pr_teks"), i))->isChecked()) target = i;
  // With nothing ticked nothing is pasted.
  if (target == 0) return;
  const int count = int(captured_set().record_count());
  const QString clipboard = platform::dialogs().clipboard_text();
  // Only a mark paste goes through pasted_marks, which can refuse the clipboard. Other targets get
  // an empty result, and its empty refusal lets them through.
  const pasted_marks_result marks = target == 1 ? pasted_marks(clipboard, count) : pasted_marks_result{};
  if (!marks.refusal.isEmpty()) {
    show_critical(marks.refusal);
    return;
  }
  // A fresh paste grid each time: nothing of an earlier paste is left.
  const QStringList values = target == 1 ? marks.marks : pasted_values(clipboard, count);
  platform::flex_grid& grid = paste_grid_->grid();
  grid.clear();
  grid.set_fixed_rows(0);
  grid.set_cols(1);
  // The grid keeps at least one row, even when the recordset is empty.
  grid.set_rows(std::max(count, 1));
  // There is one slot per record. Slots past the pasted values stay empty optionals.
  std::vector<std::optional<QString>> texts(static_cast<std::size_t>(count));
  for (qsizetype k = 0; k < values.size(); ++k) {
    grid.set_text_matrix(int(k), 0, values[k]);
    texts[std::size_t(k)] = values[k];
  }
  // Marks go through write_marks. Codes are written straight into the recordset column, and the
  // cells are refreshed even after a failed write has shown its message.
  if (target == 1) {
    write_marks(texts);
  } else {
    const int column = target == 2 ? obe_effort_column : obe_first_formative_column;
    const table_step written = write_mark_column(captured_set(), field_ref::at(column), texts);
    if (!written.ok) show_critical(written.message);
    model_->refresh_cells();
  }
  // The cursor returns to the first row and keeps its column, or column 0 when there is none.
  pnt_grid_->set_current(0, std::max(pnt_grid_->col(), 0));
}

// Each record becomes one row of three tab-separated columns: number, name and mark. When the mark
// order was chosen the rows are sorted numerically, highest first, on column 2; otherwise they
// stay in recordset order.
void obe_inlees::fill_print_grid() {
  platform::flex_grid& grid = drk_grid_->grid();
  grid.clear();
  grid.set_fixed_rows(0);
  grid.set_fixed_cols(0);
  grid.set_cols(3);
  grid.set_rows(0);
  const platform::recordset& rs = captured_set();
  for (qint64 p = 0; p < rs.record_count(); ++p)
    grid.add_item(clean_field_value(rs.value_at(p, obe_number_field)) + QStringLiteral("\t") +
                  clean_field_value(rs.value_at(p, obe_name_field)) + QStringLiteral("\t") + mark_at(p));
  if (print_by_mark_) {
    grid.set_col(2);
    grid.sort(platform::sort_order::numeric_descending);
  }
}

// Prints only with an open capture and a finished cell edit, using the input total as the shown
// total.
void obe_inlees::marks_print_Click() {
  if (!open_ || !finish_typing()) return;
  print_list(input_total_);
}

// Only a click on the mark column's heading prints. It also switches print_by_mark_ on for good.
void obe_inlees::pnt_grid_HeadClick(int column) {
  if (column != mark_column || !open_ || !finish_typing()) return;
  print_by_mark_ = true;  // later prints keep this order
  print_list(input_total_);
}

// The title goes into the shared print variables for the report and for the export file name. If
// no printer is chosen, the method stops before list_printed_ is set. subject_total_ is passed as
// the new total and old_total as the shown one. A platform_error is reported, and the print job is
// then ended.
void obe_inlees::print_list(double old_total) {
  // Filled afresh at every print, in the order last chosen.
  fill_print_grid();
  const QString title = combination_report_title(subject_cells_);
  g_print_title = title;
  g_excel_file_name = mark_list_file_name(title);
  if (!choose_printer()) return;
  list_printed_ = true;
  g_print_new_document = true;
  QString subtitle = control<QLabel>(QStringLiteral("ops_stelsel"))->text();
  platform::Value new_total(subject_total_);
  platform::Value shown_total(old_total);
  try {
    print_marks_report(subtitle, new_total, shown_total, drk_grid_->grid());
  } catch (const platform::platform_error& e) {
    report_print_error(e);
    end_print_job(false, false);
  }
}

// The saved list is printed with subject_total_ as both the new and the shown total.
void obe_inlees::print_saved_list() { print_list(subject_total_); }

}  // namespace km
