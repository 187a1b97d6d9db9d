#pragma once
#include <QElapsedTimer>
#include <QObject>
#include <QSocketNotifier>
#include <memory>
#include <QTimer>

#include "platform/loop/loop.h"

namespace tavlo {

// The frame timer ticks while some frame listener wants frames and stops
// otherwise; it starts again as soon as the program has handled whatever woke
// it (input, a posted completion, a timer) and a listener wants frames again.
class QtLoop : public QObject, public Loop {
    Q_OBJECT
public:
    QtLoop();
    void setFrameRate(double fps) override;
    void quit(int exitCode) override;
    double wallTime() const override { return clock_.nsecsElapsed() / 1e9; }
    bool sleeping() const { return sleeping_; }
    // From now on a SIGTERM (a logout, a shutdown) ends the program as quit(0)
    // does, handled here on the UI thread rather than inside the signal, so that
    // the program winds down the usual way: a recording under way is given up
    // and leaves no part of its file behind.
    void quitOnTermination();

protected:
    void wake() override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private slots:
    void drainPosted() { runPosted(); }
    void tick();
    void aboutToWait();

private:
    int intervalMs() const;
    // Counts the time slept so far as frame time, without running a frame.
    void catchUp();

    QTimer timer_;
    std::unique_ptr<QSocketNotifier> termination_;
    QElapsedTimer clock_;
    qint64 lastTick_ = 0;
    bool sleeping_ = false;
};

}  // namespace tavlo
