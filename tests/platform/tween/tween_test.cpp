/*
 * Runs easing curves, tweens and delayed calls on a loop whose clock moves only when a test
 * advances it, so every expected value can be worked out beforehand. A test starts a tween,
 * advances some frames of 1/60 s, and reads the display object. Objects are held by shared_ptr,
 * since a tween of one that is not jumps straight to its end. A new tween takes the properties it
 * shares with earlier tweens of the same object, and a tween left with none ends without its
 * completion.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <memory>
#include <string>
#include <vector>

#include "platform/display/display.h"
#include "platform/loop/loop.h"
#include "platform/tween/tween.h"

using namespace tavlo;

namespace {

constexpr double kFrame = 1.0 / 60;

// Brings an angle into the range above -180 up to and including 180. fmod keeps the sign, so one
// correction is enough: 200 becomes -160, 270 becomes -90, -180 becomes 180 and 720 becomes 0.
double wrap(double d) {
    d = std::fmod(d, 360.0);
    if (d > 180) d -= 360;
    if (d <= -180) d += 360;
    return d;
}

class TweenTest : public ::testing::Test {
protected:
    TweenTest() { loop.setFrameRate(60); }
    // Advances whole frames.
    void frames(int n) { loop.advance(n * kFrame); }

    ManualLoop loop;
    // Built from the loop, so it must be declared after it; members are constructed in this order
    // and destroyed in reverse.
    Tweens tweens{loop};
    std::shared_ptr<DisplayObject> obj = std::make_shared<DisplayObject>();
    std::shared_ptr<DisplayObject> other = std::make_shared<DisplayObject>();
};

}  // namespace

TEST(Easing, EndpointsMidpointsAndMonotonic) {
    struct Case {
        Ease ease;
        // Expected value at half time. A quadratic ease-out gives 1 - 0.5^2 = 0.75, and one of the
        // fifth power gives 1 - 0.5^5 = 1 - 1/32.
        double mid;
    } cases[] = {
        {Ease::Linear, 0.5},
        {Ease::Default, 0.75},
        {Ease::StrongEaseOut, 1 - 1.0 / 32},
        {Ease::CircEaseInOut, 0.5},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(static_cast<int>(c.ease));
        EXPECT_EQ(easeValue(c.ease, 0), 0);
        EXPECT_EQ(easeValue(c.ease, 1), 1);
        EXPECT_NEAR(easeValue(c.ease, 0.5), c.mid, 1e-12);
        // Times outside 0 to 1 are held to the ends, so a late frame cannot carry a value past its
        // target.
        EXPECT_EQ(easeValue(c.ease, -0.5), 0);
        EXPECT_EQ(easeValue(c.ease, 1.5), 1);
        double prev = 0;
        for (int i = 1; i <= 100; ++i) {
            double v = easeValue(c.ease, i / 100.0);
            EXPECT_GE(v, prev);
            EXPECT_LE(v, 1);
            prev = v;
        }
    }
    // The ease-outs are ahead of linear; the in-out is behind it in its first half.
    EXPECT_GT(easeValue(Ease::StrongEaseOut, 0.2), easeValue(Ease::Default, 0.2));
    EXPECT_LT(easeValue(Ease::CircEaseInOut, 0.2), 0.2);
}

TEST_F(TweenTest, PropertiesEndExactlyOnTheirTargetsAndCompleteOnce) {
    obj->setPosition(3, 4);
    int done = 0;
    // Targets of the kind keyframes hold, which a sum of steps would miss.
    const double tx = -425.70000000000005, ty = 0.1 + 0.2, ts = 1.4 * 0.465;
    // Scale stands for both axes, which is why scaleX and scaleY are both compared with the one
    // target below.
    tweens.to(*obj, 0.6,
              {{Prop::X, tx}, {Prop::Y, ty}, {Prop::Scale, ts}, {Prop::Alpha, 0.3}, {Prop::Rotation, 37}},
              Ease::Default, [&] { ++done; });
    EXPECT_TRUE(tweens.isTweening(*obj));
    frames(18);  // half way
    EXPECT_EQ(done, 0);
    EXPECT_GT(obj->x(), tx);
    EXPECT_LT(obj->x(), 3);
    // The way from 1 to 0.3 is -0.7, and three quarters of it leaves 0.475.
    EXPECT_NEAR(obj->alpha(), 1 + (0.3 - 1) * 0.75, 1e-9);  // default ease at one half
    frames(18);
    EXPECT_EQ(done, 1);
    // Compared exactly, not nearly: the last frame must store the target itself, not a result
    // computed close to it.
    EXPECT_EQ(obj->x(), tx);
    EXPECT_EQ(obj->y(), ty);
    EXPECT_EQ(obj->scaleX(), ts);
    EXPECT_EQ(obj->scaleY(), ts);
    EXPECT_EQ(obj->alpha(), 0.3);
    EXPECT_EQ(obj->rotation(), 37);
    EXPECT_FALSE(tweens.isTweening(*obj));
    frames(60);
    EXPECT_EQ(done, 1);
    EXPECT_EQ(tweens.count(), 0);
}

// A file may move a piece between the ends of the double range: the way
// between them is longer than any double, yet every step on it is a number.
TEST_F(TweenTest, AMoveAcrossTheWholeRangeStaysFiniteOnEveryFrame) {
    // The difference between -far and far overflows to infinity, so start + (end - start) * t
    // would already fail on the first frame. Weighting the two ends, start * (1 - t) + end * t,
    // stays in range.
    const double far = std::numeric_limits<double>::max();
    obj->setPosition(far, -far);
    tweens.to(*obj, 0.5, {{Prop::X, -far}, {Prop::Y, far}, {Prop::Scale, far}}, Ease::Linear);
    for (int i = 0; i < 30; ++i) {
        frames(1);
        SCOPED_TRACE(i);
        for (double v : {obj->x(), obj->y(), obj->scaleX()}) ASSERT_TRUE(std::isfinite(v));
    }
    EXPECT_EQ(obj->x(), -far);
    EXPECT_EQ(obj->y(), far);
}

// The frame count is seconds times fps, such as 0.25 * 60 = 15. Frame times like 1/60 have no
// exact double, so their sum can fall a hair short of the duration, and that must not cost an
// extra frame.
TEST_F(TweenTest, DurationsEndOnTheFrameThatReachesThem) {
    struct Case {
        double fps, seconds;
        int frames;
    } cases[] = {{60, 0.1, 6}, {60, 0.6, 36}, {30, 0.1, 3}, {30, 1.0, 30}, {60, 0.25, 15}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.seconds);
        loop.setFrameRate(c.fps);
        int done = 0;
        tweens.to(*obj, c.seconds, {{Prop::X, 100}}, Ease::Linear, [&] { ++done; });
        // Stops one frame short, so the next advance is the one that has to finish the tween.
        for (int i = 1; i < c.frames; ++i) loop.advance(1 / c.fps);
        EXPECT_EQ(done, 0);
        EXPECT_LT(obj->x(), 100);
        loop.advance(1 / c.fps);
        EXPECT_EQ(done, 1);
        EXPECT_EQ(obj->x(), 100);
        // Puts the object back for the next case, whose tween reads its start from here.
        obj->setX(0);
    }
}

TEST_F(TweenTest, DelayWaitsAndReadsStartValuesWhenMotionStarts) {
    obj->setX(10);
    int done = 0;
    tweens.to(*obj, 0.6, {{Prop::X, 110}}, {.ease = Ease::Linear, .delay = 0.2, .onComplete = [&] { ++done; }});
    EXPECT_TRUE(tweens.isTweening(*obj));
    frames(6);
    EXPECT_EQ(obj->x(), 10);
    obj->setX(50);  // moved by someone else during the delay
    frames(24);     // the delay and half the motion
    // After 30 frames, 0.5 s have passed: 0.2 of delay and 0.3 of the 0.6 s motion. Half way from
    // 50 to 110 is 80; a start value read at the call, 10, would have given 60.
    EXPECT_NEAR(obj->x(), 80, 1e-9);
    // Delay and motion take 0.8 s, or 48 frames. This reaches frame 47, the last one before
    // completion.
    frames(17);
    EXPECT_EQ(done, 0);
    frames(1);
    EXPECT_EQ(done, 1);
    EXPECT_EQ(obj->x(), 110);
}

TEST_F(TweenTest, OverwriteReplacesTheSamePropertyOfTheSameObject) {
    std::vector<std::string> done;
    tweens.to(*obj, 1, {{Prop::X, 100}}, Ease::Linear, [&] { done.push_back("first"); });
    tweens.to(*other, 1, {{Prop::X, 100}}, Ease::Linear, [&] { done.push_back("other"); });
    frames(30);
    double reached = obj->x();
    EXPECT_NEAR(reached, 50, 1e-9);
    tweens.to(*obj, 1, {{Prop::X, -100}}, Ease::Linear, [&] { done.push_back("second"); });
    EXPECT_EQ(obj->x(), reached);  // continues from where it stands
    frames(30);
    // Half way from about 50 to -100 is (50 - 100) / 2 = -25.
    EXPECT_NEAR(obj->x(), (reached - 100) / 2, 1e-9);
    // Frame 60 is where the first tween would have ended too. It lost its only property, so just
    // the other object's completion has run.
    EXPECT_EQ(done, std::vector<std::string>{"other"});
    frames(30);
    EXPECT_EQ(done, (std::vector<std::string>{"other", "second"}));
    EXPECT_EQ(obj->x(), -100);
    frames(60);
    EXPECT_EQ(done.size(), 2u);
}

TEST_F(TweenTest, OverwriteTakesOnlyTheSharedPropertiesAndDelayedTweensToo) {
    int firstDone = 0, scaleXDone = 0, delayedDone = 0, lastDone = 0;
    // Keeps y after losing x: still moves y and completes.
    tweens.to(*obj, 1, {{Prop::X, 100}, {Prop::Y, 100}}, Ease::Linear, [&] { ++firstDone; });
    // Loses its one property to the combined scale below.
    tweens.to(*obj, 1, {{Prop::ScaleX, 3}}, Ease::Linear, [&] { ++scaleXDone; });
    // Not started yet, and replaced all the same.
    tweens.to(*obj, 1, {{Prop::Alpha, 0}}, {.delay = 0.7, .onComplete = [&] { ++delayedDone; }});
    // At 0.5 s the alpha tween is still in its 0.7 s delay when the next call takes its property.
    frames(30);
    tweens.to(*obj, 0.5, {{Prop::X, 0}, {Prop::Scale, 2}, {Prop::Alpha, 0.5}}, Ease::Linear, [&] { ++lastDone; });
    frames(30);
    EXPECT_EQ(lastDone, 1);
    EXPECT_EQ(obj->x(), 0);
    EXPECT_EQ(obj->scaleX(), 2);
    EXPECT_EQ(obj->scaleY(), 2);
    EXPECT_EQ(obj->alpha(), 0.5);
    EXPECT_EQ(obj->y(), 100);
    EXPECT_EQ(firstDone, 1);
    // Goes on to 2 s, past the 1.7 s at which the delayed tween would have ended, so a surviving
    // one would have set alpha to 0 and counted.
    frames(60);
    EXPECT_EQ(scaleXDone, 0);
    EXPECT_EQ(delayedDone, 0);
    EXPECT_EQ(obj->alpha(), 0.5);
}

// An exact half turn has no shorter way, and the table fixes it as positive: 0 to 180, 180 to 0
// and 90 to -90 all turn by +180. Whole turns are dropped, so 0 to 720 does not move.
TEST_F(TweenTest, RotationTurnsTheShorterWay) {
    struct Case {
        double from, to, turn;
    } cases[] = {
        {170, -170, 20},  {-170, 170, -20}, {10, 350, -20}, {350, 10, 20},  {0, 180, 180},
        {180, 0, 180},    {90, -90, 180},   {0, 270, -90},  {180, 270, 90}, {37.6, -37, -74.6},
        {-90, 0, 90},     {45, 45, 0},      {0, 720, 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::to_string(c.from) + " -> " + std::to_string(c.to));
        obj->setRotation(c.from);
        tweens.to(*obj, 0.5, {{Prop::Rotation, c.to}}, Ease::Default);
        double prev = obj->rotation(), turned = 0;
        for (int i = 0; i < 30; ++i) {
            frames(1);
            // The angle read back jumps where it passes 180: from 179 to -179 is a plain
            // difference of -358, but wrapped it is the 2 degrees really turned. The sum of these
            // steps shows direction and distance, which the end angle alone would not.
            double step = wrap(obj->rotation() - prev);
            EXPECT_LE(std::abs(step), 180);
            turned += step;
            prev = obj->rotation();
        }
        EXPECT_NEAR(turned, c.turn, 1e-9);
        EXPECT_DOUBLE_EQ(obj->rotation(), wrap(c.to));
        EXPECT_FALSE(tweens.isTweening(*obj));
    }
}

TEST_F(TweenTest, ZeroLengthTakesEffectAndCompletesWithinTheCall) {
    int running = 0;
    tweens.to(*obj, 1, {{Prop::X, 100}, {Prop::Y, 100}}, Ease::Linear, [&] { ++running; });
    frames(10);
    bool inside = false;
    // No frame runs between this call and the checks below it, so values and completion both have
    // to happen inside the call.
    tweens.to(*obj, 0, {{Prop::X, 7}, {Prop::Y, 8}, {Prop::Rotation, 200}}, Ease::Default, [&] {
        inside = true;
        EXPECT_EQ(obj->x(), 7);  // values are set before the completion runs
    });
    EXPECT_TRUE(inside);
    EXPECT_EQ(obj->x(), 7);
    EXPECT_EQ(obj->y(), 8);
    // The angle is stored wrapped: 200 - 360 = -160.
    EXPECT_EQ(obj->rotation(), -160);
    EXPECT_FALSE(tweens.isTweening(*obj));
    frames(60);
    // Both of its properties, X and Y, were taken by the zero-length tween, so it ended without
    // completing.
    EXPECT_EQ(running, 0);  // replaced
    EXPECT_EQ(obj->x(), 7);

    // With a delay it waits like any other tween.
    bool delayed = false;
    tweens.to(*obj, 0, {{Prop::X, 1}}, {.delay = 0.1, .onComplete = [&] { delayed = true; }});
    EXPECT_FALSE(delayed);
    frames(6);
    EXPECT_TRUE(delayed);
    EXPECT_EQ(obj->x(), 1);
}

TEST_F(TweenTest, CompletionChainsRunLikePlayback) {
    // A 0.1 s reset, then three 1 s linear steps, each started by the last one's completion.
    std::vector<double> keys = {10, 10, 20, 30};
    size_t step = 0;
    std::vector<double> startedAt;
    // Passes itself on as the completion of the tween it starts. It reaches the locals by
    // reference, so they have to outlive the whole chain.
    std::function<void()> next = [&] {
        if (step >= keys.size()) return;
        startedAt.push_back(loop.now());
        double target = keys[step];
        double d = step == 0 ? 0.1 : 1;
        // Moves on before the tween starts, so the completion finds the next key whenever it runs.
        ++step;
        tweens.to(*obj, d, {{Prop::X, target}, {Prop::Y, -target}}, Ease::Linear, next);
        // Others move in step; their completions do not drive the chain.
        tweens.to(*other, d, {{Prop::X, target}}, Ease::Linear);
    };
    next();
    // The chain lasts 0.1 + 3 * 1 = 3.1 s. Stopping half a frame early leaves exactly one frame to
    // finish it.
    loop.advance(3.1 - kFrame / 2);
    EXPECT_EQ(step, 4u);
    EXPECT_LT(obj->x(), 30);
    frames(1);
    EXPECT_EQ(obj->x(), 30);
    EXPECT_EQ(obj->y(), -30);
    EXPECT_EQ(other->x(), 30);
    ASSERT_EQ(startedAt.size(), 4u);
    // Each step begins at the moment the last one ended. A chain that lost a frame at each link
    // would start the third step at about 1.117 s instead of 1.1.
    EXPECT_NEAR(startedAt[1], 0.1, 1e-9);
    EXPECT_NEAR(startedAt[2], 1.1, 1e-9);
    EXPECT_NEAR(startedAt[3], 2.1, 1e-9);
    EXPECT_FALSE(tweens.isTweening(*obj));
}

TEST_F(TweenTest, CompletionsSeeTheWholeFrameAndMayKill) {
    // Both end on the same frame: the second's values are final before the first
    // completion runs, and its own completion still runs after a new tween of it.
    std::vector<std::string> log;
    tweens.to(*obj, 0.5, {{Prop::X, 5}}, Ease::Linear, [&] {
        log.push_back("obj, other at " + std::to_string(static_cast<int>(other->x())));
        tweens.to(*other, 1, {{Prop::X, 0}}, Ease::Linear, [&] { log.push_back("other again"); });
        // Kills the tween started just above, so "other again" is never logged. The completion of
        // the object's finished tween is already due on this frame and is not taken back.
        tweens.killTweensOf(*other);
    });
    tweens.to(*other, 0.5, {{Prop::X, 9}}, Ease::Linear, [&] { log.push_back("other"); });
    frames(30);
    EXPECT_EQ(log, (std::vector<std::string>{"obj, other at 9", "other"}));
    // Longer than the 1 s the killed tween would have needed, so it would have moved the object
    // off 9 by now if it still ran.
    frames(90);
    EXPECT_EQ(log.size(), 2u);
    EXPECT_EQ(other->x(), 9);
}

TEST_F(TweenTest, TintFadesInColourAndAmountAndOutToNoTint) {
    int done = 0;
    tweens.to(*obj, 1, {{Prop::Y, -50}, Tint{0x000000, 1}}, Ease::Linear, [&] { ++done; });
    frames(30);
    EXPECT_EQ(obj->tint().rgb, 0x000000u);  // from no tint the colour is the target's at once
    EXPECT_NEAR(obj->tint().amount, 0.5, 1e-9);
    frames(30);
    EXPECT_EQ(done, 1);
    EXPECT_EQ(obj->tint(), (Tint{0x000000, 1}));

    // From one colour to another, channel by channel.
    obj->setTint({0xff0000, 1});
    tweens.to(*obj, 1, {Tint{0x0000ff, 0.5}}, Ease::Linear);
    frames(30);
    auto channel = [&](int shift) { return static_cast<int>((obj->tint().rgb >> shift) & 0xff); };
    // Red falls from 255 to 0 and blue rises from 0 to 255, so both are at 127.5 half way; the
    // tolerance of 1 allows either rounding.
    EXPECT_NEAR(channel(16), 128, 1);
    EXPECT_EQ(channel(8), 0);
    EXPECT_NEAR(channel(0), 128, 1);
    EXPECT_NEAR(obj->tint().amount, 0.75, 1e-9);
    frames(30);
    EXPECT_EQ(obj->tint(), (Tint{0x0000ff, 0.5}));

    // To no tint: the colour stays while the amount fades, then the tint is gone.
    tweens.to(*obj, 1, {Tint{}}, Ease::Linear);
    frames(30);
    EXPECT_EQ(obj->tint().rgb, 0x0000ffu);
    // The amount starts from the 0.5 reached above, so half way to 0 is 0.25.
    EXPECT_NEAR(obj->tint().amount, 0.25, 1e-9);
    frames(30);
    EXPECT_EQ(obj->tint(), Tint{});

    // A tint tween and a property tween of one object do not overwrite each other.
    int tintDone = 0, yDone = 0;
    tweens.to(*obj, 1, {Tint{0x00ff00, 1}}, Ease::Linear, [&] { ++tintDone; });
    tweens.to(*obj, 1, {{Prop::Y, 0}}, Ease::Linear, [&] { ++yDone; });
    frames(60);
    EXPECT_EQ(tintDone, 1);
    EXPECT_EQ(yDone, 1);
}

TEST_F(TweenTest, DestroyedAndKilledTweensEndSilently) {
    int done = 0;
    auto doomed = std::make_shared<DisplayObject>();
    tweens.to(*doomed, 1, {{Prop::X, 100}}, Ease::Linear, [&] { ++done; });
    tweens.to(*obj, 1, {{Prop::X, 100}}, Ease::Linear, [&] { ++done; });
    // Adds 10 instead of 1 so the total tells which completions ran: exactly 10 means this one
    // alone.
    tweens.to(*other, 1, {{Prop::X, 100}}, Ease::Linear, [&] { done += 10; });
    frames(10);
    // Drops the test's only reference while the tween is running. The tween has to end quietly,
    // without touching the object or calling its completion.
    doomed.reset();
    tweens.killTweensOf(*obj);
    EXPECT_FALSE(tweens.isTweening(*obj));
    EXPECT_TRUE(tweens.isTweening(*other));
    double x = obj->x();
    frames(60);
    EXPECT_EQ(done, 10);
    // A killed tween leaves the object where it stood, neither back at its start nor on its
    // target.
    EXPECT_EQ(obj->x(), x);
    EXPECT_EQ(tweens.count(), 0);
}

// The delay of 1 is skipped as well: value and completion come within the call. A count of 0 shows
// that no tween is left to reach the object after it goes out of scope.
TEST_F(TweenTest, AnObjectNotHeldBySharedPtrJumpsToItsEnd) {
    DisplayObject plain;
    bool done = false;
    tweens.to(plain, 1, {{Prop::X, 30}}, {.delay = 1, .onComplete = [&] { done = true; }});
    EXPECT_TRUE(done);
    EXPECT_EQ(plain.x(), 30);
    EXPECT_EQ(tweens.count(), 0);
}

TEST_F(TweenTest, DelayedCallsRunOnceAndCanBeCancelled) {
    std::vector<int> ran;
    tweens.delayedCall(0.5, [&] { ran.push_back(1); });
    auto cancelled = tweens.delayedCall(0.2, [&] { ran.push_back(2); });
    tweens.delayedCall(0, [&] { ran.push_back(3); });
    // A delay of 0 runs inside the call, before any frame.
    EXPECT_EQ(ran, std::vector<int>{3});
    tweens.cancelDelayedCall(cancelled);
    // 29 frames are about 0.483 s: past the 0.2 s of the cancelled call, but just short of the 0.5
    // s of the first, which runs on frame 30.
    frames(29);
    EXPECT_EQ(ran, std::vector<int>{3});
    frames(1);
    EXPECT_EQ(ran, (std::vector<int>{3, 1}));
    frames(60);
    EXPECT_EQ(ran.size(), 2u);
    EXPECT_EQ(tweens.count(), 0);
}

// The loop is asked for frames only while something waits for them. The request must end with the
// last tween or delayed call and return when a new one is added.
TEST(TweenFrames, AreWantedWhileATweenOrDelayedCallWaits) {
    ManualLoop loop;
    Tweens tweens(loop);
    auto obj = std::make_shared<DisplayObject>();
    EXPECT_FALSE(loop.wantsFrames());
    tweens.to(*obj, 0.1, {{Prop::X, 10}});
    EXPECT_TRUE(loop.wantsFrames());
    loop.advance(0.2);
    EXPECT_DOUBLE_EQ(obj->x(), 10);
    EXPECT_FALSE(loop.wantsFrames());
    tweens.delayedCall(0.1, [] {});
    EXPECT_TRUE(loop.wantsFrames());
    loop.advance(0.2);
    EXPECT_FALSE(loop.wantsFrames());
}
