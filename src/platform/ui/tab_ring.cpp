#include "platform/ui/tab_ring.h"

#include <QKeyEvent>
#include <QWidget>
#include <algorithm>
#include <vector>

namespace km::platform {

namespace {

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
      if (w->nextInFocusChain() == first) break;
    }
    return found;
  }

 protected:
  bool eventFilter(QObject*, QEvent* event) override {
    if (event->type() != QEvent::KeyPress || !frame_->isVisible()) return false;
    const auto* key = static_cast<QKeyEvent*>(event);
    if (key->key() != Qt::Key_Tab && key->key() != Qt::Key_Backtab) return false;
    if (key->modifiers() & ~(Qt::ShiftModifier | Qt::KeypadModifier)) return false;
    QWidget* focus = frame_->focusWidget();
    if (!focus || !frame_->isAncestorOf(focus)) return false;
    const std::vector<QWidget*> ring = stops();
    if (ring.empty()) return false;
    const bool forward = key->key() == Qt::Key_Tab && !(key->modifiers() & Qt::ShiftModifier);
    auto at = std::find(ring.begin(), ring.end(), focus);
    const auto n = std::ptrdiff_t(ring.size());
    const std::ptrdiff_t i = at == ring.end() ? (forward ? -1 : 0) : at - ring.begin();
    ring[std::size_t(((i + (forward ? 1 : -1)) % n + n) % n)]->setFocus(forward ? Qt::TabFocusReason
                                                                                : Qt::BacktabFocusReason);
    return true;
  }

 private:
  QWidget* frame_;
};

}  // namespace

void keep_tab_within(QWidget* frame) {
  auto* ring = new tab_ring(frame);
  frame->installEventFilter(ring);
  for (QWidget* child : frame->findChildren<QWidget*>()) child->installEventFilter(ring);
}

}  // namespace km::platform
