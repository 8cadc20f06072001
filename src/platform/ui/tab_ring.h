#pragma once
// Keeps Tab and Shift+Tab inside a frame shown over other controls: they
// go round the frame's own controls that take the keyboard, in the order
// Tab would take, and never fall to the controls hidden behind it.
class QWidget;

namespace km::platform {

// Installs the ring on frame and the controls it holds now (make them
// first); a control hidden or disabled is passed by as it stands.
void keep_tab_within(QWidget* frame);

}  // namespace km::platform
