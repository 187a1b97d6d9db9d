#pragma once
// The window that shows the stage: paints it, and turns Qt's touch, mouse,
// wheel, trackpad, key and input-method events into stage input.
#include <QCloseEvent>
#include <QInputMethodEvent>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QTouchEvent>
#include <QWheelEvent>
#include <QWidget>
#include <functional>
#include <map>

#include "platform/display/display.h"

namespace tavlo {

class StageWindow : public QWidget {
    Q_OBJECT
public:
    explicit StageWindow(Stage& stage);

    // Called once per frame after the stage advanced: repaints when the display
    // tree changed, and follows the stage's keyboard focus for the input method.
    void frame();
    // Whether a frame has something to do for the window: the display tree
    // changed since the last one, or the input method is to follow the focus.
    bool needsFrame() const;
    // Run on every resize, after the stage took the new size.
    std::function<void(int width, int height)> onResized;
    // Run after every paint of the window.
    std::function<void()> onPainted;

protected:
    void paintEvent(QPaintEvent*) override;
    void resizeEvent(QResizeEvent*) override;
    bool event(QEvent*) override;
    void mousePressEvent(QMouseEvent*) override;
    void mouseMoveEvent(QMouseEvent*) override;
    void mouseReleaseEvent(QMouseEvent*) override;
    void wheelEvent(QWheelEvent*) override;
    void keyPressEvent(QKeyEvent*) override;
    void keyReleaseEvent(QKeyEvent*) override;
    void inputMethodEvent(QInputMethodEvent*) override;
    QVariant inputMethodQuery(Qt::InputMethodQuery) const override;
    void closeEvent(QCloseEvent*) override;

private:
    void touch(QTouchEvent*);
    void back();
    // A dialog or a grab took the rest of every press (its release goes
    // elsewhere): each ends where it was last seen, as no tap.
    void endPresses();

    Stage& stage_;
    std::uint64_t paintedGeneration_ = ~0ull;
    std::uint64_t seenGeneration_ = ~0ull;  // at the last frame
    bool imEnabled_ = false;
    std::map<int, bool> touches_;  // whether each finger is the primary one, by Qt's touch id
    QSize refused_;  // a size below the minimum that was answered with the minimum
    bool mouseDown_ = false;
    bool mousePrimary_ = false;  // of the press that is down
};

}  // namespace tavlo
