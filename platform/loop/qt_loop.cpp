#include <QAbstractEventDispatcher>
#include <QCoreApplication>
#include <fcntl.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <csignal>
#include <cmath>

#include "platform/loop/qt_loop_qobject.h"

namespace tavlo {

namespace {

// The signal handler's only work: a byte into this pipe, which the loop watches.
int g_termination[2] = {-1, -1};

void onTerminationSignal(int) {
    const int saved = errno;
    const char byte = 1;
    [[maybe_unused]] const ssize_t written = ::write(g_termination[1], &byte, 1);
    errno = saved;
}

}  // namespace

QtLoop::QtLoop() {
    timer_.setTimerType(Qt::PreciseTimer);
    connect(&timer_, &QTimer::timeout, this, &QtLoop::tick);
    clock_.start();
    setFrameRate(frameRate());
    if (auto* dispatcher = QAbstractEventDispatcher::instance())
        connect(dispatcher, &QAbstractEventDispatcher::aboutToBlock, this, &QtLoop::aboutToWait);
    // Everything that happens while the clock sleeps arrives as an event: the
    // frame time is brought up to date before any handler reads it.
    QCoreApplication::instance()->installEventFilter(this);
}

int QtLoop::intervalMs() const { return std::max(1, static_cast<int>(std::lround(1000.0 / frameRate()))); }

void QtLoop::setFrameRate(double fps) {
    Loop::setFrameRate(fps);
    if (!sleeping_) timer_.start(intervalMs());
}

void QtLoop::wake() { QMetaObject::invokeMethod(this, "drainPosted", Qt::QueuedConnection); }

void QtLoop::catchUp() {
    qint64 t = clock_.nsecsElapsed();
    skipTime((t - lastTick_) / 1e9);
    lastTick_ = t;
}

bool QtLoop::eventFilter(QObject*, QEvent*) {
    if (sleeping_) catchUp();
    return false;
}

void QtLoop::tick() {
    qint64 t = clock_.nsecsElapsed();
    // Real time between frames keeps tween durations true when a frame is late.
    const double dt = stepFor((t - lastTick_) / 1e9);
    lastTick_ = t;
    runPosted();
    runFrame(dt);
    if (!wantsFrames()) {
        timer_.stop();
        sleeping_ = true;
    }
}

void QtLoop::aboutToWait() {
    if (!sleeping_ || quitRequested_ || !wantsFrames()) return;
    catchUp();
    sleeping_ = false;
    timer_.start(intervalMs());
    // The first frame runs at once, so that what woke the clock shows without delay.
    QMetaObject::invokeMethod(this, &QtLoop::tick, Qt::QueuedConnection);
}

void QtLoop::quit(int exitCode) {
    quitRequested_ = true;
    exitCode_ = exitCode;
    QCoreApplication::exit(exitCode);
}

void QtLoop::quitOnTermination() {
    if (g_termination[0] < 0) {
        if (::pipe2(g_termination, O_CLOEXEC | O_NONBLOCK) != 0) return;
        struct sigaction action {};
        action.sa_handler = onTerminationSignal;
        sigemptyset(&action.sa_mask);
        action.sa_flags = SA_RESTART;
        sigaction(SIGTERM, &action, nullptr);
    }
    termination_ = std::make_unique<QSocketNotifier>(g_termination[0], QSocketNotifier::Read);
    connect(termination_.get(), &QSocketNotifier::activated, this, [this] {
        char bytes[16];
        while (::read(g_termination[0], bytes, sizeof bytes) > 0) {
        }
        quit(0);
    });
}

std::unique_ptr<Loop> makeQtLoop() { return std::make_unique<QtLoop>(); }

int runQtLoop(Loop& loop) {
    if (loop.quitRequested()) return loop.exitCode();
    return QCoreApplication::exec();
}

}  // namespace tavlo
