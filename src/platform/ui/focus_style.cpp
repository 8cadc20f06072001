#include "platform/ui/focus_style.h"

#include <QApplication>
#include <QPainter>
#include <QProxyStyle>
#include <QStyleOptionButton>

namespace km::platform {

namespace {

class focus_style : public QProxyStyle {
 public:
  using QProxyStyle::QProxyStyle;

  void drawControl(ControlElement element, const QStyleOption* option, QPainter* painter,
                   const QWidget* widget) const override {
    QProxyStyle::drawControl(element, option, painter, widget);
    if (element != CE_PushButton || !(option->state & State_HasFocus)) return;
    // Two frames, a dark one round a light one: one of them shows on any
    // colour the button or the bar may have.
    painter->save();
    painter->setBrush(Qt::NoBrush);
    painter->setPen(QPen(option->palette.color(QPalette::Highlight), 2));
    painter->drawRect(option->rect.adjusted(2, 2, -3, -3));
    painter->setPen(QPen(Qt::black, 1, Qt::DotLine));
    painter->drawRect(option->rect.adjusted(4, 4, -5, -5));
    painter->restore();
  }

  void drawPrimitive(PrimitiveElement element, const QStyleOption* option, QPainter* painter,
                     const QWidget* widget) const override {
    if (element == PE_FrameFocusRect) {
      // Other controls draw the platform's focus frame as soon as they have
      // the focus, whether or not a key moved it there.
      QStyleOption shown(*option);
      shown.state |= State_KeyboardFocusChange;
      QProxyStyle::drawPrimitive(element, &shown, painter, widget);
      return;
    }
    QProxyStyle::drawPrimitive(element, option, painter, widget);
  }
};

}  // namespace

void show_focus_always() {
  if (!qApp || dynamic_cast<focus_style*>(QApplication::style())) return;
  QApplication::setStyle(new focus_style);
}

}  // namespace km::platform
