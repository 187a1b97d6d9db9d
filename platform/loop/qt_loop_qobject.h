#pragma once
#include <QElapsedTimer>
#include <QObject>
#include <QTimer>

#include "platform/loop/loop.h"

namespace tavlo {

class QtLoop : public QObject, public Loop {
    Q_OBJECT
public:
    QtLoop();
    void setFrameRate(double fps) override;
    void quit(int exitCode) override;

protected:
    void wake() override;

private slots:
    void drainPosted() { runPosted(); }
    void tick();

private:
    QTimer timer_;
    QElapsedTimer clock_;
    qint64 lastTick_ = 0;
};

}  // namespace tavlo
