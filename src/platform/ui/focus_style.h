#pragma once
// The keyboard's place is always in sight: the control that has the focus
// shows it from the window's first showing (not only after the first Tab),
// and a focused push button carries a frame in the highlight colour that
// stands out on the windows' coloured button bars.

namespace km::platform {

// Installs the program's style once on the application (the platform's
// own style underneath); later calls do nothing.
void show_focus_always();

}  // namespace km::platform
