#pragma once
// A list whose items are chosen as buttons are pressed: a click on an item,
// or Enter or Space on the item the keyboard is on, tells chosen(row);
// Escape tells left(). A list of this kind never leaves its keys to the
// controls behind it.
#include <QListWidget>

namespace km::platform {

class choice_list : public QListWidget {
  Q_OBJECT

 public:
  explicit choice_list(const QString& name, QWidget* parent = nullptr);

 signals:
  void chosen(int row);
  void left();

 protected:
  void keyPressEvent(QKeyEvent* event) override;
};

}  // namespace km::platform
