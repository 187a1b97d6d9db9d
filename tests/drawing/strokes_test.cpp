// Drawing on the board with the draw tool: what each tool leaves on the drawing
// layer, end symbols, width, colour and the connected-line chain, all drawn
// through touches on the stage.
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "tests/drawing/draw_fixture.h"

using namespace tavlo;

namespace {

// Drives the board through simulated touches and reads the result back as recorded drawing
// commands, display children and app state. A test picks a tool or setting through the toolbar,
// draws with stroke(), then looks at newest(), whose commands drawn() filters by kind. Tool,
// width, colour, the symbol toggles, the chain point and the wave phase live in the app and last
// from one stroke to the next, so the order of presses within a test matters. Picker answers are
// followed by h.drain() before their effect is read.
TEST_F(DrawTest, FreehandFollowsTheFingerAndEachPressIsOneStrokeOnTop) {
    ASSERT_TRUE(app.doodle_on);
    // The press lands on the drawing layer, nothing above it takes it.
    Point s = onStage(C);
    ASSERT_TRUE(app.myTavlo->contains(h.stage->objectUnderPoint(s.x, s.y)));

    stroke({C, {C.x + 20, C.y}, {C.x + 40, C.y + 10}});
    ASSERT_EQ(app.size, 1);
    ASSERT_EQ(app.shapeArray.size(), 1u);
    // Index 1, because one child of myTavlo lies beneath the strokes and stays when they are all
    // undone. So shapeArray[0] is child 1 and shapeArray[1] is child 2.
    EXPECT_EQ(app.myTavlo->getChildAt(1), app.shapeArray[0]);
    const Stroke& first = newest();
    const auto styles = drawn(first, Cmd::LineStyle);
    ASSERT_FALSE(styles.empty());
    EXPECT_EQ(styles[0].v[0], 3);
    EXPECT_EQ(styles[0].rgb, 0x000000u);
    EXPECT_EQ(styles[0].alpha, 1);
    const auto lines = drawn(first, Cmd::LineTo);
    // Three points make two lines: the press only gives the starting MoveTo, each later sample
    // adds one LineTo, and a release on the last sample adds none.
    ASSERT_EQ(lines.size(), 2u);
    EXPECT_NEAR(at(drawn(first, Cmd::MoveTo)[0]).x, C.x, 1e-6);
    EXPECT_NEAR(at(lines[1]).x, C.x + 40, 1e-6);
    EXPECT_NEAR(at(lines[1]).y, C.y + 10, 1e-6);
    EXPECT_FALSE(app.strokes.drawing);

    // Moves after the release draw nothing more.
    Point m = onStage({C.x + 90, C.y + 90});
    h.stage->mouseMove(m.x, m.y);
    EXPECT_EQ(drawn(first, Cmd::LineTo).size(), 2u);

    stroke({{C.x, C.y + 50}, {C.x + 30, C.y + 50}});
    ASSERT_EQ(app.size, 2);
    EXPECT_EQ(app.myTavlo->getChildAt(2), app.shapeArray[1]);
    // It shows: the stroke's pixels are black on the rendered stage.
    Point mid = onStage({C.x + 10, C.y});
    // The pixel is halfway along the first segment, which runs from C to C.x + 20. The mask drops
    // the alpha byte, so only the colour is compared.
    const std::uint32_t px = h.snapshot().pixel(int(mid.x), int(mid.y));
    EXPECT_EQ(px & 0xFFFFFFu, 0x000000u) << std::hex << px;
}

// A press without a move still takes its place in size, shapeArray and the child list, so the next
// undo removes that empty stroke and not an older one. All three must shrink together, and an undo
// on an empty drawing must leave the bottom child alone.
TEST_F(DrawTest, ATapLeavesAnEmptyStrokeThatTheNextUndoRemoves) {
    stroke({C});
    ASSERT_EQ(app.size, 1);
    EXPECT_TRUE(drawn(newest(), Cmd::LineTo).empty());
    EXPECT_EQ(newest().endSymbol(), nullptr);
    tool("undo");
    EXPECT_EQ(app.size, 0);
    EXPECT_TRUE(app.shapeArray.empty());
    EXPECT_EQ(app.myTavlo->numChildren(), 1);
    tool("undo");  // nothing left: still fine
    EXPECT_EQ(app.myTavlo->numChildren(), 1);
}

TEST_F(DrawTest, EndSymbolsStandAtTheReleaseOnlyWhereTheyBelong) {
    struct Case {
        const char* what;
        const char* button;
        const char* toggle;  // add_arrow, add_block
        std::vector<Point> points;
        Point release;
        bool swiping;
        const char* symbol;  // nullptr: none
    };
    const Point far{C.x + 100, C.y};
    // What counts is the release against the press, not how far the finger went: the near case
    // moves 50 away and still gets no symbol. Its release is 2 off on each axis, about 2.83 in a
    // straight line, so its "2 units" hold per axis. The loop case ends exactly on its start.
    // Rectangle and ellipse get none even with the release 100 away.
    const std::vector<Case> cases = {
        {"line with arrows", "line_btn", "add_arrow", {C, far}, far, false, "arrowheadg"},
        {"line with blocks", "line_btn", "add_block", {C, far}, far, false, "blocklinedg"},
        {"release within 2 units", "line_btn", "add_arrow", {C, {C.x + 50, C.y}}, {C.x + 2, C.y - 2}, false, nullptr},
        {"freehand loop back to the start", "doodle", "add_arrow", {C, {C.x + 40, C.y}, {C.x + 40, C.y + 40}, C}, C,
         false, nullptr},
        {"rectangle", "square_btn", "add_arrow", {C, far}, far, false, nullptr},
        {"ellipse", "circle_btn", "add_block", {C, far}, far, false, nullptr},
        {"while the strip slides", "line_btn", "add_arrow", {C, far}, far, true, nullptr},
    };
    for (const Case& c : cases) {
        tool(c.button);
        // The toggle is pressed once before and once after the stroke, so every case starts with
        // both symbols off. Left on, the next press of the same button would switch it off and the
        // case would draw without a symbol.
        tool(c.toggle);
        // The flag has the opposite sense of the case's field: false while the strip slides. The
        // last case is the first one again but for this flag, so the missing symbol can only come
        // from it.
        app.isnotswipe = !c.swiping;
        stroke(c.points, c.release);
        app.isnotswipe = true;
        tool(c.toggle);  // off again
        EXPECT_FALSE(app.strokes.isarrow || app.strokes.isblock) << c.what;
        DisplayObject* symbol = newest().endSymbol();
        // The continue is needed: past this point the symbol is dereferenced and compared with
        // c.symbol, and both are null in these cases.
        if (!c.symbol) {
            EXPECT_EQ(symbol, nullptr) << c.what;
            continue;
        }
        ASSERT_NE(symbol, nullptr) << c.what;
        EXPECT_EQ(symbol->name(), c.symbol) << c.what;
        EXPECT_EQ(symbol->x(), c.release.x) << c.what;
        EXPECT_EQ(symbol->y(), c.release.y) << c.what;
    }
}

TEST_F(DrawTest, ArrowHeadPointsAlongTheLineWithTheStrokesColourAndWidth) {
    // The straight line ends at the last move; its head stands at the release.
    tool("line_btn");
    tool("add_arrow");
    // The two points lie in different directions so that the checks can tell them apart: seen from
    // C, the last move is at 45 degrees and the release at 90. A head turned by the drawn line
    // would give 45 below.
    const Point last{C.x + 60, C.y + 60}, release{C.x, C.y + 100};
    stroke({C, last}, release);
    Stroke& s = newest();
    EXPECT_NEAR(at(drawn(s, Cmd::LineTo).back()).x, last.x, 1e-6);
    EXPECT_NEAR(at(drawn(s, Cmd::LineTo).back()).y, last.y, 1e-6);
    DisplayObject* head = s.endSymbol();
    ASSERT_NE(head, nullptr);
    EXPECT_EQ(head->x(), release.x);
    EXPECT_EQ(head->y(), release.y);
    EXPECT_NEAR(head->rotation(), 90, 1e-9);  // straight down from the start
    // Width 3 is in force here. Together with the 1.6 for width 10 further down, the scale fits
    // 0.6 + 0.1 * width: 0.6 + 0.3 = 0.9 and 0.6 + 1.0 = 1.6.
    EXPECT_NEAR(head->scaleX(), 0.9, 1e-9);
    EXPECT_EQ(head->tint(), (Tint{0x000000, 1}));

    // Freehand: the direction of the last samples; width 10 gives 1.6.
    tool("doodle");
    tool("set_line");
    h.dialogs.pick(0, {10});
    h.drain();
    // The arrow toggle is still on from the straight line. The last two samples run towards -x,
    // which is 180 degrees, while start to end would give 135, so the angle shows which points are
    // used.
    stroke({C, {C.x, C.y + 30}, {C.x - 30, C.y + 30}});
    head = newest().endSymbol();
    ASSERT_NE(head, nullptr);
    // 180 and -180 are the same direction, and the sign may come out either way, hence the
    // absolute value.
    EXPECT_NEAR(std::abs(head->rotation()), 180, 1e-9);
    EXPECT_NEAR(head->scaleY(), 1.6, 1e-9);
}

TEST_F(DrawTest, ArrowAndBlockTogglesExcludeEachOtherAndShowTheirHighlights) {
    auto lit = [&](const char* hl) { return h.at(std::string("tab_sub/tabs/tool_sub/") + hl).visible(); };
    struct Step {
        const char* press;
        bool arrow, block;
    };
    // Three states (none, arrow, block) and two buttons make six transitions, and the six steps
    // take each once. Every step starts from the state the one before left, so they can't be
    // reordered alone. The last one ends with both off, which the single press after the loop
    // relies on.
    const std::vector<Step> steps = {{"add_arrow", true, false}, {"add_block", false, true}, {"add_arrow", true, false},
                                     {"add_arrow", false, false}, {"add_block", false, true}, {"add_block", false, false}};
    for (const Step& s : steps) {
        tool(s.press);
        EXPECT_EQ(app.strokes.isarrow, s.arrow) << s.press;
        EXPECT_EQ(app.strokes.isblock, s.block) << s.press;
        EXPECT_EQ(lit("arrow_hl"), s.arrow) << s.press;
        EXPECT_EQ(lit("block_hl"), s.block) << s.press;
    }
    // They outlast a tool change.
    tool("add_block");
    tool("square_btn");
    EXPECT_TRUE(app.strokes.isblock);
}

// The end of a connected line is kept in prevX and serves as the start of the next one in place of
// the finger's press. The test follows that point through two lines, a tap and the two ways of
// dropping it.
TEST_F(DrawTest, ConnectedLinesShareTheirPointUntilAToolOrUndoBreaksTheChain) {
    tool("connected_btn");
    const Point a{C.x + 80, C.y}, b{C.x + 80, C.y + 80};
    stroke({C, a});
    // The second press lands elsewhere; the line starts where the first ended.
    stroke({{C.x - 200, C.y - 200}, b});
    EXPECT_NEAR(at(drawn(newest(), Cmd::MoveTo).back()).x, a.x, 1e-6);
    EXPECT_NEAR(at(drawn(newest(), Cmd::MoveTo).back()).y, a.y, 1e-6);
    // A tap draws nothing and leaves the chain.
    stroke({{C.x - 100, C.y}});
    // The tap was at C.x - 100; had it become the new chain point, prevX would have moved there.
    EXPECT_NEAR(app.prevX, b.x, 1e-6);

    // Each pass ends with a drawn line, which starts a new chain, so the second breaker again has
    // something to break. Pressing connected_btn counts as a break even though that tool is
    // already chosen.
    for (const char* breaker : {"connected_btn", "undo"}) {
        tool(breaker);
        // 1000 is the value prevX holds when no line end is kept. The next line then starts at its
        // own press, here C.x - 50.
        EXPECT_EQ(app.prevX, 1000) << breaker;
        const Point press{C.x - 50, C.y + 20};
        stroke({press, {C.x, C.y + 200}});
        EXPECT_NEAR(at(drawn(newest(), Cmd::MoveTo).back()).x, press.x, 1e-6) << breaker;
    }
}

TEST_F(DrawTest, WidthPickerSetsWidthGapAndIndicatorForNewStrokesOnly) {
    tool("doodle_dashed");
    const std::vector<Point> path{C, {C.x + 100, C.y}};
    stroke(path);
    // This reference is read again after another stroke has been added, so a Stroke must keep its
    // address while the list of strokes grows.
    Stroke& before = newest();

    tool("set_line");
    const auto* picker = h.dialogs.latest(FakeDialogs::Kind::Picker);
    ASSERT_NE(picker, nullptr);
    EXPECT_EQ(picker->title, "Line thickness");
    ASSERT_EQ(picker->columns.size(), 1u);
    EXPECT_EQ(picker->columns[0].rows.size(), 11u);
    EXPECT_EQ(picker->columns[0].rows.front(), "0");
    EXPECT_EQ(picker->columns[0].rows.back(), "10");
    // The rows run from 0 to 10, so a row's index is also its width: 3 here is both the selected
    // row and the current width, and picking row 6 gives width 6.
    EXPECT_EQ(picker->columns[0].selected, 3);
    h.dialogs.pick(0, {6});
    h.drain();
    EXPECT_EQ(app.current_line, 6);
    EXPECT_EQ(app.strokes.space_length, 15);
    EXPECT_EQ(dynamic_cast<TextField&>(h.at("tab_sub/tabs/tool_sub/line_thick")).text(), "6");

    stroke(path);
    // Dash starts along x: 0, 18, 36 ... before; 0, 25, 50 ... after.
    auto starts = [](const Stroke& s) {
        std::vector<double> xs;
        const auto& c = s.graphics().commands();
        // Only a MoveTo directly followed by a LineTo starts a dash; a pen move that draws nothing
        // is passed over. Writing i + 1 < size() instead of i < size() - 1 keeps the unsigned size
        // from wrapping when there are no commands.
        for (std::size_t i = 0; i + 1 < c.size(); ++i)
            if (c[i].kind == Cmd::MoveTo && c[i + 1].kind == Cmd::LineTo) xs.push_back(c[i].v[0] - 720);
        return xs;
    };
    // A dash is 10 long and the next begins after the gap: 10 + 8 = 18 at width 3, and 10 + 15 =
    // 25 at width 6, where 15 is the space_length checked above. at(1) throws if there are fewer
    // than two dashes, where [1] would read past the end.
    EXPECT_NEAR(starts(before).at(1), 18, 1e-6);
    EXPECT_NEAR(starts(newest()).at(1), 25, 1e-6);
    EXPECT_EQ(drawn(before, Cmd::LineStyle)[0].v[0], 3);
    EXPECT_EQ(drawn(newest(), Cmd::LineStyle)[0].v[0], 6);

    // Closed without a choice: nothing changes.
    tool("set_line");
    EXPECT_EQ(h.dialogs.latest(FakeDialogs::Kind::Picker)->columns[0].selected, 6);
    h.dialogs.dismiss();
    h.drain();
    EXPECT_EQ(app.current_line, 6);
    EXPECT_EQ(app.strokes.space_length, 15);
}

TEST_F(DrawTest, ColourPickerOffersTheTenColoursAndColoursOnlyNewStrokes) {
    stroke({C, {C.x + 30, C.y}});
    Stroke& black = newest();
    tool("picker1");
    SwatchPicker& picker = app.strokes.colour_picker();
    ASSERT_TRUE(picker.isOpen());
    const std::uint32_t palette[] = {0xFFFFFF, 0x000000, 0x9900FF, 0x0000FF, 0x00FFFF,
                                     0x00FF00, 0xFFFF00, 0xFF9900, 0xFF0000, 0x663300};
    // Two per row, square swatches as wide as a toolbar button.
    const double side = h.at("color1/marker_select").getBounds(h.stage.get()).width;
    for (int i = 0; i < 10; ++i) {
        Rect r = picker.swatch(i)->getBounds(h.stage.get());
        EXPECT_NEAR(r.width, side, 1e-6);
        // Column i % 2 and row i / 2, with the integer division intended: swatch 7 is in column 1,
        // row 3. Bounds are taken in stage coordinates, so they compare directly with the toolbar
        // button's width.
        EXPECT_NEAR(r.x - picker.swatch(0)->getBounds(h.stage.get()).x, (i % 2) * side, 1e-6) << i;
        EXPECT_NEAR(r.y - picker.swatch(0)->getBounds(h.stage.get()).y, (i / 2) * side, 1e-6) << i;
        const Point p{r.x + r.width / 2, r.y + r.height / 2};
        EXPECT_EQ(h.snapshot().pixel(int(p.x), int(p.y)) & 0xFFFFFFu, palette[i]) << i;
    }
    // Swatch 8 is palette[8], 0xFF0000, so the tap must set exactly that colour.
    Rect red = picker.swatch(8)->getBounds(h.stage.get());
    h.tap(red.x + red.width / 2, red.y + red.height / 2);
    EXPECT_FALSE(picker.isOpen());
    EXPECT_EQ(app.current_color, 0xFF0000u);

    tool("line_btn");
    tool("add_arrow");
    stroke({C, {C.x + 30, C.y + 30}});
    EXPECT_EQ(drawn(newest(), Cmd::LineStyle)[0].rgb, 0xFF0000u);
    EXPECT_EQ(newest().endSymbol()->tint(), (Tint{0xFF0000, 1}));
    EXPECT_EQ(drawn(black, Cmd::LineStyle)[0].rgb, 0x000000u);

    // A tap beside the swatches closes the grid and keeps the colour.
    tool("picker1");
    h.tap(2, h.stage->stageHeight() - 2);
    EXPECT_FALSE(picker.isOpen());
    EXPECT_EQ(app.current_color, 0xFF0000u);
}

TEST_F(DrawTest, ShapesFillTheBoxOnEitherSideOfTheStart) {
    const Point upLeft{C.x - 60, C.y - 40};
    tool("circle_btn");
    // The finger first goes down and right, then crosses the start to end up and left of it, so
    // the box has to change sides while the shape is being drawn.
    stroke({C, {C.x + 10, C.y + 10}, upLeft});
    const auto ellipses = drawn(newest(), Cmd::Ellipse);
    ASSERT_EQ(ellipses.size(), 1u);  // redrawn at each move, only the last stays
    // The ellipse is recorded as its top left corner and size. With the end at -60, -40 from the
    // start, the corner is the end point and the size stays positive: 60 by 40.
    EXPECT_NEAR(ellipses[0].v[0], upLeft.x, 1e-6);
    EXPECT_NEAR(ellipses[0].v[1], upLeft.y, 1e-6);
    EXPECT_NEAR(ellipses[0].v[2], 60, 1e-6);
    EXPECT_NEAR(ellipses[0].v[3], 40, 1e-6);

    tool("square_btn");
    stroke({C, {C.x + 10, C.y + 10}, upLeft});
    const auto corners = drawn(newest(), Cmd::LineTo);
    // Four lines, not eight: the rectangle of the first move is gone. They run from the start
    // vertically to the end's height, across to the end, back down to the start's height, and
    // close at the start.
    ASSERT_EQ(corners.size(), 4u);
    EXPECT_NEAR(at(corners[0]).x, C.x, 1e-6);
    EXPECT_NEAR(at(corners[0]).y, upLeft.y, 1e-6);
    EXPECT_NEAR(at(corners[1]).x, upLeft.x, 1e-6);
    EXPECT_NEAR(at(corners[2]).y, C.y, 1e-6);
    EXPECT_NEAR(at(corners[3]).x, C.x, 1e-6);
    EXPECT_NEAR(at(corners[3]).y, C.y, 1e-6);
}

TEST_F(DrawTest, DoubleLineKeepsItsLinesAtMostTenUnitsApart) {
    struct Case {
        int width;
        double apart;
    };
    // The distance is twice the width, capped at 10: 0 gives 0, 3 gives 6, 5 gives exactly 10, and
    // 8 gives 10 instead of 16. At width 0 both lines are still drawn, one on the other.
    for (const Case c : {Case{0, 0}, Case{3, 6}, Case{5, 10}, Case{8, 10}}) {
        tool("set_line");
        h.dialogs.pick(0, {c.width});
        h.drain();
        tool("double_line");
        const Point end{C.x + 100, C.y};
        // The release makes the line horizontal, although the last move was at 45 degrees. Only
        // then is the distance between the two lines a pure difference in y, as measured below.
        stroke({C, {C.x + 50, C.y + 50}}, end);  // the release sets the end
        Stroke& s = newest();
        // Nothing of the preview is left over.
        EXPECT_EQ(s.numChildren(), 1) << c.width;
        const auto moves = drawn(s, Cmd::MoveTo);
        const auto lines = drawn(s, Cmd::LineTo);
        ASSERT_EQ(moves.size(), 2u);
        ASSERT_EQ(lines.size(), 2u);
        EXPECT_NEAR(std::abs(moves[0].v[1] - moves[1].v[1]), c.apart, 1e-6) << c.width;
        EXPECT_NEAR(lines[0].v[0], end.x, 1e-6);
        EXPECT_NEAR(drawn(s, Cmd::LineStyle)[0].v[0], c.width, 1e-9);
    }
}

TEST_F(DrawTest, DashedLineIsDrawnAtTheReleaseAndDottedFreehandLaysDots) {
    tool("dashed_line");
    const Point end{C.x + 50, C.y};
    stroke({C, {C.x + 20, C.y + 20}}, end);
    Stroke& dashed = newest();
    EXPECT_EQ(dashed.numChildren(), 1);
    const auto lines = drawn(dashed, Cmd::LineTo);
    // The line is 50 long with dashes of 10 and gaps of 8. A fourth dash would start at 54, past
    // the end, so the last one stops at 46.
    ASSERT_EQ(lines.size(), 3u);  // 0-10, 18-28, 36-46
    EXPECT_NEAR(lines[2].v[0], C.x + 46, 1e-6);

    tool("doodle_dot");
    stroke({C, {C.x, C.y + 10}, {C.x, C.y + 20}});
    const auto dots = drawn(newest(), Cmd::LineTo);
    // Dots repeat every 9 units along the whole path, not from each sample. Restarting at the
    // middle sample would put dots at 0, 9, 10 and 19, four instead of three.
    ASSERT_EQ(dots.size(), 3u);  // at 0, 9 and 18, each 1 long
    EXPECT_NEAR(dots[1].v[1], C.y + 10, 1e-6);
}

TEST_F(DrawTest, AWaveLineGoesOnFromThePhaseWhereTheLastEnded) {
    tool("serpent_btn");
    stroke({C, {C.x + 40, C.y}, {C.x + 80, C.y}}, Point{C.x + 100, C.y});
    // The phase has to be copied before the next stroke, which moves it on.
    const double phase = app.strokes.m_phase;
    EXPECT_GT(phase, 0);
    EXPECT_GT(drawn(newest(), Cmd::LineTo).size(), 50u);  // a point per unit

    stroke({{C.x, C.y + 100}, {C.x + 40, C.y + 100}});
    const auto first = drawn(newest(), Cmd::MoveTo);
    ASSERT_FALSE(first.empty());
    // Along +x, the wave's offset is 4 sin(phase) towards -y.
    const Point p = at(first.back());
    EXPECT_NEAR(p.x, C.x, 1e-6);
    // The wave has already gone one step of 0.5 when its first point is placed, so that point
    // stands at phase + 0.5 and not at the phase left by the last line.
    EXPECT_NEAR(p.y, C.y + 100 - 4 * std::sin(phase + 0.5), 1e-6);
}

TEST_F(DrawTest, ChoosingTheDrawToolAgainDoublesNoHandler) {
    // The draw tool is already active, so this chooses it a second time. A second set of handlers
    // would show twice below: one press of add_arrow would end with the arrow off, and one stroke
    // would count as two.
    tap("color1/doodle_select");
    h.advance(1);
    tool("add_arrow");
    EXPECT_TRUE(app.strokes.isarrow);  // once, not on and off again
    stroke({C, {C.x + 30, C.y}});
    EXPECT_EQ(app.size, 1);
    // Another tool switches drawing off; coming back keeps tool and settings.
    tool("line_btn");
    tap("color1/marker_select");
    h.advance(1);
    stroke({C, {C.x + 30, C.y}});
    EXPECT_EQ(app.size, 1);
    tap("color1/doodle_select");
    h.advance(1);
    // 2 is the tool number of line_btn, chosen before the marker was tapped. The stroke drawn in
    // between must leave size at 1.
    EXPECT_EQ(app.strokes.case_num, 2);
    EXPECT_TRUE(app.strokes.isarrow);
    stroke({C, {C.x + 30, C.y}});
    EXPECT_EQ(app.size, 2);
}

}  // namespace

namespace {

TEST_F(DrawTest, DrawAndMoveLetsThePlayersToolDrawToo) {
    tap("color1/move_select");
    h.advance(1);
    stroke({C, {C.x + 30, C.y + 200}});
    EXPECT_EQ(app.size, 0);
    // Setting the flag is followed by apply_draw_move() both when switching on and off. The same
    // stroke is drawn three times, and only the middle one, with the flag on, may raise size.
    app.isdrawmove = true;
    app.toolbar.apply_draw_move();
    stroke({C, {C.x + 30, C.y + 200}});
    EXPECT_EQ(app.size, 1);
    app.isdrawmove = false;
    app.toolbar.apply_draw_move();
    stroke({C, {C.x + 30, C.y + 200}});
    EXPECT_EQ(app.size, 1);
}

}  // namespace
