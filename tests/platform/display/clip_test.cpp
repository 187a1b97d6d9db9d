// Timelines and the stage's frame.
#include <gtest/gtest.h>

#include "platform/display/display.h"
#include "platform/loop/loop.h"

using namespace tavlo;

namespace {

// Steps clips by hand on a small stage and records which frame scripts and renderers run. Time
// moves only through advanceFrame, so each test decides exactly how many frames pass. The
// four-frame clip has a script on every frame, which makes the entered list a trace of where the
// playhead went. The last two tests use stages of their own to check the frame rate shared with
// the loop and when a stage wants frames at all.
struct Timeline : ::testing::Test {
    Stage stage{100, 100};
    std::shared_ptr<Clip> clip = std::make_shared<Clip>(4);
    std::vector<int> entered;  // frames whose script ran
    std::vector<int> rendered;

    void SetUp() override {
        // f is captured by value, as the loop variable is gone by the time the scripts run.
        for (int f = 1; f <= 4; ++f) clip->addFrameScript(f, [this, f] { entered.push_back(f); });
        clip->setFrameRenderer([this](Clip&, int f) { rendered.push_back(f); });
        stage.addChild(clip);
    }
    void frames(int n) {
        for (int i = 0; i < n; ++i) stage.advanceFrame(1.0 / 60);
    }
};

TEST_F(Timeline, PlaysFromFrameOneAndWraps) {
    EXPECT_TRUE(clip->isPlaying());
    // With a single frame there is nothing to play.
    EXPECT_FALSE(Clip(1).isPlaying());
    frames(1);  // enters frame 1 without moving
    EXPECT_EQ(clip->currentFrame(), 1);
    frames(5);
    // Six steps in all: the first only enters frame 1, the next three reach 4, then the clip wraps
    // to 1 and 2.
    EXPECT_EQ(entered, (std::vector<int>{1, 2, 3, 4, 1, 2}));
    EXPECT_EQ(rendered, entered);
}

TEST_F(Timeline, AFrameScriptCanStopTheClipAndGotoRunsTheFrameAtOnce) {
    // Replaces the recording script on frame 3, so it has to record the 3 itself. Had it been
    // added beside the old one, 3 would be listed twice.
    clip->addFrameScript(3, [this] {
        entered.push_back(3);
        clip->stop();
    });
    frames(6);
    EXPECT_EQ(clip->currentFrame(), 3);
    EXPECT_EQ(entered, (std::vector<int>{1, 2, 3}));

    entered.clear();
    clip->gotoAndStop(1);
    EXPECT_EQ(entered, (std::vector<int>{1}));
    clip->gotoAndPlay(4);
    EXPECT_EQ(entered, (std::vector<int>{1, 4}));
    frames(1);
    EXPECT_EQ(clip->currentFrame(), 1);  // wrapped

    // Going to the frame already shown does not run its script again.
    entered.clear();
    clip->gotoAndStop(1);
    // No script runs, but the clip is set playing again, which is why the next step enters frame
    // 2.
    clip->gotoAndPlay(1);
    EXPECT_TRUE(entered.empty());
    frames(1);
    EXPECT_EQ(entered, (std::vector<int>{2}));

    // A frame number past the end is held to the last frame, 4.
    clip->gotoAndStop(99);
    EXPECT_EQ(clip->currentFrame(), 4);
    // Stepping by hand stops at the last frame, whereas playing wraps round to 1.
    clip->nextFrame();
    EXPECT_EQ(clip->currentFrame(), 4);
    clip->prevFrame();
    EXPECT_EQ(clip->currentFrame(), 3);
    EXPECT_FALSE(clip->isPlaying());
}

TEST_F(Timeline, EnterFrameRunsBeforeClipsAndOnlyOnTheStage) {
    std::vector<std::string> order;
    double dt = 0;
    auto listener = std::make_shared<Shape>();
    listener->addEventListener(EventType::EnterFrame, this, 0, [&](Event& e) {
        dt = e.dt;
        order.push_back("enter");
        // The fixture's own pointer keeps the clip alive, so it can be put back below.
        stage.removeChild(clip.get());  // taken off during the frame: it does not advance
    });
    stage.addChild(listener);
    clip->addFrameScript(1, [&] { order.push_back("clip"); });
    stage.advanceFrame(0.25);
    EXPECT_DOUBLE_EQ(dt, 0.25);
    EXPECT_EQ(order, (std::vector<std::string>{"enter"}));

    stage.addChild(clip);
    stage.advanceFrame(0.25);
    EXPECT_EQ(order, (std::vector<std::string>{"enter", "enter"}));  // removed again by the listener
    // Removed by the same type, owner and number it was added with.
    listener->removeEventListener(EventType::EnterFrame, this, 0);
    stage.addChild(clip);
    stage.advanceFrame(0.25);
    EXPECT_EQ(order.back(), "clip");

    auto offStage = std::make_shared<Shape>();
    int heard = 0;
    offStage->addEventListener(EventType::EnterFrame, this, 1, [&](Event&) { ++heard; });
    stage.advanceFrame(0.25);
    EXPECT_EQ(heard, 0);
}

TEST(StageFrameRate, FollowsTheLoop) {
    // The stage is not handed this loop, yet the rate set on the stage must show up on it.
    ManualLoop loop;
    Stage stage(10, 10);
    stage.setFrameRate(30);
    EXPECT_DOUBLE_EQ(loop.frameRate(), 30);
    EXPECT_DOUBLE_EQ(stage.frameRate(), 30);
}

}  // namespace

TEST(StageFrames, AreWantedOnlyWhileSomethingOnTheStageMoves) {
    Stage stage(100, 100);
    auto holder = std::make_shared<Container>();
    stage.addChild(holder);
    EXPECT_FALSE(stage.needsFrames()) << "an empty stage sleeps";

    auto clip = std::make_shared<Clip>(3);
    // Stopped before it is added, so the only reason left to want a frame is that its first has
    // not been shown.
    clip->stop();
    holder->addChild(clip);
    EXPECT_TRUE(stage.needsFrames()) << "a new clip still shows its first frame";
    stage.advanceFrame(1.0 / 60);
    EXPECT_FALSE(stage.needsFrames()) << "a stopped clip";
    clip->play();
    EXPECT_TRUE(stage.needsFrames()) << "a playing clip, deep in the tree";
    clip->stop();

    auto listener = std::make_shared<DisplayObject>();
    holder->addChild(listener);
    listener->addEventListener(EventType::EnterFrame, &stage, 1, [](Event&) {});
    EXPECT_TRUE(stage.needsFrames()) << "an EnterFrame listener";
    listener->removeEventListener(EventType::EnterFrame, &stage, 1);
    EXPECT_FALSE(stage.needsFrames());
    stage.addEventListener(EventType::EnterFrame, &stage, 2, [](Event&) {});
    EXPECT_TRUE(stage.needsFrames()) << "the stage's own listener";
    stage.removeEventListener(EventType::EnterFrame, &stage, 2);

    // Has several frames and would play, but it is never added to the stage.
    Clip playingOffStage(3);
    EXPECT_FALSE(stage.needsFrames()) << "clips off the stage do not count";
}
