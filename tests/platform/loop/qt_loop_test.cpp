// The program's frame clock: it ticks while a listener wants frames, sleeps
// otherwise, wakes for what is handled meanwhile, and keeps real time.
#include <gtest/gtest.h>

#include <QEventLoop>
#include <QTimer>
#include <csignal>

#include "platform/loop/qt_loop_qobject.h"

using namespace tavlo;

namespace {

// Runs the Qt event loop for a while.
void spin(int ms) {
    QEventLoop events;
    QTimer::singleShot(ms, &events, &QEventLoop::quit);
    events.exec();
}

TEST(QtLoop, SleepsWhileNothingWantsFramesAndWakesForWhatDoes) {
    QtLoop loop;
    bool wanted = false;
    int frames = 0;
    loop.addFrameListener([&](double) { ++frames; }, [&] { return wanted; });
    spin(150);
    EXPECT_TRUE(loop.sleeping());
    EXPECT_LE(frames, 2);

    // Time passes while the clock sleeps: a handler that runs then reads it.
    const double asleep = loop.now();
    double seen = 0;
    QTimer::singleShot(200, [&] {
        seen = loop.now();
        wanted = true;
    });
    frames = 0;
    spin(500);
    EXPECT_GE(seen - asleep, 0.19);
    EXPECT_FALSE(loop.sleeping());
    EXPECT_GE(frames, 5) << "about 18 frames in 300 ms at 60 a second";

    wanted = false;
    spin(100);
    EXPECT_TRUE(loop.sleeping());
    const int stopped = frames;
    spin(100);
    EXPECT_EQ(frames, stopped);

    // A posted completion that wants frames wakes the clock too.
    loop.post([&] { wanted = true; });
    spin(200);
    EXPECT_FALSE(loop.sleeping());
    EXPECT_GT(frames, stopped + 2);
}

TEST(QtLoop, AListenerWithoutAWishKeepsTheClockTicking) {
    QtLoop loop;
    int frames = 0;
    loop.addFrameListener([&](double) { ++frames; }, [] { return false; });
    const auto id = loop.addFrameListener([](double) {});
    spin(300);
    EXPECT_FALSE(loop.sleeping());
    EXPECT_GE(frames, 8) << "about 18 frames in 300 ms at 60 a second";
    loop.removeFrameListener(id);
    spin(100);
    EXPECT_TRUE(loop.sleeping());
}

// A logout's SIGTERM is no death: the program is asked to end as by quit(0),
// from the loop, so that it winds down the usual way.
TEST(QtLoop, ASigtermEndsTheProgramFromTheLoop) {
    QtLoop loop;
    loop.quitOnTermination();
    std::raise(SIGTERM);
    EXPECT_FALSE(loop.quitRequested()) << "nothing happens inside the signal";
    spin(5000);  // ends as soon as the program is asked to end
    EXPECT_TRUE(loop.quitRequested());
    EXPECT_EQ(loop.exitCode(), 0);
}

}  // namespace
