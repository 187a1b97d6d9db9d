/*
 * Checks the hand-driven loop and the worker that reports to it. Jobs run on other threads, while
 * their completions wait until the loop is drained and then run on its own thread in the order of
 * submission. Frames come only from advance, so the tests count them exactly.
 */
#include <gtest/gtest.h>

#include <atomic>
#include <optional>
#include <chrono>
#include <thread>
#include <vector>

#include "platform/files/files.h"
#include "platform/loop/loop.h"

using namespace tavlo;

TEST(ManualLoop, AdvanceRunsWholeFramesAndCarriesTheRest) {
    ManualLoop loop;
    loop.setFrameRate(60);
    int frames = 0;
    loop.addFrameListener([&](double) { ++frames; });
    loop.advance(1.0);
    EXPECT_EQ(frames, 60);
    loop.advance(0.5 / 60);  // less than a frame still runs one
    EXPECT_EQ(frames, 61);
    loop.setFrameRate(30);
    loop.advance(1.0);
    EXPECT_EQ(frames, 91);
    // The clock moves by whole frames: the half frame counted as 1/60, and the last second was 30
    // frames of 1/30.
    EXPECT_NEAR(loop.now(), 1.0 + 1.0 / 60 + 1.0, 1e-9);
}

TEST(ManualLoop, ListenerRemovedDuringFrameDoesNotRunAgain) {
    ManualLoop loop;
    int a = 0, b = 0;
    std::uint64_t idB = 0;
    // Runs before the second listener and removes it within the same frame, so `b` stays 0. In the
    // two later frames the id is already gone, and removing it again must do no harm.
    loop.addFrameListener([&](double) { ++a; loop.removeFrameListener(idB); });
    idB = loop.addFrameListener([&](double) { ++b; });
    loop.advance(3.0 / 60);
    EXPECT_EQ(a, 3);
    EXPECT_EQ(b, 0);
}

TEST(Worker, CompletionsRunOnTheLoopThreadInSubmissionOrder) {
    ManualLoop loop;
    Worker worker(loop);
    auto uiThread = std::this_thread::get_id();
    std::vector<int> done;
    // Atomic because jobs count on other threads; `done` needs no lock, as only completions on the
    // loop's thread touch it.
    std::atomic<int> ranOffThread = 0;
    for (int i = 0; i < 50; ++i) {
        worker.run(
            [&, i] {
                if (std::this_thread::get_id() != uiThread) ++ranOffThread;
                // Every seventh job is slow, so completing in order of finishing would be noticed.
                if (i % 7 == 0) std::this_thread::sleep_for(std::chrono::microseconds(200));
            },
            [&, i] {
                EXPECT_EQ(std::this_thread::get_id(), uiThread);
                done.push_back(i);
            });
    }
    EXPECT_TRUE(done.empty());  // nothing runs before the loop does
    loop.drain();
    ASSERT_EQ(done.size(), 50u);
    for (int i = 0; i < 50; ++i) EXPECT_EQ(done[i], i);
    EXPECT_EQ(ranOffThread, 50);
    EXPECT_EQ(loop.pendingJobs(), 0);
}

TEST(Worker, DrainRunsCompletionsThatStartMoreWork) {
    ManualLoop loop;
    Worker worker(loop);
    int depth = 0;
    std::function<void()> again = [&] {
        // The first completion makes depth 1 and the fifth stops, so drain has to wait for work
        // queued while it runs.
        if (++depth < 5) worker.run([] {}, again);
    };
    worker.run([] {}, again);
    loop.drain();
    EXPECT_EQ(depth, 5);
}

TEST(Worker, ALoopGoneBeforeItsWorkIsDoneIsNeverTouched) {
    for (int round = 0; round < 20; ++round) {
        auto loop = std::make_unique<ManualLoop>();
        // Outlives the loop it was given, which is destroyed below while the first job may still
        // be asleep.
        Worker local(*loop);
        bool ran = false;
        local.run([] { std::this_thread::sleep_for(std::chrono::microseconds(300)); }, [&] { ran = true; });
        local.run([] {}, [&] { ran = true; });
        // Destroying the loop waits for the hand-over; the completions are dropped.
        loop.reset();
        EXPECT_FALSE(ran);
    }
}

// Two loops in one process, as two boards of one fuzz target: the loop made
// current is the one that shared workers (file jobs) report to, so its own
// drain waits for them.
TEST(Loop, SharedWorkersReportToTheLoopMadeCurrent) {
    ManualLoop first;
    ManualLoop second;  // the newest is current
    EXPECT_EQ(&Loop::current(), &second);
    first.makeCurrent();
    EXPECT_EQ(&Loop::current(), &first);
    bool done = false;
    readBytes("/nonexistent-file", [&](std::optional<Bytes>, const std::string&) { done = true; });
    first.drain();
    EXPECT_TRUE(done);
    second.makeCurrent();
    done = false;
    readBytes("/nonexistent-file", [&](std::optional<Bytes>, const std::string&) { done = true; });
    // Returns without running the callback, which now belongs to the second loop.
    first.drain();
    EXPECT_FALSE(done);
    second.drain();
    EXPECT_TRUE(done);
}
