/*
 * Turns clicks and plain Enter, Return, Space or Escape into chosen(row) or left(). All other keys
 * go to QListWidget.
 */
#include "platform/ui/choice_list.h"

#include <QKeyEvent>

namespace km::platform {

choice_list::choice_list(const QString& name, QWidget* parent) : QListWidget(parent) {
  setObjectName(name);
  connect(this, &QListWidget::itemClicked, this, [this](QListWidgetItem* item) { emit chosen(row(item)); });
}

void choice_list::keyPressEvent(QKeyEvent* event) {
  // The keypad modifier alone still counts as plain, so keypad Enter chooses; Shift+Enter does
  // not.
  const bool plain = !(event->modifiers() & ~Qt::KeypadModifier);
  const int key = event->key();
  if (plain && (key == Qt::Key_Return || key == Qt::Key_Enter || key == Qt::Key_Space)) {
    event->accept();
    // An auto-repeated key is swallowed without choosing again.
    if (currentRow() >= 0 && !event->isAutoRepeat()) emit chosen(currentRow());
    return;
  }
  if (plain && key == Qt::Key_Escape) {
    event->accept();
    emit left();
    return;
  }
  QListWidget::keyPressEvent(event);
}

}  // namespace km::platform
