/*
 * Feeds Qt's events to one Stage as input and paints that stage into a widget. Fingers arrive
 * through event() and touch(), the mouse through its own handlers as an extra finger, and they
 * share the bookkeeping that allows at most one primary press at a time. Painting is driven by the
 * display generation: frame() compares the current number with the last painted one and asks for a
 * repaint when they differ. Escape, the Back key and closing the window meet in back(), which
 * quits the loop unless the stage prevents it.
 */
#include <QCloseEvent>
#include <QGuiApplication>
#include <QInputMethod>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QNativeGestureEvent>
#include <QPainter>
#include <QPointer>
#include <QTouchEvent>
#include <QWheelEvent>
#include <utility>
#include <vector>

#include "platform/display/canvas_impl.h"
#include "platform/loop/loop.h"
#include "platform/qt/window_qobject.h"

namespace tavlo {

namespace {
// The mouse acts as one more finger; its id never clashes with a touch screen's.
constexpr int kMouseTouchId = 1 << 24;

// Copied flag by flag, so Qt's other flags, such as the keypad one, do not reach the stage.
unsigned modifiersOf(Qt::KeyboardModifiers m) {
    unsigned r = NoModifier;
    if (m & Qt::ShiftModifier) r |= ShiftModifier;
    if (m & Qt::ControlModifier) r |= ControlModifier;
    if (m & Qt::AltModifier) r |= AltModifier;
    if (m & Qt::MetaModifier) r |= MetaModifier;
    return r;
}
}  // namespace

StageWindow::StageWindow(Stage& stage) : stage_(stage) {
    setAttribute(Qt::WA_AcceptTouchEvents);
    // paintEvent fills the whole rectangle itself, so Qt need not clear the background first.
    setAttribute(Qt::WA_OpaquePaintEvent);
    // Without tracking, Qt reports moves only while a button is down, and the stage would get no
    // hover through mouseMove.
    setMouseTracking(true);
    setFocusPolicy(Qt::StrongFocus);
    grabGesture(Qt::PinchGesture);  // lets trackpads deliver native zoom and rotate
}

void StageWindow::frame() {
    bool wantIm = stage_.focus() != nullptr;
    if (wantIm != imEnabled_) {
        imEnabled_ = wantIm;
        setAttribute(Qt::WA_InputMethodEnabled, wantIm);
        QGuiApplication::inputMethod()->update(Qt::ImEnabled);
        if (wantIm) QGuiApplication::inputMethod()->show();
        else QGuiApplication::inputMethod()->hide();
    }
    // Only paintEvent advances paintedGeneration_, so a repaint still pending is asked for again
    // here; Qt merges such requests.
    seenGeneration_ = displayGeneration();
    if (seenGeneration_ != paintedGeneration_) update();
}

bool StageWindow::needsFrame() const {
    // Compared with the last frame, not the last paint: a change needs one frame, even if its
    // paint is still to come.
    return displayGeneration() != seenGeneration_ || (stage_.focus() != nullptr) != imEnabled_;
}

void StageWindow::paintEvent(QPaintEvent*) {
    // Taken before painting, so a change made while painting carries another number and the next
    // frame repaints.
    paintedGeneration_ = displayGeneration();
    QPainter p(this);
    fillArea(p, rect(), QColor(0x20, 0x20, 0x20));
    paintStage(stage_, p);
    p.end();
    if (onPainted) onPainted();
}

void StageWindow::resizeEvent(QResizeEvent*) {
    // A window manager keeps the window to its minimum size; without one the
    // window asks for it once, and a size that comes again is taken as it is.
    const QSize least = size().expandedTo(minimumSize());
    // With a minimum of 400x300, a size of 300x500 asks for 400x500 and is remembered; if 300x500
    // comes again it goes on to the stage.
    if (least != size() && size() != refused_) {
        refused_ = size();
        resize(least);
        return;
    }
    // An invalid size equals no real one, so a later size below the minimum is answered with a
    // request again.
    refused_ = QSize();
    stage_.setSize(width(), height());
    if (onResized) onResized(width(), height());
    update();
}

bool StageWindow::event(QEvent* e) {
    switch (e->type()) {
    case QEvent::TouchBegin:
    case QEvent::TouchUpdate:
    case QEvent::TouchEnd:
    case QEvent::TouchCancel:
        touch(static_cast<QTouchEvent*>(e));
        // QWidget's own handler ignores touch events, and after an ignored TouchBegin the rest of
        // the sequence would not come here.
        return true;
    case QEvent::NativeGesture: {
        auto* g = static_cast<QNativeGestureEvent*>(e);
        QPointF p = g->position();
        switch (g->gestureType()) {
        case Qt::BeginNativeGesture: stage_.pinch(p.x(), p.y(), 1, 0, GesturePhase::Begin); break;
        case Qt::EndNativeGesture: stage_.pinch(p.x(), p.y(), 1, 0, GesturePhase::End); break;
        // Zoom arrives as a step, not a total: a value of 0.05 becomes the factor 1.05. Calls
        // without a zoom pass the neutral factor 1, those without a turn the angle 0.
        case Qt::ZoomNativeGesture: stage_.pinch(p.x(), p.y(), 1 + g->value(), 0, GesturePhase::Update); break;
        case Qt::RotateNativeGesture: stage_.pinch(p.x(), p.y(), 1, g->value(), GesturePhase::Update); break;
        default: break;
        }
        return true;
    }
    case QEvent::WindowBlocked:
    case QEvent::UngrabMouse:
        endPresses();
        return QWidget::event(e);
    default:
        return QWidget::event(e);
    }
}

void StageWindow::endPresses() {
    std::vector<std::pair<int, bool>> ended;  // touch id, primary
    if (mouseDown_) ended.emplace_back(kMouseTouchId, mousePrimary_);
    for (const auto& [id, primary] : touches_) ended.emplace_back(id, primary);
    // Forgotten at once, though the cancels are posted: a late release finds no press and is
    // ignored, and a second call before a new press has nothing to end.
    mouseDown_ = false;
    touches_.clear();
    if (ended.empty()) return;
    // A press handler opens the dialog: it finishes before its press ends.
    QPointer<StageWindow> self(this);
    Loop::current().post([self, ended] {
        if (!self) return;
        for (const auto& [id, primary] : ended) self->stage_.touchCancel(id, primary);
    });
}

void StageWindow::touch(QTouchEvent* e) {
    if (e->type() == QEvent::TouchCancel) {
        // Cancelled fingers end where they were last seen, so nothing they drag jumps.
        for (const auto& [id, primary] : touches_) stage_.touchCancel(id, primary);
        touches_.clear();
        return;
    }
    for (const QEventPoint& pt : e->points()) {
        int id = pt.id();
        QPointF pos = pt.scenePosition();  // the window is top-level: its own coordinates
        switch (pt.state()) {
        case QEventPoint::Pressed: {
            // The first finger down while no other is touching is the primary one.
            bool primary = touches_.empty() && !mouseDown_;
            // Recorded before the stage hears of it, so that endPresses finds this finger if the
            // press handler opens a dialog.
            touches_[id] = primary;
            stage_.touchBegin(id, pos.x(), pos.y(), primary);
            break;
        }
        case QEventPoint::Updated: {
            auto it = touches_.find(id);
            // Fingers that endPresses has already dropped may still move; they stay silent until
            // pressed anew.
            if (it == touches_.end()) break;
            stage_.touchMove(id, pos.x(), pos.y(), it->second);
            break;
        }
        case QEventPoint::Released: {
            auto it = touches_.find(id);
            if (it == touches_.end()) break;
            const bool primary = it->second;
            // Removed before the handler runs: if that opens a dialog, endPresses must not cancel
            // a finger that has already ended.
            touches_.erase(it);
            stage_.touchEnd(id, pos.x(), pos.y(), primary);
            break;
        }
        default: break;
        }
    }
}

void StageWindow::mousePressEvent(QMouseEvent* e) {
    // Touch screens send their own touch events; Qt's mouse copies of them are dropped.
    if (e->source() != Qt::MouseEventNotSynthesized || e->button() != Qt::LeftButton || mouseDown_) return;
    mouseDown_ = true;
    // Fixed for the whole press, whatever fingers come or go before the release.
    mousePrimary_ = touches_.empty();
    stage_.touchBegin(kMouseTouchId, e->position().x(), e->position().y(), mousePrimary_);
}

void StageWindow::mouseMoveEvent(QMouseEvent* e) {
    if (e->source() != Qt::MouseEventNotSynthesized) return;
    if (mouseDown_) stage_.touchMove(kMouseTouchId, e->position().x(), e->position().y(), mousePrimary_);
    else stage_.mouseMove(e->position().x(), e->position().y());
}

void StageWindow::mouseReleaseEvent(QMouseEvent* e) {
    if (e->source() != Qt::MouseEventNotSynthesized || e->button() != Qt::LeftButton || !mouseDown_) return;
    mouseDown_ = false;
    stage_.touchEnd(kMouseTouchId, e->position().x(), e->position().y(), mousePrimary_);
}

void StageWindow::wheelEvent(QWheelEvent* e) {
    // Qt counts in eighths of a degree: a usual wheel notch of 120 gives 15. The pixel delta
    // stands in when there is no angle.
    QPointF a = QPointF(e->angleDelta()) / 8.0;  // degrees
    if (a.isNull()) a = QPointF(e->pixelDelta()) / 8.0;
    stage_.wheel(e->position().x(), e->position().y(), a.x(), a.y(), modifiersOf(e->modifiers()));
}

void StageWindow::keyPressEvent(QKeyEvent* e) {
    if (e->key() == Qt::Key_Escape || e->key() == Qt::Key_Back) {
        // Repeats are swallowed, so holding the key goes back once.
        if (!e->isAutoRepeat()) back();
        return;
    }
    stage_.keyDown(e->key(), e->text().toStdString(), modifiersOf(e->modifiers()));
}

void StageWindow::keyReleaseEvent(QKeyEvent* e) {
    if (!e->isAutoRepeat()) stage_.keyUp(e->key() == Qt::Key_Escape ? Key::Back : e->key());
}

void StageWindow::inputMethodEvent(QInputMethodEvent* e) {
    stage_.inputMethod(e->commitString().toStdString(), e->preeditString().toStdString());
    e->accept();
}

QVariant StageWindow::inputMethodQuery(Qt::InputMethodQuery q) const {
    TextField* f = stage_.focus();
    switch (q) {
    case Qt::ImEnabled: return f != nullptr;
    case Qt::ImCursorRectangle:
    case Qt::ImAnchorRectangle: {
        if (!f) return QRectF();
        Rect r = f->getBounds(&stage_);
        // The caret is reported as a strip one unit wide at the field's right edge.
        return QRectF(r.right(), r.y, 1, r.height);
    }
    case Qt::ImSurroundingText: return f ? QString::fromStdString(f->text()) : QString();
    // The caret counts as standing at the end of the text, in UTF-16 units as Qt expects: "é" is
    // two bytes in the field's UTF-8 but counts as 1.
    case Qt::ImCursorPosition: return f ? QString::fromStdString(f->text()).size() : 0;
    case Qt::ImHints: return int(Qt::ImhNone);
    default: return QWidget::inputMethodQuery(q);
    }
}

void StageWindow::closeEvent(QCloseEvent* e) {
    // Closing the window is the Back key: the program decides whether to end.
    e->ignore();
    back();
}

void StageWindow::back() {
    // Press and release are sent together, and the answer to the press is kept until the stage has
    // seen both.
    bool prevented = stage_.keyDown(Key::Back, {}, NoModifier);
    stage_.keyUp(Key::Back);
    if (!prevented) Loop::current().quit(0);
}

}  // namespace tavlo
