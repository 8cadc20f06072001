/*
 * Remembers the widget that had keyboard focus before a report and gives focus back to it once, if
 * it still exists, is visible and is enabled.
 */
#include "printing/print_focus.h"

#include <QApplication>
#include <QPointer>
#include <QWidget>

namespace km {

namespace {

QPointer<QWidget>& focus_before_print() {
  static QPointer<QWidget> widget;
  return widget;
}

}  // namespace

void note_focus_before_print() { focus_before_print() = QApplication::focusWidget(); }

void give_focus_back_after_print() {
  QWidget* widget = focus_before_print();
  // Cleared first, so a second call does nothing.
  focus_before_print() = nullptr;
  if (!widget || !widget->isVisible() || !widget->isEnabled()) return;
  widget->window()->activateWindow();
  widget->setFocus(Qt::OtherFocusReason);
}

}  // namespace km
