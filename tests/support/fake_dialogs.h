#pragma once
// The dialog double: records every dialog and toast shown, and lets a test
// answer them. Answers go through the same posted road as the real dialogs,
// so a test runs the loop (ManualLoop::runPending, advance or drain) before
// it sees the effect.
//
// Answering something that is not open, or with a result the dialog cannot
// give (a button or row it does not have), throws std::logic_error, so a test
// that answers the wrong dialog fails loudly.
#include <string>
#include <vector>

#include "platform/dialogs/dialogs.h"

namespace tavlo {

class FakeDialogs : public Dialogs {
public:
    enum class Kind { Alert, List, TextInput, Progress, Picker, MultiSelect, TextView };

    struct Shown {
        Kind kind = Kind::Alert;
        int id = -1;  // -1 for the dialog views
        std::string title;
        std::string message;
        std::string prefill;  // text input: the prefilled text; text view: its starting text
        std::vector<std::string> rows;
        std::vector<std::string> buttons;
        std::vector<PickerColumn> columns;
        std::vector<bool> ticks;  // starting ticks, one per row
        DialogTheme theme = DialogTheme::Light;
        bool open = true;

        PickerClosed onPicker;
        MultiSelectClosed onMultiSelect;
        TextViewClosed onTextView;
    };

    // Every dialog shown, oldest first, still open or not (toasts apart).
    const std::vector<Shown>& shown() const { return shown_; }
    // Every toast shown, oldest first.
    const std::vector<std::string>& toasts() const { return toasts_; }
    std::string lastToast() const { return toasts_.empty() ? std::string() : toasts_.back(); }

    // The newest dialog still open (of a kind, or with an id); nullptr if none.
    const Shown* latest() const;
    const Shown* latest(Kind kind) const;
    const Shown* latestWithId(int id) const;
    int openCount() const;
    // The message of the open "Error" alert that reports a failure (alert 1000
    // titled "Error" with the one button "OK"); empty when none is open.
    std::string failureMessage() const;
    bool isOpen(int id) const { return latestWithId(id) != nullptr; }

    // Closes the newest open alert, list or text input (or the newest with
    // `id`) with a result: "0", "1", ... or "-1". `text` is what was typed
    // into a text input.
    void answer(const std::string& result, const std::string& text = {});
    void answer(int id, const std::string& result, const std::string& text = {});

    // Closes the newest open picker with a button; `rows` defaults to the
    // preselected rows.
    void pick(int button, std::vector<int> rows = {});
    // Closes the newest open multi-select with a button; `ticks` defaults to
    // the starting ticks.
    void tick(int button, std::vector<bool> ticks = {});
    // Closes the newest open text view with a button and the text it holds.
    void type(int button, const std::string& text);
    // Dismisses the newest open dialog as Escape would: "-1" for an alert,
    // list or text input (a text input keeps its prefilled text); -1 and no
    // rows chosen for a picker; -1 with the starting ticks or text for a
    // multi-select or text view. A progress dialog cannot be dismissed.
    void dismiss();

    // Forgets everything recorded (open dialogs included).
    void clear();

    using Dialogs::multiSelect;
    void toast(const std::string& text) override;
    void alert(int id, const std::string& title, const std::string& message,
               const std::vector<std::string>& buttons) override;
    void list(int id, const std::string& title, const std::string& message,
              const std::vector<std::string>& rows) override;
    void textInput(int id, const std::string& title, const std::string& message,
                   const std::string& prefill, const std::vector<std::string>& buttons) override;
    void progress(int id, const std::string& title, const std::string& message) override;
    void hideProgress() override;
    void picker(const std::string& title, const std::vector<PickerColumn>& columns,
                const std::vector<std::string>& buttons, PickerClosed onClose) override;
    void multiSelect(const std::string& title, const std::vector<std::string>& rows,
                     const std::vector<bool>& ticks, const std::vector<std::string>& buttons,
                     DialogTheme theme, MultiSelectClosed onClose) override;
    void textView(const std::string& title, const std::string& text,
                  const std::vector<std::string>& buttons, TextViewClosed onClose) override;

private:
    Shown& newestOpen(const char* what, bool (*matches)(const Shown&, int), int arg);
    void closeWithResult(Shown& d, const std::string& result, const std::string& text);

    std::vector<Shown> shown_;
    std::vector<std::string> toasts_;
};

}  // namespace tavlo
