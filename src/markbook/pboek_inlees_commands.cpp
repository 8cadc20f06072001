// The commands of the capture window on the open book: recalculating the
// totals, the column options (scaling, merit list), copying one mark set
// onto another, pasting a column, the calculator, printing and undo.
#include <QFrame>
#include <QLabel>
#include <QListWidget>
#include <QRadioButton>

#include "common/capture_messages.h"
#include "common/language_text.h"
#include "common/shared_variables.h"
#include "common/text_routines.h"
#include "markbook/book_commands.h"
#include "markbook/column_average.h"
#include "markbook/column_operations.h"
#include "markbook/mark_totals.h"
#include "markbook/mark_value.h"
#include "markbook/marks_dbf_record.h"
#include "markbook/pboek_druk.h"
#include "markbook/pboek_inlees.h"
#include "platform/crlf.h"
#include "platform/dbase/data_control.h"
#include "platform/dbase/recordset_model.h"
#include "platform/dialogs.h"
#include "platform/number_format.h"
#include "platform/ui/grid/bound_grid.h"
#include "platform/ui/grid/flex_grid_view.h"
#include "platform/ui/window_registry.h"
#include "shell/window_parts.h"

namespace km {

namespace {

using platform::msg_answer;
using platform::msg_buttons;
using platform::msg_icon;

using platform::crlf;

// When g_language is set the question is in Afrikaans, otherwise in English; the source and target
// names each stand on a line of their own, between crlf breaks.
QString copy_question(const QString& source, const QString& target) {
  if (g_language)
    return QStringLiteral("WIL U DEFNITIEF PUNTE VANAF ") + crlf + source + crlf +
           QStringLiteral(" KOPIEER NA ") + crlf + target + QStringLiteral(" ?");
  return QStringLiteral("DO YOU WISH TO COPY MARK BOOK SETUP FOR ") + crlf + source + crlf +
         QStringLiteral(" TO ") + crlf + target + QStringLiteral(" ?");
}

// The first selected entry of a list, or -1.
int first_selected(const QListWidget* list) {
  // Only the first selected entry counts, even where a list allows several; an empty list or one
  // with nothing selected gives -1.
  for (int i = 0; i < list->count(); ++i)
    if (list->item(i)->isSelected()) return i;
  return -1;
}

}  // namespace

// Nothing runs with no book open or when the marks typed before could not be written. The bar
// counts one step per record of data2_, advanced by the callback that totals_changes is handed.
void pboek_inlees::pboek_inlees_totale_Click() {
  if (!book_open() || !model_->settle_writes()) return;
  refresh_marks_display();
  show_progress(data2_->recordset().record_count());
  const book_changes changes = totals_changes(data2_->recordset(), lists_, [this] { advance_progress(); });
  // The bar stays up while the step is written and goes only after it, whether or not the write
  // went through.
  const bool written = write_step(changes);
  hide_progress();
  // Back to the subject list: the book shows its new totals when opened
  // again. A refused step stays in the book, which is as it was.
  if (written) marks_exit_Click();
}

// Option 1 scales the chosen column; any other value builds the merit list of that column instead.
// Either way the options frame goes and the keyboard returns to the book.
void pboek_inlees::kol_opsie_Click(int option) {
  if (option == 1)
    scale_column();
  else
    copy_marks_to_grid(chosen_column());
  kol_opsies_->hide();
  back_to_book();
}

// Scaling needs an open book, a column that is in use and settled writes; total columns and
// columns whose TOTAL (rks_list[1]) is zero or less are refused with a message.
void pboek_inlees::scale_column() {
  const int c = chosen_column();
  if (!book_open() || !lists_.in_use(c) || !model_->settle_writes()) return;
  if (lists_.is_total_column(c)) {
    show_critical(in_language(u"Verskalings nie moontlik op totaalkolomme nie ...",
                              u"Scaling not possible on total columns ..."));
    return;
  }
  const double total = platform::val(lists_.rks_list[1].value(c));
  if (total <= 0) {
    show_critical(in_language(u"Verskalings nie moontlik sonder 'n TOTAAL nie ...",
                              u"Scaling not possible without a TOTAL ..."));
    return;
  }
  refresh_marks_display();  // the marks typed since the opening count too
  // The box offers the column's current average, trimmed. Cancel, or a typed 0, leaves the book
  // untouched. For example, an average of 30 with 35 typed hands scaling_changes 30 and 35 along
  // with the column's total.
  const double current = column_average(c);
  const platform::input_answer answer =
      platform::input_box(scaling_prompt(current), QString(), trim_blanks(platform::str_number(current)));
  const double wanted = answer.cancelled ? 0 : platform::val(trim_blanks(answer.text));
  if (wanted == 0) return;
  // The outcome of the write is not checked here: the display and the column caption are refreshed
  // whether or not the step was written.
  write_step(scaling_changes(data2_->recordset(), c, total, current, wanted));
  refresh_marks_display();
  model_->set_header_caption(c, column_caption(c));
}

// Builds a three-column merit list of number, learner and the mark of the column's task, under one
// fixed heading row. Each record's fields 0 and 1 give the number and the name, and a record
// without a mark in the column gets an empty one; merit_order sets the order.
void pboek_inlees::copy_marks_to_grid(int column) {
  if (!book_open() || !lists_.in_use(column) || !model_->settle_writes()) return;
  platform::flex_grid& merit = merit_grid();
  merit.clear();
  merit.set_rows(1);
  merit.set_cols(3);
  merit.set_fixed_rows(1);
  merit.set_fixed_cols(0);
  const QString task = trim_blanks(lists_.rks_list[0].value(column));
  merit.set_text_matrix(0, 0, in_language(u"T-NR", u"A-NO"));
  merit.set_text_matrix(0, 1, in_language(u"LEERDER", u"LEARNER"));
  merit.set_text_matrix(0, 2, task);
  std::vector<merit_entry> entries;
  const platform::recordset& rs = data2_->recordset();
  for (qint64 p = 0; p < rs.record_count(); ++p)
    entries.push_back({clean_field_value(rs.value_at(p, 0)), clean_field_value(rs.value_at(p, 1)),
                       field(p, column).value_or(QString())});
  for (const merit_entry& e : merit_order(entries))
    merit.add_item(e.number + QStringLiteral("\t") + e.name + QStringLiteral("\t") + e.mark);
  // The title joins the merit heading, the text of the vak_info label and the task name.
  merit_title_ = in_language(u"MERIETELYS ", u"MERIT LIST ") +
                 control<QLabel>(QStringLiteral("vak_info"))->text() + QStringLiteral(" ") + task;
  // The list is shown only when the loaded form is a pboek_druk; otherwise nothing is printed.
  if (auto* print = dynamic_cast<pboek_druk*>(platform::load_form(QStringLiteral("pboek_druk")))) {
    print->show_merit_list(merit, merit_title_);
    platform::show_form(print, true);
  }
}

// Nothing opens while marks typed earlier are unsettled.
void pboek_inlees::marks_copy_Click() {
  if (!model_->settle_writes()) return;
  // The lists are filled afresh only when the book's tasks changed: the
  // choices made in them stay while the frame comes and goes.
  for (QListWidget* list : kopieer_reeks_) {
    // A list counts as the same only when its length matches and every entry has the same name and
    // the same field number (kept in Qt::UserRole).
    bool same = list->count() == qsizetype(lists_.kopieer_reeks.size());
    for (int p = 0; same && p < list->count(); ++p)
      same = list->item(p)->text() == lists_.kopieer_reeks[std::size_t(p)].name &&
             list->item(p)->data(Qt::UserRole).toInt() == lists_.kopieer_reeks[std::size_t(p)].field;
    if (same) continue;
    list->clear();
    for (const copy_list_item& item : lists_.kopieer_reeks) {
      auto* entry = new QListWidgetItem(item.name, list);
      entry->setData(Qt::UserRole, item.field);
    }
  }
  // The frame opens with the keyboard in the source list.
  show_frame(kopieer_raam_, kopieer_reeks_[0]);
}

void pboek_inlees::copy_ok_Click() {
  // The frame is hidden before the copy asks its question and writes.
  kopieer_raam_->hide();
  copy_mark_set();
  // The keyboard never stays in the hidden frame.
  back_to_book();
}

// Both lists need a selection, the book must be open and the writes settled; otherwise nothing
// happens. The field numbers to copy between are read from the entries' UserRole.
void pboek_inlees::copy_mark_set() {
  const int s = first_selected(kopieer_reeks_[0]);
  const int t = first_selected(kopieer_reeks_[1]);
  if (!book_open() || s < 0 || t < 0 || !model_->settle_writes()) return;
  const QListWidgetItem* source = kopieer_reeks_[0]->item(s);
  const QListWidgetItem* target = kopieer_reeks_[1]->item(t);
  if (platform::message_box(copy_question(source->text(), target->text()), msg_buttons::yes_no,
                            msg_icon::exclamation) != msg_answer::yes)
    return;
  const int from = source->data(Qt::UserRole).toInt();
  const int to = target->data(Qt::UserRole).toInt();
  // Unlike the totals, the bar is hidden once the changes are computed, before they are written.
  show_progress(data2_->recordset().record_count());
  const book_changes changes = copy_changes(data2_->recordset(), from, to, [this] { advance_progress(); });
  hide_progress();
  if (write_step(changes)) clear_frame_choices(kopieer_raam_);  // COPY never offers the same copy again
}

void pboek_inlees::paste_into_flex_Click() {
  // The target column is the grid's current column, read before any check.
  const int c = grid_->col();
  if (!book_open() || !model_->settle_writes()) return;
  if (!lists_.in_use(c)) {  // the number, the name, or a column no task uses
    show_critical(in_language(u"Kies eers puntkolom waarin punte kopieer moet word !",
                              u"First select marks column into which marks must be pasted !"));
    return;
  }
  if (platform::message_box(paste_warning(), msg_buttons::yes_no, msg_icon::critical) != msg_answer::yes)
    return;
  // An empty book takes no paste. pasted_marks is given the clipboard text and the record count;
  // any refusal text it returns stops the paste.
  const qint64 count = data2_->recordset().record_count();
  if (count == 0) return;
  const pasted_marks_result pasted = pasted_marks(platform::dialogs().clipboard_text(), int(count));
  if (!pasted.refusal.isEmpty()) {
    show_critical(pasted.refusal);
    return;
  }
  const QStringList& marks = pasted.marks;
  const int width = data2_->recordset().field_size(c);
  // Every mark is measured against the column's field width first, so one mark that is too wide
  // refuses all of them; with a width of 3, "100.5" (5 characters) stops the whole paste.
  for (const QString& mark : marks) {
    if (mark.size() > width) {  // refused whole, before anything is written
      show_critical(
          in_language(u"WAARDE '", u"VALUE '") + mark +
          in_language(u"' PAS NIE IN DIE PUNTEKOLOM NIE ...", u"' DOES NOT FIT THE MARKS COLUMN ..."));
      return;
    }
  }
  write_step(paste_changes(data2_->recordset(), c, marks));
  // After the write the cursor goes to the first row of the pasted column.
  grid_->set_current(0, c);
}

void pboek_inlees::pboek_inlees_calculator_Click() {
  if (!model_->settle_writes()) return;
  // The cells are repainted once show_form returns.
  platform::show_form(QStringLiteral("MathCalc"));
  model_->refresh_cells();
}

void pboek_inlees::pboek_inlees_print_Click() {
  if (!model_->settle_writes()) return;
  // The print window is shown with true, and the keyboard goes back to the book afterwards.
  platform::show_form(QStringLiteral("pboek_druk"), true);
  back_to_book();
}

void pboek_inlees::pboek_inlees_undo_Click() {
  if (!model_->settle_writes()) return;
  // The question comes before the book is checked, so it is asked even with no book open.
  if (platform::message_box(undo_question(), msg_buttons::ok_cancel, msg_icon::exclamation) != msg_answer::ok)
    return;
  if (!book_open()) return;
  // undo_changes sets the current records against the marks kept when the book opened; records it
  // cannot match are reported, but only when the write succeeded.
  const undo_plan plan = undo_changes(data2_->recordset(), opening_marks_);
  if (write_step(plan.changes) && !plan.unmatched.isEmpty())
    show_critical(undo_unmatched_message(plan.unmatched));
  refresh_marks_display();
  // Captions are redone from column 2 on, past the number and name columns, up to the last column
  // in rks_list[0].
  for (int c = 2; c < lists_.rks_list[0].size(); ++c) model_->set_header_caption(c, column_caption(c));
}

}  // namespace km
