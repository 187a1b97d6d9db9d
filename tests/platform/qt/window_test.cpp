// The window turns Qt's input into stage input and the Back key into an exit.
#include <gtest/gtest.h>

#include <QApplication>
#include <QCoreApplication>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QPointingDevice>
#include <QTouchEvent>
#include <QResizeEvent>
#include <algorithm>
#include <functional>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "platform/dialogs/qt_dialogs_impl.h"
#include "platform/dialogs/qt_dialogs_qobject.h"
#include "platform/loop/loop.h"
#include "platform/qt/window_qobject.h"

using namespace tavlo;

namespace {

// A copy of the event fields the tests compare, taken during dispatch so that they can be checked
// after the input call has returned.
struct Recorded {
    EventType type;
    int id;
    bool primary;
    double x, y;
};

// Feeds made-up Qt events to a real StageWindow and records what comes out on the stage. The
// window is built from *stage, so stage must stay declared before it: members are constructed in
// declaration order and destroyed in reverse.
class WindowTest : public ::testing::Test {
protected:
    WindowTest() : stage(std::make_shared<Stage>(300, 500)), window(*stage) {
        window.resize(300, 500);
        // Only these five types are recorded. Stage mouse moves and clicks never show up in seen,
        // which matters where tests count or index its entries.
        for (EventType t : {EventType::TouchBegin, EventType::TouchMove, EventType::TouchEnd,
                            EventType::MouseDown, EventType::MouseUp})
            stage->addEventListener(t, this, static_cast<int>(t), [this](Event& e) {
                seen.push_back({e.type, e.touchPointID, e.isPrimaryTouchPoint, e.stageX, e.stageY});
            });
    }

    // The button argument is fixed to the left one, while buttons gives what is held once the
    // event has happened. A release therefore passes NoButton, and so does a hover. sendEvent
    // delivers before it returns, so the event can live on the stack and seen is filled straight
    // away.
    void mouse(QEvent::Type type, double x, double y, Qt::MouseButtons buttons) {
        QMouseEvent e(type, QPointF(x, y), QPointF(x, y), Qt::LeftButton, buttons, Qt::NoModifier);
        QCoreApplication::sendEvent(&window, &e);
    }
    void key(int qtKey) {
        QKeyEvent e(QEvent::KeyPress, qtKey, Qt::NoModifier);
        QCoreApplication::sendEvent(&window, &e);
    }
    // One finger of a touch screen.
    void finger(QEvent::Type type, QEventPoint::State state, int id, double x, double y) {
        QList<QEventPoint> points{QEventPoint(id, state, QPointF(x, y), QPointF(x, y))};
        QTouchEvent e(type, &screen, Qt::NoModifier, points);
        QCoreApplication::sendEvent(&window, &e);
    }

    // A touch event must name the device it comes from, so the fixture supplies its own: up to 10
    // points and no buttons.
    QPointingDevice screen{"screen", 1, QInputDevice::DeviceType::TouchScreen, QPointingDevice::PointerType::Finger,
                           QInputDevice::Capability::Position, 10, 0};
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
    // Each press and release gives the touch event first and the mouse event second. The move adds
    // one entry, which puts TouchMove at index 2 for the position checks below.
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
    finger(QEvent::TouchBegin, QEventPoint::Pressed, 7, 50, 60);
    finger(QEvent::TouchUpdate, QEventPoint::Updated, 7, 80, 90);
    // This event carries no points, so the id 7 and the position 80, 90 can come only from what
    // the window kept from the update before it.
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

// A press that opens a dialog has its release go to the dialog. The press
// ends there, without a tap, so that the first press after the dialog is a
// press again, by mouse or by finger, and a plain move is no drag.
TEST_F(WindowTest, APressThatOpensADialogEndsAndTheNextTapReachesItsButton) {
    window.show();
    auto dialogs = makeQtDialogs(&window);
    // Each shape is filled, 80 by 40, and placed by its top left corner. The opener spans x 10 to
    // 90 and y 10 to 50, so the press at 30, 30 lands on it; the button spans 100 to 180 and 200
    // to 240, so 120, 210 lands there.
    auto shape = [&](double x, double y) {
        auto s = std::make_shared<Shape>();
        s->graphics().beginFill(0x336699);
        s->graphics().drawRect(0, 0, 80, 40);
        s->graphics().endFill();
        s->setPosition(x, y);
        stage->addChild(s);
        return s;
    };
    auto opener = shape(10, 10), button = shape(100, 200);
    // Set anew for each dialog kind. The opener's listener calls it, so the dialog opens while the
    // press is still being dispatched.
    std::function<void()> open;
    int opens = 0, openerClicks = 0, buttonClicks = 0;
    opener->addEventListener(EventType::MouseDown, this, 1, [&](Event&) {
        ++opens;
        open();
    });
    opener->addEventListener(EventType::Click, this, 2, [&](Event&) { ++openerClicks; });
    button->addEventListener(EventType::Click, this, 3, [&](Event&) { ++buttonClicks; });

    // Brings everything outstanding to rest. processEvents does not carry out deleteLater when
    // called outside a running event loop, so the deferred deletes are sent explicitly; the work
    // queued on the tavlo loop comes last.
    auto settle = [&] {
        QCoreApplication::processEvents();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        loop.runPending();
    };

    const std::pair<const char*, std::function<void()>> kinds[] = {
        {"alert", [&] { dialogs->alert(206, "Player name/number", "", {"Cancel", "OK"}); }},
        {"list", [&] { dialogs->list(103, "Playbook", "", {"Load Play", "Load Formation"}); }},
        {"text input", [&] { dialogs->textInput(205, "Enter text", "", "", {"Cancel", "OK"}); }},
        {"picker", [&] { dialogs->picker("Team colour", {{{"Red", "Blue"}, 0}}, {"OK"}, {}); }},
        {"multi-select", [&] { dialogs->multiSelect("Options", {"Vibration"}, {true}, {"OK"}, {}); }},
        {"text view", [&] { dialogs->textView("Note", "", {"OK"}, {}); }},
    };
    // All twelve runs, six kinds by mouse and then six by finger, share one window and stage. A
    // press left open by one run would therefore disturb the next.
    for (bool byFinger : {false, true})
        for (const auto& [kind, show] : kinds) {
            SCOPED_TRACE(std::string(kind) + (byFinger ? ", by finger" : ", by mouse"));
            open = show;
            opens = openerClicks = buttonClicks = 0;
            if (byFinger) finger(QEvent::TouchBegin, QEventPoint::Pressed, 5, 30, 30);
            else mouse(QEvent::MouseButtonPress, 30, 30, Qt::LeftButton);
            ASSERT_EQ(opens, 1);
            // Cleared between the press and settle, so whatever is recorded next is the ending of
            // the press and not its beginning.
            seen.clear();
            settle();
            // Ended where it was, and no tap of the button that opened the dialog.
            ASSERT_GE(seen.size(), 2u);
            EXPECT_EQ(seen[seen.size() - 2].type, EventType::TouchEnd);
            EXPECT_EQ(seen.back().type, EventType::MouseUp);
            EXPECT_DOUBLE_EQ(seen.back().x, 30);
            EXPECT_EQ(openerClicks, 0);

            // The release went to the dialog, which the user then closes.
            DialogSheet* sheet = nullptr;
            // Picks the sheet that is showing, since a hidden one may still be a child of the
            // window. reject() closes it as a user would without choosing an answer.
            for (auto* s : window.findChildren<DialogSheet*>())
                if (s->isVisible()) sheet = s;
            ASSERT_NE(sheet, nullptr);
            sheet->reject();
            settle();

            seen.clear();
            if (byFinger) {
                finger(QEvent::TouchBegin, QEventPoint::Pressed, 5, 120, 210);
                finger(QEvent::TouchEnd, QEventPoint::Released, 5, 120, 210);
            } else {
                mouse(QEvent::MouseButtonPress, 120, 210, Qt::LeftButton);
                mouse(QEvent::MouseButtonRelease, 120, 210, Qt::NoButton);
            }
            // A click takes both the press and the release on the button. If the window still
            // believed the earlier press was held, this press would not count as a new one.
            EXPECT_EQ(buttonClicks, 1) << "the first tap after the dialog";
            ASSERT_FALSE(seen.empty());
            EXPECT_TRUE(seen.front().primary);
            seen.clear();
            // No button is held, so the move must not be taken for a drag that continues the tap
            // just finished.
            mouse(QEvent::MouseMove, 150, 220, Qt::NoButton);
            for (const Recorded& r : seen) EXPECT_NE(r.type, EventType::TouchMove) << "a hover is no drag";
        }
}

// The stage hears Escape as a KeyDown with Key::Back before the window acts on it. preventDefault
// keeps the program running; without it the quit request is there as soon as the key event
// returns, with no need to run the loop.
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
    // Closing takes the same route as the key, so a listener can refuse it too. It must hear Back
    // exactly once per close.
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
    // Qt holds back the resize event of a widget that has not been shown, so the test sends one by
    // hand. Should Qt deliver its own as well, onResized runs more than once, hence the check for
    // at least one report.
    QCoreApplication::sendEvent(&window, &e);
    EXPECT_DOUBLE_EQ(stage->stageWidth(), 640);
    EXPECT_DOUBLE_EQ(stage->stageHeight(), 360);
    EXPECT_GE(reported, 1);
}

}  // namespace
