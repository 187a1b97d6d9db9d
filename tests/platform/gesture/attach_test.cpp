// Recognisers attached to display objects, fed by the stage's touch, wheel and
// trackpad input.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "platform/display/display.h"
#include "platform/gesture/gesture.h"
#include "platform/loop/loop.h"

using namespace tavlo;

namespace {

// A stage with a board (a container holding a 200 x 200 square at (100, 100))
// and a panel beside it.
class Attached : public ::testing::Test {
protected:
    Attached() {
        loop.setFrameRate(60);
        board = std::make_shared<Container>();
        auto square = std::make_shared<Shape>();
        square->graphics().beginFill(0x336699);
        square->graphics().drawRect(100, 100, 200, 200);
        board->addChild(square);
        stage->addChild(board);
        panel = std::make_shared<Shape>();
        panel->graphics().beginFill(0x222222);
        panel->graphics().drawRect(400, 0, 200, 600);
        stage->addChild(panel);
    }
    // Listeners of the kinds the recognisers arm, on the board and the stage.
    int armed() const {
        int n = 0;
        for (auto type : {EventType::TouchBegin, EventType::TouchMove, EventType::TouchEnd, EventType::Wheel,
                          EventType::Pinch}) {
            n += board->hasEventListener(type);
            n += stage->hasEventListener(type);
        }
        return n;
    }

    ManualLoop loop;
    std::shared_ptr<Stage> stage = std::make_shared<Stage>(600, 600);
    std::shared_ptr<Container> board;
    std::shared_ptr<Shape> panel;
};

}  // namespace

TEST_F(Attached, FollowsTouchesThatBeginOnTheTargetAcrossTheStage) {
    std::vector<TouchPoint> got;
    TouchFeed feed(*board, [&](const TouchPoint& p) { got.push_back(p); }, loop);
    EXPECT_EQ(armed(), 1);  // only the touch begin until a touch is followed

    stage->touchBegin(1, 500, 50, true);  // on the panel: not followed
    stage->touchMove(1, 150, 150, true);
    stage->touchEnd(1, 150, 150, true);
    EXPECT_TRUE(got.empty());

    loop.advance(0.5);
    stage->touchBegin(2, 150, 150, true);  // on the square inside the board
    EXPECT_EQ(armed(), 3);
    stage->touchMove(2, 450, 300, true);  // over the panel
    stage->touchMove(3, 160, 160, false); // an id never begun here
    loop.advance(0.25);
    stage->touchEnd(2, 500, 300, true);
    ASSERT_EQ(got.size(), 3u);
    EXPECT_EQ(got[0].phase, TouchPhase::Begin);
    EXPECT_EQ(got[1].phase, TouchPhase::Move);
    EXPECT_EQ(got[1].x, 450);
    EXPECT_EQ(got[2].phase, TouchPhase::End);
    EXPECT_EQ(got[2].id, 2);
    EXPECT_NEAR(got[0].time, 0.5, 1e-9);  // the loop's frame clock
    EXPECT_NEAR(got[2].time, 0.75, 1e-9);
    EXPECT_EQ(armed(), 1);  // stage listeners go with the last followed touch
}

TEST_F(Attached, DetachingOrDiscardingRemovesEveryListener) {
    {
        auto t = std::make_unique<TransformGesture>(*board, loop);
        auto s = std::make_unique<SwipeGesture>(*board, loop);
        auto d = std::make_unique<DoubleTapGesture>(*board, loop);
        stage->touchBegin(1, 150, 150, true);
        stage->pinch(150, 150, 1, 0, GesturePhase::Begin);
        EXPECT_TRUE(stage->hasEventListener(EventType::TouchMove));
        EXPECT_TRUE(stage->hasEventListener(EventType::Pinch));
        t->detach();  // mid-touch and mid-pinch
        s->detach();
        EXPECT_TRUE(stage->hasEventListener(EventType::TouchMove));  // the double tap still follows
        d.reset();
        EXPECT_EQ(armed(), 0);
        stage->touchMove(1, 250, 250, true);  // nothing left to hear it
        stage->touchEnd(1, 250, 250, true);
    }
    EXPECT_EQ(armed(), 0);
}

TEST_F(Attached, TransformGestureReadsTouchesWheelAndPinch) {
    TransformGesture gesture(*board, loop);
    std::string phases;
    double scale = 1, dx = 0;
    gesture.onReport = [&](const TransformReport& r) {
        phases += r.phase == GesturePhase::Begin ? 'B' : r.phase == GesturePhase::End ? 'E' : 'U';
        scale *= r.scale;
        dx += r.dx;
    };
    stage->touchBegin(1, 150, 150, true);
    stage->touchBegin(2, 250, 150, false);
    stage->touchMove(2, 350, 150, false);  // leaves the board; still followed
    stage->touchMove(1, 140, 150, true);
    stage->touchEnd(1, 140, 150, true);
    stage->touchEnd(2, 350, 150, false);
    EXPECT_EQ(phases, "BUE");
    EXPECT_NEAR(scale, 2.1, 1e-12);
    EXPECT_NEAR(dx, 45, 1e-12);

    phases.clear();
    scale = 1;
    stage->wheel(150, 150, 0, 15, ControlModifier);
    stage->wheel(150, 150, 0, 15, NoModifier);       // a plain scroll is no zoom
    stage->wheel(500, 150, 0, 15, ControlModifier);  // not over the board
    EXPECT_EQ(phases, "BE");
    EXPECT_NEAR(scale, 1.1, 1e-12);

    phases.clear();
    scale = 1;
    stage->pinch(500, 150, 2, 0, GesturePhase::Begin);  // begins elsewhere: ignored
    stage->pinch(500, 150, 2, 0, GesturePhase::End);
    stage->pinch(150, 150, 1, 0, GesturePhase::Begin);
    stage->pinch(150, 150, 1.5, 0, GesturePhase::Update);
    stage->pinch(500, 150, 2, 0, GesturePhase::Update);  // drifted off the board, still this pinch
    stage->pinch(500, 150, 1, 0, GesturePhase::End);
    stage->pinch(150, 150, 3, 0, GesturePhase::Update);  // a fresh pinch starts over the board
    stage->pinch(150, 150, 1, 0, GesturePhase::End);
    EXPECT_EQ(phases, "BUUEBE");
    EXPECT_NEAR(scale, 9, 1e-12);
    EXPECT_FALSE(stage->hasEventListener(EventType::Pinch));
}

TEST_F(Attached, DoubleTapUsesTheFrameClock) {
    DoubleTapGesture gesture(*board, loop);
    int taps = 0;
    gesture.onDoubleTap = [&](const Tap& t) {
        ++taps;
        EXPECT_EQ(t.stageX, 152);
    };
    auto tap = [&](double x) {
        stage->touchBegin(1, x, 150, true);
        loop.advance(0.05);
        stage->touchEnd(1, x, 150, true);
    };
    tap(150);
    loop.advance(0.1);
    tap(152);
    EXPECT_EQ(taps, 1);
    loop.advance(1);
    tap(150);
    loop.advance(1);  // too slow
    tap(150);
    EXPECT_EQ(taps, 1);
}

TEST_F(Attached, CallbacksMayDiscardTheirGesture) {
    // As the panel does: a recognised swipe hides it and a new recogniser goes on the toolbar.
    auto swipe = std::make_unique<SwipeGesture>(*panel, loop);
    int swipes = 0;
    swipe->onSwipe = [&](const Swipe& s) {
        ++swipes;
        EXPECT_LT(s.offsetY, -20);
        swipe.reset();
    };
    stage->touchBegin(1, 500, 300, true);
    stage->touchMove(1, 500, 250, true);
    EXPECT_EQ(swipes, 1);
    EXPECT_EQ(swipe, nullptr);
    stage->touchMove(1, 500, 150, true);
    stage->touchEnd(1, 500, 150, true);
    EXPECT_FALSE(stage->hasEventListener(EventType::TouchMove));

    auto transform = std::make_unique<TransformGesture>(*board, loop);
    int reports = 0;
    transform->onReport = [&](const TransformReport&) {
        ++reports;
        transform.reset();
    };
    stage->wheel(150, 150, 0, 15, ControlModifier);
    EXPECT_EQ(reports, 1);
    EXPECT_EQ(armed(), 0);
}

TEST_F(Attached, ATargetDestroyedFirstIsLetGo) {
    auto gesture = std::make_unique<TransformGesture>(*board, loop);
    stage->touchBegin(1, 150, 150, true);
    stage->removeChild(board.get());
    board.reset();
    stage->touchMove(1, 200, 200, true);
    gesture.reset();
    EXPECT_FALSE(stage->hasEventListener(EventType::TouchMove));
}
