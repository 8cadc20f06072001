/*
 * Builds the parts that work windows share as child widgets with fixed object names, which other
 * code finds by name. show_status_labels and show_window_heading look up ops_datum, ops_tyd,
 * prg_version, ops_ops1 and dir_disp, and set_button_texts finds buttons the same way, so a name
 * changed here no longer matches those lookups. make_button_bar lines up the buttons, then a
 * stretch and the status panel. Frames with labelled lists are shown with show_frame and reset
 * with clear_frame_choices.
 */
#include "shell/window_parts.h"

#include <QFrame>
#include <QHBoxLayout>
#include <QLabel>
#include <QListWidget>
#include <QPushButton>
#include <QVBoxLayout>

#include "common/language_text.h"
#include "platform/dialogs.h"

namespace km {

QLabel* add_named_label(QWidget* parent, const QString& name) {
  auto* l = new QLabel(parent);
  l->setObjectName(name);
  return l;
}

QPushButton* add_named_button(QWidget* parent, const QString& name) {
  auto* b = new QPushButton(parent);
  b->setObjectName(name);
  // Without this, a focused button in a dialog would become the default and be pressed by Enter.
  b->setAutoDefault(false);
  return b;
}

QFrame* add_named_frame(QWidget* parent, const QString& name) {
  auto* frame = new QFrame(parent);
  frame->setObjectName(name);
  frame->setFrameShape(QFrame::Box);
  frame->setAutoFillBackground(true);
  return frame;
}

QListWidget* add_labelled_list(QWidget* frame, QHBoxLayout* row, const QString& name) {
  auto* column = new QVBoxLayout;
  // The label takes the list's name with _teks added and is made its buddy, so the label's
  // shortcut moves the focus to the list. The stretch of 1 in both the column and the row lets the
  // list take the height and lets the columns share the width equally.
  QLabel* label = add_named_label(frame, name + QStringLiteral("_teks"));
  label->setWordWrap(true);
  auto* list = new QListWidget(frame);
  list->setObjectName(name);
  label->setBuddy(list);
  column->addWidget(label);
  column->addWidget(list, 1);
  row->addLayout(column, 1);
  return list;
}

void show_frame(QFrame* frame, QWidget* first_control) {
  for (QListWidget* list : frame->findChildren<QListWidget*>())
    if (list->count() > 0 && !list->currentItem()) list->setCurrentRow(0, QItemSelectionModel::NoUpdate);
  frame->show();
  frame->raise();
  first_control->setFocus(Qt::OtherFocusReason);
}

void clear_frame_choices(QFrame* frame) {
  for (QListWidget* list : frame->findChildren<QListWidget*>()) list->clearSelection();
}

void add_window_heading(QWidget* window, QVBoxLayout* column) {
  add_window_heading(window, column, QStringLiteral("ops_stelsel"), {"ops_ops1", "dir_disp", "vak_ops"});
}

void add_window_heading(QWidget* window, QVBoxLayout* column, const QString& title_name,
                        std::initializer_list<const char*> labels) {
  QLabel* title = add_named_label(window, title_name);
  QFont title_font = title->font();
  title_font.setBold(true);
  title_font.setPointSize(title_font.pointSize() + 3);
  title->setFont(title_font);
  title->setAlignment(Qt::AlignCenter);
  column->addWidget(title);
  for (const char* name : labels) {
    QLabel* l = add_named_label(window, QLatin1String(name));
    l->setAlignment(Qt::AlignCenter);
    column->addWidget(l);
  }
}

QFrame* add_status_panel(QWidget* parent) {
  auto* panel = new QFrame(parent);
  panel->setObjectName(QStringLiteral("status_panel"));
  panel->setAutoFillBackground(true);
  // The fixed 260×64 is only a starting size. All three labels start at (6, 0) and 248 wide;
  // show_status_labels later moves them to their heights and grows the panel to hold them.
  panel->setFixedSize(260, 64);
  for (const char* status : {"ops_datum", "ops_tyd", "prg_version"}) {
    QLabel* l = add_named_label(panel, QLatin1String(status));
    l->move(6, 0);
    l->resize(248, 16);
  }
  return panel;
}

QHBoxLayout* make_button_bar(platform::form& window, std::initializer_list<bar_button> buttons) {
  auto* row = new QHBoxLayout;
  for (const bar_button& b : buttons) {
    QPushButton* button = add_named_button(&window, QLatin1String(b.name));
    // A null handler leaves the button unwired.
    if (b.handler) window.on_click(button, b.handler);
    row->addWidget(button);
  }
  // The stretch pushes the status panel to the right end of the row.
  row->addStretch(1);
  row->addWidget(add_status_panel(&window));
  return row;
}

void show_critical(const QString& text) {
  platform::message_box(text, platform::msg_buttons::ok, platform::msg_icon::critical);
}

void set_button_texts(QWidget* window, std::initializer_list<button_text> texts) {
  for (const button_text& t : texts) {
    auto* b = window->findChild<QPushButton*>(QLatin1String(t.name));
    if (!b) continue;
    b->setText(in_language(t.caption_af, t.caption_en));
    if (t.tip_af) b->setToolTip(in_language(t.tip_af, t.tip_en));
  }
}

}  // namespace km
