/*
 * Two event filters keep the keyboard inside an overlay frame. Each is a child of the frame, so it
 * is deleted with it, and each is installed on the frame and on the controls it holds at install
 * time. The ring filter takes Tab key presses and moves focus to the next or previous stop among
 * the frame's own controls, wrapping round. The Escape filter closes the frame, notes on Show
 * which outside control had focus, and hands focus back to it on Hide.
 */
#include "platform/ui/tab_ring.h"

#include <QApplication>
#include <QKeyEvent>
#include <QPointer>
#include <QWidget>
#include <algorithm>
#include <vector>

namespace km::platform {

namespace {

// Controls added to the frame after this call get no filter.
void watch_frame(QWidget* frame, QObject* filter) {
  frame->installEventFilter(filter);
  for (QWidget* child : frame->findChildren<QWidget*>()) child->installEventFilter(filter);
}

class tab_ring : public QObject {
 public:
  explicit tab_ring(QWidget* frame) : QObject(frame), frame_(frame) {}

  // The frame's controls that Tab reaches, in the window's Tab order.
  std::vector<QWidget*> stops() const {
    std::vector<QWidget*> found;
    QWidget* first = frame_->nextInFocusChain();
    for (QWidget* w = first; w && w != frame_; w = w->nextInFocusChain()) {
      if (!frame_->isAncestorOf(w)) continue;
      if (w->isVisibleTo(frame_) && w->isEnabled() && (w->focusPolicy() & Qt::TabFocus) &&
          std::find(found.begin(), found.end(), w) == found.end())
        found.push_back(w);
      // This stops the walk when the chain comes back to its start without passing through frame_.
      // Without it the loop would never end.
      if (w->nextInFocusChain() == first) break;
    }
    return found;
  }

 protected:
  bool eventFilter(QObject*, QEvent* event) override {
    if (event->type() != QEvent::KeyPress || !frame_->isVisible()) return false;
    const auto* key = static_cast<QKeyEvent*>(event);
    if (key->key() != Qt::Key_Tab && key->key() != Qt::Key_Backtab) return false;
    // Any other modifier, such as Alt, lets the key through untouched.
    if (key->modifiers() & ~(Qt::ShiftModifier | Qt::ControlModifier | Qt::KeypadModifier)) return false;
    QWidget* focus = frame_->focusWidget();
    if (!focus || !frame_->isAncestorOf(focus)) return false;
    const std::vector<QWidget*> ring = stops();
    if (ring.empty()) return false;
    const bool forward = key->key() == Qt::Key_Tab && !(key->modifiers() & Qt::ShiftModifier);
    auto at = std::find(ring.begin(), ring.end(), focus);
    const auto n = std::ptrdiff_t(ring.size());
    // A focus widget that is not a stop acts as if it sat just before the first stop (forward) or
    // at it (backward). For example, with n=3, going backward gives ((0-1)%3+3)%3 = 2, the last
    // stop.
    const std::ptrdiff_t i = at == ring.end() ? (forward ? -1 : 0) : at - ring.begin();
    ring[std::size_t(((i + (forward ? 1 : -1)) % n + n) % n)]->setFocus(forward ? Qt::TabFocusReason
                                                                                : Qt::BacktabFocusReason);
    return true;
  }

 private:
  QWidget* frame_;
};

class escape_exit : public QObject {
 public:
  escape_exit(QWidget* frame, std::function<void()> close)
      : QObject(frame), frame_(frame), close_(std::move(close)) {}

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override {
    switch (event->type()) {
      case QEvent::Show:
        if (watched == frame_) note_return();
        return false;
      case QEvent::Hide:
        if (watched == frame_) give_back();
        return false;
      case QEvent::KeyPress: {
        const auto* key = static_cast<QKeyEvent*>(event);
        // Escape with any modifier other than keypad is ignored.
        if (key->key() != Qt::Key_Escape || (key->modifiers() & ~Qt::KeypadModifier) || !frame_->isVisible())
          return false;
        // An auto-repeated Escape is still consumed but does not close a second time.
        if (!key->isAutoRepeat()) {
          if (close_)
            close_();
          else
            frame_->hide();
        }
        return true;
      }
      default:
        return false;
    }
  }

 private:
  void note_return() {
    QWidget* focus = QApplication::focusWidget();
    // The QPointer clears itself if that control is deleted while the frame is shown.
    return_to_ = focus && focus != frame_ && !frame_->isAncestorOf(focus) ? focus : nullptr;
  }
  void give_back() {
    QWidget* focus = QApplication::focusWidget();
    // Focus counts as inside when no widget has it, so focus is also restored when the hide left
    // it nowhere.
    const bool inside = !focus || focus == frame_ || frame_->isAncestorOf(focus);
    if (inside && return_to_ && return_to_->isVisible() && return_to_->isEnabled())
      return_to_->setFocus(Qt::OtherFocusReason);
    return_to_ = nullptr;
  }

  QWidget* frame_;
  std::function<void()> close_;
  QPointer<QWidget> return_to_;
};

}  // namespace

void keep_tab_within(QWidget* frame) { watch_frame(frame, new tab_ring(frame)); }

void close_with_escape(QWidget* frame, std::function<void()> close) {
  watch_frame(frame, new escape_exit(frame, std::move(close)));
}

}  // namespace km::platform
