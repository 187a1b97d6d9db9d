// The dialog router over its whole id table: which operation each result
// reaches, with what, and what the typed text has become by then.
#include <gtest/gtest.h>

#include <set>

#include "platform/files/files.h"
#include "tests/support/app_harness.h"

using namespace tavlo;

namespace {

// Drives the dialog router with dialog ids, results and typed texts, and compares the operations
// it reports with the expected ones. The fixture starts the app and installs an observer that
// turns each reported operation into one string in a shared trace. The table test calls the router
// directly and reads the trace straight after. The other two tests answer the fake dialogs and
// must drain the harness before they look at the trace.
class RouterTable : public ::testing::Test {
protected:
    RouterTable() : app(h.start()) {
        app.router.setObserver([this](const std::string& op, const std::vector<std::string>& args) {
            std::string call = op + "(";
            // Arguments are joined by bare commas, so the table has to spell a call without
            // spaces, as in "sharePlay(mine,S)"; an operation without arguments becomes
            // "end_app()".
            for (std::size_t i = 0; i < args.size(); ++i) call += (i ? "," : "") + args[i];
            trace.push_back(call + ")");
            // The call is already in the trace here, so size 1 means the first one since the last
            // clear. Later calls of the same dispatch leave the captured text alone.
            if (trace.size() == 1) typed_at_call = app.global_text_input;
        });
        // Names and contents are paired by index: row 1 of list 115 is expected as
        // "sharePlay(beta,B*14)", while row 2 lies past the end and reports nothing.
        app.animation_name_array = {"alpha", "beta"};
        app.animation_array = {"A", "B"};
        app.formation_name_array = {"f1", "f2"};
        app.formation_array = {"F1", "F2"};
        // The number expected back in "do_it(3)" when dialog 102 is confirmed.
        app.newE = 3;
        app.animation_string = "S";
        // The {board} placeholder is filled from this field after the dispatch, not from this
        // literal, so the expectation follows whatever the field holds by then.
        app.current_positions_string = "BOARD";
    }

    // Must stay declared before app: members are initialised in declaration order, and app is
    // bound to what h.start() returns.
    AppHarness h;
    SportsTavlo& app;
    std::vector<std::string> trace;
    std::string typed_at_call;
};

// One table row. The last two fields have defaults, so most rows stop after the calls; a row that
// changes only the text beforehand still has to write nullptr for typed, as the "gamma" row does.
// An empty call list means the router must report nothing.
struct Case {
    int id;
    const char* result;
    const char* text;  // typed into a text input
    std::vector<std::string> calls;
    // An empty string is not the same as nullptr: it demands that the text has become empty, as
    // for 201 closed with OK and nothing typed.
    const char* typed = nullptr;  // global_text_input when the first call runs; nullptr: left as it was
    // The default is a name in animation_name_array at index 1, which is why the plain 113 row
    // expects save_animation(1) and the "gamma" row expects -1.
    const char* before = "beta";  // global_text_input before the dialog closes
};

// Every id of the alert, list, text-input and progress tables.
const std::set<int> all_ids = {100, 101, 102, 104, 105, 106, 113, 126, 129, 134, 138, 1000, 5000, 10000, 10001,
                               103, 107, 111, 114, 115, 116, 117, 118, 120, 124, 127, 128, 130, 131, 132, 133, 135,
                               139, 140, 141, 137, 201, 202, 203, 204, 205, 206, 207, 208, 999};
const std::set<int> list_ids = {103, 107, 111, 114, 115, 116, 117, 118, 120, 124,
                                127, 128, 130, 131, 132, 133, 135, 139, 140, 141};

// Row order matters, because the rows run one after another on the same app.
std::vector<Case> cases() {
    std::vector<Case> t = {
        // Alerts: "0" is the first button.
        {100, "1", "", {"end_app()"}},
        {100, "0", "", {}},
        {100, "-1", "", {}},
        {101, "0", "", {"myhandlerContentUri(0)"}},
        {101, "1", "", {"myhandlerContentUri(1)"}},
        {101, "-1", "", {}},
        {102, "1", "", {"do_it(3)"}},
        {102, "0", "", {}},
        {104, "0", "", {"myhandler_export_formplayDB(0)"}},
        {104, "1", "", {"myhandler_export_formplayDB(1)"}},
        {104, "-1", "", {}},
        {105, "1", "", {"share_file({folder}/beta.db,beta.db,text/plain)"}},
        {105, "0", "", {}},
        {106, "1", "", {"myhandler_confirm_import(1)"}},
        {106, "0", "", {"myhandler_confirm_import(0)"}},
        {106, "-1", "", {"myhandler_confirm_import(0)"}},
        {113, "1", "", {"save_animation(1)"}},
        {113, "1", "", {"save_animation(-1)"}, nullptr, "gamma"},  // the name is no longer there
        {113, "0", "", {}},
        {126, "1", "", {"adder3(0)"}, nullptr, "f1"},
        {126, "-1", "", {}},
        {129, "1", "", {"removeCurrentFrame()"}},
        {129, "0", "", {}},
        {134, "1", "", {"myhandler_new_animation()"}},
        {134, "-1", "", {}},
        {138, "1", "", {"shareVideo()"}},
        {138, "0", "", {}},
        {1000, "0", "", {}},
        {1000, "-1", "", {}},
        {5000, "0", "", {}},
        {10001, "0", "", {"end_app()"}},
        {10001, "-1", "", {"end_app()"}},
        // Lists: the row, "-1" dismissed (every list's "-1" is added below).
        {103, "3", "", {"handle_playbook_selection(3)"}},
        {107, "2", "", {"slide_play_area(2)"}},
        {111, "1", "", {"handle_playsave_selection(1)"}},
        {114, "2", "", {"handle_playshare_selection(2)"}},
        {115, "1", "", {"sharePlay(beta,B*14)"}},
        {115, "2", "", {}},  // no such play
        {116, "0", "",
         {"get_current_positions()", "set_quick_form(F1)", "share_current_formation()", "sharePlay(f1,{formation}*14)",
          "set_quick_form({board})"}},  // the capture taken first
        {116, "5", "", {}},
        {117, "2", "", {"handle_delete_selection(2)"}},
        {118, "0", "", {"myhandler_text_remove(0)"}},
        {120, "1", "", {"handleShared(1)"}},
        {124, "1", "", {"myhandlerDoodleRemove(1)"}},
        {127, "1", "", {"open_selected_formation(1)"}},
        {128, "0", "", {"delete_selected_formation(0,true)"}},
        {130, "2", "", {"myaddframehandler(2)"}},
        {131, "4", "", {"showSelectedImage(4)"}},
        {132, "0", "", {"handle_animated_list(0)"}},
        {133, "1", "", {"delete_current_animation(1,true)"}},
        {135, "11", "", {"my_language_handler(11)"}},
        {139, "1", "", {"imglist()"}},
        {139, "0", "", {}},  // shows the name dialog 202 (below)
        {140, "0", "", {"showSelectedImageDelete(0)"}},
        {141, "2", "", {"importDB(2)"}},
        // Text inputs: "1" is OK and the typed text is kept first, also when empty.
        {137, "1", "Clip", {"recordAnimation()"}, "Clip"},
        {137, "0", "Clip", {"dontRecord()"}},
        {137, "-1", "", {"dontRecord()"}},
        {201, "1", "", {"export_db()"}, ""},
        {201, "0", "x", {"open_DB()"}},
        {201, "-1", "", {"open_DB()"}},
        {202, "1", "shot", {"onCloseTextInput_Save()"}, "shot"},
        {202, "0", "shot", {}},
        {203, "1", "Sweep", {"onCloseTextInput_Save_Animation()"}, "Sweep"},
        {203, "-1", "", {}},
        {204, "1", "mine", {"sharePlay(mine,S)"}, "mine"},
        {204, "0", "", {}},
        {205, "1", "Go!", {"add_text_position()"}, "Go!"},
        {205, "-1", "", {}},
        {206, "1", "AB", {"onCloseTextInput_Rename()"}, "AB"},
        {206, "0", "AB", {}},
        {206, "-1", "", {}},
        {207, "1", "4-4-2", {"onCloseTextInputDialogHandler()"}, "4-4-2"},
        {207, "0", "", {}},
        {208, "1", "", {"pdflist()"}, "Sports Tavlo PDF"},
        {208, "1", "Week 3", {"pdflist()"}, "Week 3"},
        {208, "0", "", {}},
        // The progress dialog reports nothing to act on.
        {999, "0", "", {}},
        {999, "-1", "", {}},
        // Results that are no integer numeral, and ids without a row.
        {134, "abc", "", {}},
        {134, "1.0", "", {}},
        {134, " 1", "", {}},
        {134, "1 ", "", {}},
        {134, "+1", "", {}},
        {134, "", "", {}},
        {134, "99999999999", "", {}},
        {208, "one", "x", {}},
        {103, "x", "", {}},
        {0, "1", "", {}},
        {99, "1", "", {}},
        {109, "0", "", {}},
        {119, "0", "", {}},
        {209, "1", "x", {}},
        {-1, "1", "", {}},
        {12345, "1", "", {}},
        // Last: asking for the permissions again runs start-up once more.
        {10000, "1", "", {"end_app()"}},
        {10000, "0", "", {"initPermissions()"}},
        {10000, "-1", "", {"initPermissions()"}},
    };
    std::vector<Case> dismissed;
    for (int id : list_ids) dismissed.push_back({id, "-1", "", {}});
    // The dismissals go to the front so that the rows for 10000, which run start-up again, stay
    // last.
    t.insert(t.begin(), dismissed.begin(), dismissed.end());
    return t;
}

TEST_F(RouterTable, EveryIdOfTheTable) {
    const std::vector<Case> table = cases();
    std::set<int> covered;
    for (const Case& c : table) covered.insert(c.id);
    // Checks one direction only: each known id needs a row, while rows for unknown ids such as 99
    // or 12345 are welcome. EXPECT lets one run name all the ids that lack a row.
    for (int id : all_ids) EXPECT_TRUE(covered.count(id)) << "no case for dialog " << id;

    const std::string folder = joinPath(documentsDirectory(), app.create_sport_folder);
    DisplayObject& text_hl = h.at("tab_sub/tabs/play_sub/text_hl");
    for (const Case& c : table) {
        SCOPED_TRACE(::testing::Message() << "dialog " << c.id << " result \"" << c.result << "\" text \"" << c.text
                                          << "\"");
        // The observer only appends, and its first-call test counts entries, so a trace left from
        // the previous row would spoil both checks.
        trace.clear();
        typed_at_call = "<no call>";
        app.global_text_input = c.before;
        // Shown again before each row, so that a highlight hidden by a 206 row does not carry over
        // into the next one.
        text_hl.setVisible(true);
        h.dialogs.clear();

        app.router.popontop(c.id, c.result, c.text);

        // A copy, filled in only after the dispatch, because two of the placeholders stand for
        // strings the router's operations may have just rebuilt. Each call gets at most one
        // replacement, and the replaced lengths 8, 7 and 11 are those of the placeholders with
        // their braces.
        std::vector<std::string> expected = c.calls;
        for (std::string& call : expected)
            if (auto at = call.find("{folder}"); at != std::string::npos) call.replace(at, 8, folder);
            else if (auto at = call.find("{board}"); at != std::string::npos)
                call.replace(at, 7, app.current_positions_string);
            else if (auto at = call.find("{formation}"); at != std::string::npos)
                call.replace(at, 11, app.current_animation_string);  // the formation text just built
        EXPECT_EQ(trace, expected);
        const std::string typed = c.typed ? c.typed : c.before;
        // Without a call typed_at_call still holds "<no call>", so there is nothing to compare.
        if (!expected.empty()) {
            EXPECT_EQ(typed_at_call, typed);
        }
        // Also checked for rows without calls: 206 cancelled with "AB" typed must leave "beta" in
        // place.
        EXPECT_EQ(app.global_text_input, typed);
        // The rename dialog takes the letter button's highlight away however it closes.
        const bool numeral = std::string(c.result) == "1" || std::string(c.result) == "0" ||
                             std::string(c.result) == "-1";
        EXPECT_EQ(text_hl.visible(), !(c.id == 206 && numeral));
    }
}

TEST_F(RouterTable, ShareListRowCurrentAsksForAPlayNameAndItsAnswerSavesTheImage) {
    app.router.popontop(139, "0", "");
    // The ASSERT below guards the dereferences that follow.
    const auto* input = h.dialogs.latest();
    ASSERT_NE(input, nullptr);
    EXPECT_EQ(input->id, 202);
    EXPECT_EQ(input->kind, FakeDialogs::Kind::TextInput);
    EXPECT_EQ(input->title, "Play name");
    EXPECT_EQ(input->message, "Please enter the name below");
    EXPECT_EQ(input->prefill, "");
    EXPECT_EQ(input->buttons, (std::vector<std::string>{"Cancel", "OK"}));

    // The real road: the answer is posted and reaches the router through the close handler.
    h.dialogs.answer(202, "1", "Corner kick");
    h.drain();
    // A single entry also shows that opening the name dialog from 139 reported no operation
    // itself, so typed_at_call stems from the answer.
    EXPECT_EQ(trace, (std::vector<std::string>{"onCloseTextInput_Save()"}));
    EXPECT_EQ(typed_at_call, "Corner kick");
}

TEST_F(RouterTable, CoachPlanWithAnEmptyNameThroughThePlaybookList) {
    ASSERT_TRUE(writeBytesNow(joinPath(joinPath(documentsDirectory(), app.create_sport_folder), "one.jpg"), {}));
    Event e;
    app.menus.playbook_select(e);
    h.dialogs.answer(103, "2");
    h.drain();
    // Dialog 208 has to be open before it can be answered; the drain above lets the choice of row
    // 2 take effect.
    ASSERT_NE(h.dialogs.latestWithId(208), nullptr);
    h.dialogs.answer(208, "1", "");
    h.drain();
    // The trace is not cleared between the two answers, so it holds both steps in order.
    EXPECT_EQ(trace, (std::vector<std::string>{"handle_playbook_selection(2)", "pdflist()"}));
    EXPECT_EQ(app.global_text_input, "Sports Tavlo PDF");
}

}  // namespace
