#pragma once
// Native dialogs: toasts, alerts, choice lists, text inputs, the progress
// spinner, and the dialog views (picker, multi-select list, text view).
//
// Dialogs that carry an id report their closing to the one close handler as
// (id, result, text). The result is always a decimal numeral: the index of the
// button pressed or of the row chosen, counted from "0" in the order given, or
// "-1" when the dialog was dismissed (Escape, a tap outside, closing it). A
// text input reports its button with the typed text, also when that text is
// empty or the dialog was dismissed; every other kind reports an empty text.
//
// Dialog views carry no id and report to the handler passed when they are
// shown, with the button index (-1 when dismissed) and their rows, ticks or
// text.
//
// Nothing is ever reported from inside the call that shows a dialog: every
// closing is posted to the UI loop and handled there.
#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace tavlo {

// One column of a picker: its rows and the row chosen when it opens.
struct PickerColumn {
    std::vector<std::string> rows;
    int selected = 0;
};

enum class DialogTheme { Light, Dark };

class Dialogs {
public:
    using CloseHandler =
        std::function<void(int id, const std::string& result, const std::string& text)>;
    // button: index of the button pressed, -1 when dismissed. rows: the chosen
    // row of each column; all -1 when dismissed (closed without a choice).
    using PickerClosed = std::function<void(int button, const std::vector<int>& rows)>;
    // ticks: one state per row, however the list was closed.
    using MultiSelectClosed = std::function<void(int button, const std::vector<bool>& ticks)>;
    // text: what the view holds when it closes, however it was closed.
    using TextViewClosed = std::function<void(int button, const std::string& text)>;

    Dialogs();
    virtual ~Dialogs();
    Dialogs(const Dialogs&) = delete;
    Dialogs& operator=(const Dialogs&) = delete;

    // The one receiver of every closing of a dialog with an id. Closings that
    // are handled while no handler is set are dropped.
    void setCloseHandler(CloseHandler handler);

    // A short message that goes away by itself; one shown while another is up
    // follows it, so every toast is seen in the order shown.
    virtual void toast(const std::string& text) = 0;

    virtual void alert(int id, const std::string& title, const std::string& message,
                       const std::vector<std::string>& buttons) = 0;

    // A single-choice list: the result is the index of the row tapped.
    virtual void list(int id, const std::string& title, const std::string& message,
                      const std::vector<std::string>& rows) = 0;

    // An alert with one text field, prefilled with `prefill`.
    virtual void textInput(int id, const std::string& title, const std::string& message,
                           const std::string& prefill,
                           const std::vector<std::string>& buttons) = 0;

    // A busy spinner that the user cannot close and that reports nothing;
    // only hideProgress closes it.
    virtual void progress(int id, const std::string& title, const std::string& message) = 0;
    virtual void hideProgress() = 0;

    // One or more columns of rows, side by side, each with one chosen row.
    virtual void picker(const std::string& title, const std::vector<PickerColumn>& columns,
                        const std::vector<std::string>& buttons, PickerClosed onClose) = 0;

    // A list with one tick box per row; `ticks` gives the starting states (rows
    // beyond it start unticked).
    virtual void multiSelect(const std::string& title, const std::vector<std::string>& rows,
                             const std::vector<bool>& ticks,
                             const std::vector<std::string>& buttons, DialogTheme theme,
                             MultiSelectClosed onClose) = 0;
    void multiSelect(const std::string& title, const std::vector<std::string>& rows,
                     const std::vector<bool>& ticks, const std::vector<std::string>& buttons,
                     MultiSelectClosed onClose) {
        multiSelect(title, rows, ticks, buttons, DialogTheme::Light, std::move(onClose));
    }

    // A multi-line text editor holding `text` when it opens.
    virtual void textView(const std::string& title, const std::string& text,
                          const std::vector<std::string>& buttons, TextViewClosed onClose) = 0;

protected:
    // The one road of every closing: each posts the report to the UI loop.
    // Implementations call these when a dialog closes.
    void reportClosed(int id, int result, const std::string& text = {});
    static void reportPicker(PickerClosed onClose, int button, std::vector<int> rows);
    static void reportMultiSelect(MultiSelectClosed onClose, int button, std::vector<bool> ticks);
    static void reportTextView(TextViewClosed onClose, int button, std::string text);

private:
    // Shared with posted reports, so a report still in the queue when this
    // object goes away is dropped instead of touching it.
    std::shared_ptr<CloseHandler> closeHandler_;
};

}  // namespace tavlo
