// Keyframes: what a capture writes, the counters after each command, the
// drawing shown when stepping, and the transition-time picker.
#include <gtest/gtest.h>

#include <functional>

#include "animation/play_string.h"
#include "platform/image/image.h"
#include "tests/support/app_harness.h"

using namespace tavlo;

namespace {

// Starts the app, in sport 14 unless told otherwise, and gives the tests short ways to reach
// pieces, counters and buttons of the play page. Tests mix real taps with direct calls on
// `app.keyframes`; both act on the same keyframe lists.
class KeyframesTest : public ::testing::Test {
protected:
    explicit KeyframesTest(int sport = 14) : h(sport), app(h.start()) {
        app.toolbar.change_move();
        h.advance(0.5);
    }

    // The name must exist, since the lookup is dereferenced unchecked.
    DisplayObject& piece(const std::string& name) { return *app.myPlayers->getChildByName(name); }
    std::string counter(const char* name) {
        return static_cast<TextField&>(h.at(std::string("tab_sub/tabs/play_sub/") + name)).text();
    }
    void tap(const char* button) {
        // The bounds are taken relative to the stage, so the tap lands on the button's middle
        // wherever its page stands at that moment.
        Rect r = h.at(std::string("tab_sub/tabs/play_sub/") + button).getBounds(h.stage.get());
        h.tap(r.x + r.width / 2, r.y + r.height / 2);
        // Runs the work the tap has queued, so that its effects can be checked as soon as this
        // returns.
        h.loop.runPending();
    }
    // A stroke the capture sees: a filled square around the board's centre.
    void addStroke() { h.addStroke(0xFF0000, 700, 742, 40); }
    // Keyframe k puts b1 at x = 100 k.
    void addFrames(int n) {
        for (int k = 1; k <= n; ++k) {
            piece("b1").setX(100 * k);
            app.keyframes.addframe();
        }
    }
    // b1 comes first in the sport 14 form, so field 0 is its x.
    std::string b1x(const std::string& keyframe) { return split_fields(keyframe, ',').at(0); }

    // `h` must be declared before `app`: members are built in this order, and `app` refers to what
    // `h.start()` returns.
    AppHarness h;
    SportsTavlo& app;
};

TEST(KeyframeForms, PositionsFollowTheFormOfEachSport) {
    struct Case {
        int sport;
        std::size_t fields, zeros;
        const char* last_player;
        int last_player_field, ball_field;
    };
    // In sports 14 and 2 the 30 players take fields 0 to 59, which puts r15 at 58 and the ball at
    // 60; the zeros begin at 105 - 29 = 76. In sport 5 the ball follows 22 players at 44, rr12
    // comes later at 62, and the zeros begin at 89 - 25 = 64.
    const Case cases[] = {{14, 105, 29, "r15", 58, 60}, {2, 105, 29, "r15", 58, 60}, {5, 89, 25, "rr12", 62, 44}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.sport);
        AppHarness hs(c.sport);
        SportsTavlo& a = hs.start();
        DisplayObject& last = *a.myPlayers->getChildByName(c.last_player);
        last.setVisible(false);  // hidden players are written all the same
        // This double is so close to -425.7 that writing it with fewer digits would lose the
        // difference.
        last.setPosition(-425.70000000000005, 12.5);
        a.myPlayers->getChildAt(54)->setPosition(3, -4);
        const auto f = split_fields(a.keyframes.get_current_animation_positions(), ',');
        ASSERT_EQ(f.size(), c.fields);
        EXPECT_EQ(f[c.last_player_field], "-425.70000000000005");
        EXPECT_EQ(f[c.last_player_field + 1], "12.5");
        EXPECT_EQ(f[c.ball_field], "3");
        EXPECT_EQ(f[c.ball_field + 1], "-4");
        for (std::size_t i = c.fields - c.zeros; i < c.fields; ++i) EXPECT_EQ(f[i], "0") << i;
    }
}

// Referees 1-3 (children 55-57) and balls 2-5 (children 58-61) travel between
// devices in fixed fields: each slot is written where its x and y belong and
// comes back from there.
TEST(KeyframeForms, RefereesAndLaterBallsHaveTheirFieldsAndComeBackFromThem) {
    struct Case {
        int sport;
        std::size_t first;  // field of referee 1's x
    };
    // In both forms referee 1 comes right after the ball's two fields, at 60 + 2 and 44 + 2.
    for (const Case& c : {Case{14, 62}, Case{5, 46}}) {
        SCOPED_TRACE(c.sport);
        AppHarness hs(c.sport);
        SportsTavlo& a = hs.start();
        Container& layer = *a.myPlayers;
        // Child n stands at (10 n + 1, -(10 n + 2)): child 55 at (551, -552).
        for (int n = 55; n <= 61; ++n) layer.getChildAt(n)->setPosition(10 * n + 1, -(10 * n + 2));
        a.keyframes.addframe();
        const auto f = split_fields(a.current_animation_array.at(0), ',');
        const std::vector<std::string> expected = {
            "551", "-552", "561", "-562", "571", "-572",                  // referees 1-3
            "581", "-582", "591", "-592", "601", "-602", "611", "-612"};  // balls 2-5
        // Guards the range built below, which would otherwise run past the end of a short form.
        ASSERT_GE(f.size(), c.first + expected.size());
        EXPECT_EQ(std::vector<std::string>(f.begin() + c.first, f.begin() + c.first + expected.size()), expected);

        // Clears the slots, so that the values checked at the end can only come from the stored
        // keyframe. The second addframe() records the zeros and gives backframe() a keyframe to
        // step back from.
        for (int n = 55; n <= 61; ++n) layer.getChildAt(n)->setPosition(0, 0);
        a.keyframes.addframe();
        a.keyframes.backframe();  // the stepping move reads keyframe 1
        // Longer than the default transition of 1 s, so the move has finished.
        hs.advance(1.5);
        for (int n = 55; n <= 61; ++n) {
            EXPECT_DOUBLE_EQ(layer.getChildAt(n)->x(), 10 * n + 1) << n;
            EXPECT_DOUBLE_EQ(layer.getChildAt(n)->y(), -(10 * n + 2)) << n;
        }
    }
}

TEST_F(KeyframesTest, DrawingCaptureIsOneOrATransparentSnapshotOfTheDrawingArea) {
    // With nothing drawn the capture is the plain entry "1" and no picture is encoded.
    EXPECT_EQ(app.keyframes.test_ani_doodle(), "1");

    addStroke();
    // Kept for the end of this part, where the board must be found where the capture started.
    const double boardX = app.myPlay->x();
    const std::string entry = app.keyframes.test_ani_doodle();
    ASSERT_NE(entry, "1");
    EXPECT_EQ(entry.find('\n'), std::string::npos);
    auto picture = decodeImage(base64Decode(entry));
    ASSERT_TRUE(picture);
    EXPECT_EQ(picture->width(), 1440);
    EXPECT_EQ(picture->height(), 1524);
    // Pixels are read as alpha, red, green, blue from the top byte down: opaque red. Shifting
    // right by 24, as below, leaves the alpha.
    EXPECT_EQ(picture->pixel(720, 762), 0xFFFF0000u);
    EXPECT_EQ(picture->pixel(5, 5) >> 24, 0u) << "no field, no pieces: transparent";
    // Everything is back as it was.
    EXPECT_TRUE(h.at("myPlay/area_mc").visible());
    EXPECT_TRUE(app.myPlayers->visible());
    EXPECT_EQ(app.stage.quality(), Quality::Low);
    EXPECT_DOUBLE_EQ(app.myPlay->x(), boardX);

    // A board that shows only a keyframe picture captures that picture, at full strength.
    app.erasing.clear_layers_noani();
    app.keyframes.test_ani_doodle_show(entry);
    // A picture lands only once its decoding has run; before this, `ispng` could not be relied on.
    h.drain();
    ASSERT_TRUE(app.ispng);
    ASSERT_EQ(app.aniTavlo->numChildren(), 1);
    EXPECT_EQ(app.size, 0);
    auto again = decodeImage(base64Decode(app.keyframes.test_ani_doodle()));
    ASSERT_TRUE(again);
    EXPECT_EQ(again->pixel(720, 762), 0xFFFF0000u);
    // The capture above gave full red, so the fading must have been lifted for it and put back
    // afterwards.
    EXPECT_DOUBLE_EQ(app.aniTavlo->alpha(), 0.3);
}

TEST_F(KeyframesTest, ASnapshotShownAgainCapturesToTheSamePixels) {
    // Soft edges of every alpha, where rounding would show.
    addStroke();
    auto line = std::make_shared<Shape>();
    // An alpha of 0.6 leaves even the middle of the line partly transparent, in addition to its
    // soft edges.
    line->graphics().lineStyle(7, 0x2060C0, 0.6);
    line->graphics().moveTo(100, 1400);
    line->graphics().curveTo(700, 100, 1350, 1300);
    app.myTavlo->addChild(line);
    // The line is added by hand, so the app's own list and count have to be kept in step with it:
    // one stroke from addStroke() plus this one makes 2.
    app.shapeArray.push_back(line.get());
    app.size = 2;
    const std::string entry = app.keyframes.test_ani_doodle();
    auto first = decodeImage(base64Decode(entry));
    ASSERT_TRUE(first);

    app.erasing.clear_layers_noani();
    app.keyframes.test_ani_doodle_show(entry);
    h.drain();
    ASSERT_TRUE(app.ispng);
    auto again = decodeImage(base64Decode(app.keyframes.test_ani_doodle()));
    ASSERT_TRUE(again);
    int soft = 0;
    for (int y = 0; y < first->height(); ++y)
        for (int x = 0; x < first->width(); ++x) {
            const std::uint32_t p = first->pixel(x, y);
            soft += (p >> 24) > 0 && (p >> 24) < 255;
            // A fatal check, so the first differing pixel ends the test instead of reporting up to
            // 1440 * 1524 of them.
            ASSERT_EQ(again->pixel(x, y), p) << x << "," << y;
        }
    // Without enough partly transparent pixels the comparison above would prove little about
    // rounding.
    EXPECT_GT(soft, 100);
}

TEST_F(KeyframesTest, ShowingEntries) {
    addStroke();
    const std::string snapshot = app.keyframes.test_ani_doodle();

    // "0" changes nothing; a snapshot clears strokes and lands once decoded.
    app.keyframes.test_ani_doodle_show("0");
    EXPECT_EQ(app.size, 1);
    app.keyframes.test_ani_doodle_show(snapshot);
    // Strokes are cleared at once, before the decoding has been given a chance to run; the picture
    // follows after the drain.
    EXPECT_EQ(app.size, 0);
    h.drain();
    EXPECT_TRUE(app.ispng);
    // A second snapshot replaces the first; a pending decode that is replaced is dropped.
    app.keyframes.test_ani_doodle_show(snapshot);
    // Comes before any drain, so the decode started just above is still pending. The entry "1"
    // must both cancel it and remove the picture already shown.
    app.keyframes.test_ani_doodle_show("1");
    h.drain();
    EXPECT_FALSE(app.ispng);
    EXPECT_EQ(app.aniTavlo->numChildren(), 0);
    // Two decodes are started back to back, and one child at the end shows that they did not both
    // land.
    app.keyframes.test_ani_doodle_show(snapshot);
    app.keyframes.test_ani_doodle_show(snapshot);
    h.drain();
    EXPECT_EQ(app.aniTavlo->numChildren(), 1);
    // Text that is no picture: strokes go, the picture stays.
    addStroke();
    app.keyframes.test_ani_doodle_show("bm95FVLstPazzHUbYI==");
    h.drain();
    EXPECT_EQ(app.size, 0);
    EXPECT_TRUE(app.ispng);
    EXPECT_EQ(app.aniTavlo->numChildren(), 1);
}

// A picture of the old board still decoding when another board replaces it never
// lands: not on the new board, nor in its next capture.
TEST_F(KeyframesTest, APendingPictureIsDroppedByNewAndByOpeningAPlayOrAFile) {
    addStroke();
    const std::string snapshot = app.keyframes.test_ani_doodle();
    // Empties the board first, so that the play written next has no drawing in its entry.
    app.erasing.clear_layers_new();
    const std::string blank_play = app.play_string.write_play_form();  // one keyframe, entry "1"
    // The cases run one after another on the same app, so each starts from the board the previous
    // one left.
    const struct {
        const char* name;
        std::function<void()> replace;
    } cases[] = {
        {"new", [&] { app.plays.myhandler_new_animation(); }},
        {"saved play",
         [&] {
             app.animation_array = {blank_play};
             app.animation_name_array = {"Blank"};
             app.play_string.handle_animated_list(0);
         }},
        {"file", [&] { app.opening.handle_external_list(blank_play + "*" + std::to_string(app.sport)); }},
        {"refused file", [&] { app.opening.handle_external_list("not a play"); }},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        app.keyframes.test_ani_doodle_show(snapshot);
        // Called without a drain in between, while the decode is still waiting; the drain
        // afterwards gives it every chance to land.
        c.replace();
        h.drain();
        EXPECT_FALSE(app.ispng);
        EXPECT_EQ(app.aniTavlo->numChildren(), 0);
        // Compared inside EXPECT_TRUE, so a failure reports the note and not a whole encoded
        // picture.
        EXPECT_TRUE(app.keyframes.test_ani_doodle() == "1") << "the next capture holds no picture";
    }
}

TEST_F(KeyframesTest, AddAppendsWhileAtTheLastKeyframeAndAsksOtherwise) {
    tap("add_frame");
    EXPECT_EQ(app.current_animation_array.size(), 1u);
    EXPECT_EQ(app.ani_doodle_array, std::vector<std::string>{"1"});
    EXPECT_EQ(counter("current"), "1");
    EXPECT_EQ(counter("total"), "1");
    // The tracker counts from 0 while the counter on screen counts from 1.
    EXPECT_EQ(app.keyframe_tracker, 0);

    addFrames(4);
    EXPECT_EQ(counter("total"), "5");
    app.keyframes.backframe();
    app.keyframes.backframe();
    EXPECT_EQ(counter("current"), "3");
    // Set by hand to show that appending resets it, which is checked after the answer.
    app.has_played = true;
    tap("add_frame");
    const auto* d = h.dialogs.latestWithId(130);
    ASSERT_NE(d, nullptr);
    EXPECT_EQ(d->title, "Insert frame");
    EXPECT_EQ(d->message, "");
    EXPECT_EQ(d->rows, (std::vector<std::string>{"Overwrite current", "Insert after current", "Append to end"}));
    // Tapping has only asked so far; the list is still at five.
    EXPECT_EQ(app.current_animation_array.size(), 5u);

    // The answer is the index of the chosen row, so "2" stands for "Append to end".
    h.dialogs.answer(130, "2");
    h.loop.runPending();
    EXPECT_EQ(app.current_animation_array.size(), 6u);
    EXPECT_EQ(counter("current"), "6");
    EXPECT_EQ(counter("total"), "6");
    EXPECT_FALSE(app.has_played);

    // Dismissing the dialog adds nothing.
    app.keyframes.backframe();
    tap("add_frame");
    h.dialogs.dismiss();
    h.loop.runPending();
    EXPECT_EQ(app.current_animation_array.size(), 6u);
}

TEST_F(KeyframesTest, InsertOverwriteAndRemoveKeepBothListsInStep) {
    addFrames(4);
    // Letters stand in place of captures to make it visible where each entry moves to.
    app.ani_doodle_array = {"A", "B", "C", "D"};
    app.keyframes.backframe();
    app.keyframes.backframe();
    h.drain();
    ASSERT_EQ(counter("current"), "2");

    piece("b1").setX(250);
    // The new keyframe goes to index 2 and pushes the old third and fourth along. Its drawing
    // entry is "1" because nothing is drawn.
    app.keyframes.myaddframehandler(1);  // insert after keyframe 2
    ASSERT_EQ(app.current_animation_array.size(), 5u);
    EXPECT_EQ(b1x(app.current_animation_array[2]), "250");
    EXPECT_EQ(app.ani_doodle_array, (std::vector<std::string>{"A", "B", "1", "C", "D"}));
    EXPECT_EQ(counter("current"), "3");
    EXPECT_EQ(counter("total"), "5");
    EXPECT_EQ(app.keyframe_tracker, 2);
    EXPECT_EQ(app.total_keyframes, 5);

    piece("b1").setX(-7.5);
    // Set to show that overwriting clears the pause, as checked below.
    app.ispause = true;
    app.keyframes.myaddframehandler(0);  // overwrite keyframe 3
    EXPECT_EQ(b1x(app.current_animation_array[2]), "-7.5");
    EXPECT_EQ(app.current_animation_array.size(), 5u);
    EXPECT_EQ(counter("current"), "3");
    EXPECT_EQ(counter("total"), "5");
    EXPECT_FALSE(app.ispause);

    tap("remove_frame");
    const auto* d = h.dialogs.latestWithId(129);
    ASSERT_NE(d, nullptr);
    EXPECT_EQ(d->title, "Delete");
    EXPECT_EQ(d->message, "Delete keyframe #3?");
    EXPECT_EQ(d->buttons, (std::vector<std::string>{"No", "Yes"}));
    h.dialogs.answer(129, "0");
    h.loop.runPending();
    EXPECT_EQ(app.current_animation_array.size(), 5u);

    // Keyframe 2 holds "B" at index 1. Deleting it moves the keyframe with x -7.5 down to that
    // index, and the last keyframe, number 4, becomes current.
    app.keyframes.backframe();  // to keyframe 2
    tap("remove_frame");
    h.dialogs.answer(129, "1");
    h.loop.runPending();
    EXPECT_EQ(app.ani_doodle_array, (std::vector<std::string>{"A", "1", "C", "D"}));
    EXPECT_EQ(b1x(app.current_animation_array[1]), "-7.5");
    EXPECT_EQ(counter("current"), "4");
    EXPECT_EQ(counter("total"), "4");
    EXPECT_EQ(app.keyframe_tracker, 3);
}

TEST_F(KeyframesTest, RemovingWithNoKeyframesRemovesNothing) {
    tap("remove_frame");
    EXPECT_EQ(h.dialogs.latestWithId(129)->message, "Delete keyframe #0?");
    h.dialogs.answer(129, "1");
    h.loop.runPending();
    EXPECT_TRUE(app.current_animation_array.empty());
    EXPECT_EQ(counter("current"), "0");
    EXPECT_EQ(counter("total"), "0");
    // The tracker becomes the remaining count minus 1, here 0 - 1, just as the four keyframes left
    // in the test above give 3.
    EXPECT_EQ(app.keyframe_tracker, -1);
    // Overwrite with "0" shown replaces nothing either.
    app.keyframes.myaddframehandler(0);
    EXPECT_TRUE(app.current_animation_array.empty());
}

TEST_F(KeyframesTest, SteppingMovesThePiecesAndShowsTheDrawingThatDiffers) {
    addFrames(4);
    addStroke();
    const std::string snapshot = app.keyframes.test_ani_doodle();
    app.erasing.clear_layers_new();
    // "0" means that the drawing before it stays. At keyframe 3 the search goes back over the two
    // "0" entries at indexes 2 and 1 and finds the snapshot at index 0.
    app.ani_doodle_array = {snapshot, "0", "0", "1"};

    // Back from 4 to 3, whose entry and the one before are "0": keyframe 1's snapshot.
    tap("back_frame");
    h.drain();
    EXPECT_EQ(counter("current"), "3");
    EXPECT_EQ(app.keyframe_tracker, 2);
    EXPECT_TRUE(app.ispng);
    h.advance(0.5);
    // b1 goes from 400 to 300 in 1 s, so it should be near 350 at 0.5 s. The margin of 10 allows
    // for frame steps; once the time is up, the place must be exact.
    EXPECT_NEAR(piece("b1").x(), 350, 10) << "half way over the 1 s move";
    h.advance(0.6);
    EXPECT_DOUBLE_EQ(piece("b1").x(), 300);

    // Forward between two "1" entries clears what is drawn.
    app.ani_doodle_array = {"1", "1", "1", "1"};
    // Gives the step something to clear, since the entries themselves don't differ.
    addStroke();
    tap("forward_frame");
    EXPECT_EQ(counter("current"), "4");
    EXPECT_EQ(app.size, 0);
    EXPECT_FALSE(app.ispng);
    tap("forward_frame");  // already at the last keyframe
    EXPECT_EQ(app.keyframe_tracker, 3);

    // Forward between equal snapshots redraws nothing; to "0" keeps the drawing.
    app.ani_doodle_array = {snapshot, snapshot, "0", "1"};
    // Jumps to keyframe 1 without a step, so no drawing is loaded on the way and the stroke added
    // next is all that `size` counts.
    app.keyframe_tracker = 0;
    addStroke();
    tap("forward_frame");
    h.drain();
    EXPECT_EQ(app.size, 1);
    tap("forward_frame");
    h.drain();
    EXPECT_EQ(app.size, 1);
    tap("back_frame");  // back to keyframe 2, whose snapshot differs from keyframe 3's "0"
    h.drain();
    EXPECT_EQ(app.size, 0);
    EXPECT_TRUE(app.ispng);
}

TEST_F(KeyframesTest, TransitionTimePicker) {
    tap("timer_btn");
    const auto* d = h.dialogs.latest(FakeDialogs::Kind::Picker);
    ASSERT_NE(d, nullptr);
    EXPECT_EQ(d->title, "Transition time(s)");
    EXPECT_EQ(d->buttons, std::vector<std::string>{"OK"});
    ASSERT_EQ(d->columns.size(), 1u);
    EXPECT_EQ(d->columns[0].rows,
              (std::vector<std::string>{"0.25", "0.50", "0.75", "1.00", "1.50", "2.00", "2.50", "3.00", "3.50", "4.00",
                                        "4.50", "5.00"}));
    // Rows count from 0, so 3 is "1.00", the time in force at the start.
    EXPECT_EQ(d->columns[0].selected, 3);
    h.dialogs.pick(0, {0});
    h.loop.runPending();
    EXPECT_DOUBLE_EQ(app.transition_delay, 0.25);
    EXPECT_EQ(app.keyframes.timerTrack, 0);

    // The next step takes 0.25 s.
    addFrames(2);
    app.keyframes.backframe();
    // Just over 0.25 s: at the default of 1 s, b1 would still be on its way from 200 to 100.
    h.advance(0.3);
    EXPECT_DOUBLE_EQ(piece("b1").x(), 100);

    // Dismissed, or a row outside the list: the time stays.
    tap("timer_btn");
    EXPECT_EQ(h.dialogs.latest(FakeDialogs::Kind::Picker)->columns[0].selected, 0);
    h.dialogs.dismiss();
    h.loop.runPending();
    // The 12 rows have indexes 0 to 11, so 12 is the first one outside.
    app.keyframes.myhandlerTimer(12);
    EXPECT_DOUBLE_EQ(app.transition_delay, 0.25);
}

TEST(KeyframeForms, EveryStartBeginsWithOneSecond) {
    AppHarness h;
    SportsTavlo& app = h.start();
    EXPECT_DOUBLE_EQ(app.transition_delay, 1);
    EXPECT_EQ(app.keyframes.timerTrack, 3);
    EXPECT_TRUE(app.current_animation_array.empty());
    // A fresh start has 0 here even though the list is empty, unlike the -1 left after a removal
    // from an empty list.
    EXPECT_EQ(app.keyframe_tracker, 0);
}

}  // namespace
