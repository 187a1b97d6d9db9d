#include <QAbstractEventDispatcher>
#include <QCoreApplication>
#include <algorithm>
#include <cmath>

#include "platform/loop/qt_loop_qobject.h"

namespace tavlo {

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
    // Real time between frames keeps tween durations true when a frame is late;
    // a long stall (a debugger, a suspended laptop) counts as a few frames only.
    double dt = (t - lastTick_) / 1e9;
    lastTick_ = t;
    dt = fixedStep() ? 1.0 / frameRate() : std::clamp(dt, 0.0, 4.0 / frameRate());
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

std::unique_ptr<Loop> makeQtLoop() { return std::make_unique<QtLoop>(); }

int runQtLoop(Loop& loop) {
    if (loop.quitRequested()) return loop.exitCode();
    return QCoreApplication::exec();
}

}  // namespace tavlo
