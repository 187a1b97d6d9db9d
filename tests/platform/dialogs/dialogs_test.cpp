// The result convention and the posted delivery, through the dialog double
// (which shares the reporting road with the real dialogs).
#include <gtest/gtest.h>

#include <memory>
#include <stdexcept>
#include <tuple>

#include "platform/loop/loop.h"
#include "tests/support/fake_dialogs.h"

using namespace tavlo;

namespace {

// Drives the dialog double together with a loop that runs only when told to, and collects what the
// double reports. A test opens a dialog, answers it as a user would, then calls runPending; until
// that call neither the close handler nor a dialog's own callback has heard anything. Alerts,
// lists and text inputs report to the shared close handler as id, result numeral and text.
// Pickers, multi-selects and text views report to the callback they were opened with.
struct Closed {
    int id;
    std::string result;
    std::string text;
    bool operator==(const Closed&) const = default;
};

// GoogleTest finds this by argument-dependent lookup, so it must stay in the namespace of Closed;
// without it a failed comparison would print the raw bytes of the struct.
void PrintTo(const Closed& c, std::ostream* os) {
    *os << "{" << c.id << ", \"" << c.result << "\", \"" << c.text << "\"}";
}

class FakeDialogsTest : public ::testing::Test {
protected:
    FakeDialogsTest() {
        dialogs.setCloseHandler([this](int id, const std::string& result, const std::string& text) {
            closed.push_back({id, result, text});
        });
    }
    // Declared before the dialogs, so it exists before them and is destroyed after them. The
    // dialogs are not handed the loop, yet their reports come through its runPending.
    ManualLoop loop;
    FakeDialogs dialogs;
    std::vector<Closed> closed;
};

}  // namespace

TEST_F(FakeDialogsTest, ResultConvention) {
    using K = FakeDialogs::Kind;
    struct Case {
        const char* name;
        K kind;
        std::string result;
        std::string typed;
        Closed expected;
    };
    // A result is the zero-based index of a button or row, and -1 means dismissed. Text input
    // sends its text along with any of these: dismissing with "x" typed gives {203, "-1", "x"}.
    // Alerts and lists leave the text empty.
    const std::vector<Case> cases = {
        {"alert first button", K::Alert, "0", "", {100, "0", ""}},
        {"alert second button", K::Alert, "1", "", {100, "1", ""}},
        {"alert dismissed", K::Alert, "-1", "", {100, "-1", ""}},
        {"list row", K::List, "2", "", {111, "2", ""}},
        {"list dismissed", K::List, "-1", "", {111, "-1", ""}},
        {"text input OK with text", K::TextInput, "1", "Corner", {203, "1", "Corner"}},
        {"text input OK with empty text", K::TextInput, "1", "", {203, "1", ""}},
        {"text input Cancel keeps the text", K::TextInput, "0", "Corner", {203, "0", "Corner"}},
        {"text input dismissed", K::TextInput, "-1", "x", {203, "-1", "x"}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // The fixture is shared by all cases, so without this the second case would find two
        // closings and fail the size check.
        closed.clear();
        // The ids passed here must match those in the expected column: 100 for the alert, 111 for
        // the list, 203 for the text input.
        switch (c.kind) {
            case K::Alert: dialogs.alert(100, "Exit", "Sure?", {"No", "Yes"}); break;
            case K::List: dialogs.list(111, "Save", "", {"Image", "Play", "Formation"}); break;
            default: dialogs.textInput(203, "Play name", "Name", "Old", {"Cancel", "OK"}); break;
        }
        dialogs.answer(c.result, c.typed);
        loop.runPending();
        // ASSERT rather than EXPECT, because the next line indexes the vector and must not run
        // when it is empty.
        ASSERT_EQ(closed.size(), 1u);
        EXPECT_EQ(closed[0], c.expected);
        EXPECT_EQ(dialogs.openCount(), 0);
    }
}

TEST_F(FakeDialogsTest, ClosingsArePostedNotDeliveredInsideTheCall) {
    dialogs.alert(134, "Clear", "Reset everything?", {"No", "Yes"});
    dialogs.answer("1");
    EXPECT_TRUE(closed.empty());

    // The three views share this vector, so its length counts their reports and each entry is the
    // button index one of them gave.
    std::vector<int> viewButtons;
    dialogs.picker("Pylons", {{{"0", "1", "2"}, 1}}, {"OK"},
                   [&](int b, const std::vector<int>&) { viewButtons.push_back(b); });
    dialogs.pick(0);
    dialogs.multiSelect("Add / Remove", {"Ref 1"}, {true}, {"OK"},
                        [&](int b, const std::vector<bool>&) { viewButtons.push_back(b); });
    dialogs.tick(0);
    dialogs.textView("Note for a.jpg", "", {"OK"},
                     [&](int b, const std::string&) { viewButtons.push_back(b); });
    dialogs.type(0, "x");
    EXPECT_TRUE(viewButtons.empty());

    loop.runPending();
    EXPECT_EQ(closed, (std::vector<Closed>{{134, "1", ""}}));
    // One zero per view, for the single OK button each was closed with. Equal values show that all
    // three arrived, not in which order.
    EXPECT_EQ(viewButtons, (std::vector<int>{0, 0, 0}));
}

TEST_F(FakeDialogsTest, AReportQueuedWhenTheDialogsGoAwayIsDropped) {
    int calls = 0;
    {
        // A second double that dies at the end of this block, while the fixture's loop lives on
        // with the report still queued.
        FakeDialogs gone;
        gone.setCloseHandler([&](int, const std::string&, const std::string&) { ++calls; });
        gone.alert(1000, "Done", "", {"OK"});
        gone.answer("0");
    }
    // Runs after the double is gone; a report still delivered would raise calls to 1.
    loop.runPending();
    EXPECT_EQ(calls, 0);
}

TEST_F(FakeDialogsTest, RecordsEveryDialogInOrderAndToastsApart) {
    dialogs.toast("Play has been saved");
    dialogs.list(132, "Open play", "Select play to open", {"A", "B"});
    dialogs.textInput(206, "Player name/number", "Two characters", "", {"Cancel", "OK"});
    dialogs.progress(999, "Hang tight", "This can take up to a minute...");
    dialogs.multiSelect("Image name", {"a.jpg", "b.jpg"}, {}, {"OK"}, DialogTheme::Dark, {});
    dialogs.toast("Deleted x");

    EXPECT_EQ(dialogs.toasts(), (std::vector<std::string>{"Play has been saved", "Deleted x"}));
    EXPECT_EQ(dialogs.lastToast(), "Deleted x");
    const auto& s = dialogs.shown();
    // Six calls, two of them toasts, leave four dialogs. The indexing below depends on this count.
    ASSERT_EQ(s.size(), 4u);
    EXPECT_EQ(s[0].kind, FakeDialogs::Kind::List);
    EXPECT_EQ(s[0].rows, (std::vector<std::string>{"A", "B"}));
    EXPECT_EQ(s[0].message, "Select play to open");
    EXPECT_EQ(s[1].id, 206);
    EXPECT_EQ(s[1].buttons, (std::vector<std::string>{"Cancel", "OK"}));
    EXPECT_EQ(s[2].kind, FakeDialogs::Kind::Progress);
    EXPECT_EQ(s[3].theme, DialogTheme::Dark);
    EXPECT_EQ(s[3].ticks, (std::vector<bool>{false, false}));  // missing ticks start unticked

    EXPECT_EQ(dialogs.latest()->kind, FakeDialogs::Kind::MultiSelect);
    EXPECT_TRUE(dialogs.isOpen(999));
    dialogs.hideProgress();
    EXPECT_FALSE(dialogs.isOpen(999));

    // Answering by id reaches an older dialog under a newer one.
    dialogs.answer(132, "1");
    EXPECT_FALSE(dialogs.isOpen(132));
    EXPECT_TRUE(dialogs.isOpen(206));
    loop.runPending();
    // Only the answered list reports: hiding the progress sheet adds no entry, and the text input
    // and multi-select are still open.
    EXPECT_EQ(closed, (std::vector<Closed>{{132, "1", ""}}));
}

TEST_F(FakeDialogsTest, DialogViewsReportRowsTicksAndText) {
    // 99 is no button index used here, so a callback that never ran cannot pass for a report.
    std::tuple<int, std::vector<int>> picked{99, {}};
    auto onPick = [&](int b, const std::vector<int>& rows) { picked = {b, rows}; };
    std::vector<PickerColumn> team = {{{"Team 1 (Red)", "Team 2 (Blue)"}, 0},
                                      {{"Red", "Blue", "Green"}, 1}};

    dialogs.picker("Team color", team, {"Cancel", "OK"}, onPick);
    EXPECT_EQ(dialogs.latest(FakeDialogs::Kind::Picker)->columns[1].selected, 1);
    dialogs.pick(1);  // the preselected rows
    loop.runPending();
    EXPECT_EQ(picked, std::make_tuple(1, std::vector<int>{0, 1}));

    dialogs.picker("Team color", team, {"Cancel", "OK"}, onPick);
    // Gives one row per column in place of the preselected ones: row 1 of the first column and row
    // 2, "Green", of the second.
    dialogs.pick(1, {1, 2});
    loop.runPending();
    EXPECT_EQ(picked, std::make_tuple(1, std::vector<int>{1, 2}));

    dialogs.picker("Team color", team, {"Cancel", "OK"}, onPick);
    dialogs.dismiss();
    loop.runPending();
    // A dismissed picker reports -1 for the button and -1 for each column, not the rows that were
    // selected.
    EXPECT_EQ(picked, std::make_tuple(-1, std::vector<int>{-1, -1}));

    std::tuple<int, std::vector<bool>> ticked{99, {}};
    auto onTick = [&](int b, const std::vector<bool>& t) { ticked = {b, t}; };
    dialogs.multiSelect("Add / Remove", {"Ball 1", "Ball 2"}, {true, false}, {"OK"}, onTick);
    dialogs.tick(0, {false, true});
    loop.runPending();
    EXPECT_EQ(ticked, std::make_tuple(0, std::vector<bool>{false, true}));
    dialogs.multiSelect("Add / Remove", {"Ball 1", "Ball 2"}, {true, false}, {"OK"}, onTick);
    dialogs.dismiss();  // applied however it closes: the starting ticks
    loop.runPending();
    EXPECT_EQ(ticked, std::make_tuple(-1, std::vector<bool>{true, false}));

    std::tuple<int, std::string> typed{99, "?"};
    auto onType = [&](int b, const std::string& t) { typed = {b, t}; };
    dialogs.textView("Note for a.jpg", "start", {"OK"}, onType);
    dialogs.type(0, "Press high\nthen drop");
    loop.runPending();
    EXPECT_EQ(typed, std::make_tuple(0, std::string("Press high\nthen drop")));
    dialogs.textView("Note for b.jpg", "start", {"OK"}, onType);
    dialogs.dismiss();
    loop.runPending();
    // Unlike a picker, a dismissed text view still hands back its text, here the one it started
    // with.
    EXPECT_EQ(typed, std::make_tuple(-1, std::string("start")));
}

TEST_F(FakeDialogsTest, AnswersThatNoRealDialogCouldGiveThrow) {
    EXPECT_THROW(dialogs.answer("0"), std::logic_error);  // nothing open
    // This alert stays open for the rest of the test, since none of the calls that throw may close
    // it.
    dialogs.alert(1000, "Done", "", {"OK"});
    EXPECT_THROW(dialogs.answer("1"), std::logic_error);    // only one button
    EXPECT_THROW(dialogs.answer("-2"), std::logic_error);
    EXPECT_THROW(dialogs.answer("Yes"), std::logic_error);  // results are numerals
    EXPECT_THROW(dialogs.answer(5000, "0"), std::logic_error);  // no such id open
    // The open dialog is an alert, which has no columns to pick from.
    EXPECT_THROW(dialogs.pick(0), std::logic_error);
    dialogs.list(141, "Import DB", "", {});
    EXPECT_THROW(dialogs.answer("0"), std::logic_error);  // an empty list can only be dismissed
    // Closes the empty list by the one answer it accepts, and is the only call in this test that
    // queues a report.
    dialogs.answer("-1");
    dialogs.progress(999, "Hang tight", "");
    EXPECT_THROW(dialogs.answer(999, "0"), std::logic_error);
    EXPECT_THROW(dialogs.dismiss(), std::logic_error);
    dialogs.picker("Pylons", {{{"0", "1"}, 0}}, {"OK"}, {});
    // The column holds rows 0 and 1, so row 2 is out of range; the next call fails because it
    // names two rows for one column.
    EXPECT_THROW(dialogs.pick(0, {2}), std::logic_error);
    EXPECT_THROW(dialogs.pick(0, {0, 0}), std::logic_error);
    loop.runPending();
    // Shows that a call that throws leaves no report behind: the alert is absent although five bad
    // calls were made while it was open.
    EXPECT_EQ(closed, (std::vector<Closed>{{141, "-1", ""}}));
}
