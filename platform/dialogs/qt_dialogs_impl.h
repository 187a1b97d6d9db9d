#pragma once
// The Qt dialogs, for the window code: every dialog opens window-modal over
// `window`, and toasts show on it.
#include <memory>

#include "platform/dialogs/dialogs.h"

class QWidget;

namespace tavlo {

std::unique_ptr<Dialogs> makeQtDialogs(QWidget* window);

}  // namespace tavlo
