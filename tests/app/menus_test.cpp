// The options menu opening and closing over its frames, what takes touches
// meanwhile, the playbook list and its rows over the sport folder.
#include <gtest/gtest.h>

#include <algorithm>
#include <map>

#include "platform/files/files.h"
#include "symbols/screen.h"
#include "tests/support/app_harness.h"

using namespace tavlo;

namespace {

// Steps the options menu clip by sixtieths of a second and compares the frames it enters with
// hc_on, with the listeners on its entries and with whether the board takes touches. toggle() only
// starts a slide, and the menu is at rest once run_until_rest() has returned, so tests call them
// in pairs unless they mean to tap in mid-slide. What taps, playbook rows and the Back key open is
// read from the harness's fake dialogs, by id.
class OptionsMenu : public ::testing::Test {
protected:
    OptionsMenu() : app(h.start()), menu(*app.hcsettings_mc) { h.advance(1.0 / 60); }

    void frame() { h.advance(1.0 / 60); }
    void toggle() {
        Event e;
        e.type = EventType::Click;
        app.menus.hcopts_show(e);
        // While the menu is open the stage has a click listener that closes it. The click that
        // opens the menu has to end here, or it could go on to that listener.
        EXPECT_TRUE(e.propagationStopped);
    }
    // Runs frames until the clip stops, at most `limit`; the frames it entered.
    std::vector<int> run_until_rest(int limit = 60) {
        std::vector<int> seen;
        // The limit keeps a clip that never stops from hanging the test; the frame list then
        // simply fails its comparison.
        while (menu.isPlaying() && limit-- > 0) {
            frame();
            seen.push_back(menu.currentFrame());
        }
        return seen;
    }
    // True only when every entry listens for MouseUp, so a false result proves just that at least
    // one doesn't. Each name in Menus::entries has to be a child of the menu, as the result is
    // used without a null check.
    bool entries_armed() const {
        for (const char* name : Menus::entries)
            if (!menu.getChildByName(name)->hasEventListener(EventType::MouseUp)) return false;
        return true;
    }
    // The centre in stage coordinates, which taps and objectUnderPoint() take: a button at x 100
    // and 40 wide gives 120. The entries slide with the menu, so ask again after each move.
    Point centre_of(const std::string& name) const {
        Rect r = menu.getChildByName(name)->getBounds(h.stage.get());
        return {r.x + r.width / 2, r.y + r.height / 2};
    }

    // Has to stay first: app and menu refer to objects that exist only after h.start().
    AppHarness h;
    SportsTavlo& app;
    Clip& menu;
};

TEST_F(OptionsMenu, OpensOverItsFramesAndClosesBackToRest) {
    ASSERT_EQ(menu.currentFrame(), kMenuClosedFrame);
    EXPECT_FALSE(menu.isPlaying());
    EXPECT_FALSE(app.hc_on);
    menu.setVisible(false);  // as after a board image was made

    toggle();
    EXPECT_TRUE(app.hc_on);
    EXPECT_TRUE(menu.visible());
    // The entries listen and the board stops taking touches from the first moment of the opening,
    // not only once the menu has arrived.
    EXPECT_TRUE(entries_armed());
    EXPECT_FALSE(app.myPlay->mouseChildren());

    // Every frame from 2 to 23 is shown, the card sliding in step by step.
    auto* new_btn = menu.getChildByName("new_btn");
    std::vector<double> xs;
    std::vector<int> seen;
    // Steps by hand and not with run_until_rest(), because the button's place and visibility are
    // needed at every frame.
    while (menu.isPlaying() && seen.size() < 60) {
        frame();
        seen.push_back(menu.currentFrame());
        xs.push_back(new_btn->x());
        if (menu.currentFrame() < kMenuShowFrame) {
            EXPECT_FALSE(new_btn->visible()) << menu.currentFrame();
        }
    }
    std::vector<int> opening;
    for (int f = 2; f <= kMenuOpenFrame; ++f) opening.push_back(f);
    // Comparing the whole list catches a skipped or repeated frame, which a check of the last
    // frame alone would miss.
    EXPECT_EQ(seen, opening);
    for (std::size_t i = 1; i < xs.size(); ++i) EXPECT_LE(xs[i], xs[i - 1]);
    // The loop above also accepts a button that never moves, so this asks for a real move to the
    // left.
    EXPECT_LT(xs.back(), xs.front());
    EXPECT_TRUE(new_btn->visible());

    toggle();
    EXPECT_FALSE(app.hc_on);
    EXPECT_FALSE(entries_armed());
    EXPECT_TRUE(app.myPlay->mouseChildren());
    std::vector<int> closing;
    // Closing jumps to the hide frame, plays on to the last frame and then returns to the closed
    // frame, where the clip rests.
    for (int f = kMenuHideFrame; f <= kMenuFrames; ++f) closing.push_back(f);
    closing.push_back(kMenuClosedFrame);
    EXPECT_EQ(run_until_rest(), closing);
    EXPECT_FALSE(new_btn->visible());
    // The stage's closing listener has to go with the menu, or later clicks would still reach it.
    EXPECT_FALSE(app.stage.hasEventListener(EventType::Click, &app.menus, &Menus::stage_menu_closer));
}

TEST_F(OptionsMenu, TapsWhileItSlidesDoNothing) {
    toggle();
    frame();
    frame();
    toggle();  // during the opening: no closing
    EXPECT_TRUE(app.hc_on);
    // The ignored tap must not stop the slide either: it goes on to the open frame.
    run_until_rest();
    EXPECT_EQ(menu.currentFrame(), kMenuOpenFrame);

    toggle();
    frame();
    toggle();  // during the closing: no opening
    EXPECT_FALSE(app.hc_on);
    // The entries lose their listeners as soon as the closing starts, and the ignored tap must not
    // give them back.
    EXPECT_FALSE(entries_armed());
    run_until_rest();
    EXPECT_EQ(menu.currentFrame(), kMenuClosedFrame);

    // Direct calls out of turn change nothing either.
    app.menus.animate_hc_hide();
    EXPECT_FALSE(menu.isPlaying());
    toggle();
    run_until_rest();
    app.menus.animate_hc_show();
    EXPECT_TRUE(app.hc_on);
    EXPECT_FALSE(menu.isPlaying());
}

TEST_F(OptionsMenu, AClickAnywhereClosesItAndTheBoardTakesNoTouchesMeanwhile) {
    Rect r = app.myPlayers->getChildByName("b1")->getBounds(h.stage.get());
    // The touch point is in stage coordinates, while the position kept next is in the piece's
    // parent, the one a drag would change.
    const Point piece{r.x + r.width / 2, r.y + r.height / 2};
    const Point before = {app.myPlayers->getChildByName("b1")->x(), app.myPlayers->getChildByName("b1")->y()};

    toggle();
    // Nothing on the board takes the touch, already while opening.
    EXPECT_FALSE(app.myPlay->contains(h.stage->objectUnderPoint(piece.x, piece.y)));
    run_until_rest();
    EXPECT_FALSE(app.myPlay->contains(h.stage->objectUnderPoint(piece.x, piece.y)));

    // A drag that starts on a piece would normally move it. With the menu open it only counts as
    // the click that closes the menu, so the position is compared exactly.
    h.drag(piece.x, piece.y, piece.x + 40, piece.y + 40);
    EXPECT_FALSE(app.hc_on);
    EXPECT_EQ(app.myPlayers->getChildByName("b1")->x(), before.x);
    EXPECT_EQ(app.myPlayers->getChildByName("b1")->y(), before.y);
    run_until_rest();
    EXPECT_EQ(menu.currentFrame(), kMenuClosedFrame);
    EXPECT_TRUE(app.myPlay->mouseChildren());
}

// A tap outside the open menu closes it and does nothing else, whatever lies
// under the finger: a toolbar button, a strip button or the board.
TEST_F(OptionsMenu, ATapOutsideOnlyClosesIt) {
    struct Case {
        const char* path;
        int tool;  // the tool whose page shows the button
    };
    const Case cases[] = {
        {"color1/playbook_btn", 1},           {"color1/move_select", 1},
        {"color1/doodle_select", 1},          {"color1/open_menu", 1},
        {"color1/opt_menu", 1},               {"tab_sub/tabs/move_sub/plus_btn", 1},
        {"tab_sub/tabs/move_sub/neutral_zone_btn", 1}, {"tab_sub/tabs/play_sub/scale_up", 2},
        {"tab_sub/tabs/play_sub/add_objects", 2},     {"tab_sub/tabs/text_sub/set_text", 3},
        {"tab_sub/tabs/tool_sub/circle_btn", 4},  {"myPlay/myPlayers/b3", 2},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.path);
        // Changes the page only when the wanted one isn't shown, and then waits a second so that
        // the button is in place before it is measured.
        if (app.current_tool_menu != c.tool) {
            if (c.tool == 1) app.toolbar.change_transition();
            if (c.tool == 2) app.toolbar.change_move();
            if (c.tool == 3) app.toolbar.change_text();
            if (c.tool == 4) app.toolbar.change_scribble();
            h.advance(1);
        }
        toggle();
        run_until_rest();
        h.dialogs.clear();
        // Taken with the menu open and just before the tap, to show that the tap changed neither
        // the board, nor the strip, nor the rename state.
        const double scale = app.myPlay->scaleX(), strip = app.tab_sub->y();
        const bool rename = app.isrename;
        Rect r = h.at(c.path).getBounds(h.stage.get());
        // Guards the case itself: a point under the menu would test an entry and not a tap
        // outside.
        ASSERT_FALSE(menu.hitTestPoint(r.x + r.width / 2, r.y + r.height / 2)) << "under the menu itself";
        h.tap(r.x + r.width / 2, r.y + r.height / 2);
        h.drain();
        EXPECT_FALSE(app.hc_on);
        run_until_rest();
        h.advance(1);
        EXPECT_EQ(menu.currentFrame(), kMenuClosedFrame);
        EXPECT_TRUE(h.dialogs.shown().empty());
        EXPECT_TRUE(h.dialogs.toasts().empty());
        EXPECT_EQ(app.current_tool_menu, c.tool);
        EXPECT_EQ(app.myPlay->scaleX(), scale);
        EXPECT_EQ(app.tab_sub->y(), strip);
        EXPECT_EQ(app.isrename, rename);
        // Closed, the same tap does its own work again.
        EXPECT_NE(h.stage->objectUnderPoint(r.x + r.width / 2, r.y + r.height / 2)->name(), "menu_shield");
    }
}

// The drawn words of each entry, in a language of every kind: a tap on any of
// them reaches the entry under it.
TEST_F(OptionsMenu, EveryLabelGlyphLetsTheTapThroughToItsEntry) {
    struct Case {
        const char* code;
        const char* labels;  // what shows the words
    };
    const Case cases[] = {{"ko", "korea_lang"}, {"zh-CN", "chinas_mc"}, {"zh-TW", "chinat_mc"},
                          {"ja", "japan_mc"},   {"de", "myenglish_mc"}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.code);
        app.languages.set_langugage(c.code);
        toggle();
        run_until_rest();
        auto& labels = *menu.getChild<Container>(c.labels);
        ASSERT_TRUE(labels.visible());
        // The boxes of the words: the drawing's own hits, or each field's laid-out text.
        std::vector<Rect> glyphs;
        // These labels are separate text fields, each measured by its text, as an empty part of a
        // box shows no words. The other languages are measured as one drawing.
        if (std::string(c.labels) == "myenglish_mc") {
            for (const auto& child : labels.children()) {
                auto* field = dynamic_cast<TextField*>(child.get());
                ASSERT_NE(field, nullptr);
                Rect box = field->getBounds(h.stage.get());
                // The text is measured in the field's own units and the box in stage units, so
                // their ratio converts one to the other. A field 100 wide that covers 150 on the
                // stage gives 1.5, and a text 60 wide becomes 90.
                const double sx = box.width / field->boxWidth(), sy = box.height / field->boxHeight();
                // Text can be laid out higher than its field; only the part inside the box counts.
                const double high = std::min(field->textHeight(), field->boxHeight());
                glyphs.push_back({box.x, box.y, field->textWidth() * sx, high * sy});
            }
        } else {
            glyphs.push_back(labels.getBounds(h.stage.get()));
        }
        std::map<std::string, int> reached;
        for (const Rect& g : glyphs)
            for (double y = g.y + 0.5; y < g.bottom(); y += 1.5)
                for (double x = g.x + 0.5; x < g.right(); x += 1.5) {
                    if (!labels.hitTestPoint(x, y, true)) continue;  // between the strokes
                    for (const char* entry : Menus::entries) {
                        DisplayObject* button = menu.getChildByName(entry);
                        if (!button->hitTestPoint(x, y, false)) continue;
                        DisplayObject* under = h.stage->objectUnderPoint(x, y);
                        // The point is on a drawn stroke and inside an entry's box. The label lies
                        // there too, so finding the entry proves that the label lets the touch
                        // through.
                        ASSERT_EQ(under, button) << entry << " at " << x << ", " << y;
                        ++reached[entry];
                    }
                }
        // Without this the test could pass with no point checked at all. An entry that was never
        // reached reads as 0 from the map and fails.
        for (const char* entry : Menus::entries) EXPECT_GT(reached[entry], 10) << entry;
        // Closes the menu and lets it rest, because the next language's toggle would be ignored
        // during a slide.
        toggle();
        run_until_rest();
    }
}

TEST_F(OptionsMenu, EntriesAreReachableOnlyWhenOpenAndTheirLabelsTakeNoTouches) {
    toggle();
    run_until_rest();
    for (const char* name : Menus::entries) {
        Point p = centre_of(name);
        EXPECT_EQ(h.stage->objectUnderPoint(p.x, p.y), menu.getChildByName(name)) << name;
    }
    // A tap on an entry closes the menu, also while its operation does nothing yet.
    Point p = centre_of("options_btn");
    h.tap(p.x, p.y);
    EXPECT_FALSE(app.hc_on);
    run_until_rest();
    for (const char* name : Menus::entries) {
        // The centres are measured again in the closed state. Whatever is found there must not
        // belong to the menu, so a closed menu takes no touch meant for something else.
        DisplayObject* under = h.stage->objectUnderPoint(centre_of(name).x, centre_of(name).y);
        EXPECT_FALSE(menu.contains(under)) << name;
    }
}

TEST_F(OptionsMenu, EachEntryRunsItsOwnOperation) {
    using Kind = FakeDialogs::Kind;
    struct Case {
        const char* entry;
        Kind kind;
        int id;  // -1: a dialog view
    };
    const Case cases[] = {
        {"new_btn", Kind::Alert, 134},
        {"save_btn", Kind::List, 111},
        {"share_btn", Kind::List, 114},
        {"delete_btn", Kind::List, 117},
        {"options_btn", Kind::MultiSelect, -1},
        {"language_btn", Kind::List, 135},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.entry);
        toggle();
        run_until_rest();
        // Empties the record, so the single dialog counted below is the one this entry opened.
        h.dialogs.clear();
        const Point p = centre_of(c.entry);
        h.tap(p.x, p.y);
        h.drain();
        ASSERT_EQ(h.dialogs.shown().size(), 1u);
        const FakeDialogs::Shown& shown = h.dialogs.shown().front();
        EXPECT_EQ(shown.kind, c.kind);
        EXPECT_EQ(shown.id, c.id);
        EXPECT_FALSE(app.hc_on) << "the entry closes the menu";
        h.dialogs.dismiss();
        h.drain();
        // The closing has to end before the next pass, since a toggle in mid-slide does nothing.
        run_until_rest();
    }
}

TEST_F(OptionsMenu, TheToolbarButtonsOpenBothMenus) {
    // Taps the button on the stage, so the whole road of the touch is tested, where toggle() calls
    // the handler directly.
    auto tap_on = [&](const char* path) {
        Rect r = h.at(path).getBounds(h.stage.get());
        h.tap(r.x + r.width / 2, r.y + r.height / 2);
    };
    tap_on("color1/opt_menu");
    EXPECT_TRUE(app.hc_on);
    tap_on("color1/opt_menu");  // still opening
    run_until_rest();
    EXPECT_EQ(menu.currentFrame(), kMenuOpenFrame);
    tap_on("color1/opt_menu");
    EXPECT_FALSE(app.hc_on);
    run_until_rest();
    EXPECT_EQ(menu.currentFrame(), kMenuClosedFrame);

    tap_on("color1/playbook_btn");
    ASSERT_NE(h.dialogs.latestWithId(103), nullptr);
    EXPECT_EQ(h.dialogs.latestWithId(103)->rows.size(), 5u);
}

// The playbook list and the rows that look into the sport folder.
class Playbook : public ::testing::Test {
protected:
    // The folder's name comes from the app, so app has to be started, and declared, before folder.
    Playbook() : app(h.start()), folder(joinPath(documentsDirectory(), app.create_sport_folder)) {}
    // The files are empty because these tests only look at names. A failed ASSERT leaves put()
    // alone; the test that called it goes on.
    void put(const std::string& name) { ASSERT_TRUE(writeBytesNow(joinPath(folder, name), Bytes{})); }

    AppHarness h;
    SportsTavlo& app;
    std::string folder;
};

TEST_F(Playbook, ListsItsFiveRows) {
    Event e;
    app.menus.playbook_select(e);
    const auto* list = h.dialogs.latestWithId(103);
    ASSERT_NE(list, nullptr);
    EXPECT_EQ(list->kind, FakeDialogs::Kind::List);
    EXPECT_EQ(list->title, "Playbook");
    EXPECT_EQ(list->message, "Select type to open");
    // The order matters: handle_playbook_selection() takes the row number, so 2 is the coach plan,
    // 3 the export and 4 the import.
    EXPECT_EQ(list->rows,
              (std::vector<std::string>{"Load Play", "Load Formation", "Create coach plan", "Export DB", "Import DB"}));
}

TEST_F(Playbook, CoachPlanNeedsAFileWithJpgAnywhereInItsName) {
    put("notes.txt");
    put("board.JPG");  // the test is exact: upper case does not count
    // Neither name counts: one has no jpg at all and the other has it in capitals. An error alert
    // comes instead of the name input.
    app.menus.handle_playbook_selection(2);
    const auto* alert = h.dialogs.latest();
    ASSERT_NE(alert, nullptr);
    EXPECT_EQ(alert->id, 5000);
    EXPECT_EQ(alert->title, "Error");
    EXPECT_EQ(alert->buttons, (std::vector<std::string>{"OK"}));
    h.dialogs.clear();

    // The match isn't tied to the end of the name, so this file is enough to go on.
    put("corner.jpg.bak");
    app.menus.handle_playbook_selection(2);
    const auto* input = h.dialogs.latest();
    ASSERT_NE(input, nullptr);
    EXPECT_EQ(input->id, 208);
    EXPECT_EQ(input->kind, FakeDialogs::Kind::TextInput);
    EXPECT_EQ(input->title, "Plan name");
    EXPECT_EQ(input->prefill, "");
    EXPECT_EQ(input->buttons, (std::vector<std::string>{"Cancel", "OK"}));
}

TEST_F(Playbook, ImportListsEveryNameWithDbAnywhereAlsoWhenThereIsNone) {
    // The list opens even when it has no rows, unlike the play list, which shows a toast instead.
    app.menus.handle_playbook_selection(4);
    const auto* empty = h.dialogs.latestWithId(141);
    ASSERT_NE(empty, nullptr);
    EXPECT_TRUE(empty->rows.empty());

    put("b.db");
    put("a.dbx");
    put("plays.txt");
    put("c.db.old");
    app.menus.handle_playbook_selection(4);
    // The files were written in another order, so this also asks for sorting by name; plays.txt
    // has no db in it and is left out.
    const std::vector<std::string> expected{"a.dbx", "b.db", "c.db.old"};
    EXPECT_EQ(h.dialogs.latestWithId(141)->rows, expected);
    // Lists are answered with a row number, so the app's array has to hold the same names in the
    // same order as the rows shown.
    EXPECT_EQ(app.imgArrayList, expected);
    EXPECT_EQ(h.dialogs.latestWithId(141)->title, "Import DB");
}

TEST_F(Playbook, OtherRows) {
    app.menus.handle_playbook_selection(0);
    EXPECT_EQ(h.dialogs.lastToast(), "Play DB empty");
    EXPECT_EQ(h.dialogs.openCount(), 0);

    app.menus.handle_playbook_selection(3);
    const auto* alert = h.dialogs.latestWithId(104);
    ASSERT_NE(alert, nullptr);
    EXPECT_EQ(alert->title, "Export DB");
    EXPECT_EQ(alert->buttons, (std::vector<std::string>{"Playbook DB", "Formation DB"}));
    h.dialogs.clear();

    // The rows are numbered 0 to 4, so 5 is the first number past the end. Numbers outside the
    // range open nothing.
    for (int row : {-1, 5, 99}) app.menus.handle_playbook_selection(row);
    EXPECT_TRUE(h.dialogs.shown().empty());
}

// The Back key: asked once start-up has run, at once before.
TEST(BackKey, AsksFirstAndYesEndsWithCodeZero) {
    AppHarness h;
    h.start();
    EXPECT_TRUE(h.stage->keyDown(Key::Back));  // the window must not end the program itself
    h.drain();
    // The key alone doesn't end the program; it only opens the question.
    EXPECT_FALSE(h.loop.quitRequested());
    const auto* alert = h.dialogs.latestWithId(100);
    ASSERT_NE(alert, nullptr);
    EXPECT_EQ(alert->title, "Exit");
    EXPECT_EQ(alert->message, "Are you sure you would like to exit and lose current?");
    EXPECT_EQ(alert->buttons, (std::vector<std::string>{"No", "Yes"}));

    // "1" is the second button, Yes.
    h.dialogs.answer(100, "1");
    h.drain();
    EXPECT_TRUE(h.loop.quitRequested());
    EXPECT_EQ(h.loop.exitCode(), 0);
}

TEST(BackKey, NoOrDismissalLeavesEverythingAndOtherKeysDoNothing) {
    AppHarness h;
    h.start();
    // "0" is the button No and "-1" stands for closing the question without a button; both have to
    // leave the program running.
    for (const char* answer : {"0", "-1"}) {
        h.stage->keyDown(Key::Back);
        h.dialogs.answer(100, answer);
        h.drain();
    }
    EXPECT_FALSE(h.loop.quitRequested());
    EXPECT_EQ(h.dialogs.openCount(), 0);
    // False tells the caller that the key wasn't handled here, where Back gives true.
    EXPECT_FALSE(h.stage->keyDown(Key::Enter));
    EXPECT_FALSE(h.stage->keyDown('A', "a"));
    h.drain();
    // The record keeps answered dialogs too: the two questions come from the two Back presses, and
    // the other keys added none.
    EXPECT_EQ(h.dialogs.shown().size(), 2u);
    EXPECT_FALSE(h.loop.quitRequested());
}

TEST(BackKey, BeforeStartUpEndsAtOnce) {
    AppHarness h;
    h.permissions.setHasRuntimePermissions(true);  // start-up waits for the answer
    h.start();
    h.stage->keyDown(Key::Back);
    // Checked without draining the loop first, so the request has to be made during the key press
    // itself, and no question is shown.
    EXPECT_TRUE(h.loop.quitRequested());
    EXPECT_EQ(h.loop.exitCode(), 0);
    EXPECT_EQ(h.dialogs.latestWithId(100), nullptr);
}

}  // namespace
