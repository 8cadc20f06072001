// One walk over every window and frame the program can show, by keys alone,
// in both languages, on the sample school. The windows come from a table
// that names the steps opening each; the table is checked against the
// window registry, so a window the program can load without an entry here
// fails. For each window and frame:
//  - from its first focus, Tab and Shift+Tab each come back to it, having
//    reached every enabled, visible push button, check box, option, list
//    and grid, and never a hidden or disabled control, nor one behind the
//    frame;
//  - every such control paints its focus plainly (a picture of it focused
//    differs clearly from one unfocused);
//  - a frame or dialog with a way out closes by Escape, and the keyboard
//    goes back where it was before it opened;
//  - no key typed while a frame is open reaches a control behind it.
#include <QAbstractButton>
#include <QAbstractItemView>
#include <QApplication>
#include <QCheckBox>
#include <QDir>
#include <QPointer>
#include <QPushButton>
#include <QRadioButton>
#include <QTest>
#include <functional>
#include <memory>
#include <set>

#include "common/capture_messages.h"
#include "common/record_file_hooks.h"
#include "common/record_lock.h"
#include "common/shared_variables.h"
#include "datafiles/datafile_services.h"
#include "markbook/example_setup.h"
#include "markbook/learner_move.h"
#include "markbook/mark_book_update.h"
#include "markbook/markbook_windows.h"
#include "markbook/marks_dbf_record.h"
#include "markbook/setup_file.h"
#include "markbook/setup_finder.h"
#include "markbook/ui/pboek_opstel_fixture.h"
#include "marks/mark_values.h"
#include "marks/marks_messages.h"
#include "marks/marks_windows.h"
#include "platform/clock.h"
#include "platform/fake_clock/fake_clock.h"
#include "platform/instance_lock.h"
#include "platform/program_location.h"
#include "platform/ui/grid/bound_grid.h"
#include "platform/ui/grid/flex_grid_view.h"
#include "platform/ui/window_registry.h"
#include "platform/value.h"
#include "printing/printing_windows.h"
#include "shell/frm_message.h"
#include "shell/menu_windows.h"
#include "shell/side_windows.h"
#include "shell/startup.h"
#include "support/qt_dialog_steps.h"
#include "support/scripted_dialogs.h"
#include "support/temp_drives.h"
#include "support/window_helpers.h"
#include "tools/sample_school.h"

namespace km::test {
namespace {

// What one entry of the table walks: the window, or a frame of it (by the
// frame's control name), with the steps that bring it on the screen.
struct walk_entry {
  const char* window;
  const char* frame;  // nullptr: the window itself
  // Brings the window or frame on the screen by keys where the program
  // offers keys for it, and leaves the keyboard where its first focus is.
  std::function<void()> open;
  // A frame or dialog with a way out: Escape closes it and the keyboard
  // goes back to where it was before open ran its last key.
  bool escape_closes = false;
  // Why the entry is not walked yet (nullptr: it is walked).
  const char* not_walked = nullptr;
  // A dialog of the program's dialog layer (a message, input, folder or
  // file box) that open brings: the walk goes inside it, the dialogs
  // before it answered by `answers` (the program's Qt dialogs stand in
  // for the scripted ones meanwhile).
  bool dialog = false;
  std::vector<qt_dialog_steps::step> answers = {};
  // The dialogs after the walked one that come before the keyboard is
  // back, each left by Escape.
  int then_left = 0;
  // Brings back a frame that the keyboard going round put away (a code
  // list that Tab leaves), for Escape to close.
  std::function<void()> reopen = {};
};

platform::form* shown(const char* name) { return show_window<platform::form>(QLatin1String(name)); }

platform::form* window_of(const char* name) { return platform::find_form(QLatin1String(name)); }

// Opens the window, makes it active and gives the keyboard to its focus.
void open_window(const char* name) {
  platform::form* w = shown(name);
  ASSERT_TRUE(w) << name;
  ASSERT_TRUE(activate(w));
}

// Gives the keyboard to a named control, as the teacher's Tab to it would.
void focus_on(const char* window, const char* control) {
  QWidget* c = find_control(window_of(window), QLatin1String(control));
  ASSERT_TRUE(c);
  c->setFocus(Qt::TabFocusReason);
}

// Where the keyboard was before the key that opened the frame being walked.
QPointer<QWidget>& before_opening() {
  static QPointer<QWidget> focus;
  return focus;
}

// Presses the key that opens a frame, noting where the keyboard was.
void press_to_open(Qt::Key key) {
  before_opening() = QApplication::focusWidget();
  press_on_focus(key);
}

// The temporary drives of the test running.
temp_drives*& walk_drives() {
  static temp_drives* drives = nullptr;
  return drives;
}

// The scripted dialogs of the test running.
scripted_dialogs*& walk_dialogs() {
  static scripted_dialogs* dialogs = nullptr;
  return dialogs;
}

// The first combination of a marks window (the cycle or the OBE window),
// opened from its list by Enter, the input total left at the subject
// total; line_break: how the window's question breaks its lines. The cycle
// window then asks whether effort keys come too: Yes.
void open_first_combination(const char* window, const QString& line_break) {
  open_window(window);
  const platform::flex_grid& list =
      find_control_as<platform::flex_grid_view>(window_of(window), QStringLiteral("vak_grid"))->grid();
  walk_dialogs()
      ->expect_input(input_total_prompt(plain_number(platform::val(list.text_matrix(0, 2))), line_break))
      .type(QString());
  if (QLatin1String(window) == QLatin1String("punte_inlees"))
    walk_dialogs()
        ->expect_message(effort_keys_question())
        .buttons(platform::msg_buttons::yes_no)
        .answer(platform::msg_answer::yes);
  focus_on(window, "vak_grid");
  press_on_focus(Qt::Key_Return);
  walk_dialogs()->verify();
}

// The options of the first combination of the OBE window.
void open_obe_options() { open_first_combination("obe_inlees", QStringLiteral("\r")); }

// The OBE window's grid of the first combination, for its summative marks.
void open_obe_grid() {
  open_obe_options();
  press_on_focus(Qt::Key_Space);
  focus_on("obe_inlees", "io_ok");
  press_on_focus(Qt::Key_Return);
}

// An OBE code list beside the first learner's cell: the options ticked
// (options: how many Tabs from the first option to each one ticked), the
// cursor moved one cell right onto a cell with a list.
void open_obe_code_list(std::initializer_list<int> options) {
  open_obe_options();
  int at = 0;
  for (const int option : options) {
    for (; at < option; ++at) press_on_focus(Qt::Key_Tab);
    press_on_focus(Qt::Key_Space);
  }
  focus_on("obe_inlees", "io_ok");
  press_on_focus(Qt::Key_Return);
  run_events();
  press_to_open(Qt::Key_Right);
}

// The cursor one cell back and on again: the list of the cell shows anew.
void reopen_obe_code_list() {
  find_control_as<platform::bound_grid>(window_of("obe_inlees"), QStringLiteral("pnt_grid"))
      ->current_view()
      ->setFocus(Qt::TabFocusReason);
  press_on_focus(Qt::Key_Left);
  press_to_open(Qt::Key_Right);
}

// The first mark book of the sample school gets the example set-up.
void make_first_mark_book() {
  auto* setup = platform::load_form(QStringLiteral("pboek_opstel"));
  const platform::flex_grid& g =
      find_control_as<platform::flex_grid_view>(setup, QStringLiteral("vak_grid"))->grid();
  QStringList cells;
  for (int c = 0; c < g.cols(); ++c) cells << g.text_matrix(0, c);
  platform::unload_form(setup);
  setup_rows rows;
  apply_example_setup(rows, false);
  write_setup_file(find_setup_file(g_data_folder, cells).win_path, rows);
  update_mark_book(g_data_folder, 1, g_program_folder);
}

// The set-up of the first combination, opened from the list by Enter.
void open_setup_rows() {
  open_window("pboek_opstel");
  focus_on("pboek_opstel", "vak_grid");
  press_on_focus(Qt::Key_Return);
}

// The first mark book, opened from the list by Enter.
void open_book() {
  open_window("pboek_inlees");
  focus_on("pboek_inlees", "vak_grid");
  press_on_focus(Qt::Key_Return);
}

// Two groups of the first mark book's learners and the prompt that names
// them all: the move's input boxes.
struct move_groups {
  QString from, to, prompt;
};
move_groups groups_to_move() {
  const std::vector<group_entry> groups = combination_groups(g_data_folder);
  move_groups out;
  out.prompt = group_prompt(groups);
  for (const group_entry& g : groups) {
    if (out.from.isEmpty())
      out.from = g.group.trimmed();
    else if (out.to.isEmpty() && g.group.trimmed() != out.from)
      out.to = g.group.trimmed();
  }
  return out;
}

// The capture window's list of learners to move, opened by MOVE LEARNERS
// with the two groups typed.
void open_move_list() {
  open_window("pboek_inlees");
  const move_groups groups = groups_to_move();
  ASSERT_FALSE(groups.to.isEmpty()) << "the sample school has one group";
  walk_dialogs()->expect_input(groups.prompt).type(groups.from);
  walk_dialogs()->expect_input(groups.prompt).type(groups.to);
  focus_on("pboek_inlees", "skuif_leerders");
  press_to_open(Qt::Key_Return);
  walk_dialogs()->verify();
}

// Waits until the dialog has the keyboard, as it has once it is the active
// window: false (nothing more can be typed into it) when it never comes.
bool dialog_has_keyboard(QDialog* d) {
  return QTest::qWaitFor([d] { return d->isAncestorOf(QApplication::focusWidget()); }, 2000);
}

// A Qt dialog's answer: the text typed into its box, then Enter.
qt_dialog_steps::step type_and_enter(std::function<QString()> text) {
  return [text](QDialog* d) {
    if (!dialog_has_keyboard(d)) {
      ADD_FAILURE() << "the dialog never took the keyboard";
      d->reject();
      return;
    }
    type_into_dialog(d, text());
    QTest::keyClick(QApplication::focusWidget() ? QApplication::focusWidget() : d, Qt::Key_Return);
  };
}

// The program's own file and an instance lock of the test's own, as the
// splash wants them.
void prepare_program_file() {
  walk_drives()->write_native(QStringLiteral("C/Program Files (x86)/KORVA-MARKS/KORVA-MARKS.EXE"), "program");
  platform::set_program_file_path(QStringLiteral("C:\\Program Files (x86)\\KORVA-MARKS\\KORVA-MARKS.EXE"));
  platform::set_instance_lock_file(walk_drives()->base() + QStringLiteral("/korva-marks.lock"));
}

// The relocation of an administration folder of the old layout, with one
// folder to move: the window shows its two lists once it is done. Each
// language starts again from the old layout.
void open_relocation() {
  QDir(walk_drives()->base() + QStringLiteral("/D/OSKAVEN")).removeRecursively();
  QDir(walk_drives()->base() + QStringLiteral("/D/NW_ADMIN_20260302")).removeRecursively();
  walk_drives()->write_native(QStringLiteral("D/NW_ADMIN/LEERDERS/a.txt"), "a");
  walk_drives()->make_native_folder(QStringLiteral("C/ProgramData/OSKAVEN"));
  g_admin_folder = QStringLiteral("D:\\NW_ADMIN");
  g_settings_folder = QStringLiteral("C:\\ProgramData\\OSKAVEN");
  const QString old_folder = QStringLiteral("D:\\NW_ADMIN"),
                new_folder = QStringLiteral("D:\\OSKAVEN\\ADMIN");
  const QString renamed = QStringLiteral("D:\\NW_ADMIN_20260302");
  walk_dialogs()
      ->expect_message(g_language ? "Alle gidse van die '" + old_folder + "' gids sal nou na die nuwe '" +
                                        new_folder + "' geskuif word !"
                                  : "All folders from the '" + old_folder +
                                        "' folder will now be moved to the new '" + new_folder + "' folder !")
      .icon(platform::msg_icon::critical);
  walk_dialogs()
      ->expect_message(g_language ? "Die verskuiwing van " + old_folder + " na " + new_folder +
                                        " is voltooi ...\r\n\r\nDie " + old_folder +
                                        " gids se naam is verander na " + renamed
                                  : "The relocation of " + old_folder + " to " + new_folder +
                                        " is complete ...\r\n\r\nThe " + old_folder +
                                        " folder was renamed to " + renamed)
      .icon(platform::msg_icon::critical);
  open_window("cre8_korva_admin_from_nw_admin");
  walk_dialogs()->verify();
}

// MOVE LEARNERS pressed in the capture window's subject list.
void press_move_learners() {
  open_window("pboek_inlees");
  focus_on("pboek_inlees", "skuif_leerders");
  press_to_open(Qt::Key_Return);
}

std::vector<walk_entry> window_table() {
  return {
      {"punte_mnu", nullptr, [] { open_window("punte_mnu"); }},
      {"punte_menu1", nullptr, [] { open_window("punte_menu1"); }},
      {"punte_menu2", nullptr, [] { open_window("punte_menu2"); }},
      {"pboek_opstel", nullptr, [] { open_window("pboek_opstel"); }},
      {"pboek_opstel", "pboek_grid", open_setup_rows},
      {"pboek_opstel", "kb_raam",
       [] {
         open_setup_rows();
         press_to_open(Qt::Key_Menu);
       },
       true},
      {"pboek_opstel", "kopieer_raam",
       [] {
         open_setup_rows();
         focus_on("pboek_opstel", "pboek_copy");
         press_to_open(Qt::Key_Return);
       },
       true},
      {"pboek_opstel", "pboek_item",
       [] {
         open_setup_rows();
         press_on_focus(Qt::Key_Down);
         press_to_open(Qt::Key_Return);
       },
       true},
      {"pboek_inlees", nullptr, [] { open_window("pboek_inlees"); }},
      {"pboek_inlees", "DBGrid1", open_book},
      {"pboek_inlees", "kopieer_raam",
       [] {
         open_book();
         focus_on("pboek_inlees", "marks_copy");
         press_to_open(Qt::Key_Return);
       },
       true},
      {"pboek_inlees", "kol_opsies",
       [] {
         open_book();
         press_on_focus(Qt::Key_Right);
         press_on_focus(Qt::Key_Right);
         press_on_focus(Qt::Key_Menu);
         press_to_open(Qt::Key_Return);
       },
       true},
      {"pboek_druk", nullptr, [] { open_window("pboek_druk"); }},
      {"simbole_druk", nullptr, [] { open_window("simbole_druk"); }},
      {"pboek_uitvoer", nullptr, [] { open_window("pboek_uitvoer"); }},
      {"punte_druk", nullptr, [] { open_window("punte_druk"); }},
      {"punte_inlees", nullptr, [] { open_window("punte_inlees"); }},
      {"punte_inlees", "pnt_grid", [] { open_first_combination("punte_inlees", QStringLiteral("\r\n")); }},
      {"obe_inlees", nullptr, [] { open_window("obe_inlees"); }},
      {"obe_inlees", "inlees_opsie_raam", open_obe_options},
      {"obe_inlees", "pnt_grid", open_obe_grid},
      {"obe_inlees", "paste_raam",
       [] {
         open_obe_grid();
         focus_on("obe_inlees", "paste_into_flex");
         walk_dialogs()
             ->expect_message(paste_warning(paste_wording::outcomes))
             .buttons(platform::msg_buttons::yes_no)
             .icon(platform::msg_icon::critical)
             .answer(platform::msg_answer::yes);
         press_to_open(Qt::Key_Return);
         walk_dialogs()->verify();
       },
       true},
      // The effort keys beside the mark (marks and effort keys ticked).
      {"obe_inlees",
       "p_s_lys",
       [] {
         open_obe_code_list({0, 1});
       },
       true,
       nullptr,
       false,
       {},
       0,
       reopen_obe_code_list},
      // The formative codes, F-E2 beside F-E1 (the formative evaluation ticked).
      {"obe_inlees",
       "f_e_lys",
       [] { open_obe_code_list({2}); },
       true,
       nullptr,
       false,
       {},
       0,
       reopen_obe_code_list},
      {"kies_drukker", nullptr, [] { open_window("kies_drukker"); }, true},
      {"MathCalc", nullptr, [] { open_window("MathCalc"); }},
      {"statistics", nullptr, [] { open_window("statistics"); }},
      {"acrobat_interface", nullptr, [] { open_window("acrobat_interface"); }},
      {"change_folder", nullptr,
       [] {
         open_window("punte_mnu");
         focus_on("punte_mnu", "data_folder");
         press_to_open(Qt::Key_Return);
       },
       true, nullptr, true},
      {"pboek_inlees", "ppl_skuif_lys", open_move_list, true},
      {"pboek_inlees", "input_box", press_move_learners, true, nullptr, true},
      {"pboek_inlees",
       "message_box",
       press_move_learners,
       true,
       nullptr,
       true,
       {type_and_enter([] { return groups_to_move().from; }),
        type_and_enter([] { return groups_to_move().from; })},
       1},
      {"sk1_wagwoord", nullptr, [] { open_window("sk1_wagwoord"); }},
      {"sk0_floating", nullptr, [] { open_window("sk0_floating"); }},
      {"frmMessage", nullptr, [] { open_window("frmMessage"); }},
      // The main window: no key works in it; its load shows the splash,
      // which has the keyboard (walked as the splash).
      {"startup", nullptr,
       [] {
         prepare_program_file();
         // It stays loaded for the whole run (it refuses to unload): the
         // second language finds it and shows the splash as its load does.
         if (window_of("startup"))
           shown("marks_splash");
         else
           ASSERT_TRUE(shown("startup"));
         run_events();
         platform::form* splash = window_of("marks_splash");
         ASSERT_TRUE(splash && splash->isVisible()) << "the splash did not show";
         EXPECT_TRUE(QTest::qWaitFor([splash] { return splash->isAncestorOf(QApplication::focusWidget()); }))
             << "the splash has not the keyboard";
       }},
      {"marks_splash", nullptr,
       [] {
         prepare_program_file();
         open_window("marks_splash");
       }},
      {"wys_druk_vordering", nullptr, [] { open_window("wys_druk_vordering"); }},
      {"cre8_korva_admin_from_nw_admin", nullptr, open_relocation},
  };
}

// The control a focus stands for: a part of a capture grid, or a code list
// shown beside its cell, stands for the grid.
QWidget* unit_of(QWidget* w) {
  for (QWidget* p = w; p; p = p->parentWidget())
    if (qobject_cast<platform::bound_grid*>(p)) return p;
  if (w)
    for (platform::bound_grid* grid : w->window()->findChildren<platform::bound_grid*>())
      if (grid->has_pick_list(w)) return grid;
  return w;
}

// The controls Tab must reach inside scope: every visible, enabled push
// button, check box, option (of an exclusive group only the chosen one, as
// Tab goes), list and grid that takes the keyboard.
std::set<QWidget*> controls_to_reach(QWidget* scope) {
  std::set<QWidget*> wanted;
  for (QWidget* w : scope->findChildren<QWidget*>()) {
    if (!w->isVisible() || !w->isEnabled() || !(w->focusPolicy() & Qt::TabFocus)) continue;
    if (auto* option = qobject_cast<QRadioButton*>(w);
        option && option->autoExclusive() && !option->isChecked())
      continue;
    if (qobject_cast<QAbstractButton*>(w) || qobject_cast<QAbstractItemView*>(w)) wanted.insert(unit_of(w));
  }
  return wanted;
}

// Counts the keys that reach a control outside the scope (and not one of
// the windows holding it) while it lives.
class keys_behind : public QObject {
 public:
  explicit keys_behind(QWidget* scope) : scope_(scope) { qApp->installEventFilter(this); }
  ~keys_behind() override { qApp->removeEventFilter(this); }
  QStringList reached;

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override {
    if (event->type() != QEvent::KeyPress || !watched->isWidgetType()) return false;
    auto* w = static_cast<QWidget*>(watched);
    if (w != scope_ && !scope_->isAncestorOf(w) && !w->isAncestorOf(scope_))
      reached << w->objectName() + QStringLiteral(" (") + w->metaObject()->className() + QStringLiteral(")");
    return false;
  }

 private:
  QWidget* scope_;
};

// The sample school of the set-up window's tests (C:\DATA, the program
// folder C:\PROGRAM), every window of the program registered, and the
// first mark book set up.
class keyboard_walk : public pboek_opstel_test {
 protected:
  void SetUp() override {
    pboek_opstel_test::SetUp();
    register_frm_message();
    register_startup_windows();
    register_menu_windows();
    register_side_windows();
    register_printing_windows();
    register_marks_windows();
    install_record_file_hooks();
    set_data_file_services(&program_datafile_services());
    install_record_lock_hook();
    make_first_mark_book();
    walk_dialogs() = &dialogs;
    walk_drives() = &drives;
  }
  void TearDown() override {
    walk_dialogs() = nullptr;
    walk_drives() = nullptr;
    pboek_opstel_test::TearDown();
  }

  void walk(const walk_entry& entry);

  // A school day that stands still: the windows' timers (the splash's
  // leaving, the clocks) wait for the walk.
  platform::fake_clock clock{46083.0 + 10.0 / 24.0};
  platform::scoped_clock use_clock{clock};
};

// Tab (or Shift+Tab) from the first focus until the keyboard is back on
// it: the controls reached on the way; a test failure when it never comes
// back (a trap) or reaches a control hidden, disabled or outside scope.
std::set<QWidget*> tab_round(QWidget* scope, bool forward) {
  std::set<QWidget*> reached;
  QWidget* first = QApplication::focusWidget();
  if (!first) {
    ADD_FAILURE() << "no first focus";
    return reached;
  }
  for (int i = 0; i < 80; ++i) {
    press_on_focus(forward ? Qt::Key_Tab : Qt::Key_Backtab, forward ? Qt::NoModifier : Qt::ShiftModifier);
    QWidget* now = QApplication::focusWidget();
    if (!now) {
      ADD_FAILURE() << "the keyboard went nowhere";
      return reached;
    }
    EXPECT_TRUE(now->isVisible() && now->isEnabled())
        << "reached " << now->objectName().toStdString() << ", hidden or disabled";
    EXPECT_TRUE(scope == now || scope->isAncestorOf(now))
        << "reached " << now->objectName().toStdString() << " outside " << scope->objectName().toStdString();
    reached.insert(unit_of(now));
    if (unit_of(now) == unit_of(first)) return reached;
  }
  ADD_FAILURE() << (forward ? "Tab" : "Shift+Tab") << " never came back to "
                << first->objectName().toStdString();
  return reached;
}

QString names(const std::set<QWidget*>& controls) {
  QStringList out;
  for (QWidget* w : controls) out << w->objectName();
  out.sort();
  return out.join(QStringLiteral(", "));
}

// Walks a ring of controls: Tab and Shift+Tab each come back to the first
// focus having reached every control to reach, nothing behind a frame
// takes a key, every control paints its focus; then, for a scope with a
// way out, Escape closes it.
void walk_ring(QWidget* scope, QWidget* ring, bool is_frame, bool escape_closes,
               const std::function<void()>& reopen = {}) {
  QWidget* first = QApplication::focusWidget();
  const std::set<QWidget*> wanted = controls_to_reach(ring);
  // A window no key works in (a message, a progress, the main window
  // behind the splash it shows): nothing to reach, and the keyboard, if
  // anywhere, in the window it shows.
  if (wanted.empty() && (!first || !ring->isAncestorOf(first))) return;
  ASSERT_TRUE(first) << "no control has the keyboard";
  ASSERT_TRUE(ring->isAncestorOf(first))
      << "the keyboard is not in it: " << first->objectName().toStdString();

  std::unique_ptr<keys_behind> behind;
  if (is_frame) behind = std::make_unique<keys_behind>(scope);
  for (const bool forward : {true, false}) {
    SCOPED_TRACE(forward ? "Tab" : "Shift+Tab");
    const std::set<QWidget*> reached = tab_round(ring, forward);
    std::set<QWidget*> missed;
    for (QWidget* w : wanted)
      if (!reached.count(w)) missed.insert(w);
    EXPECT_TRUE(missed.empty()) << "never reached: " << names(missed).toStdString();
    ASSERT_EQ(unit_of(QApplication::focusWidget()), unit_of(first));
  }
  if (behind) {
    type_on_focus(QStringLiteral("7"));
    EXPECT_TRUE(behind->reached.isEmpty()) << "keys reached " << behind->reached.join(", ").toStdString();
    behind.reset();
  }

  // Every control Tab reaches paints its focus plainly: a picture of it
  // with the keyboard against one with the keyboard on another control of
  // the same ring (a frame that closes when the keyboard leaves it stays).
  // (A dialog may disable a button as the keyboard goes round it, a file
  // dialog its Choose while no folder is chosen: a control that cannot
  // take the keyboard now is not asked to show it, nor given it to take it
  // from another.)
  const auto takes_keys_now = [](QWidget* w) { return w->isVisible() && w->isEnabled(); };
  for (QWidget* w : wanted) {
    if (!takes_keys_now(w)) continue;
    QWidget* painted = w;
    if (auto* grid = qobject_cast<platform::bound_grid*>(w)) painted = grid->current_view();
    QWidget* elsewhere = nullptr;
    for (QWidget* other : wanted)
      if (other != w && takes_keys_now(other) && !qobject_cast<platform::bound_grid*>(other))
        elsewhere = other;
    EXPECT_TRUE(focus_is_drawn(painted, elsewhere)) << w->objectName().toStdString();
  }
  if (!scope->isVisible() && reopen) {
    reopen();
    run_events();
  } else {
    first->setFocus(Qt::TabFocusReason);
  }

  if (escape_closes) {
    const QPointer<QWidget> closing(scope);
    press_on_focus(Qt::Key_Escape);
    run_events();
    EXPECT_TRUE(!closing || !closing->isVisible()) << "Escape left it open";
  }
}

// The keyboard is back where it was before the key that opened what was
// walked.
void expect_keyboard_back(const QPointer<QWidget>& back) {
  ASSERT_TRUE(back) << "no control had the keyboard before it opened";
  EXPECT_EQ(unit_of(QApplication::focusWidget()), unit_of(back.data()))
      << "the keyboard went to "
      << (QApplication::focusWidget() ? QApplication::focusWidget()->objectName().toStdString() : "nothing");
}

// A dialog of the dialog layer, walked while it waits for the teacher.
void walk_dialog(const walk_entry& entry) {
  bool walked = false;
  std::vector<qt_dialog_steps::step> steps = entry.answers;
  steps.push_back([&](QDialog* d) {
    walked = true;
    SCOPED_TRACE(d->metaObject()->className());
    // The keyboard is the dialog's once it is the active window.
    if (dialog_has_keyboard(d))
      walk_ring(d, d, true, true);
    else
      ADD_FAILURE() << "the dialog never took the keyboard";
    if (d->isVisible()) d->reject();
  });
  for (int i = 0; i < entry.then_left; ++i)
    steps.push_back([](QDialog* d) {
      if (dialog_has_keyboard(d)) press_on_focus(Qt::Key_Escape);
      if (d->isVisible()) d->reject();
    });
  qt_dialog_steps dialogs(std::move(steps));
  entry.open();
  run_events();
  dialogs.verify();
  ASSERT_TRUE(walked) << "the dialog did not open";
  expect_keyboard_back(before_opening());
}

void keyboard_walk::walk(const walk_entry& entry) {
  before_opening() = nullptr;
  if (entry.dialog) {
    walk_dialog(entry);
    return;
  }
  entry.open();
  run_events();
  platform::form* window = window_of(entry.window);
  ASSERT_TRUE(window) << "the window did not open";
  QWidget* scope = entry.frame ? find_control(window, QLatin1String(entry.frame)) : window;
  ASSERT_TRUE(scope && scope->isVisible()) << "not on the screen";
  // A frame is walked inside itself; a part of a window (a grid or a list
  // shown in place of another) with the whole window.
  const bool is_frame = entry.frame && qobject_cast<QFrame*>(scope) &&
                        !qobject_cast<QAbstractItemView*>(scope) &&
                        !qobject_cast<platform::bound_grid*>(scope);
  walk_ring(scope, is_frame ? scope : window, is_frame, entry.escape_closes, entry.reopen);
  // What a key opened gives the keyboard back where it was.
  if (entry.escape_closes && before_opening()) expect_keyboard_back(before_opening());
}

// The table names every window the program can load.
TEST_F(keyboard_walk, the_table_names_every_window_of_the_registry) {
  std::set<QString> in_table;
  for (const walk_entry& e : window_table()) in_table.insert(QString::fromLatin1(e.window).toLower());
  for (const QString& name : platform::registered_form_names())
    EXPECT_TRUE(in_table.count(name)) << "the window " << name.toStdString() << " has no entry in the walk";
  for (const QString& name : in_table)
    EXPECT_TRUE(platform::has_form_factory(name)) << name.toStdString() << " is no window of the program";
}

class keyboard_walk_entry : public keyboard_walk, public ::testing::WithParamInterface<std::size_t> {};

TEST_P(keyboard_walk_entry, every_control_is_reached_shows_its_focus_and_escape_leaves) {
  const walk_entry entry = window_table()[GetParam()];
  for (const bool afrikaans : {false, true}) {
    SCOPED_TRACE(afrikaans ? "afrikaans" : "english");
    g_language = afrikaans;
    walk(entry);
    platform::unload_all_but(QString());
    run_events();
  }
}

// The entries the walk takes: those with the steps that open them (the
// others say in the table why they are not walked yet).
std::vector<std::size_t> walked_entries() {
  std::vector<std::size_t> walked;
  for (std::size_t i = 0; i < window_table().size(); ++i)
    if (!window_table()[i].not_walked) walked.push_back(i);
  return walked;
}

INSTANTIATE_TEST_SUITE_P(windows, keyboard_walk_entry, ::testing::ValuesIn(walked_entries()),
                         [](const auto& info) {
                           const walk_entry e = window_table()[info.param];
                           std::string name = e.window;
                           if (e.frame) name += std::string("_") + e.frame;
                           return name;
                         });

}  // namespace
}  // namespace km::test
