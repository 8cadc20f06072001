#pragma once
// Room for a window's caption: the window managers here draw captions in
// wider fonts than the sizes in twips were made for, and a caption that
// does not fit is cut.

#include <QString>

class QDialog;

namespace km::platform {

// The width in pixels a window needs for its caption to show whole: the
// text in the title font, with room for the frame's icon and buttons.
int width_for_caption(const QString& caption);

// Keeps a dialog that sizes itself to its contents (a message box, an
// input box) at least as wide as its caption needs: a spacer of that width
// across its layout. Call it once the caption is set.
void keep_wide_for_caption(QDialog& dialog);

}  // namespace km::platform
