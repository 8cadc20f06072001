#include "platform/ui/caption_width.h"

#include <QApplication>
#include <QDialog>
#include <QFont>
#include <QFontMetrics>
#include <QGridLayout>
#include <QSpacerItem>

namespace km::platform {

namespace {
// The frame's icon and its three buttons, with the margins around them.
constexpr int frame_room_px = 120;
}  // namespace

int width_for_caption(const QString& caption) {
  QFont title_font = QApplication::font();
  title_font.setBold(true);  // the widest of the window managers' caption fonts
  return QFontMetrics(title_font).horizontalAdvance(caption) + frame_room_px;
}

void keep_wide_for_caption(QDialog& dialog) {
  // An input box makes its layout only when it is first measured or shown.
  (void)dialog.minimumSizeHint();
  QLayout* layout = dialog.layout();
  // Such a layout fixes the dialog's size to what its contents need, over
  // any minimum width set on the dialog: the width goes into the layout.
  auto* spacer =
      new QSpacerItem(width_for_caption(dialog.windowTitle()), 0, QSizePolicy::Fixed, QSizePolicy::Minimum);
  if (auto* grid = qobject_cast<QGridLayout*>(layout)) {
    grid->addItem(spacer, grid->rowCount(), 0, 1, grid->columnCount());
  } else if (layout) {
    layout->addItem(spacer);
  } else {
    delete spacer;
    dialog.setMinimumWidth(width_for_caption(dialog.windowTitle()));
  }
}

}  // namespace km::platform
