// Dragging pieces by touch, the play lines, the board's gestures and the
// upright turn of the pieces.
#include <gtest/gtest.h>

#include <cmath>

#include "symbols/pieces.h"
#include "tests/support/app_harness.h"

using namespace tavlo;

namespace {

// Maps the piece's own origin to the stage, so a position can be compared directly with a
// finger's, whatever turn or zoom the board has.
Point at(const DisplayObject& piece) { return piece.localToGlobal({0, 0}); }

// The reference cast throws when the piece is no Container, and the child lookup is dereferenced
// unchecked, so call it only on pieces that carry an "ani" clip.
Clip& glow(DisplayObject& piece) { return *dynamic_cast<Container&>(piece).getChild<Clip>("ani"); }

// Fixture for tests that put fingers on pieces. start() has to run first, since piece() and
// press() reach the board through the harness it builds; press() then hands back the touch point
// from which a test works out its moves and expected positions.
class BoardTouch : public ::testing::Test {
protected:
    // The players tool's stage-wide release, as the toolbar arms it.
    SportsTavlo& start(int sport = 14) {
        // A second call replaces the harness, so pieces and app references taken from an earlier
        // start() must not be used afterwards. The tests with a case table fetch them anew in each
        // pass.
        h = std::make_unique<AppHarness>(sport);
        SportsTavlo& app = h->start();
        // Listening on the stage rather than on the pieces lets a release count wherever the
        // finger happens to be when it lifts.
        app.stage.addEventListener(EventType::TouchEnd, &app.touch, &Touch::handleTouch_End);
        // The players tool: no board gestures, the drawing layers let touches through.
        app.touch.remove_multitouch_listeners();
        // Both switches are needed: one takes the layer itself out of hit testing, the other its
        // children. With either left on, a drawing above a piece could catch the touch.
        for (Container* layer : {app.myTavlo, app.myText}) {
            layer->setMouseEnabled(false);
            layer->setMouseChildren(false);
        }
        app.myPlay->setMouseChildren(true);
        app.myPlayers->setMouseEnabled(true);
        app.myPlayers->setMouseChildren(true);
        return app;
    }
    // The lookup is dereferenced unchecked, so the name must exist on the players layer of the
    // started sport; "rr3" and "redline", for instance, are asked for after start(5).
    DisplayObject& piece(const std::string& name) { return *h->app->myPlayers->getChildByName(name); }
    // A finger down on the middle of a piece (checking that it lands there).
    Point press(int id, DisplayObject& p, bool primary = false) {
        Point s = at(p);
        DisplayObject* hit = h->stage->objectUnderPoint(s.x, s.y);
        // EXPECT rather than ASSERT, because a gtest ASSERT returns without a value and this
        // method must return a Point. After a miss the touch is still sent, and the message names
        // what was hit instead.
        EXPECT_EQ(hit, &p) << p.name() << " under " << (hit ? hit->name() : "") << " in "
                           << (hit && hit->parent() ? hit->parent()->name() : "");
        h->stage->touchBegin(id, s.x, s.y, primary);
        return s;
    }
    std::unique_ptr<AppHarness> h;
};

TEST_F(BoardTouch, TwoFingersDragTwoPiecesAndLiftingOneReleasesOnlyItsPiece) {
    SportsTavlo& app = start();
    // A turned and zoomed board: pieces still follow the fingers on screen.
    app.myPlay->setRotation(37.6);
    // With a turn and a zoom in force, a step on the screen differs from the same step in the
    // layer's units, so a drag that simply added finger deltas to x and y would miss the positions
    // checked below.
    app.myPlay->setScale(1.3);
    DisplayObject& b1 = piece("b1");
    DisplayObject& r4 = piece("r4");
    // The declarators are evaluated from left to right, so finger 1 is down on b1 before finger 2
    // touches r4.
    const Point s1 = press(1, b1, true), s2 = press(2, r4);
    EXPECT_EQ(glow(b1).currentFrame(), kGlowTouchFrame);
    EXPECT_TRUE(glow(b1).isPlaying());
    // The map is keyed by touch id and holds one entry per held piece.
    EXPECT_EQ(app.obj_array.size(), 2u);
    // Offsets count from the press points, not from the previous step. At i = 4 finger 1 has gone
    // 40 right and 48 up, finger 2 has gone 36 left and 28 down, which are the totals checked
    // after the loop.
    for (int i = 1; i <= 4; ++i) {
        h->stage->touchMove(1, s1.x + 10 * i, s1.y - 12 * i, true);
        h->stage->touchMove(2, s2.x - 9 * i, s2.y + 7 * i, false);
        h->advance(1.0 / 60);
    }
    EXPECT_NEAR(at(b1).x, s1.x + 40, 1e-9);
    EXPECT_NEAR(at(b1).y, s1.y - 48, 1e-9);
    EXPECT_NEAR(at(r4).x, s2.x - 36, 1e-9);
    EXPECT_NEAR(at(r4).y, s2.y + 28, 1e-9);

    h->stage->touchEnd(1, s1.x + 40, s1.y - 48, true);
    EXPECT_EQ(app.obj_array.count(1), 0u);
    // ASSERT, because the next line reads entry 2 and needs it to be there.
    ASSERT_EQ(app.obj_array.count(2), 1u);
    EXPECT_EQ(app.obj_array.at(2), &r4);
    EXPECT_EQ(glow(b1).currentFrame(), kGlowReleaseFrame);
    EXPECT_TRUE(glow(b1).isPlaying());
    // r4 is still held, so the other finger's release must not have started its fade.
    EXPECT_NE(glow(r4).currentFrame(), kGlowReleaseFrame);

    const Point b1Left = at(b1);
    // Finger 2 goes back to where it pressed, so r4 must return to its starting place while b1,
    // now without a finger, stays exactly where it was dropped.
    h->stage->touchMove(2, s2.x, s2.y, false);
    EXPECT_NEAR(at(r4).x, s2.x, 1e-9);
    EXPECT_NEAR(at(r4).y, s2.y, 1e-9);
    EXPECT_EQ(at(b1), b1Left);
    h->stage->touchEnd(2, s2.x, s2.y, false);
    EXPECT_TRUE(app.obj_array.empty());
    EXPECT_EQ(glow(r4).currentFrame(), kGlowReleaseFrame);
    // The glow fades and comes to rest.
    h->advance(1);
    EXPECT_EQ(glow(r4).currentFrame(), kGlowRestFrame);
    EXPECT_FALSE(glow(r4).isPlaying());
}

TEST_F(BoardTouch, ATouchThatBeganOutsideAnyPieceDoesNothingOnRelease) {
    SportsTavlo& app = start();
    DisplayObject& b2 = piece("b2");
    const Point before{b2.x(), b2.y()};
    // Recorded rather than assumed, because the test asks only that the stray touch leaves the
    // glow's playing state unchanged.
    const bool glowing = glow(b2).isPlaying();
    // Far right of the field, where no piece stands.
    const double x = 400, y = 300;
    // An index of -1 means that whatever lies under the point is not a direct child of the pieces
    // layer.
    ASSERT_EQ(app.myPlayers->getChildIndex(h->stage->objectUnderPoint(x, y)), -1);
    h->stage->touchBegin(3, x, y, true);
    const Point s = at(b2);
    // The finger slides onto b2 and lifts there. Having no entry from its start, it must neither
    // pick the piece up nor send its glow to the release frame.
    h->stage->touchMove(3, s.x, s.y, true);
    h->stage->touchEnd(3, s.x, s.y, true);
    EXPECT_TRUE(app.obj_array.empty());
    EXPECT_EQ((Point{b2.x(), b2.y()}), before);
    EXPECT_EQ(glow(b2).currentFrame(), kGlowRestFrame);
    EXPECT_EQ(glow(b2).isPlaying(), glowing);
}

TEST_F(BoardTouch, ASecondFingerOnAHeldPieceTakesItOver) {
    SportsTavlo& app = start();
    DisplayObject& b3 = piece("b3");
    const Point s = press(1, b3);
    // The second finger lands 2 pixels off the piece's origin on both axes, so the move below also
    // shows whether the grab offset is kept.
    h->stage->touchBegin(2, s.x + 2, s.y + 2, false);
    // The first finger's entry goes at once, so a piece is never held under two ids, and lifting
    // finger 1 afterwards finds nothing to release.
    EXPECT_EQ(app.obj_array.count(1), 0u);
    h->stage->touchEnd(1, s.x, s.y, false);
    EXPECT_EQ(glow(b3).currentFrame(), kGlowTouchFrame);  // still held
    h->stage->touchMove(2, s.x + 32, s.y + 2, false);
    // The finger went from s.x + 2 to s.x + 32, a way of 30, and the piece follows by that
    // distance. Centring it on the finger would give 32.
    EXPECT_NEAR(at(b3).x, s.x + 30, 1e-9);
    h->stage->touchEnd(2, s.x + 32, s.y + 2, false);
    EXPECT_EQ(glow(b3).currentFrame(), kGlowReleaseFrame);
}

TEST_F(BoardTouch, APieceClearedWhileHeldIsLetGo) {
    SportsTavlo& app = start();
    app.pieces.add_pylon();
    DisplayObject& pylon = *app.pylonArray.back();
    const Point s = press(4, pylon);
    // Without this entry the empty map at the end would prove nothing about clearing.
    ASSERT_EQ(app.obj_array.count(4), 1u);
    app.pieces.clear_all_pylons();
    // The finger is still down after its piece has gone, so both its move and its release must
    // cope with having nothing to drag. From here on the test uses the saved point, not the pylon
    // reference.
    h->stage->touchMove(4, s.x + 20, s.y, false);
    h->stage->touchEnd(4, s.x + 20, s.y, false);
    EXPECT_TRUE(app.obj_array.empty());
}

TEST_F(BoardTouch, VibratesOnlyWhereTheDeviceCanAndTheOptionIsOn) {
    struct Case {
        bool supported, option;
        std::vector<int> vibrations;
    };
    const Case cases[] = {{true, true, {50}}, {false, true, {}}, {true, false, {}}};
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.supported) + std::to_string(c.option));
        SportsTavlo& app = start();
        // Support and option are set after start-up, so the press has to go by their current
        // values; one remembered from start-up would fail one of the rows.
        h->device.setVibrationSupported(c.supported);
        app.isvibration = c.option;
        DisplayObject& r2 = piece("r2");
        press(1, r2);
        EXPECT_EQ(h->device.vibrations(), c.vibrations);
        // The glow is checked in all three rows: it must not depend on the vibration.
        EXPECT_EQ(glow(r2).currentFrame(), kGlowTouchFrame);
    }
}

TEST_F(BoardTouch, SnapToGridSetsYToTheNearestTwentyOnRelease) {
    struct Case {
        bool snap;
        double y, expected;
    };
    // Ties go upwards, not away from zero: -30 / 20 is -1.5 and becomes -1, giving -20, and 10 /
    // 20 is 0.5 and becomes 1, giving 20. std::round would turn -30 into -40. Just past the tie,
    // -31 does go to -40.
    const Case cases[] = {{true, -30, -20}, {true, 10, 20},  {true, -10, 0},    {true, 29, 20},
                          {true, -31, -40}, {true, 40, 40},  {false, -30, -30}, {false, 10, 10}};
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.snap) + " " + std::to_string(c.y));
        SportsTavlo& app = start(5);
        app.issnap = c.snap;
        DisplayObject& rr3 = piece("rr3");
        // -103.2 is no multiple of 20, so the x check after the release shows that only y snaps.
        rr3.setPosition(-103.2, c.y);
        const Point s = press(1, rr3, true);
        // The piece is lifted without a move, so the release alone must do the snapping.
        h->stage->touchEnd(1, s.x, s.y, true);
        EXPECT_DOUBLE_EQ(rr3.y(), c.expected);
        EXPECT_NEAR(rr3.x(), -103.2, 1e-9);
    }
}

TEST_F(BoardTouch, InRenameModeATouchOpensTheRenameDialogInsteadOfDragging) {
    SportsTavlo& app = start();
    app.isrename = true;
    DisplayObject& b5 = piece("b5");
    const Point before{b5.x(), b5.y()};
    const Point s = press(1, b5, true);
    // The mode lasts for one touch: the press that opens the dialog also switches it off.
    EXPECT_FALSE(app.isrename);
    EXPECT_EQ(app.current_object_target, &b5);
    const auto* d = h->dialogs.latestWithId(206);
    ASSERT_NE(d, nullptr);
    EXPECT_EQ(d->kind, FakeDialogs::Kind::TextInput);
    EXPECT_EQ(d->title, "Player name/number");
    EXPECT_EQ(d->message, "Please enter the player name or number, only 2 characters can be used");
    EXPECT_EQ(d->prefill, "");
    EXPECT_EQ(d->buttons, (std::vector<std::string>{"Cancel", "OK"}));
    // The finger that opened the dialog goes on moving. Its press made no entry in obj_array, so
    // neither the move nor the lift may reach the piece.
    h->stage->touchMove(1, s.x + 40, s.y, true);
    h->stage->touchEnd(1, s.x + 40, s.y, true);
    EXPECT_EQ((Point{b5.x(), b5.y()}), before);
    EXPECT_TRUE(app.obj_array.empty());
    EXPECT_EQ(glow(b5).currentFrame(), kGlowRestFrame);
    // Rename mode is over: the next touch drags.
    press(2, b5);
    EXPECT_EQ(app.obj_array.count(2), 1u);
    // Still the one dialog from the first touch, so the second press opened none.
    EXPECT_EQ(h->dialogs.shown().size(), 1u);
}

TEST_F(BoardTouch, PlayLinesMoveOnlyUpAndDownWithinTheirBounds) {
    SportsTavlo& app = start(5);
    struct Line {
        const char* name;
        void (Touch::*drag)(Event&);
        void (Touch::*drop)(Event&);
    };
    // Each line has its own pair of handlers, and both run on the same board, so the first line
    // must be let go properly before the second is tried.
    for (const Line& l : {Line{"redline", &Touch::dragHandler, &Touch::dropHandler},
                          Line{"yellowline", &Touch::dragHandler2, &Touch::dropHandler2}}) {
        SCOPED_TRACE(l.name);
        DisplayObject& line = piece(l.name);
        line.setVisible(true);
        // The listener waits for a mouse event, so the touches that follow are sent as primary
        // ones, which the stage also delivers as mouse events.
        line.addEventListener(EventType::MouseDown, &app.touch, l.drag);
        const double y0 = line.y();
        // Near the line's left end, clear of the players.
        Rect r = line.getBounds(h->stage.get());
        const double x = r.x + 6, y = r.y + r.height / 2;
        ASSERT_EQ(h->stage->objectUnderPoint(x, y), &line);
        h->stage->touchBegin(1, x, y, true);
        // At a board scale of 1, 5000 pixels are about 10,750 of the line's units, more than the
        // 5000 between its bounds, so the drag runs into the lower one. The 300 pixels sideways
        // must leave x alone.
        h->stage->touchMove(1, x + 300, y + 5000, true);
        EXPECT_DOUBLE_EQ(line.x(), -527.7);
        EXPECT_DOUBLE_EQ(line.y(), 4000);
        h->stage->touchMove(1, x - 300, y - 5000, true);
        EXPECT_DOUBLE_EQ(line.x(), -527.7);
        EXPECT_DOUBLE_EQ(line.y(), -1000);
        h->stage->touchMove(1, x, y + 10, true);
        // The way is measured from the press, so having been stopped at both bounds leaves no
        // error behind. One unit of the line covers 0.465 * scaleY pixels; at scale 1, 10 pixels
        // are about 21.5 units.
        EXPECT_NEAR(line.y(), y0 + 10 / (0.465 * app.myPlay->scaleY()), 1e-9);
        h->stage->touchEnd(1, x, y + 10, true);
        // The drop handler must take itself off the stage, or later releases would still reach it.
        EXPECT_FALSE(app.stage.hasEventListener(EventType::MouseUp, &app.touch, l.drop));
        // Released: the pointer moves on without it.
        const double left = line.y();
        h->stage->touchBegin(2, 400, 700, true);
        h->stage->touchMove(2, 400, 600, true);
        h->stage->touchEnd(2, 400, 600, true);
        EXPECT_DOUBLE_EQ(line.y(), left);
    }
}

// --- the board's gestures -------------------------------------------------------

class BoardGestures : public BoardTouch {
protected:
    // The area tool: the pieces layer takes touches as a whole, for the board.
    SportsTavlo& area(int sport = 14) {
        SportsTavlo& app = start(sport);
        // Overrides what start() set: a touch on a piece now hits the layer, which lies inside the
        // board, so fingers on pieces can still turn and zoom it.
        app.myPlayers->setMouseChildren(false);
        app.touch.add_multitouch_listeners();
        return app;
    }
    // Two fingers about `c`, `radius` apart from it at `angle` degrees.
    void fingers(GesturePhase phase, Point c, double radius, double angle) {
        // The fingers stand on opposite sides of the centre, 2 * radius apart. Radius 50 at 0
        // degrees about (240, 450) puts finger 1 at (190, 450) and finger 2 at (290, 450).
        const double a = angle * M_PI / 180;
        const double dx = radius * std::cos(a), dy = radius * std::sin(a);
        for (int id : {1, 2}) {
            const double sx = c.x + (id == 1 ? -dx : dx), sy = c.y + (id == 1 ? -dy : dy);
            // Events go out finger by finger, so within one call the board briefly sees one finger
            // at its new place and the other at its old one.
            if (phase == GesturePhase::Begin) h->stage->touchBegin(id, sx, sy, id == 1);
            else if (phase == GesturePhase::Update) h->stage->touchMove(id, sx, sy, id == 1);
            else h->stage->touchEnd(id, sx, sy, id == 1);
        }
        h->advance(1.0 / 60);
    }
};

TEST_F(BoardGestures, RecognisersExistOnceWhileTheAreaToolIsOn) {
    SportsTavlo& app = area();
    // Kept only to compare identity: a second add must keep the same recognisers rather than build
    // new ones. The pointers are not used once the recognisers are removed.
    TransformGesture* transform = app.touch.transformGesture.get();
    DoubleTapGesture* doubleTap = app.touch.doubleTapGesture.get();
    ASSERT_NE(transform, nullptr);
    ASSERT_NE(doubleTap, nullptr);
    app.touch.add_multitouch_listeners();
    EXPECT_EQ(app.touch.transformGesture.get(), transform);
    EXPECT_EQ(app.touch.doubleTapGesture.get(), doubleTap);
    app.touch.remove_multitouch_listeners();
    EXPECT_EQ(app.touch.transformGesture, nullptr);
    EXPECT_EQ(app.touch.doubleTapGesture, nullptr);
    app.touch.remove_multitouch_listeners();
    // Without them the board stays put.
    const Matrix before = app.myPlay->matrix();
    fingers(GesturePhase::Begin, {240, 450}, 50, 0);
    // With recognisers on, this would carry the board 50 pixels right, double its scale (100 / 50)
    // and turn it by 25 degrees.
    for (int i = 1; i <= 5; ++i) fingers(GesturePhase::Update, {240.0 + 10 * i, 450}, 50 + 10 * i, 5 * i);
    fingers(GesturePhase::End, {290, 450}, 100, 25);
    EXPECT_EQ(app.myPlay->matrix().tx, before.tx);
    EXPECT_EQ(app.myPlay->scaleX(), 1);
    EXPECT_EQ(app.myPlay->rotation(), 0);
    // The tool put away under two fingers: no End comes, and the board paints as usual.
    app.touch.add_multitouch_listeners();
    fingers(GesturePhase::Begin, {240, 450}, 50, 0);
    fingers(GesturePhase::Update, {240, 450}, 70, 10);
    ASSERT_TRUE(app.myPlay->frozen());
    // The freeze begun by the gesture would normally end with it, so removal in mid-gesture has to
    // lift it itself.
    app.touch.remove_multitouch_listeners();
    EXPECT_FALSE(app.myPlay->frozen());
}

TEST_F(BoardGestures, APinchAndTurnKeepsThePointUnderTheFingersAndEndsWithUprightPieces) {
    SportsTavlo& app = area();
    const Point c0{230, 470};
    // Both starting points must hit something inside the board, or the gesture would not be the
    // board's.
    ASSERT_TRUE(app.myPlay->contains(h->stage->objectUnderPoint(c0.x - 60, c0.y)));
    ASSERT_TRUE(app.myPlay->contains(h->stage->objectUnderPoint(c0.x + 60, c0.y)));
    const Point under = app.myPlay->globalToLocal(c0);
    const double scale0 = app.myPlay->scaleX();
    fingers(GesturePhase::Begin, c0, 60, 0);
    const Point c1{c0.x + 25, c0.y - 40};
    for (int i = 1; i <= 10; ++i) {
        const double t = i / 10.0;
        // The centre, spread and angle change together. The spread grows from 60 to 90, hence the
        // factor 1.5 below, and the held point is checked at each step so that drift cannot hide
        // until the end.
        fingers(GesturePhase::Update, {c0.x + (c1.x - c0.x) * t, c0.y + (c1.y - c0.y) * t}, 60 + 30 * t, 37.6 * t);
        const Point now = app.myPlay->localToGlobal(under);
        EXPECT_NEAR(now.x, c0.x + (c1.x - c0.x) * t, 1e-6);
        EXPECT_NEAR(now.y, c0.y + (c1.y - c0.y) * t, 1e-6);
    }
    EXPECT_NEAR(app.myPlay->rotation(), 37.6, 1e-9);
    EXPECT_NEAR(app.myPlay->scaleX(), scale0 * 1.5, 1e-9);
    EXPECT_NEAR(app.myPlay->scaleY(), scale0 * 1.5, 1e-9);
    EXPECT_TRUE(app.myPlay->frozen()) << "moved as one picture while the fingers hold it";
    fingers(GesturePhase::End, c1, 90, 37.6);
    EXPECT_FALSE(app.myPlay->frozen());
    h->advance(0.5);
    // The pieces turn against the board, with the fraction cut off: 37.6 becomes -37, which leaves
    // them 0.6 degrees off upright on the screen.
    for (const char* name : {"b1", "r7", "b15"}) EXPECT_DOUBLE_EQ(piece(name).rotation(), -37) << name;
}

TEST_F(BoardGestures, ADoubleTapZoomsAboutTheBoardsOrigin) {
    SportsTavlo& app = area();
    const double x = app.myPlay->x(), y = app.myPlay->y(), s = app.myPlay->scaleX();
    h->tap(200, 500, 1);
    h->advance(0.1);
    h->tap(202, 501, 1);
    // Nothing has changed right after the second tap; the zoom arrives as a tween, which the next
    // advance outlasts.
    EXPECT_EQ(app.myPlay->scaleX(), s);
    h->advance(0.7);
    EXPECT_DOUBLE_EQ(app.myPlay->scaleX(), 1.4 * s);
    EXPECT_DOUBLE_EQ(app.myPlay->scaleY(), 1.4 * s);
    // Position is compared exactly, since the zoom keeps the board's origin in place rather than
    // the tapped point.
    EXPECT_EQ(app.myPlay->x(), x);
    EXPECT_EQ(app.myPlay->y(), y);
}

TEST_F(BoardGestures, DesktopWheelAndTrackpadZoomAndTurnAboutThePointer) {
    SportsTavlo& app = area();
    const Point p{180, 520};
    const Point under = app.myPlay->globalToLocal(p);
    h->stage->wheel(p.x, p.y, 0, 15, NoModifier);  // a plain wheel scrolls nothing here
    EXPECT_EQ(app.myPlay->scaleX(), 1);
    h->stage->wheel(p.x, p.y, 0, 15, ControlModifier);
    EXPECT_NEAR(app.myPlay->scaleX(), 1.1, 1e-12);
    h->stage->pinch(p.x, p.y, 1, 0, GesturePhase::Begin);
    // Each report is a step on top of the last, not a total: 1.25 followed by 1 leaves the zoom at
    // 1.1 * 1.25 = 1.375, and the closing report of 1 and 0 changes nothing.
    h->stage->pinch(p.x, p.y, 1.25, 0, GesturePhase::Update);
    h->stage->pinch(p.x, p.y, 1, -20.5, GesturePhase::Update);
    h->stage->pinch(p.x, p.y, 1, 0, GesturePhase::End);
    EXPECT_NEAR(app.myPlay->scaleX(), 1.1 * 1.25, 1e-12);
    EXPECT_NEAR(app.myPlay->rotation(), -20.5, 1e-9);
    const Point now = app.myPlay->localToGlobal(under);
    EXPECT_NEAR(now.x, p.x, 1e-9);
    EXPECT_NEAR(now.y, p.y, 1e-9);
    h->advance(0.5);
    // The board stands at -20.5, so its pieces turn by 20.5, cut to 20.
    EXPECT_DOUBLE_EQ(piece("r1").rotation(), 20);
}

// --- the upright turn -----------------------------------------------------------

TEST_F(BoardTouch, PlayerRotateCutsTowardsZeroAndTurnsEveryPieceButTheSportFiveFigures) {
    struct Case {
        double angle, expected;
    };
    // The fraction is dropped, not rounded or floored: -0.9 gives 0 rather than -1, and 179.99
    // gives 179 rather than 180.
    for (const Case& c : {Case{-37.6, -37}, Case{37.6, 37}, Case{-0.9, 0}, Case{90, 90}, Case{179.99, 179}}) {
        SCOPED_TRACE(c.angle);
        SportsTavlo& app = start();
        app.pieces.add_pylon();
        // With 0 as the second argument the turn is in place when the call returns, so no time is
        // advanced before the checks.
        app.touch.player_rotate(c.angle, 0);
        Container& layer = *app.myPlayers;
        for (int slot : {0, 14, 15, 29, 54, 55, 57, 58, 61, 64})
            EXPECT_DOUBLE_EQ(layer.getChildAt(slot)->rotation(), c.expected) << slot;
    }
    SportsTavlo& app = start(5);
    // With this flag on, a sport 5 figure keeps its own rotation and only its textHolder turns.
    app.isfbrotate = true;
    app.touch.player_rotate(-90, 0);
    for (const char* name : {"bb1", "rr11", "bb12", "rr12"}) {
        auto& figure = dynamic_cast<Container&>(piece(name));
        EXPECT_EQ(figure.rotation(), 0) << name;
        EXPECT_DOUBLE_EQ(figure.getChildByName("textHolder")->rotation(), -90) << name;
    }
    EXPECT_EQ(app.myPlayers->getChildAt(54)->rotation(), 0);  // no ball turns in sport 5
    EXPECT_DOUBLE_EQ(app.myPlayers->getChildAt(55)->rotation(), -90);
    EXPECT_DOUBLE_EQ(piece("b1").rotation(), -90);
    app.isfbrotate = false;
    app.touch.player_rotate(0, 0);
    // With the flag off, the turn to 0 passes the figures by, so the text keeps the -90 from the
    // call before.
    EXPECT_DOUBLE_EQ(dynamic_cast<Container&>(piece("bb1")).getChildByName("textHolder")->rotation(), -90);
}

TEST_F(BoardTouch, PlayerRotateTakesTheShorterWayAndANewTurnReplacesTheOld) {
    SportsTavlo& app = start();
    DisplayObject& b1 = piece("b1");
    // From 170 to -170 is 20 degrees through 180 but 340 through 0. On the short way the angle's
    // size never drops below 170, which the loop checks frame by frame, even across the change of
    // sign.
    b1.setRotation(170);
    app.touch.player_rotate(-170);
    for (int i = 0; i < 20; ++i) {
        h->advance(0.02);
        EXPECT_GE(std::abs(b1.rotation()), 170) << i;
    }
    EXPECT_DOUBLE_EQ(b1.rotation(), -170);
    app.touch.player_rotate(90);
    h->advance(0.2);
    // The turn to 90 may still be running here. It must be dropped, or two tweens would pull at
    // the same rotation and the piece might not rest at 0.
    app.touch.player_rotate(0);
    h->advance(0.5);
    EXPECT_DOUBLE_EQ(b1.rotation(), 0);
}

}  // namespace
