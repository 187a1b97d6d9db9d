/*
 * Keeps each dialog the program shows as a record in shown_, and lets a test close it as a user
 * would. The showing methods append a record; the answering ones search from the newest back for
 * an open record that fits, check the answer against its buttons and rows, mark it closed and then
 * report the result. An answer the dialog could not give throws and leaves the record open, so a
 * mistaken test stops at its own call.
 */
#include "tests/support/fake_dialogs.h"

#include <charconv>
#include <stdexcept>

namespace tavlo {

namespace {

// Takes the kind as an int so that it fits the matcher signature newestOpen() shares among its
// callers.
bool ofKind(const FakeDialogs::Shown& d, int kind) {
    return d.kind == static_cast<FakeDialogs::Kind>(kind);
}
// Only these four kinds are shown with an id; pickers, multi-selects and text views report through
// their own callback, so their id must not match.
bool withId(const FakeDialogs::Shown& d, int id) {
    using K = FakeDialogs::Kind;
    return d.id == id && (d.kind == K::Alert || d.kind == K::List || d.kind == K::TextInput ||
                          d.kind == K::Progress);
}
// Leaves out progress dialogs, which have no result to give. The unnamed argument is there for the
// shared matcher signature.
bool answerable(const FakeDialogs::Shown& d, int) {
    using K = FakeDialogs::Kind;
    return d.kind == K::Alert || d.kind == K::List || d.kind == K::TextInput;
}

// Being noreturn, it lets newestOpen() end without a return value after its search fails.
[[noreturn]] void fail(const std::string& what) { throw std::logic_error("FakeDialogs: " + what); }

}  // namespace

const FakeDialogs::Shown* FakeDialogs::latest() const {
    for (auto it = shown_.rbegin(); it != shown_.rend(); ++it)
        if (it->open) return &*it;
    return nullptr;
}

const FakeDialogs::Shown* FakeDialogs::latest(Kind kind) const {
    for (auto it = shown_.rbegin(); it != shown_.rend(); ++it)
        if (it->open && it->kind == kind) return &*it;
    return nullptr;
}

// Ids may repeat among open dialogs; the newest one wins.
const FakeDialogs::Shown* FakeDialogs::latestWithId(int id) const {
    for (auto it = shown_.rbegin(); it != shown_.rend(); ++it)
        if (it->open && withId(*it, id)) return &*it;
    return nullptr;
}

// The program's failure notice is recognised by its id, title and single button together. An empty
// result means that no such alert is the newest open dialog with that id, or that its message is
// empty.
std::string FakeDialogs::failureMessage() const {
    const Shown* alert = latestWithId(1000);
    if (!alert || alert->kind != Kind::Alert || alert->title != "Error" ||
        alert->buttons != std::vector<std::string>{"OK"})
        return {};
    return alert->message;
}

// Progress dialogs count too while they are open.
int FakeDialogs::openCount() const {
    int n = 0;
    for (const auto& d : shown_) n += d.open ? 1 : 0;
    return n;
}

FakeDialogs::Shown& FakeDialogs::newestOpen(const char* what, bool (*matches)(const Shown&, int),
                                            int arg) {
    for (auto it = shown_.rbegin(); it != shown_.rend(); ++it)
        if (it->open && matches(*it, arg)) return *it;
    fail(std::string("no open ") + what);
}

void FakeDialogs::closeWithResult(Shown& d, const std::string& result, const std::string& text) {
    int r = 0;
    auto [end, ec] = std::from_chars(result.data(), result.data() + result.size(), r);
    // The whole text must be a number: "1x", "" and "+1" all fail here, while "-1" passes.
    if (ec != std::errc() || end != result.data() + result.size())
        fail("result \"" + result + "\" is no integer numeral");
    const std::size_t choices = d.kind == Kind::List ? d.rows.size() : d.buttons.size();
    // -1 stands for closing without a choice and is accepted for any dialog reaching this point.
    // With two buttons 0 and 1 are valid and 2 fails; with no buttons only -1 is left.
    if (r < -1 || (r >= 0 && static_cast<std::size_t>(r) >= choices))
        fail("dialog " + std::to_string(d.id) + " \"" + d.title + "\" has no " +
             (d.kind == Kind::List ? "row " : "button ") + result);
    // Closed before the report, because the program may respond by showing or looking for another
    // dialog and must not find this one still open.
    d.open = false;
    // Text passed for an alert or a list is dropped, since only a text input has any.
    reportClosed(d.id, r, d.kind == Kind::TextInput ? text : std::string());
}

void FakeDialogs::answer(const std::string& result, const std::string& text) {
    closeWithResult(newestOpen("alert, list or text input", answerable, 0), result, text);
}

void FakeDialogs::answer(int id, const std::string& result, const std::string& text) {
    // A progress dialog matches by id as well, so when it is the newest with this id the call
    // fails, even if an older alert with the same id is open.
    Shown& d = newestOpen(("dialog " + std::to_string(id)).c_str(), withId, id);
    if (d.kind == Kind::Progress) fail("progress dialog " + std::to_string(id) + " gives no answer");
    closeWithResult(d, result, text);
}

void FakeDialogs::pick(int button, std::vector<int> rows) {
    Shown& d = newestOpen("picker", ofKind, static_cast<int>(Kind::Picker));
    if (button < -1 || button >= static_cast<int>(d.buttons.size()))
        fail("picker \"" + d.title + "\" has no button " + std::to_string(button));
    // No rows given means that the user left the columns as they were shown. With selections 2 and
    // 0, the program gets {2, 0}.
    if (rows.empty())
        for (const auto& c : d.columns) rows.push_back(c.selected);
    if (rows.size() != d.columns.size())
        fail("picker \"" + d.title + "\" has " + std::to_string(d.columns.size()) + " columns");
    // -1 is allowed as a column's row, which dismiss() relies on; a column of three rows otherwise
    // takes 0 to 2.
    for (std::size_t i = 0; i < rows.size(); ++i)
        if (rows[i] < -1 || rows[i] >= static_cast<int>(d.columns[i].rows.size()))
            fail("picker \"" + d.title + "\" column " + std::to_string(i) + " has no row " +
                 std::to_string(rows[i]));
    d.open = false;
    reportPicker(d.onPicker, button, std::move(rows));
}

void FakeDialogs::tick(int button, std::vector<bool> ticks) {
    Shown& d = newestOpen("multi-select", ofKind, static_cast<int>(Kind::MultiSelect));
    if (button < -1 || button >= static_cast<int>(d.buttons.size()))
        fail("multi-select \"" + d.title + "\" has no button " + std::to_string(button));
    // No ticks given means the ones the dialog was shown with, already cut or filled to one per
    // row by multiSelect().
    if (ticks.empty()) ticks = d.ticks;
    if (ticks.size() != d.rows.size())
        fail("multi-select \"" + d.title + "\" has " + std::to_string(d.rows.size()) + " rows");
    d.open = false;
    reportMultiSelect(d.onMultiSelect, button, std::move(ticks));
}

// The text is reported whichever button closes the view, -1 included.
void FakeDialogs::type(int button, const std::string& text) {
    Shown& d = newestOpen("text view", ofKind, static_cast<int>(Kind::TextView));
    if (button < -1 || button >= static_cast<int>(d.buttons.size()))
        fail("text view \"" + d.title + "\" has no button " + std::to_string(button));
    d.open = false;
    reportTextView(d.onTextView, button, text);
}

// Acts on the newest open dialog of whatever kind. The kinds with their own callback go through
// pick(), tick() and type(), which search again but find this same record, as nothing newer is
// open.
void FakeDialogs::dismiss() {
    Shown* d = nullptr;
    for (auto it = shown_.rbegin(); it != shown_.rend() && !d; ++it)
        if (it->open) d = &*it;
    if (!d) fail("no open dialog to dismiss");
    switch (d->kind) {
        case Kind::Alert:
        case Kind::List:
        // Only a text input passes its prefilled text on; closeWithResult() drops it for the other
        // two.
        case Kind::TextInput: closeWithResult(*d, "-1", d->prefill); break;
        // An open progress dialog on top also keeps the dialogs below it from being dismissed.
        case Kind::Progress: fail("a progress dialog cannot be dismissed");
        // One -1 per column, so that the program sees no row chosen instead of the rows first
        // selected.
        case Kind::Picker: pick(-1, std::vector<int>(d->columns.size(), -1)); break;
        case Kind::MultiSelect: tick(-1); break;
        case Kind::TextView: type(-1, d->prefill); break;
    }
}

// Forgets open dialogs as well, without reporting them closed, so the program gets no result for
// them.
void FakeDialogs::clear() {
    shown_.clear();
    toasts_.clear();
}

void FakeDialogs::toast(const std::string& text) { toasts_.push_back(text); }

void FakeDialogs::alert(int id, const std::string& title, const std::string& message,
                        const std::vector<std::string>& buttons) {
    Shown d;
    d.kind = Kind::Alert;
    d.id = id;
    d.title = title;
    d.message = message;
    d.buttons = buttons;
    shown_.push_back(std::move(d));
}

void FakeDialogs::list(int id, const std::string& title, const std::string& message,
                       const std::vector<std::string>& rows) {
    Shown d;
    d.kind = Kind::List;
    d.id = id;
    d.title = title;
    d.message = message;
    d.rows = rows;
    shown_.push_back(std::move(d));
}

void FakeDialogs::textInput(int id, const std::string& title, const std::string& message,
                            const std::string& prefill, const std::vector<std::string>& buttons) {
    Shown d;
    d.kind = Kind::TextInput;
    d.id = id;
    d.title = title;
    d.message = message;
    d.prefill = prefill;
    d.buttons = buttons;
    shown_.push_back(std::move(d));
}

void FakeDialogs::progress(int id, const std::string& title, const std::string& message) {
    Shown d;
    d.kind = Kind::Progress;
    d.id = id;
    d.title = title;
    d.message = message;
    shown_.push_back(std::move(d));
}

// Closes every open progress dialog, whatever its id, and reports nothing. The records stay in
// shown_.
void FakeDialogs::hideProgress() {
    for (auto& d : shown_)
        if (d.kind == Kind::Progress) d.open = false;
}

void FakeDialogs::picker(const std::string& title, const std::vector<PickerColumn>& columns,
                         const std::vector<std::string>& buttons, PickerClosed onClose) {
    Shown d;
    d.kind = Kind::Picker;
    d.title = title;
    d.columns = columns;
    d.buttons = buttons;
    // Kept in the record until pick() reports through it.
    d.onPicker = std::move(onClose);
    shown_.push_back(std::move(d));
}

void FakeDialogs::multiSelect(const std::string& title, const std::vector<std::string>& rows,
                              const std::vector<bool>& ticks,
                              const std::vector<std::string>& buttons, DialogTheme theme,
                              MultiSelectClosed onClose) {
    Shown d;
    d.kind = Kind::MultiSelect;
    d.title = title;
    d.rows = rows;
    d.ticks = ticks;
    // Makes one tick per row: three rows shown with {true} become {true, false, false}, and
    // surplus ticks are cut off. tick() depends on this when it falls back to these ticks.
    d.ticks.resize(rows.size(), false);
    d.buttons = buttons;
    d.theme = theme;
    d.onMultiSelect = std::move(onClose);
    shown_.push_back(std::move(d));
}

void FakeDialogs::textView(const std::string& title, const std::string& text,
                           const std::vector<std::string>& buttons, TextViewClosed onClose) {
    Shown d;
    d.kind = Kind::TextView;
    d.title = title;
    // The view's starting text shares the field of a text input's prefill, so dismiss() can hand
    // it back unchanged.
    d.prefill = text;
    d.buttons = buttons;
    d.onTextView = std::move(onClose);
    shown_.push_back(std::move(d));
}

}  // namespace tavlo
