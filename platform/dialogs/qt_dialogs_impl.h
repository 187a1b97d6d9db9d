#pragma once
// The Qt dialogs, for the window code: every dialog opens window-modal over
// `window`, and toasts show on it.
#include <memory>

#include "platform/dialogs/dialogs.h"

class QWidget;

namespace tavlo {

std::unique_ptr<Dialogs> makeQtDialogs(QWidget* window);

// Raises the dialogs open on `window` above it, oldest first, and gives the
// newest the keyboard: for when the window itself was brought to the front.
// Without a window manager nothing else would, and the window would look
// frozen under its own modal dialog.
void bringDialogsForward(QWidget* window);

}  // namespace tavlo
