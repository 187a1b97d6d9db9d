// The window turns Qt's input into stage input and the Back key into an exit.
#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QPointingDevice>
#include <QTouchEvent>
#include <QResizeEvent>
#include <algorithm>
#include <vector>

#include "platform/loop/loop.h"
#include "platform/qt/window_qobject.h"

using namespace tavlo;

namespace {

struct Recorded {
    EventType type;
    int id;
    bool primary;
    double x, y;
};

class WindowTest : public ::testing::Test {
protected:
    WindowTest() : stage(std::make_shared<Stage>(300, 500)), window(*stage) {
        window.resize(300, 500);
        for (EventType t : {EventType::TouchBegin, EventType::TouchMove, EventType::TouchEnd,
                            EventType::MouseDown, EventType::MouseUp})
            stage->addEventListener(t, this, static_cast<int>(t), [this](Event& e) {
                seen.push_back({e.type, e.touchPointID, e.isPrimaryTouchPoint, e.stageX, e.stageY});
            });
    }

    void mouse(QEvent::Type type, double x, double y, Qt::MouseButtons buttons) {
        QMouseEvent e(type, QPointF(x, y), QPointF(x, y), Qt::LeftButton, buttons, Qt::NoModifier);
        QCoreApplication::sendEvent(&window, &e);
    }
    void key(int qtKey) {
        QKeyEvent e(QEvent::KeyPress, qtKey, Qt::NoModifier);
        QCoreApplication::sendEvent(&window, &e);
    }

    ManualLoop loop;
    std::shared_ptr<Stage> stage;
    StageWindow window;
    std::vector<Recorded> seen;
};

TEST_F(WindowTest, MouseActsAsThePrimaryTouch) {
    mouse(QEvent::MouseButtonPress, 10, 20, Qt::LeftButton);
    mouse(QEvent::MouseMove, 30, 40, Qt::LeftButton);
    mouse(QEvent::MouseButtonRelease, 30, 40, Qt::NoButton);

    std::vector<EventType> types;
    for (auto& r : seen) types.push_back(r.type);
    EXPECT_EQ(types, (std::vector<EventType>{EventType::TouchBegin, EventType::MouseDown, EventType::TouchMove,
                                             EventType::TouchEnd, EventType::MouseUp}));
    for (auto& r : seen) {
        EXPECT_TRUE(r.primary);
        EXPECT_EQ(r.id, seen.front().id);
    }
    EXPECT_DOUBLE_EQ(seen[2].x, 30);
    EXPECT_DOUBLE_EQ(seen[2].y, 40);
}

TEST_F(WindowTest, ACancelledTouchEndsWhereItWasLastSeen) {
    QPointingDevice screen("screen", 1, QInputDevice::DeviceType::TouchScreen, QPointingDevice::PointerType::Finger,
                           QInputDevice::Capability::Position, 10, 0);
    auto send = [&](QEvent::Type type, QEventPoint::State state, double x, double y) {
        QList<QEventPoint> points{QEventPoint(7, state, QPointF(x, y), QPointF(x, y))};
        QTouchEvent e(type, &screen, Qt::NoModifier, points);
        QCoreApplication::sendEvent(&window, &e);
    };
    send(QEvent::TouchBegin, QEventPoint::Pressed, 50, 60);
    send(QEvent::TouchUpdate, QEventPoint::Updated, 80, 90);
    QTouchEvent cancel(QEvent::TouchCancel, &screen);
    QCoreApplication::sendEvent(&window, &cancel);

    ASSERT_FALSE(seen.empty());
    const Recorded& end = seen.back();
    EXPECT_EQ(end.type, EventType::MouseUp);
    auto touchEnd = std::find_if(seen.begin(), seen.end(), [](auto& r) { return r.type == EventType::TouchEnd; });
    ASSERT_NE(touchEnd, seen.end());
    EXPECT_EQ(touchEnd->id, 7);
    EXPECT_DOUBLE_EQ(touchEnd->x, 80);
    EXPECT_DOUBLE_EQ(touchEnd->y, 90);
}

TEST_F(WindowTest, BackKeyEndsWithCodeZeroUnlessAListenerKeepsIt) {
    bool keep = true;
    stage->addEventListener(EventType::KeyDown, this, 99, [&](Event& e) {
        if (e.keyCode == Key::Back && keep) e.preventDefault();
    });
    key(Qt::Key_Escape);
    EXPECT_FALSE(loop.quitRequested());

    keep = false;
    key(Qt::Key_Escape);
    EXPECT_TRUE(loop.quitRequested());
    EXPECT_EQ(loop.exitCode(), 0);
}

TEST_F(WindowTest, ClosingTheWindowIsTheBackKey) {
    int backs = 0;
    stage->addEventListener(EventType::KeyDown, this, 98, [&](Event& e) {
        if (e.keyCode == Key::Back) {
            ++backs;
            e.preventDefault();
        }
    });
    window.close();
    EXPECT_EQ(backs, 1);
    EXPECT_FALSE(loop.quitRequested());
}

TEST_F(WindowTest, ResizeResizesTheStage) {
    int reported = 0;
    window.onResized = [&](int w, int h) {
        EXPECT_EQ(w, 640);
        EXPECT_EQ(h, 360);
        ++reported;
    };
    QResizeEvent e(QSize(640, 360), QSize(300, 500));
    window.resize(640, 360);
    QCoreApplication::sendEvent(&window, &e);
    EXPECT_DOUBLE_EQ(stage->stageWidth(), 640);
    EXPECT_DOUBLE_EQ(stage->stageHeight(), 360);
    EXPECT_GE(reported, 1);
}

}  // namespace
