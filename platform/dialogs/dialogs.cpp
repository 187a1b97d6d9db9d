/*
 * Carries the outcome of a closed dialog to its receiver by way of the current loop's queue.
 * Reports with an id look up the shared handler through a weak pointer, while the three view
 * reports take their callback and values along in the posted task and so need no Dialogs object.
 */
#include "platform/dialogs/dialogs.h"

#include "platform/loop/loop.h"

namespace tavlo {

Dialogs::Dialogs() : closeHandler_(std::make_shared<CloseHandler>()) {}

Dialogs::~Dialogs() = default;

// Assigns into the shared object instead of replacing the pointer, so reports already queued reach
// the new handler.
void Dialogs::setCloseHandler(CloseHandler handler) { *closeHandler_ = std::move(handler); }

void Dialogs::reportClosed(int id, int result, const std::string& text) {
    std::weak_ptr<CloseHandler> handler = closeHandler_;
    Loop::current().post([handler, id, result, text] {
        // Looked up when the report runs, so the handler set at that moment gets it.
        auto h = handler.lock();
        if (h && *h) (*h)(id, std::to_string(result), text);
    });
}

void Dialogs::reportPicker(PickerClosed onClose, int button, std::vector<int> rows) {
    if (!onClose) return;
    Loop::current().post([onClose = std::move(onClose), button, rows = std::move(rows)] {
        onClose(button, rows);
    });
}

void Dialogs::reportMultiSelect(MultiSelectClosed onClose, int button, std::vector<bool> ticks) {
    if (!onClose) return;
    Loop::current().post([onClose = std::move(onClose), button, ticks = std::move(ticks)] {
        onClose(button, ticks);
    });
}

void Dialogs::reportTextView(TextViewClosed onClose, int button, std::string text) {
    if (!onClose) return;
    Loop::current().post([onClose = std::move(onClose), button, text = std::move(text)] {
        onClose(button, text);
    });
}

}  // namespace tavlo
