// Playback: the timeline of the chain of moves, the drawings shown on the way,
// pause and resume, and which players-page buttons answer meanwhile.
#include <gtest/gtest.h>

#include "platform/image/image.h"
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
    h.addStroke(0x0000FF, 10, 10, 20);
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

TEST_F(PlaybackTest, HiddenLayersComeBackAtTheEndEvenWhenTheOptionWasSwitchedOff) {
    app.isdrawtext = true;
    addFrames(3);
    tap("play_btn");
    run(1.5);
    ASSERT_FALSE(app.myTavlo->visible());
    app.isdrawtext = false;  // switched off in the options while playing
    run(2);
    EXPECT_FALSE(app.has_played);
    for (Container* layer : {app.myText, app.myTavlo, app.aniTavlo}) EXPECT_TRUE(layer->visible());
}

// Paused in step 2 of 4, heading for keyframe 2; each command puts playback at rest.
TEST(PlaybackRest, AKeyframeCommandDuringAPauseLeavesPlaybackAtRest) {
    const struct {
        const char* name;
        void (*command)(SportsTavlo&);
        std::size_t keyframes;
    } cases[] = {
        {"add", [](SportsTavlo& a) { a.keyframes.myaddframehandler(2); }, 5},
        {"insert", [](SportsTavlo& a) { a.keyframes.myaddframehandler(1); }, 5},
        {"overwrite", [](SportsTavlo& a) { a.keyframes.myaddframehandler(0); }, 4},
        {"remove", [](SportsTavlo& a) { a.keyframes.removeCurrentFrame(); }, 3},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        AppHarness h;
        SportsTavlo& app = h.start();
        app.toolbar.change_move();
        DisplayObject& b1 = *app.myPlayers->getChildByName("b1");
        for (int k = 1; k <= 4; ++k) {
            b1.setX(100 * k);
            app.keyframes.addframe();
        }
        app.playback.play_animation();
        h.advance(1.5);
        app.playback.pause_animation();
        c.command(app);
        ASSERT_EQ(app.current_animation_array.size(), c.keyframes);

        // The running step ends where it was heading; nothing starts again.
        h.advance(3);
        EXPECT_FALSE(app.has_played);
        EXPECT_FALSE(app.ispause);
        EXPECT_EQ(app.current_keyframe, 0);
        EXPECT_DOUBLE_EQ(b1.x(), 200);

        // The next press of play starts from keyframe 1.
        b1.setX(-50);
        app.playback.start_animation_current();
        EXPECT_TRUE(app.has_played);
        h.advance(0.12);
        EXPECT_DOUBLE_EQ(b1.x(), 100);
    }
}

// A new board (a saved play opened, a file handed over, New) ends a running or a
// paused playback: the page is as after an end, and play starts the new board's play.
TEST(PlaybackRest, ANewBoardLeavesThePageAsAfterTheEnd) {
    using Road = void (*)(SportsTavlo&, const std::string&);
    const struct {
        const char* name;
        Road road;
    } roads[] = {
        {"saved play", [](SportsTavlo& a, const std::string& play) {
             a.animation_array = {play};
             a.animation_name_array = {"Corner"};
             a.play_string.handle_animated_list(0);
         }},
        {"handed over", [](SportsTavlo& a, const std::string& play) {
             // A content address is read in the handler, so the board changes at once.
             a.opening.read_content = [file = play + "*" + std::to_string(a.sport)](const std::string&) { return file; };
             a.opening.onInvoke("content://docs/Corner.txt");
         }},
        {"new", [](SportsTavlo& a, const std::string&) { a.plays.myhandler_new_animation(); }},
    };
    for (const auto& road : roads)
        for (const bool paused : {false, true}) {
            SCOPED_TRACE(std::string(road.name) + (paused ? ", paused" : ", running"));
            AppHarness h;
            SportsTavlo& app = h.start();
            app.toolbar.change_move();
            app.isdrawtext = true;
            DisplayObject& b1 = *app.myPlayers->getChildByName("b1");
            for (int k = 1; k <= 4; ++k) {
                b1.setX(100 * k);
                app.keyframes.addframe();
            }
            const std::string play = app.play_string.write_play_form();
            auto button = [&](const char* name) -> DisplayObject& {
                return h.at(std::string("tab_sub/tabs/play_sub/") + name);
            };
            auto armed = [&](const char* name) { return button(name).hasEventListener(EventType::Click); };

            app.playback.play_animation();
            h.advance(1.5);
            if (paused) app.playback.pause_animation();
            ASSERT_FALSE(app.myTavlo->visible());
            road.road(app, play);

            for (int settled = 0; settled < 2; ++settled) {
                SCOPED_TRACE(settled ? "after the moves" : "at once");
                EXPECT_FALSE(app.has_played);
                EXPECT_FALSE(app.ispause);
                EXPECT_EQ(app.current_keyframe, 0);
                EXPECT_EQ(app.playback.buttons(), Playback::Buttons::AtRest);
                EXPECT_TRUE(button("play_btn").visible());
                EXPECT_FALSE(button("pause_btn").visible());
                for (const char* b : {"add_frame", "remove_frame", "back_frame", "forward_frame", "record_btn", "play_btn"})
                    EXPECT_TRUE(armed(b)) << b;
                EXPECT_FALSE(armed("pause_btn"));
                EXPECT_TRUE(app.toolbar.move_double_tap_on);
                for (Container* layer : {app.myText, app.myTavlo, app.aniTavlo}) EXPECT_TRUE(layer->visible());
                h.advance(3);
            }

            // Play starts the play on the board from its keyframe 1.
            if (app.current_animation_array.empty()) continue;
            b1.setX(-50);
            Rect r = button("play_btn").getBounds(h.stage.get());
            h.tap(r.x + r.width / 2, r.y + r.height / 2);
            h.loop.runPending();
            EXPECT_TRUE(app.has_played);
            h.advance(0.12);
            EXPECT_DOUBLE_EQ(b1.x(), 100);
        }
}

// "Hide text/draw during animation" hides the layers; what the coach captures in a
// pause is what they hold all the same.
TEST_F(PlaybackTest, CapturesDuringAPauseHoldWhatTheHiddenLayersHold) {
    app.isdrawtext = true;
    addFrames(3);
    h.addStroke(0xFF0000, 700, 742, 40);  // at the board's middle
    const std::string a = app.keyframes.test_ani_doodle();
    app.ani_doodle_array = {"1", a, a};

    tap("play_btn");
    run(1.5);  // keyframe 2's picture is on the hidden picture layer
    tap("pause_btn");
    run(1);
    h.drain();
    ASSERT_TRUE(app.ispng);
    ASSERT_FALSE(app.aniTavlo->visible());
    ASSERT_EQ(current(), "2");

    // Overwrite keyframe 2, insert after it, append at the end.
    const struct {
        int row;
        std::size_t index;
    } cases[] = {{0, 1}, {1, 2}, {2, 4}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.row);
        app.keyframes.myaddframehandler(c.row);
        ASSERT_LT(c.index, app.ani_doodle_array.size());
        const std::string& entry = app.ani_doodle_array[c.index];
        ASSERT_NE(entry, "1");
        const auto picture = decodeImage(base64Decode(entry));
        ASSERT_TRUE(picture);
        EXPECT_EQ(picture->pixel(720, 762), 0xFFFF0000u);
        for (Container* layer : {app.myText, app.myTavlo, app.aniTavlo}) EXPECT_FALSE(layer->visible());
    }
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
