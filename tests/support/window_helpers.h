#pragma once
// Helpers for tests that work a window as the user would: find a control by
// its name, click a button, type into a box, press a key, let the event
// loop run.

#include <gtest/gtest.h>

#include <QString>
#include <QStringList>
#include <QWidget>
#include <initializer_list>
#include <utility>
#include <vector>

#include "platform/ui/form.h"
#include "platform/ui/window_registry.h"

namespace km::platform {
class flex_grid;
}  // namespace km::platform

namespace km::platform {
class bound_grid;
}

namespace km::test {

// The control of this objectName under root (root itself when it has the
// name); a test failure and nullptr when there is none or it is of
// another type.
QWidget* find_control(QWidget* root, const QString& name);
template <class T>
T* find_control_as(QWidget* root, const QString& name) {
  QWidget* w = find_control(root, name);
  if (!w) return nullptr;
  T* typed = qobject_cast<T*>(w);
  if (!typed) ADD_FAILURE() << "control " << name.toStdString() << " is a " << w->metaObject()->className();
  return typed;
}

// Loads a registered window and shows it modeless, as a menu opens it;
// nullptr when its load closed it again.
template <class Window>
Window* show_window(const QString& name) {
  auto* window = static_cast<Window*>(platform::load_form(name));
  if (window) window->show();
  return window;
}

// The grid of a named grid control (a test failure when there is none).
platform::flex_grid& grid_of(QWidget* root, const QString& name);

// Clicks a button (any QAbstractButton) with the mouse. False, with a test
// failure, when the button is missing, hidden or disabled.
bool click(QWidget* root, const QString& button_name);

// Gives a line edit the focus and types the text into it, key by key, so
// that the window's key handlers see every key; clear_first empties it.
bool type_text(QWidget* root, const QString& edit_name, const QString& text, bool clear_first = true);

// Presses and releases a key on a widget (a window or one of its
// controls), as the keyboard would.
void press_key(QWidget* target, int key, Qt::KeyboardModifiers modifiers = Qt::NoModifier);

// Success when the window stands where centre_form puts it, judged on the
// size it shows with: centred across the screen, its middle 480 twips
// (32 pixels) above the screen's middle, but never with its title bar or
// left border off the screen's work area; and wide enough for its caption.
::testing::AssertionResult placed_as_centred(const QWidget* window);

// Makes the window the active one, as the teacher's click on it does, so
// that the keyboard goes to its focused control; false (with a test
// failure) when it does not become active.
bool activate(QWidget* window);

// Types the text key by key, or presses a key, on whatever control has
// the keyboard focus at that moment, as the keyboard does: a test failure
// when no control has it.
void type_on_focus(const QString& text);
void press_on_focus(int key, Qt::KeyboardModifiers modifiers = Qt::NoModifier);

// Types into a cell of a bound grid and ends with Enter, as a teacher
// does: the first key starts the edit, the rest go into the editor.
void type_into_cell(platform::bound_grid* grid, int row, int col, const QString& text);

// A key pressed on a bound grid: from a cell it takes the cursor to a cell
// of the grid, or the keyboard out of the grid to another control.
struct grid_key_step {
  std::pair<int, int> from;
  int key;
  Qt::KeyboardModifiers modifiers;
  std::pair<int, int> to;
  bool leaves_grid = false;
  // The control (by name) a key that leaves the grid gives the keyboard
  // to; nullptr: any control outside the grid.
  const char* focus = nullptr;
};
// Gives the grid the keyboard, puts the cursor on each step's cell and
// presses its key on the control that has the keyboard then, checking
// where the cursor and the keyboard went (a pick list shown beside the
// cell counts as the grid's).
void walk_grid(platform::bound_grid* grid, const std::vector<grid_key_step>& steps);
// The buttons Tab (or, backwards, Shift+Tab) reaches from the grid, in
// order, until the keyboard comes back into the grid; a test failure when
// it never comes back.
QStringList buttons_tab_reaches(platform::bound_grid* grid, bool forward = true);
// The visible buttons of the window's button bar (the row that holds the
// named button), from left to right.
QStringList button_row(QWidget* window, const QString& one_of_them);
// Checks that Tab from the grid reaches every button of that bar from left
// to right, and Shift+Tab from right to left, each coming back into the
// grid.
void expect_tab_walks_the_bar(platform::bound_grid* grid, QWidget* window, const QString& one_of_them);

// Success when every button the window shows now (push buttons, check
// boxes and radio buttons with a caption) has an access key and no two
// share one.
::testing::AssertionResult access_keys_apart(QWidget* window);
// Checks that each named button shows its caption (access-key marks
// aside) and that the buttons the window shows have access keys apart.
void expect_captions_with_access_keys(QWidget* window,
                                      const std::vector<std::pair<const char*, const char*>>& captions);
// Presses Alt and the access key on the control that has the keyboard, and
// waits for the click: a button takes its access key as an animated click,
// pressed at once and released a moment later.
void press_access_key(QWidget* window, Qt::Key key);
// The caption a button shows: its text without the access-key marks.
QString shown_caption(QWidget* root, const QString& button_name);

// Presses Tab on the focused control `presses` times; the names of the
// controls the keyboard reached, in order.
QStringList tab_walk(int presses);

// Success when the control shows the keyboard's place so that it can be
// seen: a picture of it with the focus differs from one without it in at
// least `pixels` pixels, each by at least `contrast` in one colour channel
// (a faint tint does not count). The focus is given and taken away through
// the control's own window, which must be active; for the picture without
// it the focus goes to `elsewhere` (none when null), where it is left.
::testing::AssertionResult focus_is_drawn(QWidget* control, QWidget* elsewhere = nullptr, int pixels = 20,
                                          int contrast = 100);

// With KM_PICTURES naming a folder, keeps a picture of the window as it
// stands now there, as <name>.png, to be looked at; otherwise does nothing.
void keep_picture(QWidget* window, const QString& name);

// Lets the event loop run: posted events, deferred deletions, zero-time
// timers. Takes no real time beyond the work itself.
void run_events(int rounds = 3);

// Under a fake clock: runs the program's wait step (platform::pump_events,
// each due form timer in turn, the clock moved on to it) until the clock's
// monotonic time is past until_ms.
void wait_past(qint64 until_ms);

}  // namespace km::test
