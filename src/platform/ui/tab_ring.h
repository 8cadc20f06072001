#pragma once
// Keeps the keyboard inside a frame shown over other controls: Tab and
// Shift+Tab (and Ctrl+Tab, which a text box would otherwise take as a tab
// character) go round the frame's own controls, in the order Tab would
// take, and never fall to the controls hidden behind it. Escape typed in
// the frame closes it, and the keyboard goes back where it was before.
#include <functional>

class QWidget;

namespace km::platform {

// Installs the ring on frame and the controls it holds now (make them
// first); a control hidden or disabled is passed by as it stands.
void keep_tab_within(QWidget* frame);

// Escape typed into the frame or one of its controls (make them first)
// runs close (hides the frame when close is empty). Whenever the frame
// hides with the keyboard inside it, the keyboard goes back to the control
// that had it when the frame showed, if that one can still take it.
void close_with_escape(QWidget* frame, std::function<void()> close = {});

}  // namespace km::platform
