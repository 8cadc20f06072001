/*
 * Reads and edits how the mark book of a subject combination is set up. The teacher picks a
 * combination in the subject list, its set-up file is found and read into the task rows of the
 * set-up grid, and a double click on a row opens a frame of six boxes whose OK writes them back
 * into the grid. SAVE and UPDATE pass the grid's rows and the fingerprint of the file as read to
 * the saving routine, which refuses while that book is open for capture. The copy frame's lists
 * come from the export-control file, which stays open until the window exits. Key handling fills
 * the example on "?", and the box filter refuses quotes, raises letters and holds the keyboard in
 * a box whose number is wrong.
 */
#include "markbook/pboek_opstel.h"

#include <QEvent>
#include <QFrame>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QTextEdit>
#include <QTimer>
#include <QVBoxLayout>

#include "common/file_error_reason.h"
#include "common/file_number_pool.h"
#include "common/idle_clock.h"
#include "common/language_text.h"
#include "common/open_exp_mrk_control.h"
#include "common/shared_variables.h"
#include "common/text_routines.h"
#include "common/ui/subject_grid.h"
#include "common/ui/window_placement.h"
#include "markbook/column_explanations.h"
#include "markbook/example_setup.h"
#include "markbook/mark_set_shift.h"
#include "markbook/open_books.h"
#include "markbook/result_row.h"
#include "markbook/setup_finder.h"
#include "markbook/setup_grid_rows.h"
#include "markbook/setup_save.h"
#include "platform/clock.h"
#include "platform/date_time.h"
#include "platform/dialogs.h"
#include "platform/file_error.h"
#include "platform/file_system.h"
#include "platform/form_timer.h"
#include "platform/numbered_files.h"
#include "platform/ui/grid/flex_grid_view.h"
#include "platform/ui/tab_ring.h"
#include "platform/ui/virtual_keys.h"
#include "platform/ui/window_registry.h"
#include "platform/value.h"
#include "shell/menu_form.h"
#include "shell/status_labels.h"
#include "shell/window_parts.h"

namespace km {

namespace {

using platform::msg_buttons;
using platform::msg_icon;

// Told when OK is pressed on a row that has a TOTAL but no TASK/PROJECT.
QString setup_line_without_name_message() {
  return in_language(
      u"'N TOTAAL SONDER TAAK/PROJEK WORD NIE AANVAAR NIE ... TIK EERS DIE NAAM VAN DIE TAAK/PROJEK",
      u"A TOTAL WITHOUT A TASK/PROJECT IS NOT ACCEPTED ... TYPE THE NAME OF THE TASK/PROJECT FIRST");
}

}  // namespace

// Only the controls are built here; the data folder, texts and lists are set in on_load.
pboek_opstel::pboek_opstel(QWidget* parent) : platform::form(QStringLiteral("pboek_opstel"), parent) {
  build_controls();
}

void pboek_opstel::build_controls() {
  auto* column = new QVBoxLayout(this);
  add_window_heading(this, column);

  // The list of combinations, the set-up and the copy frame share one place;
  // only one of them shows at a time, or a frame over them.
  auto* middle = new QGridLayout;
  // Both grids sit in the same cell (0, 0), as the copy frame and the explanations frame do later;
  // what shows is settled by hiding and raising.
  vak_grid_ = new platform::flex_grid_view(QStringLiteral("vak_grid"), this);
  vak_grid_->set_select_whole_rows(true);
  pboek_grid_ = new platform::flex_grid_view(QStringLiteral("pboek_grid"), this);
  middle->addWidget(vak_grid_, 0, 0);
  middle->addWidget(pboek_grid_, 0, 0);

  kopieer_raam_ = add_named_frame(this, QStringLiteral("kopieer_raam"));
  auto* copy_row = new QHBoxLayout(kopieer_raam_);
  for (int i = 0; i < 2; ++i) {
    kopieer_vaklys_[i] = add_labelled_list(kopieer_raam_, copy_row,
                                           platform::control_name(QStringLiteral("kopieer_vaklys"), i));
    // Each copy list allows several selections, and a click reports the list's index to
    // kopieer_vaklys_Click.
    kopieer_vaklys_[i]->setSelectionMode(QAbstractItemView::MultiSelection);
    on_signal(kopieer_vaklys_[i], &QListWidget::itemClicked, [this, i] { kopieer_vaklys_Click(i); });
  }
  on_click(add_named_button(kopieer_raam_, QStringLiteral("copy_ok")), [this] { copy_ok_Click(); });
  copy_row->addWidget(control<QPushButton>(QStringLiteral("copy_ok")), 0, Qt::AlignBottom);
  middle->addWidget(kopieer_raam_, 0, 0);
  platform::keep_tab_within(kopieer_raam_);
  platform::close_with_escape(kopieer_raam_);
  kopieer_raam_->hide();
  // The explanations frame reads the set-up grid's text through this callback only when asked.
  kb_raam_ = new column_explanations(this, [this] { return setup_grid().text(); });
  middle->addWidget(kb_raam_, 0, 0);
  column->addLayout(middle, 1);

  // The edit frame of one row: six captions over six boxes, OK and delete.
  pboek_item_ = new QFrame(this);
  pboek_item_->setObjectName(QStringLiteral("pboek_item"));
  pboek_item_->setFrameShape(QFrame::Box);
  auto* item = new QGridLayout(pboek_item_);
  // Column weights of the edit row: the TASK/PROJECT box is given six parts and the number box
  // one.
  const int stretch[] = {1, 6, 2, 2, 2, 3};
  for (int i = 0; i < 6; ++i) {
    item->addWidget(add_named_label(pboek_item_, platform::control_name(QStringLiteral("pboek_teks"), i)), 0,
                    i);
    auto* box = new QLineEdit(pboek_item_);
    box->setObjectName(platform::control_name(QStringLiteral("pboek_data"), i));
    // Every box passes its keys and focus changes through eventFilter below.
    box->installEventFilter(this);
    item->addWidget(box, 1, i);
    item->setColumnStretch(i, stretch[i]);
  }
  auto* item_buttons = new QHBoxLayout;
  on_click(add_named_button(pboek_item_, QStringLiteral("pboek_data_ok")), [this] { pboek_data_ok_Click(); });
  on_click(add_named_button(pboek_item_, QStringLiteral("pboek_data_del")),
           [this] { pboek_data_del_Click(); });
  item_buttons->addWidget(control<QPushButton>(QStringLiteral("pboek_data_ok")));
  item_buttons->addWidget(control<QPushButton>(QStringLiteral("pboek_data_del")));
  // OK and DELETE share column 6 of the box row.
  item->addLayout(item_buttons, 1, 6);
  column->addWidget(pboek_item_);
  // Tab goes round the row's boxes, OK and DELETE while the row is open;
  // Escape leaves the row as it was, the keyboard back in the set-up.
  platform::keep_tab_within(pboek_item_);
  platform::close_with_escape(pboek_item_);
  pboek_item_->hide();

  auto* buttons =
      make_button_bar(*this, {{"pboek_opstel_save", [this] { pboek_opstel_save_Click(); }},
                              {"pboek_opstel_stoor", [this] { pboek_opstel_stoor_Click(); }},
                              {"pboek_opstel_help", [this] { pboek_opstel_help_Click(); }},
                              {"pboek_opstel_print", [this] { pboek_opstel_print_Click(); }},
                              {"pboek_copy", [this] { pboek_copy_Click(); }},
                              {"pboek_data_ins", [this] { pboek_data_ins_Click(); }},
                              {"pboek_opstel_calculator", [this] { pboek_opstel_calculator_Click(); }},
                              {"pboek_opstel_exit", [this] { pboek_opstel_exit_Click(); }}});
  column->addLayout(buttons);

  // The window's data controls: the learner table and the mark book.
  pnt_dta_ = new platform::data_control(this);
  pnt_dta_->setObjectName(QStringLiteral("pnt_dta"));
  mrk_book_ = new platform::data_control(this);
  mrk_book_->setObjectName(QStringLiteral("mrk_book"));

  // Both grids choose a row by double click, which raises their chosen signal.
  vak_grid_->set_choice(platform::flex_grid_view::choice::double_click);
  on_signal(vak_grid_, &platform::flex_grid_view::chosen, [this] { vak_grid_DblClick(); });
  pboek_grid_->set_choice(platform::flex_grid_view::choice::double_click);
  on_signal(pboek_grid_, &platform::flex_grid_view::chosen, [this] { pboek_grid_DblClick(); });
  // The column explanations come by a right click, the Menu key or Shift+F10.
  on_signal(pboek_grid_, &platform::flex_grid_view::context_menu,
            [this] { pboek_grid_MouseDown(Qt::RightButton); });

  // A clock ticking every 1000 ms writes the time into the ops_tyd label.
  auto* clock_timer = new platform::form_timer(this, QStringLiteral("Timer1"), 1000, true);
  clock_timer->set_handler([this] { Timer1_Timer(); });
  resize(780, 560);
}

platform::flex_grid& pboek_opstel::setup_grid() const { return pboek_grid_->grid(); }
platform::flex_grid& pboek_opstel::subject_grid() const { return vak_grid_->grid(); }

QLineEdit* pboek_opstel::data_box(int index) const {
  return control<QLineEdit>(platform::control_name(QStringLiteral("pboek_data"), index));
}

// A set-up counts as shown only while its grid is visible and a combination has been chosen
// (combination_ starts at 0).
bool pboek_opstel::setup_shown() const { return !pboek_grid_->isHidden() && combination_ > 0; }

void pboek_opstel::on_load() {
  pnt_dta_->set_database_name(g_data_folder);
  set_texts();
  show_window_heading(*this);
  set_key_preview(true);
  pboek_grid_->hide();
  lay_out_setup_grid(setup_grid());

  // A subject list that could not be read is told: a set-up that could not
  // be saved is not opened.
  if (!fill_subject_grid(subject_grid())) return pboek_opstel_exit_Click();
  // Any export-control file left open is closed before fill_copy_lists opens it again.
  close_file(g_exp_mrk_control_file_number);
  show_list_view();
  fill_copy_lists();
  // INSERT stays off until a combination is chosen.
  control<QPushButton>(QStringLiteral("pboek_data_ins"))->setEnabled(false);
  // Called once so the clock shows at once instead of after the first second.
  Timer1_Timer();
  centre_form(*this);  // once the texts of the language have sized the window
}

void pboek_opstel::set_texts() {
  set_caption(in_language(u"PUNTEBOEK OPSTEL", u"MARK BOOK SETUP"));
  control<QLabel>(QStringLiteral("ops_stelsel"))->setText(caption());
  set_button_texts(
      this,
      {{"pboek_opstel_help", u"VOORBEELD", u"EXAMPLE", u"VOORBEELD", u"EXAMPLE"},
       {"pboek_opstel_stoor", u"OPDATEER", u"UPDATE", u"OPDATEER", u"UPDATE"},
       {"pboek_opstel_print", u"DRUK", u"PRINT", u"DRUK", u"PRINT"},
       {"pboek_opstel_save", u"STOOR", u"SAVE", u"STOOR PUNTEBOEK OPSTELLING", u"SAVE MARK BOOK SETUP"},
       {"pboek_opstel_exit", u"EXIT", u"EXIT", u"EXIT", u"EXIT"},
       {"pboek_opstel_calculator", u"SAKREKENAAR", u"CALCULATOR", u"SAKREKENAAR", u"CALCULATOR"},
       {"pboek_copy", u"KOPIEER", u"COPY", u" Kopieer Punteboekopstellings tussen vakke/grade/klasse ",
        u" Copy mark book setup between subjects/grades/classes "},
       {"pboek_data_ins", u"VOEG IN", u"INSERT",
        u" Voeg 'n nuwe TAAK/PROJEK in tussen bestaande TAKE/PROJEKTE ",
        u" Insert a new TASK/PROJECT between existing TASKS/PROJECTS "},
       {"pboek_data_del", u"VERWYDER", u"DELETE", u" Verwyder TAAK/PROJEK uit bestaande TAAK-/PROJEKLYS ",
        u" Remove TASK/PROJECT from existing TASK/PROJECT list "},
       {"pboek_data_ok", u"OK", u"OK", nullptr, nullptr},
       {"copy_ok", u"OK", u"OK", nullptr, nullptr}});
  const char16_t* captions_af[] = {u"NOMMER",     u"TAAK/PROJEK", u"TOTAAL",
                                   u"VERWERK NA", u"TOT UIT",     u"SIKLUSNAAM"};
  const char16_t* captions_en[] = {u"NUMBER", u"TASK/PROJECT", u"TOTAL", u"RESULT", u"OUT OF", u"CYCLE NAME"};
  for (int i = 0; i < 6; ++i)
    control<QLabel>(platform::control_name(QStringLiteral("pboek_teks"), i))
        ->setText(in_language(captions_af[i], captions_en[i]));
  pboek_grid_->setToolTip(in_language(u" Regsklik om kolom-verduidelikings te vertoon ",
                                      u" Right click to display column explanations "));
  // The lists say on the screen, as in their tool tips, which is which.
  const QString copy_tips[] = {in_language(u" Klik vakkombinasie waarvandaan gekopieer word ",
                                           u" Click original subject combination "),
                               in_language(u" Klik vakkombinasie waarheen gekopieer moet word ",
                                           u" Click destination subject combination ")};
  // Each list's caption label is named after the list with "_teks" added, and shows its tool tip
  // without the padding blanks.
  for (int i = 0; i < 2; ++i) {
    kopieer_vaklys_[i]->setToolTip(copy_tips[i]);
    control<QLabel>(kopieer_vaklys_[i]->objectName() + QStringLiteral("_teks"))
        ->setText(copy_tips[i].trimmed());
  }
}

// Both copy lists hold one line per combination: its grade, subject and
// three class fields, cleaned and joined by a blank. The export-control
// file stays open while the window is, for the copy to read.
void pboek_opstel::fill_copy_lists() {
  // Both lists are emptied, then each combination from 1 to the count is read; field 2 is left out
  // of the line. If opening or reading fails, the path and the reason are told and the lists keep
  // the lines added before the failure.
  for (QListWidget* list : kopieer_vaklys_) list->clear();
  try {
    open_exp_mrk_control(QStringLiteral("E_C"), g_data_folder);
    for (int n = 1; n <= g_exp_mrk_control_count; ++n) {
      const QStringList cells = combination_cells(n);
      QStringList parts;
      for (int field : {0, 1, 3, 4, 5}) parts << clean_field_value(platform::Value(cells.value(field)));
      for (QListWidget* list : kopieer_vaklys_) list->addItem(parts.join(QLatin1Char(' ')));
    }
  } catch (const platform::file_error& e) {
    show_critical(platform::join_win_path(g_data_folder, QStringLiteral("exp_mrk_control.txt")) +
                  QStringLiteral(" (") + file_error_reason(e) + QStringLiteral(")"));
  }
}

QStringList pboek_opstel::combination_cells(int n) const {
  // With no export-control file open the cells are empty.
  if (g_exp_mrk_control_file_number == 0) return {};
  platform::get_record(g_exp_mrk_control_file_number, n, g_exp_mrk_control_rec);
  return subject_grid_cells(g_exp_mrk_control_rec);
}

void pboek_opstel::keyboard_to_shown_grid() {
  (pboek_grid_->isHidden() ? vak_grid_ : pboek_grid_)->setFocus();
}

void pboek_opstel::show_list_view() {
  pboek_grid_->hide();
  kopieer_raam_->hide();
  pboek_item_->hide();
  // The list is as tall as its rows need, up to subject_list_max_twips.
  vak_grid_->set_height_twips(
      get_min_value(platform::Value(double(subject_list_max_twips)),
                    platform::Value(double(subject_list_row_twips) * subject_grid().rows())));
  vak_grid_->show();
  vak_grid_->raise();
  vak_grid_->setFocus();
}

void pboek_opstel::vak_grid_DblClick() {
  // Nothing happens with an empty list or no current row.
  if (subject_grid().rows() == 0 || subject_grid().row() < 0) return;
  choose_subject_combination(subject_grid().row());
  pboek_grid_->show();
  pboek_grid_->raise();
  pboek_grid_->setFocus();  // the keyboard goes on in the task rows
  control<QPushButton>(QStringLiteral("pboek_data_ins"))->setEnabled(true);
}

void pboek_opstel::choose_subject_combination(int row) {
  vak_grid_->hide();
  const platform::flex_grid& list = subject_grid();
  control<QLabel>(QStringLiteral("vak_ops"))
      ->setText(list.text_matrix(row, 0) + QStringLiteral(" ") + list.text_matrix(row, 1));
  // The combination number is the row plus one, so row 0 is combination 1; setup_shown needs it
  // above 0.
  combination_ = row + 1;
  QStringList cells;
  for (int c = 0; c < list.cols(); ++c) cells << list.text_matrix(row, c);
  // Every column of the chosen row goes to the finder, which returns the set-up's key and path.
  const setup_file_found found = find_setup_file(g_data_folder, cells);
  setup_key_ = found.key;
  setup_path_ = found.win_path;
  load_setup();
}

void pboek_opstel::load_setup() {
  const setup_as_read read = read_setup_for_saving(setup_path_);
  // The fingerprint of the file as read goes with the rows to the save, which compares against it.
  setup_saved_ = read.fingerprint;
  lay_out_setup_grid(setup_grid());
  put_rows_in_setup_grid(setup_grid(), read.rows);
  // Column 1 is widened to 4500 when narrower, never made narrower.
  setup_grid().set_col_width(1, std::max(setup_grid().col_width(1), 4500));
  highlight_carried_rows(setup_grid());
}

void pboek_opstel::pboek_grid_DblClick() {
  const int row = setup_grid().row();
  // Row 0 is the heading; rows past setup_row_count are not task rows either.
  if (row < 1 || row > setup_row_count) return;  // the heading row is not a task row
  chosen_row_ = row;
  highlight_carried_rows(setup_grid());
  pboek_item_->show();
  pboek_item_->raise();
  // Box 0 shows the row number; the name and cycle boxes show upper-cased text, and boxes 2 to 4
  // the grid text as it stands.
  data_box(0)->setText(QString::number(row));
  data_box(1)->setText(upper_case_afrikaans(setup_grid().text_matrix(row, 1)));
  for (int i = 2; i <= 4; ++i) data_box(i)->setText(setup_grid().text_matrix(row, i));
  data_box(5)->setText(upper_case_afrikaans(setup_grid().text_matrix(row, 5)));
  data_box(1)->setFocus();
}

bool pboek_opstel::pboek_data_LostFocus(int index) {
  // Only the boxes for TOTAL, RESULT and OUT OF are checked: empty or a number passes, anything
  // else beeps and returns false.
  if (index < 2 || index > 4) return true;
  const QString text = trim_blanks(data_box(index)->text());
  if (text.isEmpty() || platform::is_number_text(text)) return true;
  platform::beep();
  return false;
}

void pboek_opstel::pboek_grid_MouseDown(Qt::MouseButton button) {
  if (button == Qt::RightButton) kb_raam_->load_column_info();
}

void pboek_opstel::pboek_data_ok_Click() {
  // An empty TOTAL gets only a beep, and the check stops there.
  if (trim_blanks(data_box(2)->text()).isEmpty()) {
    platform::beep();
    return;
  }
  // A line without a name is not in use: the book takes no mark for it and
  // its totals empty its column. A total is refused without a TASK/PROJECT,
  // as a name is without a TOTAL: the teacher is told, and the keyboard
  // goes to the name.
  if (trim_blanks(data_box(1)->text()).isEmpty()) {
    platform::message_box(setup_line_without_name_message(), msg_buttons::ok, msg_icon::exclamation);
    data_box(1)->setFocus();
    return;
  }
  // A result row names another row from 1 to 40, or is empty or "0".
  const QString result = trim_blanks(data_box(3)->text());
  // result_target checks the typed row against the row being edited.
  if (!result.isEmpty() && result != QStringLiteral("0") && !result_target(chosen_row_, result)) {
    platform::beep();
    data_box(3)->setFocus();
    return;
  }
  // With no row chosen, nothing is written back.
  if (chosen_row_ < 1) return;
  pboek_item_->hide();
  platform::flex_grid& grid = setup_grid();
  grid.set_text_matrix(chosen_row_, 1, upper_case_afrikaans(data_box(1)->text()));
  for (int i = 2; i <= 4; ++i) grid.set_text_matrix(chosen_row_, i, data_box(i)->text());
  grid.set_text_matrix(chosen_row_, 5, upper_case_afrikaans(data_box(5)->text()));
  grid.refresh();
  pboek_grid_->setFocus();
}

bool pboek_opstel::refused_while_open() const {
  // true, after telling the teacher, while the combination's book is open for capture.
  if (!is_book_open(g_data_folder, combination_)) return false;
  show_critical(book_open_message());
  return true;
}

void pboek_opstel::pboek_opstel_save_Click() {
  if (!setup_shown()) return;  // nothing is saved from the list of combinations
  auto* insert = control<QPushButton>(QStringLiteral("pboek_data_ins"));
  // INSERT stays off while the save runs and comes back only when it fails.
  insert->setEnabled(false);
  if (!save_setup_and_update()) {
    // The set-up stays as typed, to be saved again once the cause is mended.
    insert->setEnabled(true);
    pboek_grid_->setFocus();
    return;
  }
  // After a save the list of combinations returns and UPDATE is on again.
  show_list_view();
  control<QPushButton>(QStringLiteral("pboek_opstel_stoor"))->setEnabled(true);
}

void pboek_opstel::pboek_opstel_stoor_Click() { save_setup_and_update(); }

bool pboek_opstel::save_setup_and_update() {
  // Every message of the save is shown, even when it saved. Once saved, its fingerprint replaces
  // the one read, and UPDATE is turned off.
  if (!setup_shown() || refused_while_open()) return false;
  const setup_save_outcome saved = km::save_setup_and_update(
      *pnt_dta_, *mrk_book_, {combination_, g_data_folder, setup_path_, g_program_folder},
      rows_of_setup_grid(setup_grid()), setup_saved_);
  for (const QString& text : saved.messages) show_critical(text);
  if (!saved.saved) return false;
  setup_saved_ = saved.setup_as_saved;
  control<QPushButton>(QStringLiteral("pboek_opstel_stoor"))->setEnabled(false);
  return true;
}

void pboek_opstel::pboek_opstel_help_Click() { fill_example_setup(); }

void pboek_opstel::fill_example_setup() {
  // The example is applied to the rows as typed, in the current language, and put back.
  setup_rows rows = rows_of_setup_grid(setup_grid());
  apply_example_setup(rows, g_language);
  put_rows_in_setup_grid(setup_grid(), rows);
  setup_grid().refresh();
}

void pboek_opstel::pboek_opstel_calculator_Click() { platform::show_form(QStringLiteral("MathCalc")); }

void pboek_opstel::pboek_opstel_exit_Click() {
  // The export-control file is closed before the window unloads and the marks menu shows.
  close_file(g_exp_mrk_control_file_number);
  platform::unload_form(this);
  platform::show_form(QStringLiteral("punte_menu2"));
}

void pboek_opstel::request_close() { pboek_opstel_exit_Click(); }

void pboek_opstel::Timer1_Timer() {
  control<QLabel>(QStringLiteral("ops_tyd"))->setText(platform::time_text(platform::clock().now()));
}

bool pboek_opstel::on_key_down(QKeyEvent* event) {
  // Each key resets the idle clock.
  reset_idle_clock();
  // "?" fills the example only when it is not typed into a box.
  QWidget* focus = focusWidget();  // the control the key is typed into
  const bool in_box = qobject_cast<QLineEdit*>(focus) || qobject_cast<QTextEdit*>(focus);
  // Shift must be the only modifier. Returning true keeps the key from going any further; every
  // other key goes on.
  if (platform::virtual_key_code(*event) == 191 && event->modifiers() == Qt::ShiftModifier && !in_box) {
    fill_example_setup();
    return true;
  }
  return false;
}

bool pboek_opstel::eventFilter(QObject* watched, QEvent* event) {
  // Finds which of the six boxes is watched, and handles only that one.
  for (int i = 0; i < 6; ++i) {
    if (watched != data_box(i)) continue;
    if (event->type() == QEvent::KeyPress) {
      auto* key = static_cast<QKeyEvent*>(event);
      const QString text = key->text();
      if (text == QStringLiteral("\"")) {  // a quote would end the value early in the set-up file
        platform::beep();
        return true;
      }
      // Letters a to z are put in upper case in every box except the number box.
      if (i > 0 && text.size() == 1 && text[0] >= QLatin1Char('a') && text[0] <= QLatin1Char('z')) {
        data_box(i)->insert(text.toUpper());
        return true;
      }
    } else if (event->type() == QEvent::FocusOut && pboek_item_->isVisible() && !pboek_data_LostFocus(i)) {
      QTimer::singleShot(0, data_box(i), [box = data_box(i)] { box->setFocus(); });
    }
    break;
  }
  // Every event, handled or not, still reaches the form's own filter.
  return platform::form::eventFilter(watched, event);
}

}  // namespace km
