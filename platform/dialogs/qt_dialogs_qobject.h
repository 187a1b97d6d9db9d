#pragma once
// Widgets of the Qt dialogs. Each dialog is a DialogSheet: a frameless,
// window-modal dialog laid over the whole app window, dimming it, with the
// dialog's card in the middle. A tap on the dimmed part dismisses it.
//
// Where top-level windows cannot be see-through (an X11 display without a
// compositing manager) the sheet paints a dimmed copy of the window instead,
// taken again whenever the window repaints.
#include <QAbstractButton>
#include <QColor>
#include <QDialog>
#include <QLabel>
#include <QPixmap>
#include <QPointer>
#include <QTimer>
#include <deque>
#include <string>
#include <vector>

#include "platform/dialogs/dialogs.h"

class QFrame;
class QGraphicsOpacityEffect;
class QPropertyAnimation;
class QVBoxLayout;
class QPushButton;

namespace tavlo {

// Sizes and colours of one dialog, worked out from the window when it opens.
struct SheetLook {
    int unit = 16;       // body text size in pixels
    int rowHeight = 48;  // touch-friendly row height
    int cardWidth = 320;
    int listHeight = 300;  // most a list may take before it scrolls
    bool dark = false;
    QColor surface, text, subtle, line, accent, onAccent;
};

SheetLook lookFor(const QWidget* window, DialogTheme theme);

class DialogSheet : public QDialog {
    Q_OBJECT
public:
    // A sheet that is not dismissable ignores Escape, taps outside and the
    // window manager's close; only finish() or closeSilently() close it.
    DialogSheet(QWidget* window, DialogTheme theme, bool dismissable,
                bool seeThrough = seeThroughWindows());

    // Whether the display shows what lies under a translucent top-level window.
    static bool seeThroughWindows();

    const SheetLook& look() const { return look_; }
    QVBoxLayout* body() const { return body_; }
    QFrame* card() const { return card_; }

    void addTitle(const std::string& title);
    void addMessage(const std::string& message);
    // A row of buttons, in the given order; each closes the sheet with its index.
    void addButtons(const std::vector<std::string>& buttons);

    // Closes with a button or row index; the first call wins.
    void finish(int choice);
    // Closes without a choice and without a report (the owner closes it).
    void closeSilently();

    // The index that closed the sheet; -1 when dismissed.
    int choice() const { return choice_; }
    bool silent() const { return silent_; }
    // Closed already, by a choice, a dismissal or its owner.
    bool closing() const { return finishing_; }

public slots:
    void reject() override;

protected:
    void paintEvent(QPaintEvent*) override;
    void mousePressEvent(QMouseEvent*) override;
    void showEvent(QShowEvent*) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void fitToWindow();
    void takeBackdrop();

    QPointer<QWidget> window_;
    SheetLook look_;
    bool dismissable_;
    bool seeThrough_;
    QPixmap backdrop_;
    bool backdropDue_ = false;
    bool grabbing_ = false;
    QFrame* card_ = nullptr;
    QVBoxLayout* body_ = nullptr;
    int choice_ = -1;
    bool finishing_ = false;
    bool silent_ = false;
};

// One row of a multi-select: the whole row toggles its tick box.
class TickRow : public QAbstractButton {
    Q_OBJECT
public:
    TickRow(const QString& text, bool ticked, const SheetLook& look, QWidget* parent);
    QSize sizeHint() const override;
    bool hasHeightForWidth() const override { return true; }
    int heightForWidth(int width) const override;

protected:
    void paintEvent(QPaintEvent*) override;

private:
    QRectF boxRect() const;
    QRectF textRect(int width) const;
    const SheetLook look_;
};

// An endless busy indicator: an arc turning around.
class Spinner : public QWidget {
    Q_OBJECT
public:
    Spinner(const SheetLook& look, QWidget* parent);
    QSize sizeHint() const override;

protected:
    void paintEvent(QPaintEvent*) override;
    void showEvent(QShowEvent*) override;
    void hideEvent(QHideEvent*) override;

private:
    const SheetLook look_;
    QTimer timer_;
    int angle_ = 0;
};

// The toast: a rounded label near the bottom of the window that fades out by
// itself. A text that comes while another is being read waits its turn (the
// same text again only keeps it up longer); one that comes while it fades
// shows at once.
class Toast : public QLabel {
    Q_OBJECT
public:
    explicit Toast(QWidget* window);
    void showText(const QString& text);
    // Ends the text showing as its time running out does, and shows the next.
    void finish();
    // Texts waiting their turn.
    const std::deque<QString>& waiting() const { return waiting_; }

    static constexpr int holdMs = 2000;
    static constexpr int fadeMs = 400;

private:
    void present(const QString& text);

    QGraphicsOpacityEffect* opacity_;
    QPropertyAnimation* fade_;
    QTimer hold_;
    std::deque<QString> waiting_;
};

}  // namespace tavlo
