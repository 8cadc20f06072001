#include "markbook/pboek_inlees.h"

#include <QApplication>
#include <QFrame>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QListWidget>
#include <QProgressBar>
#include <QPushButton>
#include <QRadioButton>
#include <QShortcut>
#include <QTableView>
#include <QVBoxLayout>

#include "common/file_number_pool.h"
#include "common/idle_clock.h"
#include "common/language_text.h"
#include "common/saved_tables.h"
#include "common/shared_variables.h"
#include "common/table_messages.h"
#include "common/text_routines.h"
#include "common/ui/subject_grid.h"
#include "common/ui/window_placement.h"
#include "markbook/book_rebuild.h"
#include "markbook/book_table.h"
#include "markbook/column_average.h"
#include "markbook/learner_list_import.h"
#include "markbook/mark_book_messages.h"
#include "markbook/mark_value.h"
#include "markbook/marks_dbf_record.h"
#include "markbook/open_books.h"
#include "markbook/setup_file.h"
#include "markbook/setup_finder.h"
#include "platform/clock.h"
#include "platform/date_time.h"
#include "platform/dbase/data_control.h"
#include "platform/dbase/dbf_error.h"
#include "platform/dbase/recordset_model.h"
#include "platform/dialogs.h"
#include "platform/file_error.h"
#include "platform/file_system.h"
#include "platform/form_timer.h"
#include "platform/ui/choice_list.h"
#include "platform/ui/grid/bound_grid.h"
#include "platform/ui/grid/flex_grid_view.h"
#include "platform/ui/tab_ring.h"
#include "platform/ui/window_registry.h"
#include "platform/value.h"
#include "platform/win_path.h"
#include "shell/menu_form.h"
#include "shell/status_labels.h"
#include "shell/window_parts.h"

namespace km {

namespace {

using platform::msg_buttons;
using platform::msg_icon;

}  // namespace

pboek_inlees::pboek_inlees(QWidget* parent) : platform::form(QStringLiteral("pboek_inlees"), parent) {
  build_controls();
}

void pboek_inlees::build_controls() {
  auto* column = new QVBoxLayout(this);
  for (const char* name : {"vak_ops", "ops_ops1", "dir_disp", "vak_info"}) {
    QLabel* l = add_named_label(this, QLatin1String(name));
    l->setAlignment(Qt::AlignCenter);
    column->addWidget(l);
  }
  QFont title = control<QLabel>(QStringLiteral("vak_ops"))->font();
  title.setBold(true);
  title.setPointSize(title.pointSize() + 3);
  control<QLabel>(QStringLiteral("vak_ops"))->setFont(title);

  auto* middle = new QGridLayout;
  vak_grid_ = new platform::flex_grid_view(QStringLiteral("vak_grid"), this);
  vak_grid_->set_select_whole_rows(true);
  grid_ = new platform::bound_grid(QStringLiteral("DBGrid1"), this);
  msflexgrid2_ = new platform::flex_grid_view(QStringLiteral("msflexgrid2"), this);
  middle->addWidget(vak_grid_, 0, 0);
  middle->addWidget(grid_, 0, 0);
  middle->addWidget(msflexgrid2_, 0, 0);
  grid_->hide();
  msflexgrid2_->hide();

  // The column options of a heading click.
  kol_opsies_ = add_named_frame(this, QStringLiteral("kol_opsies"));
  auto* options = new QVBoxLayout(kol_opsies_);
  for (int i = 1; i <= 2; ++i) {
    auto* option = new QRadioButton(kol_opsies_);
    option->setObjectName(platform::control_name(QStringLiteral("kol_opsie"), i));
    // Arrows only move between the options; Space runs one (an exclusive
    // option would run as soon as an arrow reached it).
    option->setAutoExclusive(false);
    options->addWidget(option);
    on_signal(option, &QRadioButton::clicked, [this, i] { kol_opsie_Click(i); });
  }
  middle->addWidget(kol_opsies_, 0, 0, Qt::AlignTop | Qt::AlignRight);
  platform::keep_tab_within(kol_opsies_);  // Tab goes round the options, never to the book below
  kol_opsies_->hide();
  // Escape leaves the options for the book, as a click elsewhere does.
  auto* leave_options = new QShortcut(QKeySequence(Qt::Key_Escape), kol_opsies_);
  leave_options->setContext(Qt::WidgetWithChildrenShortcut);
  on_signal(leave_options, &QShortcut::activated, [this] {
    kol_opsies_->hide();
    back_to_book();
  });

  // The copy frame: copy a mark set onto another, or paste a column.
  kopieer_raam_ = add_named_frame(this, QStringLiteral("kopieer_raam"));
  auto* copy_row = new QHBoxLayout(kopieer_raam_);
  for (int i = 0; i < 2; ++i)
    kopieer_reeks_[i] = add_labelled_list(kopieer_raam_, copy_row,
                                          platform::control_name(QStringLiteral("kopieer_reeks"), i));
  auto* copy_buttons = new QVBoxLayout;
  on_click(add_named_button(kopieer_raam_, QStringLiteral("copy_ok")), [this] { copy_ok_Click(); });
  on_click(add_named_button(kopieer_raam_, QStringLiteral("paste_into_flex")),
           [this] { paste_into_flex_Click(); });
  copy_buttons->addWidget(control<QPushButton>(QStringLiteral("copy_ok")));
  copy_buttons->addWidget(control<QPushButton>(QStringLiteral("paste_into_flex")));
  copy_buttons->addStretch(1);
  copy_row->addLayout(copy_buttons);
  middle->addWidget(kopieer_raam_, 0, 0);
  platform::keep_tab_within(kopieer_raam_);
  platform::close_with_escape(kopieer_raam_);
  kopieer_raam_->hide();

  // Moving learners between class groups, offered with the subject list: a
  // click, Enter or Space chooses the learner, Escape puts the list away.
  ppl_skuif_lys_ = new platform::choice_list(QStringLiteral("ppl_skuif_lys"), this);
  middle->addWidget(ppl_skuif_lys_, 0, 0);
  ppl_skuif_lys_->hide();
  on_signal(ppl_skuif_lys_, &platform::choice_list::chosen, [this](int row) { ppl_skuif_lys_Click(row); });
  on_signal(ppl_skuif_lys_, &platform::choice_list::left, [this] { close_move_list(true); });
  column->addLayout(middle, 1);

  progress_ = new QProgressBar(this);
  progress_->setObjectName(QStringLiteral("ProgressBar1"));
  progress_->hide();
  column->addWidget(progress_);

  skuif_raam_ = add_named_frame(this, QStringLiteral("skuif_raam"));
  auto* move_row = new QHBoxLayout(skuif_raam_);
  on_click(add_named_button(skuif_raam_, QStringLiteral("skuif_leerders")),
           [this] { skuif_leerders_Click(); });
  move_row->addWidget(control<QPushButton>(QStringLiteral("skuif_leerders")));
  column->addWidget(skuif_raam_, 0, Qt::AlignLeft);

  auto* buttons =
      make_button_bar(*this, {{"pboek_inlees_totale", [this] { pboek_inlees_totale_Click(); }},
                              {"pboek_inlees_undo", [this] { pboek_inlees_undo_Click(); }},
                              {"pboek_inlees_print", [this] { pboek_inlees_print_Click(); }},
                              {"marks_copy", [this] { marks_copy_Click(); }},
                              {"marks_paste", {}},
                              {"marks_pscreen", {}},
                              {"pboek_inlees_calculator", [this] { pboek_inlees_calculator_Click(); }},
                              {"marks_exit", [this] { marks_exit_Click(); }}});
  column->addLayout(buttons);

  data2_ = new platform::data_control(this);
  data2_->setObjectName(QStringLiteral("Data2"));
  data1_ = new platform::data_control(this);
  data1_->setObjectName(QStringLiteral("Data1"));
  data1_->set_default_table(QStringLiteral("Exp_mrk"));  // a control the window never reads
  model_ = new platform::recordset_model(*data2_, this);
  model_->set_validator([this](int row, int col, QString& text) { return validate_cell(row, col, text); });
  // A typed mark and the running sum it changes are one write of the record.
  model_->set_companions([this](int row, int col, const QString& stored) {
    const int target = lists_.target_field(col);
    return typed_mark_changes(target, field(row, col).value_or(QString()), stored,
                              target >= 0 ? field(row, target) : std::nullopt);
  });
  // A typed mark the book would not take is never lost without a word: a
  // record another program holds locked is "in use".
  on_signal(model_, &platform::recordset_model::write_failed, [this] {
    if (const auto& failure = model_->last_write_failure()) show_critical(write_refusal(*failure));
  });
  grid_->set_model(model_);
  grid_->set_frozen_columns(2);
  grid_->set_heading_lines(3);
  // Marks go only into the columns of tasks in use that are not totals: a
  // key typed elsewhere lands in the nearest such column (one move only).
  grid_->set_edit_redirect([this](int c) { return lists_.typing_column(c); });
  // The cursor keeps to the number, the name and the columns of tasks in
  // use: a set-up line without a name is not in use (the totals empty its
  // column), whatever total it gives, so its column takes no mark.
  grid_->set_cursor_columns([this](int c) { return c < 2 || lists_.in_use(c); });
  on_signal(grid_, &platform::bound_grid::head_click, [this](int c) { DBGrid1_HeadClick(c); });
  // The layout is applied again when the focus comes to the grid from
  // another control of this window; never when it comes back from a message
  // box or another window (that would close the editor of a refused mark).
  on_signal(qApp, &QApplication::focusChanged, [this](QWidget* old, QWidget* now) {
    // The column options go when the focus leaves them.
    if (old && kol_opsies_->isAncestorOf(old) && (!now || !kol_opsies_->isAncestorOf(now)))
      kol_opsies_->hide();
    if (!old || !now || !book_open() || !grid_->isAncestorOf(now) || grid_->isAncestorOf(old)) return;
    if (old->window() == this) apply_column_layout();
  });

  // The book opens as the double click or the keys of a list open it, the
  // move put away too.
  vak_grid_->set_choice(platform::flex_grid_view::choice::double_click);
  on_signal(vak_grid_, &platform::flex_grid_view::chosen, [this] { vak_grid_DblClick(); });

  auto* clock_timer = new platform::form_timer(this, QStringLiteral("Timer1"), 250, true);
  clock_timer->set_handler([this] { Timer1_Timer(); });
  resize(900, 640);
}

platform::flex_grid& pboek_inlees::merit_grid() const { return msflexgrid2_->grid(); }

bool pboek_inlees::book_open() const { return !grid_->isHidden() && data2_->has_recordset(); }

void pboek_inlees::set_texts() {
  set_caption(in_language(u"PUNTEBOEK INLEES", u"MARK BOOK INPUT"));
  control<QLabel>(QStringLiteral("vak_ops"))->setText(caption());
  set_button_texts(
      this, {{"pboek_inlees_calculator", u"SAK&REKENAAR", u"CA&LCULATOR", u"SAKREKENAAR", u"CALCULATOR"},
             {"pboek_inlees_undo", u"&UNDO", u"&UNDO", u"UNDO", u"UNDO"},
             {"pboek_inlees_totale", u"&TOTALE", u"&TOTALS", u"HERBEREKEN TOTALE", u"RECALCULATE TOTALS"},
             {"pboek_inlees_print", u"&DRUK", u"&PRINT", u"DRUK", u"PRINT"},
             {"marks_copy", u"&KOPIEER", u"&COPY", u"'COPY'", u"'COPY'"},
             {"marks_paste", u"&PLAK", u"P&ASTE", u"'PASTE'", u"'PASTE'"},
             {"marks_pscreen", u"&SKERMDRUK", u"PRINT &SCREEN", u"'PRINT SCREEN'", u"'PRINT SCREEN'"},
             {"marks_exit", u"E&XIT", u"E&XIT", u"EXIT", u"EXIT"},
             {"skuif_leerders", u"SKUIF &LEERDERS", u"&MOVE LEARNERS",
              u" SKUIF LEERDERS TUSSEN POS-/KLAS GROEPE EN BEHOU INGELEESDE PUNTE ",
              u" MOVE LEARNERS BETWEEN POST-/CLASS GROUPS RETAINING ENTERED MARKS "},
             {"copy_ok", u"K&OPIEER", u"C&OPY", nullptr, nullptr},
             {"paste_into_flex", u"PL&AK", u"PAST&E", nullptr, nullptr}});
  control<QLabel>(QStringLiteral("kopieer_reeks_0_teks"))->setText(in_language(u"KOPIEER VAN", u"COPY FROM"));
  control<QLabel>(QStringLiteral("kopieer_reeks_1_teks"))->setText(in_language(u"KOPIEER NA", u"COPY TO"));
  auto* scaling = control<QRadioButton>(QStringLiteral("kol_opsie_1"));
  scaling->setText(in_language(u"DOEN VERSKALING", u"MARK SCALING"));
  scaling->setToolTip(in_language(u"Doen punt-aanpassing volgens nuwe gemiddeld ...",
                                  u"Do mark adjustment according to new average ..."));
  auto* merit = control<QRadioButton>(QStringLiteral("kol_opsie_2"));
  merit->setText(in_language(u"DRUK MERIETELYS", u"PRINT MERIT LIST"));
  merit->setToolTip(
      in_language(u"Druk merietelys vir gekose kolom ...", u"Print merit list for chosen column ..."));
}

void pboek_inlees::on_load() {
  if (!platform::folder_exists(g_data_folder)) {
    close_to_menu(in_language(u"1 Sien 'PUNTEBOEK - INVOER' om rekords te skep",
                              u"1 See 'MARK BOOK - IMPORT' to create records"));
    return;
  }
  if (!platform::file_exists(platform::join_win_path(g_data_folder, QStringLiteral("Exp_Mrk_control.txt"))) &&
      !platform::file_exists(platform::join_win_path(g_data_folder, QStringLiteral("Exp_Control.dbf")))) {
    show_critical(in_language(u"2 Sien 'PUNTEBOEK - INVOER' om rekords te skep",
                              u"2 See 'MARK BOOK IMPORT' to ceate records"));
    platform::unload_form(this);
    return;
  }
  data2_->set_database_name(g_data_folder);
  set_texts();
  show_window_heading(*this);
  if (!fill_subject_grid(vak_grid_->grid())) return close_to_menu();  // told: nothing opens that cannot save
  close_file(g_exp_mrk_control_file_number);
  layout_done_ = false;
  Timer1_Timer();
  centre_form(*this);
}

void pboek_inlees::on_unload() {
  if (combination_ > 0) unregister_open_book(g_data_folder, combination_);
  close_book_table();
}

// The typed marks reach the disk before the book closes; a server that
// refuses them now (at the flush or at the close) is told of.
void pboek_inlees::close_book_table() {
  if (const QString failure = flush_and_close_written_table(*data2_, g_data_folder, book_table_);
      !failure.isEmpty())
    show_critical(failure);
}

void pboek_inlees::close_to_menu(const QString& message) {
  if (!message.isEmpty()) show_critical(message);
  platform::unload_form(this);
  platform::show_form(QStringLiteral("punte_mnu"));
}

void pboek_inlees::vak_grid_DblClick() {
  if (vak_grid_->grid().rows() == 0) return;
  skuif_raam_->hide();
  ppl_skuif_lys_->hide();
  open_mark_book(vak_grid_->grid().row());
}

void pboek_inlees::open_mark_book(int row) {
  if (!model_->settle_writes()) return;  // the marks typed into another book first
  const platform::flex_grid& list = vak_grid_->grid();
  QStringList cells;
  for (int c = 0; c < list.cols(); ++c) cells << list.text_matrix(row, c);
  control<QLabel>(QStringLiteral("vak_info"))->setText(cells.value(0) + QStringLiteral(" ") + cells.value(1));
  if (combination_ > 0) unregister_open_book(g_data_folder, combination_);
  combination_ = row + 1;
  vak_grid_->hide();
  book_table_ = marks_table_file(combination_);
  if (!platform::file_exists(platform::join_win_path(g_data_folder, book_table_))) {
    close_to_menu(in_language(u"3 Sien 'PUNTEBOEK OPSTEL' om punteboek te skep",
                              u"3 See 'MARK BOOK SETUP' to create mark book"));
    return;
  }
  // The table is opened afresh every time: its checks always run.
  table_opening opened = open_book_table(*data2_, g_data_folder, book_table_);
  if (opened.state != table_state::open) return close_to_menu(opened.message);
  if (data2_->recordset().field_count() < marks_dbf_field_count)
    return close_to_menu(too_few_mark_sets_message());
  if (data2_->recordset().record_count() == 0) {
    try {
      const learner_import_result imported =
          add_learner(data2_->recordset(), g_data_folder, cells.value(1), class_part(cells));
      if (imported.outcome == learner_import_outcome::unreadable) return close_to_menu(imported.message);
    } catch (const platform::dbf_error& e) {
      return close_to_menu(write_step_failure_message(g_data_folder, book_table_, e));
    }
    if (data2_->recordset().record_count() == 0) return close_to_menu();
  }
  data2_->close_database();
  const rebuild_result rebuilt = rebuild_mark_book(g_data_folder, combination_, g_program_folder);
  if (rebuilt.outcome != rebuild_outcome::rebuilt) return close_to_menu(rebuilt.message);
  opened = open_book_table(*data2_, g_data_folder, book_table_);
  if (opened.state != table_state::open) return close_to_menu(opened.message);

  const setup_file_found setup = find_setup_file(g_data_folder, cells);
  if (!setup.exists)
    return close_to_menu(in_language(u"1 Geen reekse opgestel nie ... sien 'PUNTEBOEK OPSTEL'",
                                     u"1 No ranges available ... see 'MARK BOOK SETUP'"));
  setup_file_read read;
  try {
    read = read_setup_file(setup.win_path);
  } catch (const platform::file_error&) {
    read.complete = false;
  }
  if (!read.complete)
    return close_to_menu(
        in_language(u"PUNTEBOEK FOUTIEF - SIEN PUNTEBOEK OPSTEL", u"MARK BOOK FAULTY - SEE MARK BOOK SETUP"));
  lists_ = make_column_lists(read.rows);
  opening_marks_ = opening_marks(data2_->recordset());
  register_open_book(g_data_folder, combination_);
  refresh_marks_display();
  apply_column_layout();
}

std::optional<QString> pboek_inlees::field(qint64 position, int column) const {
  return book_mark(data2_->recordset(), position, column);
}

void pboek_inlees::refresh_marks_display() {
  column_average_.fill(0);
  if (data2_->has_recordset()) column_average_ = column_averages(data2_->recordset(), lists_.rks_list[1]);
}

void pboek_inlees::apply_column_layout() {
  grid_->show();
  grid_->raise();
  model_->rebind();
  layout_done_ = true;
  model_->set_header_caption(0, in_language(u"T-NR", u"A-NO"));
  model_->set_header_caption(1, in_language(u"LEERDER", u"LEARNER"));
  grid_->set_column_width(0, 800);
  grid_->set_column_width(1, 3100);
  for (int c = 2; c < lists_.rks_list[0].size(); ++c) {
    model_->set_header_caption(c, column_caption(c));
    model_->set_column_alignment(c, Qt::AlignRight | Qt::AlignVCenter);
    grid_->set_column_width(c, 900);
  }
  grid_->set_current(0, 0);
  grid_->current_view()->setFocus();
  for (const char* name : {"pboek_inlees_undo", "pboek_inlees_totale", "pboek_inlees_print"})
    control<QPushButton>(QLatin1String(name))->setEnabled(true);
}

// A column not in use shows no total either: it is a column the book
// leaves empty, as the columns no set-up line names.
QString pboek_inlees::column_caption(int column) const {
  return mark_column_caption(lists_.rks_list[0].value(column),
                             lists_.in_use(column) ? lists_.rks_list[1].value(column) : QString(),
                             column_average_[std::size_t(column)]);
}

bool pboek_inlees::validate_cell(int /*row*/, int column, QString& text) {
  const QString total = lists_.rks_list[1].value(column);
  const mark_check check = validate_mark(text, total);
  if (!check.accepted) {
    platform::beep();
    platform::message_box(mark_refusal_message(total));
    return false;
  }
  text = check.stored;
  return true;
}

QString pboek_inlees::write_refusal(const platform::dbf_error& e) const {
  return e.number() == platform::dbf_errno::in_use
             ? table_failure(g_data_folder, book_table_, e.number()).message
             : write_step_failure_message(g_data_folder, book_table_, e);
}

bool pboek_inlees::write_step(const book_changes& changes) {
  platform::recordset& rs = data2_->recordset();
  try {
    rs.write_records(changes);
  } catch (const platform::dbf_error& e) {
    show_critical(write_refusal(e));
    return false;
  }
  for (const platform::recordset::record_change& change : changes) model_->refresh_row(int(change.position));
  return true;
}

void pboek_inlees::DBGrid1_HeadClick(int column) {
  chosen_column_ = column;
  if (!lists_.in_use(column)) return;  // the number, the name and columns no task uses have no options
  for (int i = 1; i <= 2; ++i)
    control<QRadioButton>(platform::control_name(QStringLiteral("kol_opsie"), i))->setChecked(false);
  kol_opsies_->show();
  kol_opsies_->raise();
  // The keyboard goes to the options: Up and Down choose, Space runs one.
  // Given as by a shortcut, the focus shows on the option at once.
  control<QRadioButton>(QStringLiteral("kol_opsie_1"))->setFocus(Qt::ShortcutFocusReason);
}

void pboek_inlees::back_to_book() {
  if (!book_open() || !isVisible()) return;
  activateWindow();  // a window shown over this one may have left none active
  grid_->current_view()->setFocus();
}

void pboek_inlees::Timer1_Timer() {
  control<QLabel>(QStringLiteral("ops_tyd"))->setText(platform::time_text(platform::clock().now()));
}

bool pboek_inlees::on_key_down(QKeyEvent*) {
  reset_idle_clock();
  return false;
}

void pboek_inlees::show_progress(qint64 records) {
  progress_->setRange(0, int(std::max<qint64>(records, 1)));
  progress_->setValue(0);
  progress_->show();
  progress_done_ = 0;
  progress_drawn_ms_ = platform::clock().monotonic_ms();
}

// Each new value the bar takes draws it at once, which costs as much as the
// work on many records; so the bar takes the count of records done only
// every progress_step_ms (more often than that a screen shows no change)
// and at the last record.
void pboek_inlees::advance_progress() {
  progress_done_ = std::min(progress_done_ + 1, progress_->maximum());
  const qint64 now = platform::clock().monotonic_ms();
  if (progress_done_ < progress_->maximum() && now - progress_drawn_ms_ < progress_step_ms) return;
  progress_->setValue(progress_done_);
  progress_drawn_ms_ = now;
}

void pboek_inlees::hide_progress() { progress_->hide(); }

void pboek_inlees::show_subject_list() {
  grid_->hide();
  msflexgrid2_->hide();
  kol_opsies_->hide();
  kopieer_raam_->hide();
  vak_grid_->show();
  vak_grid_->raise();
  skuif_raam_->show();
  // The keyboard goes on in the list: Up, Down and Enter work at once.
  vak_grid_->setFocus();
}

void pboek_inlees::marks_exit_Click() {
  if (!vak_grid_->isHidden()) {
    platform::unload_form(this);
    return;
  }
  if (combination_ > 0) unregister_open_book(g_data_folder, combination_);
  close_book_table();
  show_subject_list();
}

// Text typed into a cell but never confirmed is no mark: it goes with the
// window (the log-out, the close box), and the stored mark stays.
void pboek_inlees::request_close() {
  if (grid_->editing()) grid_->cancel_edit();
  platform::unload_form(this);
}

}  // namespace km
