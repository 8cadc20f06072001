#include "platform/ui/focus_style.h"

#include <QAbstractItemView>
#include <QApplication>
#include <QPainter>
#include <QProxyStyle>
#include <QStyleOptionButton>

namespace km::platform {

namespace {

// Two frames, one in the highlight colour round a dotted black one: one of
// them shows on any colour the control or its bar may have. inset: how far
// inside the rectangle the outer frame lies.
void draw_focus_frames(QPainter* painter, const QRect& rect, const QColor& highlight, int inset) {
  painter->save();
  painter->setRenderHint(QPainter::Antialiasing, false);
  painter->setBrush(Qt::NoBrush);
  painter->setPen(QPen(highlight, 2));
  painter->drawRect(rect.adjusted(inset, inset, -inset - 1, -inset - 1));
  painter->setPen(QPen(Qt::black, 1, Qt::DotLine));
  painter->drawRect(rect.adjusted(inset + 2, inset + 2, -inset - 3, -inset - 3));
  painter->restore();
}

class focus_style : public QProxyStyle {
 public:
  using QProxyStyle::QProxyStyle;

  void drawControl(ControlElement element, const QStyleOption* option, QPainter* painter,
                   const QWidget* widget) const override {
    QProxyStyle::drawControl(element, option, painter, widget);
    if (!(option->state & State_HasFocus)) return;
    if (element == CE_PushButton)
      draw_focus_frames(painter, option->rect, option->palette.color(QPalette::Highlight), 2);
    // A list or tree (of a file dialog, say) shows the keyboard round its
    // border too: it may have no current item, or no items at all.
    else if (element == CE_ShapedFrame && qobject_cast<const QAbstractItemView*>(widget))
      draw_focus_frames(painter, option->rect, option->palette.color(QPalette::Highlight), 0);
  }

  void drawComplexControl(ComplexControl control, const QStyleOptionComplex* option, QPainter* painter,
                          const QWidget* widget) const override {
    QProxyStyle::drawComplexControl(control, option, painter, widget);
    // A tool button (the file dialog's) carries the push button's frames.
    if (control == CC_ToolButton && (option->state & State_HasFocus))
      draw_focus_frames(painter, option->rect, option->palette.color(QPalette::Highlight), 0);
  }

  void drawPrimitive(PrimitiveElement element, const QStyleOption* option, QPainter* painter,
                     const QWidget* widget) const override {
    if (element == PE_FrameFocusRect) {
      // Every other control (a list's current item, a grid's cell, a check
      // box or an option) draws the same two frames round its focus as
      // soon as it has the focus, whether or not a key moved it there: the
      // platform's own frame is a faint tint on some of them.
      draw_focus_frames(painter, option->rect, option->palette.color(QPalette::Highlight), 1);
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
