// Playback: the timeline of the chain of moves, the drawings shown on the way,
// pause and resume, and which players-page buttons answer meanwhile.
#include <gtest/gtest.h>

#include "tests/support/app_harness.h"

using namespace tavlo;

namespace {

class PlaybackTest : public ::testing::Test {
protected:
    explicit PlaybackTest(int sport = 14) : h(sport), app(h.start()) {
        app.toolbar.change_move();
        h.advance(0.5);
    }

    DisplayObject& piece(const std::string& name) { return *app.myPlayers->getChildByName(name); }
    std::string current() { return static_cast<TextField&>(h.at("tab_sub/tabs/play_sub/current")).text(); }
    DisplayObject& button(const char* name) { return h.at(std::string("tab_sub/tabs/play_sub/") + name); }
    bool armed(const char* name) { return button(name).hasEventListener(EventType::Click); }
    void tap(const char* name) {
        Rect r = button(name).getBounds(h.stage.get());
        h.tap(r.x + r.width / 2, r.y + r.height / 2);
        h.loop.runPending();
    }
    // Keyframe k puts b1 at x = 100 k and the ball at y = -10 k.
    void addFrames(int n) {
        for (int k = 1; k <= n; ++k) {
            piece("b1").setX(100 * k);
            app.myPlayers->getChildAt(54)->setY(-10 * k);
            app.keyframes.addframe();
        }
        piece("b1").setX(-50);
        app.myPlayers->getChildAt(54)->setY(0);
    }
    // Lets `seconds` of frames run.
    void run(double seconds) { h.advance(seconds); }

    AppHarness h;
    SportsTavlo& app;
};

TEST_F(PlaybackTest, ThreeKeyframesAtOneSecond) {
    addFrames(3);
    tap("play_btn");
    EXPECT_TRUE(app.has_played);
    EXPECT_FALSE(button("play_btn").visible());
    EXPECT_TRUE(button("pause_btn").visible());
    EXPECT_EQ(current(), "3") << "kept during the reset";

    run(0.12);  // the reset ends: the first, still step runs
    EXPECT_DOUBLE_EQ(piece("b1").x(), 100);
    EXPECT_EQ(current(), "1");
    run(0.5);
    EXPECT_DOUBLE_EQ(piece("b1").x(), 100);
    run(1.0);  // 1.62 s: half way to keyframe 2, at constant speed
    EXPECT_EQ(current(), "2");
    EXPECT_NEAR(piece("b1").x(), 150, 3);
    EXPECT_NEAR(app.myPlayers->getChildAt(54)->y(), -15, 0.3);
    run(1.0);  // 2.62 s
    EXPECT_EQ(current(), "3");
    EXPECT_TRUE(app.has_played);
    run(0.5);  // 3.12 s: the end
    EXPECT_DOUBLE_EQ(piece("b1").x(), 300);
    EXPECT_FALSE(app.has_played);
    EXPECT_EQ(app.current_keyframe, 0);
    EXPECT_EQ(app.keyframe_tracker, 2);
    EXPECT_EQ(current(), "3");
    EXPECT_TRUE(button("play_btn").visible());
    EXPECT_FALSE(button("pause_btn").visible());

    // No loop; pressing play again starts from keyframe 1.
    run(2);
    EXPECT_DOUBLE_EQ(piece("b1").x(), 300);
    tap("play_btn");
    run(0.12);
    EXPECT_DOUBLE_EQ(piece("b1").x(), 100);
}

TEST_F(PlaybackTest, SingleKeyframeAndNone) {
    tap("play_btn");
    EXPECT_FALSE(app.has_played);
    EXPECT_TRUE(button("play_btn").visible());

    addFrames(1);
    tap("play_btn");
    run(0.12);
    EXPECT_TRUE(app.has_played);
    run(1.0);
    EXPECT_FALSE(app.has_played);
    EXPECT_DOUBLE_EQ(piece("b1").x(), 100);
    EXPECT_TRUE(armed("add_frame"));
}

TEST_F(PlaybackTest, ButtonsWhileRunningPausedAndAfter) {
    addFrames(4);
    tap("play_btn");
    for (const char* b : {"add_frame", "remove_frame", "back_frame", "forward_frame", "record_btn"})
        EXPECT_FALSE(armed(b)) << b;
    EXPECT_TRUE(armed("pause_btn"));
    EXPECT_TRUE(armed("timer_btn"));
    EXPECT_FALSE(app.toolbar.move_double_tap_on);

    // A tool switch and back arms nothing that playback holds off.
    app.toolbar.change_transition();
    app.toolbar.change_move();
    EXPECT_FALSE(armed("add_frame"));
    EXPECT_FALSE(armed("record_btn"));

    run(1.5);  // in step 2
    tap("pause_btn");
    EXPECT_TRUE(app.ispause);
    EXPECT_TRUE(button("play_btn").visible());
    for (const char* b : {"add_frame", "remove_frame", "back_frame", "forward_frame"}) EXPECT_TRUE(armed(b)) << b;
    EXPECT_FALSE(armed("record_btn"));
    EXPECT_FALSE(armed("pause_btn"));
    EXPECT_FALSE(app.toolbar.move_double_tap_on);

    // The running step completes; nothing further starts.
    run(2);
    EXPECT_DOUBLE_EQ(piece("b1").x(), 200);
    EXPECT_EQ(current(), "2");
    EXPECT_EQ(app.keyframe_tracker, 1);

    // Resume moves on to keyframe 3, once.
    tap("play_btn");
    EXPECT_FALSE(app.ispause);
    EXPECT_FALSE(armed("add_frame"));
    run(0.5);
    EXPECT_NEAR(piece("b1").x(), 250, 3);
    run(2.6);
    EXPECT_FALSE(app.has_played);
    EXPECT_DOUBLE_EQ(piece("b1").x(), 400);
    for (const char* b : {"add_frame", "remove_frame", "back_frame", "forward_frame", "record_btn", "play_btn"})
        EXPECT_TRUE(armed(b)) << b;
    EXPECT_FALSE(armed("pause_btn"));
    EXPECT_TRUE(app.toolbar.move_double_tap_on);
}

TEST_F(PlaybackTest, PauseDuringTheLastStepOrTheResetAndRestWhilePaused) {
    addFrames(2);
    tap("play_btn");
    run(1.6);  // in the last step
    tap("pause_btn");
    EXPECT_FALSE(app.ispause);
    run(1);
    EXPECT_FALSE(app.has_played);

    // Paused during the reset: keyframe 1 is reached, no step starts.
    tap("play_btn");
    app.playback.pause_animation();
    run(1.5);
    EXPECT_EQ(current(), "0");
    EXPECT_EQ(app.keyframe_tracker, -1);
    EXPECT_DOUBLE_EQ(piece("b1").x(), 100);

    // A keyframe command puts playback at rest (here: a step from -1 to keyframe 1);
    // play then starts from keyframe 1.
    app.keyframes.forwardframe();
    run(1.2);
    EXPECT_EQ(current(), "1");
    EXPECT_FALSE(app.has_played);
    piece("b1").setX(-50);
    tap("play_btn");
    EXPECT_TRUE(app.has_played);
    run(0.12);
    EXPECT_DOUBLE_EQ(piece("b1").x(), 100);
    EXPECT_FALSE(armed("add_frame"));
}

TEST_F(PlaybackTest, DrawingsAreShownAsTheStepTowardsThemBegins) {
    addFrames(3);
    // A snapshot to play: a stroke captured, then cleared from the board.
    auto s = std::make_shared<Shape>();
    s->graphics().beginFill(0x0000FF);
    s->graphics().drawRect(10, 10, 20, 20);
    s->graphics().endFill();
    app.myTavlo->addChild(s);
    app.shapeArray.push_back(s.get());
    app.size = 1;
    const std::string a = app.keyframes.test_ani_doodle();
    app.ani_doodle_array = {"1", a, a};

    tap("play_btn");
    run(0.12);
    h.drain();
    EXPECT_EQ(app.size, 0) << "keyframe 1's \"1\" clears at the start";
    EXPECT_FALSE(app.ispng);
    run(1.0);  // the step towards keyframe 2 has begun
    h.drain();
    EXPECT_TRUE(app.ispng);
    DisplayObject* shown = app.aniTavlo->getChildAt(0);
    run(1.0);  // towards keyframe 3: the same entry, not redrawn
    h.drain();
    EXPECT_EQ(app.aniTavlo->getChildAt(0), shown);
    run(1.0);
    EXPECT_FALSE(app.has_played);
}

TEST_F(PlaybackTest, HideTextAndDrawingDuringPlayback) {
    app.isdrawtext = true;
    addFrames(3);
    tap("play_btn");
    EXPECT_TRUE(app.myText->visible());
    run(0.12);
    for (Container* layer : {app.myText, app.myTavlo, app.aniTavlo}) EXPECT_FALSE(layer->visible());
    run(1.5);
    tap("pause_btn");
    run(2);
    EXPECT_FALSE(app.myTavlo->visible()) << "hidden until a playback ends";
    tap("play_btn");
    run(2.2);
    EXPECT_FALSE(app.has_played);
    for (Container* layer : {app.myText, app.myTavlo, app.aniTavlo}) EXPECT_TRUE(layer->visible());
}

class PlaybackSport5 : public PlaybackTest {
protected:
    PlaybackSport5() : PlaybackTest(5) {}
};

TEST_F(PlaybackSport5, MovesEveryPieceOfTheFormIncludingTheTwelfthPlayers) {
    piece("bb12").setPosition(11, 12);
    piece("rr12").setPosition(-21, 22);
    app.myPlayers->getChildAt(57)->setPosition(5, 6);
    app.keyframes.addframe();
    for (const char* name : {"bb12", "rr12"}) piece(name).setPosition(0, 0);
    app.myPlayers->getChildAt(57)->setPosition(0, 0);
    tap("play_btn");
    run(1.2);
    EXPECT_FALSE(app.has_played);
    EXPECT_DOUBLE_EQ(piece("bb12").x(), 11);
    EXPECT_DOUBLE_EQ(piece("rr12").y(), 22);
    EXPECT_DOUBLE_EQ(app.myPlayers->getChildAt(57)->x(), 5);
    EXPECT_DOUBLE_EQ(app.myPlayers->getChildAt(57)->y(), 6);
}

}  // namespace
