#pragma once
#include <QElapsedTimer>
#include <QObject>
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
    bool sleeping() const { return sleeping_; }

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
    QElapsedTimer clock_;
    qint64 lastTick_ = 0;
    bool sleeping_ = false;
};

}  // namespace tavlo
