// The recognisers as plain state machines, fed with touch points.
#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <string>
#include <vector>

#include "platform/gesture/gesture.h"

using namespace tavlo;

namespace {

// The time defaults to 0, so the pan and pinch tests can leave it out. The swipe and double-tap
// cases pass it, because their results depend on it.
TouchPoint begin(int id, double x, double y, double t = 0) { return {id, TouchPhase::Begin, x, y, t}; }
TouchPoint move(int id, double x, double y, double t = 0) { return {id, TouchPhase::Move, x, y, t}; }
TouchPoint end(int id, double x, double y, double t = 0) { return {id, TouchPhase::End, x, y, t}; }

// Folds the reports of a gesture into totals. Each report holds only the change since the one
// before, so scales multiply from 1 while rotations and offsets add from 0. With no reports the
// totals are therefore 1, 0 and an empty string.
struct Reports {
    std::vector<TransformReport> all;
    double scale() const {
        double s = 1;
        for (auto& r : all) s *= r.scale;
        return s;
    }
    double rotation() const {
        double a = 0;
        for (auto& r : all) a += r.rotation;
        return a;
    }
    double dx() const {
        double d = 0;
        for (auto& r : all) d += r.dx;
        return d;
    }
    double dy() const {
        double d = 0;
        for (auto& r : all) d += r.dy;
        return d;
    }
    // One letter per report in order of arrival, so a test can compare a whole sequence such as
    // "BUE". Anything that is neither Begin nor End shows as 'U'.
    std::string phases() const {
        std::string s;
        for (auto& r : all) s += r.phase == GesturePhase::Begin ? 'B' : r.phase == GesturePhase::End ? 'E' : 'U';
        return s;
    }
};

class PanPinchTurn : public ::testing::Test {
protected:
    // The callback appends to got, which is declared after rec and so destroyed before it. A
    // report sent from the destructor of rec would reach a vector that is already gone.
    PanPinchTurn() {
        rec.onReport = [this](const TransformReport& r) { got.all.push_back(r); };
    }
    PanPinchTurnRecognizer rec;
    Reports got;
};

}  // namespace

// Offsets run from the begin point to the move that completes the swipe, with the lesser axis
// reported as 0. In "up", the move to (104, 60) gives (0, -40); the sideways 4 is dropped and the
// later move to y 20 adds nothing. A move of 20 is too short, and 40 by 40 favours neither axis.
TEST(Swipe, RecognisesOneQuickMoveAlongAnAxis) {
    struct Case {
        std::string name;
        std::vector<TouchPoint> points;
        int swipes;
        // Compared with the last swipe only, and only when swipes is not 0; in the other rows
        // these are fillers.
        double offsetX, offsetY;
    } cases[] = {
        {"up", {begin(1, 100, 100, 0), move(1, 102, 90, 0.05), move(1, 104, 60, 0.1), move(1, 104, 20, 0.15)},
         1, 0, -40},
        {"down", {begin(1, 100, 100, 0), move(1, 95, 135, 0.1)}, 1, 0, 35},
        {"sideways", {begin(1, 100, 100, 0), move(1, 60, 110, 0.1)}, 1, -40, 0},
        {"too short", {begin(1, 100, 100, 0), move(1, 100, 80, 0.1), end(1, 100, 80, 0.2)}, 0, 0, 0},
        {"too slow", {begin(1, 100, 100, 0), move(1, 100, 90, 0.3), move(1, 100, 40, 0.6)}, 0, 0, 0},
        {"diagonal", {begin(1, 100, 100, 0), move(1, 140, 140, 0.1)}, 0, 0, 0},
        // The release point does not count: a cancelled touch ends far away.
        {"release far off", {begin(1, 100, 100, 0), end(1, -1e9, -1e9, 0.1)}, 0, 0, 0},
        {"second finger ignored", {begin(1, 100, 100, 0), begin(2, 300, 300, 0), move(2, 300, 200, 0.1)}, 0, 0, 0},
        {"once per touch",
         {begin(1, 100, 100, 0), move(1, 100, 50, 0.1), move(1, 100, 0, 0.2), move(1, 100, 150, 0.3)}, 1, 0, -50},
        {"again with the next touch",
         {begin(1, 100, 100, 0), move(1, 100, 50, 0.1), end(1, 100, 50, 0.2), begin(1, 100, 100, 1),
          move(1, 100, 50, 1.1)},
         2, 0, -50},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // A new recogniser for each case, since several cases leave a finger down that would
        // otherwise carry over into the next.
        SwipeRecognizer rec;
        std::vector<Swipe> got;
        rec.onSwipe = [&](const Swipe& s) { got.push_back(s); };
        for (const auto& p : c.points) rec.feed(p);
        // Must stop the test on a mismatch, because back() on an empty vector is undefined.
        ASSERT_EQ(static_cast<int>(got.size()), c.swipes);
        if (c.swipes) {
            EXPECT_EQ(got.back().offsetX, c.offsetX);
            EXPECT_EQ(got.back().offsetY, c.offsetY);
        }
    }
}

// The ratios telescope: 103/100, then 106/103, and so on up to 300/100, so the product is 3
// however the steps are split into reports.
TEST_F(PanPinchTurn, SpreadingTwoFingersThreefoldReportsScalesWhoseProductIsThree) {
    rec.feed(begin(1, 200, 300));
    rec.feed(begin(2, 300, 300));  // 100 apart
    // Both fingers move apart in uneven steps, one event at a time.
    double steps[] = {3, 7, 12, 20, 8, 25, 25};  // sum 100 each side
    double left = 200, right = 300;
    for (double s : steps) {
        left -= s;
        rec.feed(move(1, left, 300));
        right += s;
        rec.feed(move(2, right, 300));
    }
    ASSERT_EQ(right - left, 300);
    rec.feed(end(1, left, 300));
    rec.feed(end(2, right, 300));
    EXPECT_NEAR(got.scale(), 3, 1e-9);
    EXPECT_NEAR(got.rotation(), 0, 1e-9);
    // Each single move shifts the centre by half its step, such as -1.5 for the left finger and
    // then +1.5 for the right, so only the sum comes to 0.
    EXPECT_NEAR(got.dx(), 0, 1e-9);  // the centre stayed put
    EXPECT_NEAR(got.dy(), 0, 1e-9);
    ASSERT_FALSE(got.all.empty());
    EXPECT_EQ(got.phases().front(), 'B');
    EXPECT_EQ(got.phases().back(), 'E');
    // The search starts after the first letter, so this rules out a second Begin.
    EXPECT_EQ(got.phases().find('B', 1), std::string::npos);
    EXPECT_EQ(got.all.back().scale, 1);
    EXPECT_EQ(got.all.back().stageX, right);  // the centre of the last finger up
    EXPECT_FALSE(rec.active());
}

TEST_F(PanPinchTurn, TurningTwoFingersQuarterTurnReportsNinetyDegrees) {
    // Fingers 120 apart about (400, 400), turned clockwise on screen in uneven steps.
    auto at = [](double deg, double sign) {
        // Stage y grows downwards, so a growing angle turns clockwise on screen. A sign of -1
        // gives the opposite finger: at 0 degrees the two are at x 460 and 340.
        double r = deg * M_PI / 180;
        return std::pair{400 + sign * 60 * std::cos(r), 400 + sign * 60 * std::sin(r)};
    };
    auto [ax, ay] = at(0, 1);
    auto [bx, by] = at(0, -1);
    rec.feed(begin(1, ax, ay));
    rec.feed(begin(2, bx, by));
    // With one finger moved at a time, the pair is briefly off opposite. In the 22 degree step
    // from 40 to 62 the spread dips from 120 to about 117.8 and then recovers, so only the product
    // of the scales is 1.
    for (double deg : {4.0, 11.0, 25.0, 40.0, 62.0, 80.0, 90.0}) {
        auto [x1, y1] = at(deg, 1);
        rec.feed(move(1, x1, y1));
        auto [x2, y2] = at(deg, -1);
        rec.feed(move(2, x2, y2));
    }
    EXPECT_NEAR(got.rotation(), 90, 1e-9);
    EXPECT_NEAR(got.scale(), 1, 1e-9);
    EXPECT_NEAR(got.all.back().stageX, 400, 1e-9);
    EXPECT_NEAR(got.all.back().stageY, 400, 1e-9);

    // And back the other way, anticlockwise.
    got.all.clear();
    // No finger was lifted, so the same gesture goes on from 90 degrees: -20, -40 and -30 add up
    // to -90.
    for (double deg : {70.0, 30.0, 0.0}) {
        auto [x1, y1] = at(deg, 1);
        rec.feed(move(1, x1, y1));
        auto [x2, y2] = at(deg, -1);
        rec.feed(move(2, x2, y2));
    }
    EXPECT_NEAR(got.rotation(), -90, 1e-9);
}

TEST_F(PanPinchTurn, OneFingerPansWithEveryPixelAndTapsReportNothing) {
    rec.feed(begin(1, 10, 10));
    rec.feed(move(1, 12, 11));  // within the start distance
    rec.feed(end(1, 12, 11));
    EXPECT_TRUE(got.all.empty());

    rec.feed(begin(1, 10, 10));
    rec.feed(move(1, 13, 12));
    EXPECT_TRUE(got.all.empty());
    // About 10.8 from the start, while the 3.6 of the move before was still silent. This report
    // carries (10, 4) and the next (30, -44), which add up to (40, -40) with nothing lost.
    rec.feed(move(1, 20, 14));  // begins, carrying the movement so far
    rec.feed(move(1, 50, -30));
    rec.feed(end(1, 50, -30));
    EXPECT_EQ(got.phases(), "BUE");
    EXPECT_NEAR(got.dx(), 40, 1e-12);
    EXPECT_NEAR(got.dy(), -40, 1e-12);
    EXPECT_EQ(got.scale(), 1);
    EXPECT_EQ(got.rotation(), 0);
    EXPECT_EQ(got.all[1].stageX, 50);
    EXPECT_EQ(got.all[1].stageY, -30);
}

TEST_F(PanPinchTurn, FingersAddedOrLiftedMidGestureDoNotMakeTheCentreJump) {
    rec.feed(begin(1, 100, 100));
    rec.feed(begin(2, 200, 100));
    rec.feed(move(2, 300, 100));  // pinch out: centre to (200, 100)
    ASSERT_EQ(got.phases(), "B");
    EXPECT_NEAR(got.all[0].scale, 2, 1e-12);

    // The centre falls from x 200 to 100 here. It has to become the new baseline, or the next move
    // would report that jump as a pan.
    rec.feed(end(2, 300, 100));  // lifted mid-pinch: nothing reported
    EXPECT_EQ(got.all.size(), 1u);
    EXPECT_TRUE(rec.active());
    rec.feed(move(1, 110, 105));  // the remaining finger pans by its own movement
    ASSERT_EQ(got.all.size(), 2u);
    EXPECT_NEAR(got.all[1].dx, 10, 1e-12);
    EXPECT_NEAR(got.all[1].dy, 5, 1e-12);
    EXPECT_EQ(got.all[1].scale, 1);
    EXPECT_EQ(got.all[1].stageX, 110);

    // The baseline is taken again with the new finger: 400 apart, centre at x 310. The next move
    // is measured from there, giving 500/400 = 1.25 and a centre at 360.
    rec.feed(begin(3, 510, 105));  // a finger added far away: nothing reported
    EXPECT_EQ(got.all.size(), 2u);
    rec.feed(move(3, 610, 105));  // spread 400 -> 500, centre +50
    ASSERT_EQ(got.all.size(), 3u);
    EXPECT_NEAR(got.all[2].dx, 50, 1e-12);
    EXPECT_NEAR(got.all[2].scale, 1.25, 1e-12);
    EXPECT_NEAR(got.all[2].stageX, 360, 1e-12);

    rec.feed(end(1, 110, 105));
    rec.feed(end(3, 610, 105));
    EXPECT_EQ(got.phases(), "BUUE");
}

TEST_F(PanPinchTurn, WheelAndTrackpadFeedTheSameReports) {
    // Each turn of the wheel is a whole gesture, with the factor in its Begin and a scale of 1 in
    // its End, hence the even indexes below. 15 gives 1.1, 30 gives 1.1 squared and -15 the
    // inverse.
    rec.wheel(30, 40, 15);
    rec.wheel(30, 40, 30);
    rec.wheel(30, 40, -15);
    rec.wheel(30, 40, 0);  // no notch
    EXPECT_EQ(got.phases(), "BEBEBE");
    EXPECT_NEAR(got.all[0].scale, 1.1, 1e-12);
    EXPECT_NEAR(got.all[2].scale, 1.21, 1e-12);
    EXPECT_NEAR(got.all[4].scale, 1 / 1.1, 1e-12);
    EXPECT_EQ(got.all[0].stageX, 30);
    EXPECT_EQ(got.all[0].stageY, 40);
    EXPECT_NEAR(got.scale(), 1.21, 1e-12);

    got.all.clear();
    rec.pinch(5, 6, 1, 0, GesturePhase::Begin);
    // Trackpad values are changes per event, not running totals: 1.5 times 2 is 3, and 10 plus -4
    // is 6.
    rec.pinch(5, 6, 1.5, 10, GesturePhase::Update);
    rec.pinch(7, 6, 2, -4, GesturePhase::Update);
    rec.pinch(7, 6, 1, 0, GesturePhase::End);
    EXPECT_EQ(got.phases(), "BUUE");
    EXPECT_NEAR(got.scale(), 3, 1e-12);
    EXPECT_NEAR(got.rotation(), 6, 1e-12);
    EXPECT_FALSE(rec.active());

    // While fingers run a gesture, the desktop feeds are ignored.
    got.all.clear();
    rec.feed(begin(1, 0, 0));
    // Far enough to begin a pan, so the recogniser is active when the wheel and pinch calls
    // arrive. Either one getting through would add letters to "BE" or change the scale.
    rec.feed(move(1, 20, 0));
    rec.wheel(0, 0, 15);
    rec.pinch(0, 0, 2, 0, GesturePhase::Begin);
    rec.feed(end(1, 20, 0));
    EXPECT_EQ(got.phases(), "BE");
    EXPECT_EQ(got.scale(), 1);
}

TEST(PanPinchTurnCallbacks, MayDestroyTheRecognizer) {
    auto rec = std::make_unique<PanPinchTurnRecognizer>();
    int reports = 0;
    rec->onReport = [&](const TransformReport&) {
        ++reports;
        // Runs while wheel() is still on the stack, so the recogniser may not touch its own
        // members once a callback has destroyed it. The count is raised first, since the reset can
        // also destroy this closure and its captures.
        rec.reset();
    };
    rec->wheel(0, 0, 15);  // Begin destroys it; no End follows
    EXPECT_EQ(reports, 1);
    EXPECT_EQ(rec, nullptr);
}

// A tap that comes too late to be a second one still counts as a first: in "slow pair then quick
// pair" the tap at 0.8 pairs with the one at 1.0. A recognised pair is used up, so the third tap
// of "triple tap" starts afresh instead of pairing with the second.
TEST(DoubleTap, TwoQuickNearTapsAreOneRecognition) {
    struct Case {
        std::string name;
        std::vector<TouchPoint> points;
        int recognised;
    } cases[] = {
        {"double tap", {begin(1, 50, 50, 0), end(1, 51, 50, 0.1), begin(1, 55, 52, 0.3), end(1, 55, 52, 0.35)}, 1},
        {"other ids", {begin(4, 50, 50, 0), end(4, 50, 50, 0.1), begin(9, 50, 50, 0.2), end(9, 50, 50, 0.3)}, 1},
        {"too slow", {begin(1, 50, 50, 0), end(1, 50, 50, 0.1), begin(1, 50, 50, 0.5), end(1, 50, 50, 0.55)}, 0},
        {"too far", {begin(1, 50, 50, 0), end(1, 50, 50, 0.1), begin(1, 150, 50, 0.2), end(1, 150, 50, 0.3)}, 0},
        {"first tap moved",
         {begin(1, 50, 50, 0), move(1, 80, 50, 0.05), end(1, 50, 50, 0.1), begin(1, 50, 50, 0.2),
          end(1, 50, 50, 0.3)},
         0},
        {"second released away",
         {begin(1, 50, 50, 0), end(1, 50, 50, 0.1), begin(1, 50, 50, 0.2), end(1, 50, 90, 0.3)}, 0},
        {"long press", {begin(1, 50, 50, 0), end(1, 50, 50, 0.1), begin(1, 50, 50, 0.2), end(1, 50, 50, 1.2)}, 0},
        {"two fingers",
         {begin(1, 50, 50, 0), end(1, 50, 50, 0.1), begin(1, 50, 50, 0.2), begin(2, 90, 50, 0.22),
          end(1, 50, 50, 0.25), end(2, 90, 50, 0.26)},
         0},
        {"slow pair then quick pair",
         {begin(1, 50, 50, 0), end(1, 50, 50, 0.1), begin(1, 50, 50, 0.8), end(1, 50, 50, 0.9),
          begin(1, 50, 50, 1.0), end(1, 50, 50, 1.1)},
         1},
        {"triple tap",
         {begin(1, 50, 50, 0), end(1, 50, 50, 0.1), begin(1, 50, 50, 0.2), end(1, 50, 50, 0.3),
          begin(1, 50, 50, 0.4), end(1, 50, 50, 0.5)},
         1},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        DoubleTapRecognizer rec;
        std::vector<Tap> got;
        rec.onDoubleTap = [&](const Tap& t) { got.push_back(t); };
        for (const auto& p : c.points) rec.feed(p);
        // A mismatch here lets the remaining cases run, as nothing afterwards reads from got.
        EXPECT_EQ(static_cast<int>(got.size()), c.recognised);
    }
}
