/*
 * Runs a mark-capture window. The teacher double-clicks a combination in the subject list, and
 * helpers open its captured table, back it up, sort it by name and mark the capture begun. A bound
 * grid then shows the mark column converted from the subject total to the input total the teacher
 * gave. Typed marks are checked and converted back before the model writes them, and each write
 * recounts the sum and average. Saving flushes the captured table, copies its marks into the other
 * table by number and returns to the subject list, while undo restores the backup and prepares the
 * grid again. The open_ flag, registered as an open combination, gates the capture buttons, the
 * conversion and the save on closing.
 */
#include "marks/capture_form.h"

#include <QGridLayout>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QListWidget>
#include <QProgressBar>
#include <QPushButton>
#include <QVBoxLayout>
#include <algorithm>

#include "common/file_number_pool.h"
#include "common/idle_clock.h"
#include "common/language_text.h"
#include "common/mark_columns.h"
#include "common/open_combinations.h"
#include "common/saved_tables.h"
#include "common/shared_variables.h"
#include "common/step_journal.h"
#include "common/table_messages.h"
#include "common/text_routines.h"
#include "common/ui/subject_grid.h"
#include "common/ui/window_placement.h"
#include "marks/mark_values.h"
#include "marks/marks_messages.h"
#include "platform/clock.h"
#include "platform/date_time.h"
#include "platform/dbase/data_control.h"
#include "platform/dbase/dbf_error.h"
#include "platform/dbase/recordset_model.h"
#include "platform/dialogs.h"
#include "platform/file_system.h"
#include "platform/form_timer.h"
#include "platform/ui/click_label.h"
#include "platform/ui/grid/bound_grid.h"
#include "platform/ui/grid/flex_grid_view.h"
#include "platform/ui/window_registry.h"
#include "platform/value.h"
#include "platform/win_path.h"
#include "printing/print_variables.h"
#include "shell/menu_form.h"
#include "shell/startup.h"
#include "shell/status_labels.h"
#include "shell/window_parts.h"

namespace km {

namespace {

// begin_capture enables these buttons and show_subject_list disables them; the calculator and exit
// buttons stay usable outside a capture.
const char* const capture_commands[] = {"marks_save", "marks_undo", "marks_print", "paste_into_flex"};

// Two marks in the grid's terms that say the same: the same letter or
// blank, or numbers that show alike.
bool same_mark(const QString& a, const QString& b) {
  // An uncounted mark on either side compares as trimmed text, so a letter never equals a number.
  // Otherwise both are read as numbers and compared in the text mark_text gives them, so two
  // numbers that differ only in a form mark_text drops count as the same.
  if (is_uncounted_mark(a) || is_uncounted_mark(b)) return trim_blanks(a) == trim_blanks(b);
  return mark_text(platform::val(trim_blanks(a))) == mark_text(platform::val(trim_blanks(b)));
}

}  // namespace

// captured and other become the object names of the two data controls. The model over the captured
// control feeds the mark grid.
capture_form::capture_form(const QString& name, const QString& captured, const QString& other,
                           QWidget* parent)
    : platform::form(name, parent) {
  vak_grid_ = new platform::flex_grid_view(QStringLiteral("vak_grid"), this);
  vak_grid_->set_select_whole_rows(true);
  pnt_grid_ = new platform::bound_grid(QStringLiteral("pnt_grid"), this);
  // The mark grid stays hidden until a capture shows it; the subject list shares its layout cell.
  pnt_grid_->hide();
  // The hidden helpers: the name order, the clipboard and the mark list.
  pnt_sort_grid_ = new platform::flex_grid_view(QStringLiteral("pnt_sort_grid"), this);
  paste_grid_ = new platform::flex_grid_view(QStringLiteral("paste_grid"), this);
  drk_grid_ = new platform::flex_grid_view(QStringLiteral("drk_grid"), this);
  t_nr_lys_ = new QListWidget(this);
  t_nr_lys_->setObjectName(QStringLiteral("t_nr_lys"));
  for (QWidget* hidden : std::initializer_list<QWidget*>{pnt_sort_grid_, paste_grid_, drk_grid_, t_nr_lys_})
    hidden->hide();
  total_label_ = add_named_label(this, QStringLiteral("punte_inlees_tot"));
  average_label_ = new platform::click_label(QStringLiteral("punte_inlees_gem"), this);
  on_signal(average_label_, &platform::click_label::clicked, [this] { punte_inlees_gem_Click(); });
  progress_ = new QProgressBar(this);
  progress_->setObjectName(QStringLiteral("ProgressBar1"));
  progress_->hide();

  captured_ = new platform::data_control(this);
  captured_->setObjectName(captured);
  other_ = new platform::data_control(this);
  other_->setObjectName(other);
  model_ = new platform::recordset_model(*captured_, this);
  // shown_mark returns the stored text unchanged while nothing is open or no conversion applies,
  // so only an open, converting capture changes what the grid shows.
  model_->set_display([this](int, int col, const QString& stored) {
    return col == mark_column ? shown_mark(stored) : stored;
  });
  // Each mark written recounts the sum, count and average, so the figures follow every accepted
  // edit.
  on_signal(model_, &platform::recordset_model::cell_written, [this](int, int col) {
    if (col == mark_column) recount_figures();
  });
  // A typed mark the table did not take, told in the teacher's words.
  on_signal(model_, &platform::recordset_model::write_failed, [this](int, int, const QString& reason, int) {
    // A detailed record of the model's last write failure is preferred to the bare reason text.
    const auto& failure = model_->last_write_failure();
    show_critical(
        failure ? write_step_failure_message(captured_->database_name(), captured_->record_source(), *failure)
                : reason);
  });
  pnt_grid_->set_model(model_);
  // The first two columns stay fixed while the grid scrolls sideways.
  pnt_grid_->set_frozen_columns(2);

  vak_grid_->set_choice(platform::flex_grid_view::choice::double_click);
  // The chosen signal runs the same handler as the double-click event, so tests and the grid take
  // one path.
  on_signal(vak_grid_, &platform::flex_grid_view::chosen, [this] { vak_grid_DblClick(); });
  auto* clock_timer = new platform::form_timer(this, QStringLiteral("Timer1"), 250, true);
  // Refreshes the clock label every 250 ms.
  clock_timer->set_handler([this] { Timer1_Timer(); });
  // The close box leaves as the log-out does: an open combination is saved.
  refuse_close_box(true, [this] { request_close(); });
}

// The subject list and the mark grid go into the same grid-layout cell, so switching between them
// is a show and hide. The total and average labels and the progress bar sit below them.
void capture_form::lay_out_middle(QVBoxLayout* column) {
  middle_ = new QGridLayout;
  middle_->addWidget(vak_grid_, 0, 0, Qt::AlignTop);
  middle_->addWidget(pnt_grid_, 0, 0);
  column->addLayout(middle_, 1);
  auto* figures = new QHBoxLayout;
  for (QLabel* l : {total_label_, static_cast<QLabel*>(average_label_)}) {
    l->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    l->setFrameShape(QFrame::Panel);
    l->setFrameShadow(QFrame::Sunken);
    l->setMinimumWidth(90);
    figures->addWidget(l);
  }
  figures->addStretch(1);
  column->addLayout(figures);
  column->addWidget(progress_);
}

// print and paste come from the caller; the other four buttons run this class's own handlers.
void capture_form::add_capture_buttons(QVBoxLayout* column, std::function<void()> print,
                                       std::function<void()> paste) {
  column->addLayout(make_button_bar(*this, {{"marks_save", [this] { marks_save_Click(); }},
                                            {"marks_undo", [this] { marks_undo_Click(); }},
                                            {"marks_print", std::move(print)},
                                            {"paste_into_flex", std::move(paste)},
                                            {"marks_calculator", [this] { marks_calculator_Click(); }},
                                            {"marks_exit", [this] { marks_exit_Click(); }}}));
}

platform::flex_grid& capture_form::print_grid() const { return drk_grid_->grid(); }

platform::recordset& capture_form::captured_set() const { return captured_->recordset(); }

// Prepares the window on loading. When the subject list cannot be filled, the window has already
// unloaded itself and shown the menu, and the caller gets false.
bool capture_form::load_common(const QString& caption) {
  centre_form(*this);
  control<QLabel>(QStringLiteral("dir_disp"))->setText(g_data_folder);
  control<QLabel>(QStringLiteral("ops_ops1"))
      ->setText(g_school_name == maker_test_school ? caption : g_school_name);
  control<QLabel>(QStringLiteral("prg_version"))->setText(show_status_labels(*this));
  captured_->set_database_name(g_data_folder);
  other_->set_database_name(g_data_folder);
  list_printed_ = false;
  g_print_new_document = true;
  if (!fill_subject_grid(vak_grid_->grid())) {
    // Told already: a window that could not save the marks is not opened.
    platform::unload_form(this);
    platform::show_form(QStringLiteral("punte_menu1"));
    return false;
  }
  close_file(g_exp_mrk_control_file_number);
  const int rows = vak_grid_->grid().rows();
  // The list grows one subject_list_row_twips per row, counting at least one row, up to
  // subject_list_max_twips. For example, three rows give three row heights, converted to pixels.
  vak_grid_->setFixedHeight(platform::twips_to_pixels(
      std::min(subject_list_row_twips * std::max(rows, 1), subject_list_max_twips)));
  show_subject_list();
  // Called once here so the clock shows at once instead of after the first tick.
  Timer1_Timer();
  return true;
}

// Ignored while the list is empty, while a combination is open, or while the model still holds
// writes it cannot settle.
void capture_form::vak_grid_DblClick() {
  if (vak_grid_->grid().rows() == 0 || open_ || !model_->settle_writes()) return;
  subject_row_ = vak_grid_->grid().row();
  choose_subject(subject_row_);
}

// Copies every cell of the chosen list row. Cells 0 and 1 label the window and cell 2 is the
// subject total. The combination is the zero-based row plus one, so row 0 is combination 1.
void capture_form::take_subject_row(int row) {
  const platform::flex_grid& list = vak_grid_->grid();
  subject_cells_.clear();
  for (int c = 0; c < list.cols(); ++c) subject_cells_ << list.text_matrix(row, c);
  control<QLabel>(QStringLiteral("vak_ops"))
      ->setText(subject_cells_.value(0) + QStringLiteral(" ") + subject_cells_.value(1));
  subject_total_ = platform::val(subject_cells_.value(2));
  // The input total starts equal to the subject total, so nothing is converted until another total
  // is given.
  input_total_ = subject_total_;
  combination_ = row + 1;
}

// Asks until input_total_answer accepts the answer, beeping after each refusal; a cancel is handed
// to it as well. Returns false only when an idle log-out dismissed the box.
bool capture_form::ask_input_total(const QString& prompt) {
  for (;;) {
    const platform::input_answer answer =
        platform::input_box(prompt, QString(), plain_number(subject_total_));
    if (idle_log_out_pending()) return false;  // dismissed by the log-out, not answered
    if (const std::optional<double> total =
            input_total_answer(answer.text, answer.cancelled, subject_total_)) {
      input_total_ = *total;
      return true;
    }
    platform::beep();
  }
}

// Opens table on control and requires at least least_fields fields. A read failure or too few
// fields is shown and gives false; in the short-field case the database is closed first.
bool capture_form::open_table(platform::data_control& control, const QString& table, int least_fields) {
  finish_interrupted_steps(g_data_folder);  // an export or move a crash stopped
  control.set_database_name(g_data_folder);
  control.set_record_source(table);
  try {
    control.refresh();
  } catch (const platform::dbf_error& e) {
    show_critical(table_failure_message(g_data_folder, table, e));
    return false;
  }
  if (control.recordset().field_count() < least_fields) {
    control.close_database();
    show_critical(too_few_fields_message(table));
    return false;
  }
  return true;
}

// Opens the captured table, then writes the backup that undo restores; a failed backup closes the
// table. An empty table is closed and gives false without a message, though its backup has already
// been made.
bool capture_form::open_with_backup(int least_fields) {
  if (!open_table(*captured_, table_name_, least_fields)) return false;
  const table_step backup = make_backup(g_data_folder, table_name_, backup_name_);
  if (!backup.ok) {
    captured_->close_database();
    show_critical(backup.message);
    return false;
  }
  if (captured_set().record_count() == 0) {
    captured_->close_database();  // an empty table: nothing to capture
    return false;
  }
  return true;
}

bool capture_form::sort_captured_table() {
  // The range is at least 1, so an empty recordset still gives a valid bar.
  progress_->setRange(0, int(std::max<qint64>(captured_set().record_count(), 1)));
  progress_->setValue(0);
  progress_->show();
  const sort_result sorted = sort_table_by_name(*captured_, pnt_sort_grid_->grid(), field_ref::at(1),
                                                [this](int done, int) { progress_->setValue(done); });
  progress_->hide();
  if (!sorted.ok) show_critical(sorted.message);
  // Succeeds only if the sort worked and the control still holds a recordset.
  return sorted.ok && captured_->has_recordset();
}

// Registers the combination under the data folder and its number; save, undo and unload remove
// that registration again.
void capture_form::begin_capture() {
  open_ = true;
  register_open(open_kind::combination, g_data_folder, combination_);
  for (const char* name : capture_commands) control<QPushButton>(QLatin1String(name))->setEnabled(true);
}

// Converts only when the subject total is positive and differs from the input total. Subject total
// 50 with input total 100 converts; equal totals, or a subject total of 0, do not.
bool capture_form::converting() const { return subject_total_ > 0 && input_total_ != subject_total_; }

QString capture_form::shown_mark(const QString& stored) const {
  if (!open_ || !converting()) return stored;
  return mark_to_input_total(stored, subject_total_, input_total_);
}

// The inverse of shown_mark: a mark relative to input_total_ becomes text relative to
// subject_total_ for the table.
QString capture_form::stored_mark(const QString& shown) const {
  if (!open_ || !converting()) return shown;
  return mark_to_subject_total(shown, input_total_, subject_total_);
}

// The mark of a record position as the grid shows it, in the input total's terms.
QString capture_form::mark_at(qint64 position) const {
  return shown_mark(platform::recordset_model::cell_text(captured_set().value_at(position, mark_column)));
}

void capture_form::clear_figures() {
  marks_sum_ = 0;
  marks_count_ = 0;
  average_percent_ = 0;
  total_label_->clear();
  average_label_->clear();
}

// Adds up the shown mark of every record and skips uncounted marks, so the sum and average are in
// the input total's terms. A label is replaced only when compute_average gives a value for it.
void capture_form::recount_figures() {
  marks_sum_ = 0;
  marks_count_ = 0;
  if (captured_->has_recordset()) {
    for (qint64 p = 0; p < captured_set().record_count(); ++p) {
      const QString mark = mark_at(p);
      if (is_uncounted_mark(mark)) continue;
      marks_sum_ += platform::val(trim_blanks(mark));
      ++marks_count_;
    }
  }
  const average_figures figures = compute_average(marks_sum_, marks_count_, input_total_);
  if (figures.total_label) total_label_->setText(*figures.total_label);
  if (figures.average_label) average_label_->setText(*figures.average_label);
  if (figures.average_percent) average_percent_ = *figures.average_percent;
  model_->refresh_cells();
}

// Checks the typed text against input_total_ and replaces it with the text to store; false leaves
// the cell as it was.
bool capture_form::validate_mark(int row, QString& text) {
  const typed_mark typed = check_typed_mark(text, input_total_);
  if (!typed.accepted) {
    platform::beep();
    platform::message_box(mark_refusal_message(plain_number(input_total_)));
    return false;
  }
  const platform::recordset& rs = captured_set();
  const QString stored = platform::recordset_model::cell_text(rs.value_at(row, mark_column));
  const QString shown = shown_mark(stored);
  // A mark typed as it shows is no change: the stored text stays byte for
  // byte, not converted back from its rounded form.
  if (stored != shown && typed.number && !is_uncounted_mark(shown) &&
      mark_text(platform::val(trim_blanks(shown))) == typed.stored) {
    text = stored;
    return true;
  }
  const QString to_store = stored_mark(typed.stored);
  // The converted text may be longer than what was typed, so it is refused, not cut, when it is
  // wider than the field.
  if (to_store.size() > rs.field_size(mark_column)) {
    show_critical(mark_does_not_fit_message(to_store, rs.field_name(mark_column)));
    return false;
  }
  text = to_store;
  return true;
}

// Reads the effort keys for the grade in cell 0 from that grade's own table. A missing table gives
// an empty list without a message, and a failed read is shown and also gives an empty list. The
// database is closed whenever the read was tried.
code_list capture_form::subject_effort_keys(platform::data_control& control) const {
  const QString table = effort_key_table_name(subject_cells_.value(0)) + QStringLiteral(".dbf");
  if (!platform::file_exists(platform::join_win_path(g_data_folder, table))) return {};
  code_list keys;
  control.set_database_name(g_data_folder);
  control.set_record_source(table);
  try {
    control.refresh();
    keys = effort_key_list(control.recordset());
  } catch (const platform::dbf_error& e) {
    show_critical(table_failure_message(g_data_folder, table, e));
  }
  control.close_database();
  return keys;
}

// Blank text, or an empty list, passes unchecked. A listed code replaces the text with the list's
// form of it; anything else beeps and is refused.
bool capture_form::check_code(const code_list& list, bool formative, QString& text) {
  if (trim_blanks(text).isEmpty() || list.empty()) return true;
  if (const std::optional<QString> code = listed_code(list, text)) {
    text = *code;
    return true;
  }
  platform::beep();
  platform::message_box(code_refusal_message(formative));
  return false;
}

// True when no cell is being edited or the edit was committed.
bool capture_form::finish_edit() { return !pnt_grid_->editing() || pnt_grid_->commit_edit(); }

// Also settles the model's pending writes, so the table holds every accepted mark.
bool capture_form::finish_typing() { return finish_edit() && model_->settle_writes(); }

// Takes one optional shown mark for each record: nullopt leaves that record's mark alone, and
// entries past the record count are ignored.
bool capture_form::write_marks(const std::vector<std::optional<QString>>& shown) {
  platform::recordset& rs = captured_set();
  std::vector<std::optional<QString>> stored(shown.size());
  for (std::size_t i = 0; i < shown.size() && qint64(i) < rs.record_count(); ++i) {
    if (!shown[i]) continue;
    // A mark that comes out as it shows keeps its stored text.
    if (converting() && same_mark(*shown[i], mark_at(qint64(i)))) continue;
    stored[i] = stored_mark(*shown[i]);
  }
  const table_step written = write_mark_column(rs, field_ref::at(mark_column), stored);
  if (!written.ok) show_critical(written.message);
  // Recounted even after a failed write, so the figures match whatever reached the table.
  recount_figures();
  return written.ok;
}

void capture_form::punte_inlees_gem_Click() { scale_marks(); }

// Needs an open capture, settled typing and a positive input total. A cancel, a refused answer, or
// the same average leaves the marks as they are.
void capture_form::scale_marks() {
  if (!open_ || !finish_typing() || !(input_total_ > 0)) return;
  const platform::input_answer answer =
      platform::input_box(scaling_text(average_percent_), QString(), plain_number(average_percent_));
  const std::optional<double> wanted = new_average_answer(answer.text, answer.cancelled);
  if (!wanted || *wanted == average_percent_) return;
  std::vector<std::optional<QString>> marks;
  for (qint64 p = 0; p < captured_set().record_count(); ++p) {
    const QString mark = mark_at(p);
    marks.push_back(trim_blanks(mark).isEmpty() ? std::nullopt : std::optional<QString>(mark));
  }
  std::vector<std::optional<QString>> scaled =
      km::scale_marks(marks, input_total_, average_percent_, *wanted);
  for (std::size_t i = 0; i < scaled.size(); ++i)
    if (!marks[i] || is_uncounted_mark(*marks[i])) scaled[i].reset();  // left as they are
  write_marks(scaled);
  // Puts the cursor back on the first record's mark cell.
  pnt_grid_->set_current(0, mark_column);
}

void capture_form::marks_save_Click() {
  // A cell whose edit cannot be committed stops the save.
  if (!open_ || !finish_edit()) return;
  save_marks();
  close_tables();
}

void capture_form::save_marks() {
  // The typed marks reach the disk before anything is built on them; a
  // server that refuses them now is told of.
  if (const QString failure = flush_written_table(*captured_, g_data_folder, table_name_); !failure.isEmpty())
    show_critical(failure);
  // Every accepted mark is already in the table relative to the subject
  // total; the teacher is still told of the way back.
  if (converting()) tell_converting(input_total_, subject_total_);
  control<QPushButton>(QStringLiteral("marks_save"))->setEnabled(false);
  t_nr_lys_->clear();
  // A failed read of the other table counts as a failed copy. The numbers copy_marks reports are
  // listed either way.
  copy_result copied;
  try {
    other_->set_database_name(g_data_folder);
    other_->set_record_source(other_table_name_);
    other_->refresh();
    copied = copy_marks(captured_set(), captured_fields_.number, captured_fields_.mark, other_->recordset(),
                        other_fields_.number, other_fields_.mark);
  } catch (const platform::dbf_error&) {
    copied.ok = false;
  }
  // Fifteen significant digits in 'g' form, so 7.0 lists as 7.
  for (const double number : copied.numbers) t_nr_lys_->addItem(QString::number(number, 'g', 15));
  if (!copied.ok) show_critical(other_table_not_updated_message(other_table_name_));
  // The marks copied reach the disk before the list shows them saved.
  if (const QString failure = flush_written_table(*other_, g_data_folder, other_table_name_);
      !failure.isEmpty())
    show_critical(failure);
  // Unregistered even after a failed copy: the captured table itself has already been flushed.
  unregister_open(open_kind::combination, g_data_folder, combination_);
  show_subject_list();
}

// A cell being edited is dropped, not committed, before the question.
void capture_form::marks_undo_Click() {
  if (!open_) return;
  if (pnt_grid_->editing()) pnt_grid_->cancel_edit();  // the typed text goes with the undo
  if (!model_->settle_writes()) return;
  if (platform::message_box(undo_text(), platform::msg_buttons::ok_cancel, platform::msg_icon::exclamation) !=
      platform::msg_answer::ok)
    return;
  const table_step restored = restore_backup(*captured_, g_data_folder, table_name_, backup_name_);
  if (!restored.ok) {
    show_critical(restored.message);
    // A failed restore ends the capture only if the control has lost its recordset; otherwise the
    // capture stays open.
    if (!captured_->has_recordset()) show_subject_list();
    return;
  }
  // The backup holds the table as it was when the capture began: prepared
  // again exactly as then, without a new backup and without the questions.
  unregister_open(open_kind::combination, g_data_folder, combination_);
  open_ = false;
  // The figures are cleared so the earlier sum and average do not show over the restored marks.
  clear_figures();
  if (sort_captured_table())
    fill_grid();
  else
    show_subject_list();
}

void capture_form::set_capture_texts(const char16_t* paste_tip_af, const char16_t* paste_tip_en) {
  // Each entry gives the button's name, its two captions, then its two tooltips, in the order of
  // paste_tip_af and paste_tip_en.
  set_button_texts(
      this,
      {{"marks_calculator", u"SAK&REKENAAR", u"&CALCULATOR", u" Gebruik SAKREKENAAR ", u" Use CALCULATOR "},
       {"marks_undo", u"&UNDO", u"&UNDO", u" 'UNDO' = Herstel punte soos voor veranderings ",
        u" UNDO = Reset marks to before changes "},
       {"marks_save", u"&SKRYF", u"&WRITE", u" SKRYF = Stoor punte in punteleêrs ",
        u" WRITE = Store marks to file "},
       {"marks_print", u"&DRUK", u"&PRINT", u" DRUK = Druk 'n Puntelys ", u" PRINT = Print a Mark list "},
       {"paste_into_flex", u"'P&ASTE'", u"'P&ASTE'", paste_tip_af, paste_tip_en},
       {"marks_exit", u"E&XIT", u"E&XIT", u"EXIT", u"EXIT"}});
  average_label_->setToolTip(
      in_language(u" Doen VERSKALINGS (punte aanpassing volgens gemiddeld verskaf) ... ",
                  u" Do SCALING (marks adjusted according to given average) ... "));
}

// Without an open capture it only unloads to the menu. With one it saves, offers to print the list
// unless list_printed_ is set, and closes the tables, while the window stays loaded.
void capture_form::marks_exit_Click() {
  if (!finish_edit()) return;
  if (!open_) {
    platform::unload_form(this);
    platform::show_form(QStringLiteral("punte_menu1"));
    return;
  }
  save_marks();
  // The list now shows the saved marks, relative to the subject total.
  if (!list_printed_ && platform::message_box(print_list_question(), platform::msg_buttons::yes_no) ==
                            platform::msg_answer::yes)
    print_saved_list();
  close_tables();
}

void capture_form::marks_calculator_Click() {
  // Pending writes settle before the calculator opens; the cells are refreshed once show_form
  // returns.
  if (!model_->settle_writes()) return;
  platform::show_form(QStringLiteral("MathCalc"));
  model_->refresh_cells();
}

void capture_form::Timer1_Timer() {
  control<QLabel>(QStringLiteral("ops_tyd"))->setText(platform::time_text(platform::clock().now()));
}

bool capture_form::on_key_down(QKeyEvent*) {
  // Every key resets the idle clock that ask_input_total checks for a pending log-out. Returning
  // false leaves the key unhandled.
  reset_idle_clock();
  return false;
}

// The tables a save writes, each with its control, captured first.
std::array<std::pair<platform::data_control*, QString>, 2> capture_form::written_tables() const {
  return {{{captured_, table_name_}, {other_, other_table_name_}}};
}

void capture_form::close_tables() {
  // Each table is closed on its own, so a failure with the first is shown and the second is still
  // closed.
  for (const auto& [control, table] : written_tables())
    if (const QString failure = close_written_table(*control, g_data_folder, table); !failure.isEmpty())
      show_critical(failure);
}

void capture_form::show_subject_list() {
  // Only clears open_; removing the combination's registration is left to the caller.
  open_ = false;
  // Nothing is left to save, undo, print or paste until the next choice.
  for (const char* name : capture_commands) control<QPushButton>(QLatin1String(name))->setEnabled(false);
  pnt_grid_->hide();
  vak_grid_->show();
  // Raised because both grids share one layout cell.
  vak_grid_->raise();
  vak_grid_->setFocus();
}

void capture_form::on_unload() {
  // A window dropped without its save leaves the table as it stands: every
  // accepted mark is already written relative to the subject total.
  if (open_) unregister_open(open_kind::combination, g_data_folder, combination_);
  open_ = false;
  model_->settle_writes();  // the marks typed since the last pause reach the disk first
  close_tables();
}

// The close box path: an open capture is saved without the print question, then the window unloads
// to the menu.
void capture_form::request_close() {
  if (open_) {
    // Text typed into a cell but never confirmed (by Enter, an arrow or a
    // click) is no mark: it goes, and the stored mark stays. Nor does a
    // refusal of it wait for a teacher who left.
    if (pnt_grid_->editing()) pnt_grid_->cancel_edit();
    save_marks();
  }
  platform::unload_form(this);
  platform::show_form(QStringLiteral("punte_menu1"));
}

}  // namespace km
