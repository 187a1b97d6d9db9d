// The toolbar: what each tool leaves taking touches, the strip drag, the
// panel's hiding and showing, and "Draw and move players" by double tap.
#include <gtest/gtest.h>

#include <string>

#include "tests/support/app_harness.h"

using namespace tavlo;

namespace {

class ToolbarTest : public ::testing::Test {
protected:
    ToolbarTest() : app(h.start()) { h.advance(1); }

    // Bounds are taken in stage coordinates at the moment of the call, so the slide of the strip
    // counts; a point worked out before a slide doesn't hold after it.
    Point middle(const std::string& path) {
        Rect r = h.at(path).getBounds(h.stage.get());
        return {r.x + r.width / 2, r.y + r.height / 2};
    }
    void tap(const std::string& path) {
        Point p = middle(path);
        h.tap(p.x, p.y);
    }
    // No time is advanced between the taps, so they count as one double tap. A test that
    // double-taps the same button again advances the clock first.
    void doubleTap(const std::string& path) {
        tap(path);
        tap(path);
    }
    // Chooses a tool by its toolbar button and lets the strip settle.
    void choose(int tool) {
        // Index 0 is empty because tools count from 1; tool has to be 1 to 4.
        static const char* buttons[] = {"", "color1/marker_select", "color1/move_select", "color1/text_select",
                                        "color1/doodle_select"};
        tap(buttons[tool]);
        h.advance(0.5);
    }
    // A sideways drag of the strip by dx stage pixels, starting on `path`.
    void dragStrip(double dx, const std::string& path = "tab_sub/tabs/move_sub/plus_btn") {
        // The default path lies on the area tool's page, so from another tool the caller names
        // something on that tool's page.
        Point p = middle(path);
        h.drag(p.x, p.y, p.x + dx, p.y);
    }
    bool clickArmed(const std::string& path) { return h.at(path).hasEventListener(EventType::Click); }
    double stripX() { return h.at("tab_sub/tabs").x(); }

    // The order of these two matters: members are initialised as declared, and app is bound by
    // h.start().
    AppHarness h;
    SportsTavlo& app;
};

TEST_F(ToolbarTest, StartUpLeavesTheAreaToolOn) {
    EXPECT_EQ(app.current_tool_menu, 1);
    EXPECT_TRUE(app.transition_on);
    EXPECT_FALSE(app.play_on || app.text_on || app.doodle_on);
    EXPECT_NE(app.touch.transformGesture, nullptr);
    EXPECT_TRUE(app.isnotswipe);
    for (const char* button : {"color1/marker_select", "color1/move_select", "color1/text_select",
                               "color1/doodle_select", "color1/opt_menu", "color1/playbook_btn", "color1/open_menu"})
        EXPECT_TRUE(clickArmed(button)) << button;
}

TEST_F(ToolbarTest, EachToolLeavesItsLayersAndSetsOn) {
    struct Case {
        int tool;
        bool drawmove;
        bool pieces, drawing, text;
        bool transition_on, play_on, text_on, doodle_on;
    };
    // Rows 1 to 4 run with the option off, rows 5 to 8 with it on. The option joins the players
    // and draw tools: either then turns on both play_on and doodle_on, with the pieces and the
    // drawing open to touch. The area and text tools come out the same in both halves.
    const Case cases[] = {
        {1, false, false, false, false, true, false, false, false},
        {2, false, true, false, false, false, true, false, false},
        {3, false, false, false, true, false, false, true, false},
        {4, false, false, true, false, false, false, false, true},
        {1, true, false, false, false, true, false, false, false},
        {2, true, true, true, false, false, true, false, true},
        {3, true, false, false, true, false, false, true, false},
        {4, true, true, true, false, false, true, false, true},
    };
    const char* buttons[] = {"", "color1/marker_select", "color1/move_select", "color1/text_select",
                             "color1/doodle_select"};
    // Every tool is reached from every other one.
    for (int from = 1; from <= 4; ++from) {
        for (const Case& c : cases) {
            SCOPED_TRACE(::testing::Message() << "tool " << c.tool << " from " << from << " drawmove " << c.drawmove);
            // Set before both choices, since a tool arms its sets by the option. The tool left
            // over from the previous row may have been armed under the other value, and leaving it
            // has to clear its sets all the same.
            app.isdrawmove = c.drawmove;
            choose(from);
            choose(c.tool);
            EXPECT_EQ(app.current_tool_menu, c.tool);
            EXPECT_DOUBLE_EQ(stripX(), Toolbar::page_x[c.tool]);
            EXPECT_DOUBLE_EQ(h.at("color1/tool_hl").x(), h.at(buttons[c.tool]).x());

            EXPECT_EQ(app.myPlayers->mouseEnabled(), c.pieces);
            EXPECT_EQ(app.myPlayers->mouseChildren(), c.pieces);
            EXPECT_EQ(app.myTavlo->mouseEnabled(), c.drawing);
            EXPECT_TRUE(app.myTavlo->mouseChildren());  // strokes keep their own input
            EXPECT_EQ(app.myText->mouseEnabled(), c.text);
            EXPECT_EQ(app.myText->mouseChildren(), c.text);
            EXPECT_EQ(h.at("myPlay/area_mc").mouseEnabled(), c.tool != 4);

            EXPECT_EQ(app.transition_on, c.transition_on);
            EXPECT_EQ(app.play_on, c.play_on);
            EXPECT_EQ(app.text_on, c.text_on);
            EXPECT_EQ(app.doodle_on, c.doodle_on);
            EXPECT_EQ(app.touch.transformGesture != nullptr, c.transition_on);
            EXPECT_EQ(clickArmed("tab_sub/tabs/move_sub/plus_btn"), c.transition_on);
            EXPECT_EQ(clickArmed("tab_sub/tabs/play_sub/play_btn"), c.play_on);
            // Asks for this one method on this one object, so another TouchEnd listener on the
            // stage can't satisfy it.
            EXPECT_EQ(app.stage.hasEventListener(EventType::TouchEnd, &app.touch, &Touch::handleTouch_End), c.play_on);
            EXPECT_EQ(clickArmed("tab_sub/tabs/text_sub/add_text"), c.text_on);
            EXPECT_EQ(app.myText->hasEventListener(EventType::TouchBegin), c.text_on);
            // The label field shows with the text set and hides when it is left.
            if (c.text_on || from == 3) {
                // A change between two other tools isn't held to any state of the field; only
                // arriving at the text tool and stepping away from it are checked.
                EXPECT_EQ(h.at("tab_sub/tabs/text_sub/user_text").visible(), c.text_on);
            }
        }
    }
}

TEST_F(ToolbarTest, ThePlayingAreaTakesTouchesAgainAfterTheDrawTool) {
    choose(4);
    EXPECT_FALSE(h.at("myPlay/area_mc").mouseEnabled());
    choose(1);
    EXPECT_TRUE(h.at("myPlay/area_mc").mouseEnabled());
    // A pan on the field moves the board again.
    const double x = app.myPlay->x();
    h.drag(240, 500, 300, 500);
    h.advance(1);
    EXPECT_NE(app.myPlay->x(), x);
}

TEST_F(ToolbarTest, ChoosingTheCurrentToolAgainArmsNothingTwice) {
    choose(2);
    DisplayObject* piece = app.myPlayers->getChildByName("b1");
    app.obj_array[7] = piece;  // a piece held by a finger stays held
    choose(2);
    EXPECT_EQ(app.obj_array.size(), 1u);
    // One tap, one dialog.
    tap("tab_sub/tabs/play_sub/playernumber");
    // A second Click listener would open a second dialog.
    EXPECT_EQ(h.dialogs.shown().size(), 1u);

    choose(1);
    TransformGesture* gesture = app.touch.transformGesture.get();
    choose(1);
    // The same address means that the gesture was kept, not rebuilt.
    EXPECT_EQ(app.touch.transformGesture.get(), gesture);
}

// Start-up has armed the toolbar once already, so these calls come on top of that. An extra
// listener would flip the option once more: with two, it would go from false to true and back, and
// show two toasts.
TEST_F(ToolbarTest, ArmingTheToolbarAgainDoublesNoDoubleTap) {
    app.toolbar.add_main_menu();
    app.toolbar.add_main_menu();
    doubleTap("color1/doodle_select");
    EXPECT_TRUE(app.isdrawmove);
    EXPECT_EQ(h.dialogs.toasts().size(), 1u);
}

TEST_F(ToolbarTest, DrawAndMoveByDoubleTapInTheDrawTool) {
    app.isdrawmove = true;
    choose(4);
    ASSERT_TRUE(app.play_on);

    // In the draw tool the option governs only the play set: off takes away the pieces' input and
    // play_btn's listener, while drawing stays on.
    doubleTap("color1/doodle_select");
    EXPECT_FALSE(app.isdrawmove);
    EXPECT_EQ(app.current_tool_menu, 4);
    EXPECT_FALSE(app.play_on);
    EXPECT_FALSE(app.myPlayers->mouseEnabled());
    EXPECT_TRUE(app.doodle_on);
    EXPECT_TRUE(app.myTavlo->mouseEnabled());
    EXPECT_FALSE(clickArmed("tab_sub/tabs/play_sub/play_btn"));
    EXPECT_EQ(h.dialogs.lastToast(), "Draw and move disabled");
    // The toggle saves the settings at once, with the option in field 16. The ASSERT guards the
    // dereference after it.
    ASSERT_TRUE(app.settings.saved());
    EXPECT_EQ(settings_fields(*app.settings.saved())[16], "false");

    h.advance(1);  // two taps, not three
    doubleTap("color1/doodle_select");
    EXPECT_TRUE(app.isdrawmove);
    EXPECT_TRUE(app.play_on);
    EXPECT_TRUE(app.myPlayers->mouseEnabled());
    EXPECT_TRUE(app.myPlayers->mouseChildren());
    EXPECT_TRUE(app.doodle_on);
    EXPECT_EQ(h.dialogs.lastToast(), "Draw and move enabled");
    EXPECT_EQ(h.dialogs.toasts().size(), 2u);
    EXPECT_EQ(settings_fields(*app.settings.saved())[16], "true");
}

TEST_F(ToolbarTest, DoubleTapOnTheDrawToolFromAnotherToolChoosesItFirst) {
    choose(2);
    // The first tap chooses the draw tool with the option still off, which drops the play set; the
    // completed double tap then turns the option on and brings that set back.
    doubleTap("color1/doodle_select");
    EXPECT_EQ(app.current_tool_menu, 4);
    EXPECT_TRUE(app.isdrawmove);
    EXPECT_TRUE(app.play_on && app.doodle_on);
    EXPECT_EQ(h.dialogs.lastToast(), "Draw and move enabled");
}

// The mirror image of the draw tool: here doodle_on and the drawing's input come and go, and the
// play set stays.
TEST_F(ToolbarTest, DrawAndMoveInThePlayersTool) {
    choose(2);
    app.toolbar.toggle_draw_move();
    EXPECT_TRUE(app.doodle_on);
    EXPECT_TRUE(app.myTavlo->mouseEnabled());
    EXPECT_TRUE(app.play_on);
    EXPECT_EQ(h.dialogs.lastToast(), "Draw and move enabled");
    app.toolbar.toggle_draw_move();
    EXPECT_FALSE(app.doodle_on);
    EXPECT_FALSE(app.myTavlo->mouseEnabled());
    EXPECT_EQ(h.dialogs.lastToast(), "Draw and move disabled");
}

// Neither tool has a set that depends on the option. The area tool turns it on and the text tool,
// next in the loop, turns it off again, both without a toast.
TEST_F(ToolbarTest, DrawAndMoveInTheAreaAndTextToolsOnlyChangesTheOption) {
    for (int tool : {1, 3}) {
        choose(tool);
        const bool before = app.isdrawmove;
        app.toolbar.toggle_draw_move();
        EXPECT_NE(app.isdrawmove, before);
        EXPECT_FALSE(app.play_on || app.doodle_on);
    }
    EXPECT_TRUE(h.dialogs.toasts().empty());
}

TEST_F(ToolbarTest, StripDragChangesToolOnlyBeyond180Pixels) {
    struct Case {
        int tool;
        double dx;
        int result;
    };
    // The limit itself doesn't count: 180 pixels spring back and 181 change the tool. Dragging
    // left goes to the next tool and dragging right to the one before.
    const Case cases[] = {
        {1, -180, 1}, {1, -181, 2}, {1, 300, 1},   // nothing left of the first page
        {2, 180, 2},  {2, 181, 1},  {2, -181, 3},
        {3, 181, 2},  {3, -181, 4}, {3, -180, 3},
        {4, 181, 3},  {4, -300, 4},                // nothing right of the last page
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(::testing::Message() << "tool " << c.tool << " drag " << c.dx);
        choose(c.tool);
        // Start where the drag has room to run on the stage.
        static const char* pages[] = {"", "move_sub", "play_sub", "text_sub", "tool_sub"};
        Point p = middle(std::string("tab_sub/tabs/") + pages[c.tool]);
        // A left drag starts at 400 and a right one at 60, so the longest, 300 pixels, end at 100
        // and 360, still over the 480-pixel page.
        double x0 = c.dx < 0 ? 400 : 60;
        h.drag(x0, p.y, x0 + c.dx, p.y);
        EXPECT_LE(stripX(), 0);
        EXPECT_GE(stripX(), -1440);
        h.advance(0.5);
        EXPECT_EQ(app.current_tool_menu, c.result);
        EXPECT_DOUBLE_EQ(stripX(), Toolbar::page_x[c.result]);
        // The release has to clear the flag and take both stage listeners away, or the next
        // pointer move or release anywhere would still act on the strip.
        EXPECT_FALSE(app.toolbar.threshold_met);
        EXPECT_FALSE(app.stage.hasEventListener(EventType::MouseMove, &app.toolbar, &Toolbar::disable_btns));
        EXPECT_FALSE(app.stage.hasEventListener(EventType::MouseUp, &app.toolbar, &Toolbar::switch_menu));
    }
}

TEST_F(ToolbarTest, OnAWideStageOnlyTheToolsPageShowsOnceTheStripRests) {
    // Pages are 480 pixels wide, so a stage of 1200 has room for two and a half of them; hiding
    // the neighbours leaves just the tool's own.
    h.stage->setSize(1200, 700);
    static const char* pages[] = {"move_sub", "play_sub", "text_sub", "tool_sub"};
    auto shown = [&] {
        std::vector<std::string> v;
        for (const char* page : pages)
            if (h.at(std::string("tab_sub/tabs/") + page).visible()) v.push_back(page);
        return v;
    };
    choose(3);
    EXPECT_EQ(shown(), (std::vector<std::string>{"text_sub"}));
    app.toolbar.change_move();
    EXPECT_EQ(shown().size(), 4u);  // while it slides
    h.advance(0.5);
    EXPECT_EQ(shown(), (std::vector<std::string>{"play_sub"}));
    dragStrip(-100, "tab_sub/tabs/play_sub/playernumber");  // a short drag snaps back
    h.advance(0.5);
    EXPECT_EQ(shown(), (std::vector<std::string>{"play_sub"}));
    // Past the first and the last page: no tool changes, and the neighbours hide again.
    for (int tool : {1, 4}) {
        choose(tool);
        const Point p = middle(std::string("tab_sub/tabs/") + pages[tool - 1]);
        const double x0 = tool == 1 ? 40 : 440;  // on the page, with room for 300 pixels
        h.drag(x0, p.y, tool == 1 ? x0 + 300 : x0 - 300, p.y);
        h.advance(0.5);
        EXPECT_EQ(app.current_tool_menu, tool);
        EXPECT_EQ(shown(), (std::vector<std::string>{pages[tool - 1]})) << "tool " << tool;
    }
}

TEST_F(ToolbarTest, StripFollowsThePointerWithinTheToolsBounds) {
    choose(3);
    Point p = middle("tab_sub/tabs/text_sub");
    // Touches go to the stage directly, so the pointer can leave it. Moving 700 pixels right would
    // carry the strip past the players page, but it stops one page from where the drag began; the
    // way back, 1600 pixels left, stops one page to the other side.
    app.stage.touchBegin(0, 240, p.y, true);
    for (double x = 240; x <= 240 + 700; x += 20) app.stage.touchMove(0, x, p.y, true);
    EXPECT_DOUBLE_EQ(stripX(), -480);  // the players page at most
    EXPECT_DOUBLE_EQ(h.at("tab_sub/tabs").y(), 0);
    for (double x = 940; x >= 240 - 900; x -= 20) app.stage.touchMove(0, x, p.y, true);
    EXPECT_DOUBLE_EQ(stripX(), -1440);  // the draw page at least
    app.stage.touchEnd(0, 240 - 900, p.y, true);
    h.advance(0.5);
    EXPECT_EQ(app.current_tool_menu, 4);
}

TEST_F(ToolbarTest, ShortStripDragIsATapAndALongOnePressesNothing) {
    choose(2);
    dragStrip(8, "tab_sub/tabs/play_sub/playernumber");
    EXPECT_EQ(h.dialogs.shown().size(), 1u);  // the players-per-team picker
    h.dialogs.clear();

    // 60 pixels is too far for a tap and too short for a change of tool, so nothing is pressed and
    // the strip returns to -480.
    dragStrip(60, "tab_sub/tabs/play_sub/playernumber");
    EXPECT_TRUE(h.dialogs.shown().empty());
    h.advance(0.5);
    EXPECT_EQ(app.current_tool_menu, 2);
    EXPECT_DOUBLE_EQ(stripX(), -480);
    // The strip's children have to take input again after the drag; left off, the buttons in it
    // would stay dead.
    EXPECT_TRUE(static_cast<Container&>(h.at("tab_sub/tabs")).mouseChildren());
    // The buttons take taps again.
    tap("tab_sub/tabs/play_sub/playernumber");
    EXPECT_EQ(h.dialogs.shown().size(), 1u);
}

TEST_F(ToolbarTest, OpenMenuHidesAndShowsThePanelAndIsDeafWhileItSlides) {
    Container& panel = *app.tab_sub;
    const double shownY = panel.y();
    const double hiddenY = -panel.height() / 2;

    tap("color1/open_menu");
    EXPECT_FALSE(app.isnotswipe);
    EXPECT_FALSE(panel.mouseEnabled());
    EXPECT_FALSE(panel.mouseChildren());
    h.advance(0.4);
    // isnotswipe is false during the slide, and a tap then is dropped, not kept for later. If it
    // counted, the panel would be on its way back; instead the slide is finished 0.85 seconds
    // after the first tap.
    tap("color1/open_menu");  // lost
    h.advance(0.45);
    EXPECT_TRUE(app.isnotswipe);
    EXPECT_DOUBLE_EQ(panel.y(), hiddenY);
    EXPECT_EQ(panel.tint(), (Tint{0x000000, 1}));
    // With the panel hidden the strip mustn't start a drag; the listener returns when the panel is
    // shown again.
    EXPECT_FALSE(h.at("tab_sub/tabs").hasEventListener(EventType::MouseDown, &app.toolbar, &Toolbar::swipe_my_tabs));

    tap("color1/open_menu");
    EXPECT_FALSE(app.isnotswipe);
    EXPECT_TRUE(panel.mouseEnabled());
    h.advance(0.4);
    tap("color1/open_menu");  // lost
    h.advance(0.45);
    EXPECT_TRUE(app.isnotswipe);
    EXPECT_DOUBLE_EQ(panel.y(), app.color1->height());
    EXPECT_NEAR(panel.y(), shownY, 1e-9);
    EXPECT_EQ(panel.tint(), Tint{});
    EXPECT_TRUE(h.at("tab_sub/tabs").hasEventListener(EventType::MouseDown, &app.toolbar, &Toolbar::swipe_my_tabs));
}

TEST_F(ToolbarTest, SwipesHideThePanelUpAndShowItDownFromTheToolbar) {
    Container& panel = *app.tab_sub;
    const double shownY = panel.y();
    Point p = middle("tab_sub/tabs/move_sub/plus_btn");
    h.drag(p.x, p.y - 10, p.x, p.y + 60, 4);  // downwards on the panel: ignored
    h.advance(1);
    EXPECT_DOUBLE_EQ(panel.y(), shownY);

    h.drag(p.x, p.y + 10, p.x, p.y - 60, 4);
    h.advance(1);
    EXPECT_DOUBLE_EQ(panel.y(), -panel.height() / 2);
    EXPECT_TRUE(app.isnotswipe);

    // The panel answers to the upward swipe and the toolbar to the downward one, so a hidden panel
    // is brought back from the toolbar, and a swipe the wrong way changes nothing in either place.
    Point bar = middle("color1/BG");
    h.drag(bar.x, bar.y + 10, bar.x, bar.y - 60, 4);  // upwards on the toolbar: ignored
    h.advance(1);
    EXPECT_DOUBLE_EQ(panel.y(), -panel.height() / 2);
    h.drag(bar.x, bar.y - 20, bar.x, bar.y + 40, 4);
    h.advance(1);
    EXPECT_NEAR(panel.y(), shownY, 1e-9);
    // Shown again: the strip drags and open_menu hides.
    dragStrip(-200);
    h.advance(0.5);
    EXPECT_EQ(app.current_tool_menu, 2);
    tap("color1/open_menu");
    EXPECT_FALSE(app.isnotswipe);
}

TEST_F(ToolbarTest, RightHandButtonsFollowTheStageWidth) {
    h.stage->setSize(800, 480);
    // Works the positions out again from the new width. The menu waits at x = 800, just off the
    // right edge; opt_menu ends there, and playbook_btn starts one marker_select width before
    // opt_menu.
    app.toolbar.set_btns();
    auto& opt = h.at("color1/opt_menu");
    EXPECT_DOUBLE_EQ(opt.x(), 800 - opt.width());
    EXPECT_DOUBLE_EQ(app.hcsettings_mc->x(), 800);
    EXPECT_DOUBLE_EQ(h.at("color1/playbook_btn").x(), opt.x() - h.at("color1/marker_select").width());
}

}  // namespace
