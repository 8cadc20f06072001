#pragma once
// Pieces the work windows build alike: named labels and buttons, the
// status panel with the date, the clock and the version, and the critical
// message with an OK button.
#include <QString>
#include <functional>
#include <initializer_list>

#include "platform/ui/form.h"

class QFrame;
class QHBoxLayout;
class QVBoxLayout;
class QLabel;
class QListWidget;
class QPushButton;
class QWidget;

namespace km {

QLabel* add_named_label(QWidget* parent, const QString& name);
QPushButton* add_named_button(QWidget* parent, const QString& name);
// A boxed frame that covers what lies under it.
QFrame* add_named_frame(QWidget* parent, const QString& name);
// A list of a frame with a label above it in the row of the frame, the
// label (named "<name>_teks") saying on the screen what the list is for.
QListWidget* add_labelled_list(QWidget* frame, QHBoxLayout* row, const QString& name);
// Shows a frame over the controls it shares its place with, the keyboard
// on its first control (first_control); Tab and Shift+Tab go round the
// frame's controls (keep_tab_within). A list of the frame that has no
// current item yet shows its first one as current, unchosen, so that the
// keyboard's place is in sight before the first key.
void show_frame(QFrame* frame, QWidget* first_control);
// Clears what was chosen in the lists of a frame, once the step they chose
// has run: the frame never offers the same step again by itself.
void clear_frame_choices(QFrame* frame);
// The heading of a work window in its column: the title ops_stelsel (bold,
// larger), then the centred labels ops_ops1 (the school), dir_disp (the
// data folder) and vak_ops (the chosen combination).
void add_window_heading(QWidget* window, QVBoxLayout* column);
// The same with another title label and other centred labels under it.
void add_window_heading(QWidget* window, QVBoxLayout* column, const QString& title_name,
                        std::initializer_list<const char*> labels);
// The panel holding ops_datum, ops_tyd and prg_version (placed and filled
// by show_status_labels).
QFrame* add_status_panel(QWidget* parent);

// The row of buttons at the foot of a window, each wired to its handler (a
// button without one only shows), then the status panel at the right.
struct bar_button {
  const char* name;
  std::function<void()> handler;
};
QHBoxLayout* make_button_bar(platform::form& window, std::initializer_list<bar_button> buttons);
void show_critical(const QString& text);

// The caption and tool tip of a button in both languages (no tool tip
// when tip_af is null).
struct button_text {
  const char* name;
  const char16_t* caption_af;
  const char16_t* caption_en;
  const char16_t* tip_af;
  const char16_t* tip_en;
};
// Gives the named buttons under the window their texts in the chosen
// language.
void set_button_texts(QWidget* window, std::initializer_list<button_text> texts);

}  // namespace km
