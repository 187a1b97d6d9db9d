// Qt dialogs: every dialog is a window-modal sheet opened with open(), so the
// caller returns at once and the one UI loop keeps running; each closing is
// posted to the loop by the Dialogs base.
#include <QEvent>
#include <QFrame>
#include <QGraphicsOpacityEffect>
#include <QHBoxLayout>
#include <QInputDevice>
#include <QLineEdit>
#include <QListWidget>
#include <QMouseEvent>
#include <QPainter>
#include <QPainterPath>
#include <QPlainTextEdit>
#include <QPropertyAnimation>
#include <QPushButton>
#include <QScrollArea>
#include <QScroller>
#include <QVBoxLayout>
#include <QWindow>
#include <dlfcn.h>

#include <QGuiApplication>
#include <algorithm>
#include <cmath>
#include <string>
#include <vector>
#if QT_CONFIG(xcb)
#include <QtGui/qguiapplication_platform.h>
#endif

#include "platform/dialogs/qt_dialogs_impl.h"
#include "platform/dialogs/qt_dialogs_qobject.h"

namespace tavlo {

namespace {

QString qs(const std::string& s) { return QString::fromStdString(s); }

// Formats a colour for a style sheet with two decimals of alpha: #1E4FA0 at 0.1 becomes
// "rgba(30,79,160,0.10)".
QString rgba(const QColor& c, double alpha) {
    return QStringLiteral("rgba(%1,%2,%3,%4)")
        .arg(c.red())
        .arg(c.green())
        .arg(c.blue())
        .arg(alpha, 0, 'f', 2);
}

// Builds the one style sheet of a dialog, with its sizes derived from the look's unit. Each arg()
// call fills the lowest numbered places still open, so the calls below must stay in the order of
// the numbers. A unit of 20 gives card corners of 18 pixels and buttons at least 44 pixels high.
QString styleSheetFor(const SheetLook& k) {
    const int u = k.unit;
    const int r = std::lround(u * 0.9);   // card corners
    const int r2 = std::lround(u * 0.5);  // buttons, fields, picker rows
    const QString surface = k.surface.name(), text = k.text.name(), subtle = k.subtle.name(),
                  line = k.line.name(), accent = k.accent.name(), onAccent = k.onAccent.name();
    const QString field = k.dark ? QStringLiteral("#1B1E25") : QStringLiteral("#F5F7FA");
    return QStringLiteral(
               "QWidget { font-size: %19px; }"
               "QFrame#dialogCard { background: %1; border-radius: %6px; }"
               "QLabel { color: %2; background: transparent; }"
               "QLabel#dialogTitle { font-size: %8px; font-weight: 600; }"
               "QLabel#dialogMessage { color: %3; }"
               "QPushButton { background: transparent; color: %5; border: none;"
               "  border-radius: %7px; padding: %9px %10px; font-weight: 600;"
               "  min-height: %11px; }"
               "QPushButton:hover { background: %12; }"
               "QPushButton:pressed { background: %13; }"
               "QListWidget { background: transparent; border: none; outline: 0; color: %2; }"
               "QListWidget::item { border-bottom: 1px solid %4; padding-left: %9px;"
               "  padding-right: %9px; }"
               "QListWidget::item:hover { background: %14; }"
               "QListWidget::item:selected { background: %12; color: %2; }"
               "QListWidget#pickerColumn { background: %15; border-radius: %7px; }"
               "QListWidget#pickerColumn::item { border: none; border-radius: %7px; }"
               "QListWidget#pickerColumn::item:selected { background: %5; color: %16; }"
               "QLineEdit { background: transparent; color: %2; border: none;"
               "  border-bottom: 2px solid %5; padding: %9px 2px;"
               "  selection-background-color: %5; selection-color: %16; }"
               "QPlainTextEdit { background: %15; color: %2; border: 1px solid %4;"
               "  border-radius: %7px; padding: %9px;"
               "  selection-background-color: %5; selection-color: %16; }"
               "QScrollArea { background: transparent; border: none; }"
               "QWidget#tickRows { background: transparent; }"
               "QScrollBar:vertical { background: transparent; width: %17px; margin: 2px; }"
               "QScrollBar::handle:vertical { background: %4; border-radius: %18px;"
               "  min-height: %11px; }"
               "QScrollBar::add-line:vertical, QScrollBar::sub-line:vertical { height: 0; }"
               "QScrollBar::add-page:vertical, QScrollBar::sub-page:vertical"
               "  { background: transparent; }")
        .arg(surface, text, subtle, line, accent)                        // 1-5
        .arg(r)                                                          // 6
        .arg(r2)                                                         // 7
        .arg(std::lround(u * 1.25))                                      // 8 title size
        .arg(std::lround(u * 0.45))                                      // 9
        .arg(std::lround(u * 0.65))                                      // 10 button side padding
        .arg(std::lround(u * 2.2))                                       // 11 button height
        .arg(rgba(k.accent, 0.10), rgba(k.accent, 0.22), rgba(k.accent, 0.05))  // 12-14
        .arg(field, onAccent)                                            // 15-16
        .arg(std::lround(u * 0.55))                                      // 17
        .arg(std::lround(u * 0.2))                                       // 18
        .arg(u);                                                         // 19 body text
}

// Makes the list as tall as its rows, up to the look's limit, beyond which it scrolls; an empty
// list keeps the height of one row. With rows of 61 pixels and a limit of 480, three rows give 185
// and eight rows, at 490, are held to 480. The rows must already be in the list, since they are
// counted here.
void fitListHeight(QListWidget* list, const SheetLook& look) {
    int rows = std::max(list->count(), 1);
    list->setFixedHeight(std::min(rows * look.rowHeight + 2, look.listHeight));
}

// Finger-drag scrolling of long lists, only where a touch screen is present:
// the gesture machinery costs a little for every dialog.
void touchScrolling(QWidget* viewport) {
    const auto devices = QInputDevice::devices();
    const bool touch = std::any_of(devices.begin(), devices.end(), [](const QInputDevice* d) {
        return d->type() == QInputDevice::DeviceType::TouchScreen;
    });
    if (touch) QScroller::grabGesture(viewport, QScroller::TouchGesture);
}

}  // namespace

// Text follows the window's size, so the dialogs read the same on a
// phone-sized portrait window and a large desktop one, but never drops below
// a readable size at the screen's logical DPI.
SheetLook lookFor(const QWidget* window, DialogTheme theme) {
    SheetLook k;
    const QSize size = window->size();
    const int shortSide = std::max(1, std::min(size.width(), size.height()));
    const double dpi = std::max(window->logicalDpiY(), 72);
    const double minPx = 11.0 * dpi / 72.0;
    // For a 480x800 window at 96 dpi the short side asks for 21.1 pixels, within the limits of
    // 14.7 and 21.3, so the unit is 21. That makes rows 61 pixels high, the card 441 wide and
    // lists at most 480 high.
    k.unit = static_cast<int>(std::lround(std::clamp(shortSide * 0.044, minPx, minPx * 1.45)));
    k.rowHeight = std::max(static_cast<int>(std::lround(k.unit * 2.9)), 44);
    k.cardWidth = std::min(static_cast<int>(size.width() * 0.92), k.unit * 24);
    // In narrow windows the card may use more than 92 percent of the width, up to 12 units but
    // never more than the window: at 96 dpi a 180 pixel window has a unit of 15, and its card
    // grows from 165 to 180.
    k.cardWidth = std::max(k.cardWidth, std::min(size.width(), k.unit * 12));
    k.listHeight = std::max(static_cast<int>(size.height() * 0.6), k.rowHeight * 3);
    k.dark = theme == DialogTheme::Dark;
    if (k.dark) {
        k.surface = QColor("#23272F");
        k.text = QColor("#ECEFF4");
        k.subtle = QColor("#A9B1BF");
        k.line = QColor("#3A404B");
        k.accent = QColor("#7FA8F0");
        k.onAccent = QColor("#0E1420");
    } else {
        k.surface = QColor("#FFFFFF");
        k.text = QColor("#1B1F27");
        k.subtle = QColor("#5A6272");
        k.line = QColor("#E3E7EE");
        k.accent = QColor("#1E4FA0");
        k.onAccent = QColor("#FFFFFF");
    }
    return k;
}

// ---- DialogSheet ----

bool DialogSheet::seeThroughWindows() {
    // Whatever cannot be found out counts as yes: other platforms, a missing display or a missing
    // Xlib function all return true. On X11 the answer is no when the atom cannot be had or its
    // selection has no owner.
    if (QGuiApplication::platformName() != QLatin1String("xcb")) return true;
#if QT_CONFIG(xcb)
    // X11 shows translucency only while a compositing manager owns the
    // _NET_WM_CM_Sn selection. Xlib is already loaded by Qt's xcb plugin, so
    // it is looked up rather than linked.
    auto* x11 = qApp->nativeInterface<QNativeInterface::QX11Application>();
    Display* display = x11 ? x11->display() : nullptr;
    if (!display) return true;
    using InternAtom = unsigned long (*)(Display*, const char*, int);
    using SelectionOwner = unsigned long (*)(Display*, unsigned long);
    using DefaultScreen = int (*)(Display*);
    auto intern = reinterpret_cast<InternAtom>(dlsym(RTLD_DEFAULT, "XInternAtom"));
    auto owner = reinterpret_cast<SelectionOwner>(dlsym(RTLD_DEFAULT, "XGetSelectionOwner"));
    auto screen = reinterpret_cast<DefaultScreen>(dlsym(RTLD_DEFAULT, "XDefaultScreen"));
    if (!intern || !owner || !screen) return true;
    // The selection is named per screen, so screen 0 asks for "_NET_WM_CM_S0".
    const std::string selection = "_NET_WM_CM_S" + std::to_string(screen(display));
    const unsigned long atom = intern(display, selection.c_str(), 0);
    return atom != 0 && owner(display, atom) != 0;
#else
    return true;
#endif
}

// Lays a frameless sheet over the whole window with the card centred in it, so the sheet itself
// can dim the window and catch presses beside the card. `window` must not be null: its size gives
// the look, and it is watched for moves and resizes. The card has to exist before fitToWindow()
// runs, because that sets the card's greatest height.
DialogSheet::DialogSheet(QWidget* window, DialogTheme theme, bool dismissable, bool seeThrough)
    : QDialog(window, Qt::Dialog | Qt::FramelessWindowHint),
      window_(window),
      look_(lookFor(window, theme)),
      dismissable_(dismissable),
      seeThrough_(seeThrough) {
    setObjectName(QStringLiteral("dialogSheet"));
    // Translucency has to be asked for before the native window is made. Without it the sheet
    // takes its first picture of the window now, so that its first paint has something to draw.
    if (seeThrough_) setAttribute(Qt::WA_TranslucentBackground);
    else takeBackdrop();
    QFont f = font();
    f.setPixelSize(look_.unit);
    setFont(f);
    setStyleSheet(styleSheetFor(look_));

    auto* outer = new QVBoxLayout(this);
    outer->setContentsMargins(0, 0, 0, 0);
    // The sheet's size is the window's, never the card's.
    outer->setSizeConstraint(QLayout::SetNoConstraint);
    card_ = new QFrame(this);
    card_->setObjectName(QStringLiteral("dialogCard"));
    card_->setFixedWidth(look_.cardWidth);
    outer->addWidget(card_, 0, Qt::AlignCenter);

    body_ = new QVBoxLayout(card_);
    const int pad = std::lround(look_.unit * 1.1);
    // With a unit of 21 the sides get 23 pixels, the top 27 and the bottom 15. multiSelect() works
    // out its row width from the same 1.1 units, so the two must change together.
    body_->setContentsMargins(pad, std::lround(look_.unit * 1.3), pad, std::lround(look_.unit * 0.7));
    body_->setSpacing(std::lround(look_.unit * 0.7));

    // Qt drops the filter by itself when either the sheet or the window is destroyed.
    window->installEventFilter(this);
    fitToWindow();
}

void DialogSheet::addTitle(const std::string& title) {
    if (title.empty()) return;
    auto* label = new QLabel(qs(title), card_);
    label->setObjectName(QStringLiteral("dialogTitle"));
    label->setWordWrap(true);
    // Without this a label guesses the format, and a title with markup in it would be rendered
    // instead of shown as typed.
    label->setTextFormat(Qt::PlainText);
    body_->addWidget(label);
}

void DialogSheet::addMessage(const std::string& message) {
    if (message.empty()) return;
    auto* label = new QLabel(qs(message), card_);
    label->setObjectName(QStringLiteral("dialogMessage"));
    label->setWordWrap(true);
    label->setTextFormat(Qt::PlainText);
    body_->addWidget(label);
}

// Makes the buttons first, measures them, and only then picks one row or a column. A button's
// position in `buttons` is the choice it reports, whichever way they are laid out.
void DialogSheet::addButtons(const std::vector<std::string>& buttons) {
    if (buttons.empty()) return;
    std::vector<QPushButton*> made;
    int total = 0;
    for (std::size_t i = 0; i < buttons.size(); ++i) {
        // "&" would mark a shortcut letter; labels are shown as they are.
        auto* b = new QPushButton(qs(buttons[i]).replace(QLatin1Char('&'), QStringLiteral("&&")), card_);
        b->setObjectName(QStringLiteral("dialogButton"));
        b->setProperty("index", static_cast<int>(i));
        // Buttons in a QDialog are auto-default, so Enter in a text field would press one of them
        // on top of the field's own returnPressed handling.
        b->setAutoDefault(false);
        b->setCursor(Qt::PointingHandCursor);
        connect(b, &QPushButton::clicked, this, [this, i] { finish(static_cast<int>(i)); });
        // Applies the style sheet now; the width measured on the next line would otherwise miss
        // its padding and font.
        b->ensurePolished();
        total += b->sizeHint().width();
        made.push_back(b);
    }
    const int spacing = std::lround(look_.unit * 0.3);
    const QMargins m = body_->contentsMargins();
    const int room = look_.cardWidth - m.left() - m.right();
    body_->addSpacing(std::lround(look_.unit * 0.2));
    // A 441 pixel card with 23 pixel margins has room for 395. Buttons of 120 and 150 with a gap
    // of 6 take 276 and share a row; three of 150 take 462 and are stacked. The early return for
    // an empty list keeps size() - 1 from wrapping.
    if (total + spacing * int(made.size() - 1) <= room) {
        auto* row = new QHBoxLayout;
        row->setSpacing(spacing);
        row->addStretch(1);
        for (auto* b : made) row->addWidget(b);
        body_->addLayout(row);
    } else {
        // Too long for one row (long labels in some languages): one under the other.
        auto* column = new QVBoxLayout;
        column->setSpacing(0);
        for (std::size_t i = 0; i < made.size(); ++i) {
            QPushButton* b = made[i];
            if (b->sizeHint().width() > room) {
                // The size hint less the text's own width is the padding. A hint of 430 with 402
                // of text leaves 28, so 367 of the 395 pixels remain for the label.
                const int textRoom = room - (b->sizeHint().width() - b->fontMetrics().horizontalAdvance(b->text()));
                // The plain label is shortened first and its "&" doubled afterwards, so the cut
                // cannot fall inside a doubled pair.
                b->setText(b->fontMetrics()
                               .elidedText(qs(buttons[i]), Qt::ElideRight, std::max(textRoom, look_.unit))
                               .replace(QLatin1Char('&'), QStringLiteral("&&")));
            }
            b->setMaximumWidth(room);
            column->addWidget(b, 0, Qt::AlignRight);
        }
        body_->addLayout(column);
    }
}

// Closes the sheet with an answer. The first answer wins: later calls return at once, which
// matters for lists, where one tap can arrive both as a click and as an activation. The choice is
// stored before done(), because done() emits finished and the report connected to it reads
// choice().
void DialogSheet::finish(int choice) {
    if (finishing_) return;
    finishing_ = true;
    choice_ = choice;
    done(QDialog::Accepted);
}

// Closes the sheet for its owner, without a report. It goes through done() and not reject(), so it
// also closes a sheet that the user cannot dismiss. The silent flag has to be set before done(),
// since the finished handler tests it.
void DialogSheet::closeSilently() {
    if (finishing_) return;
    finishing_ = true;
    silent_ = true;
    choice_ = -1;
    done(QDialog::Rejected);
}

// QDialog sends Escape and a close request here, and mousePressEvent() adds presses beside the
// card. A sheet that is not dismissable just stays open; otherwise the choice becomes -1 before
// the base class emits finished.
void DialogSheet::reject() {
    if (!dismissable_ || finishing_) return;
    finishing_ = true;
    choice_ = -1;
    QDialog::reject();
}

void DialogSheet::paintEvent(QPaintEvent*) {
    QPainter p(this);
    // Where translucency does not work, the picture of the window is painted under the dimming.
    // Black goes first, to cover any part the picture does not reach, such as after the window has
    // grown.
    if (!seeThrough_) {
        p.fillRect(rect(), Qt::black);
        p.drawPixmap(0, 0, backdrop_);
    }
    // An alpha of 115 out of 255 darkens the window by about 45 percent.
    p.fillRect(rect(), QColor(8, 14, 26, 115));
}

// Takes a new picture of the window for sheets that cannot be seen through. The sheet is a
// top-level window of its own, so it is not part of the picture.
void DialogSheet::takeBackdrop() {
    backdropDue_ = false;
    if (!window_) return;
    // grab() makes the window paint itself, and eventFilter() sees those paint events. Without
    // this flag each picture would ask for the next one, without end.
    grabbing_ = true;
    backdrop_ = window_->grab();
    grabbing_ = false;
    update();
}

void DialogSheet::mousePressEvent(QMouseEvent* e) {
    // Presses on the card that no child took end up here too.
    if (card_->geometry().contains(e->position().toPoint())) {
        e->accept();
        return;
    }
    e->accept();
    // Does nothing on a sheet that cannot be dismissed, so a press beside the progress spinner is
    // simply swallowed.
    reject();
}

void DialogSheet::showEvent(QShowEvent* e) {
    fitToWindow();
    QDialog::showEvent(e);
    activateWindow();
}

bool DialogSheet::eventFilter(QObject* watched, QEvent* event) {
    if (watched == window_) {
        // The sheet is a separate window that does not move along by itself, so it is fitted again
        // whenever its window moves or changes size.
        if (event->type() == QEvent::Move || event->type() == QEvent::Resize) fitToWindow();
        // The copy is taken after the window's own paint, once per burst.
        if (!seeThrough_ && !grabbing_ && !backdropDue_ &&
            (event->type() == QEvent::Paint || event->type() == QEvent::Resize)) {
            // Stays set until takeBackdrop() runs, so ten paints in a row before the timer fires
            // still lead to one picture.
            backdropDue_ = true;
            QTimer::singleShot(0, this, &DialogSheet::takeBackdrop);
        }
    }
    return QDialog::eventFilter(watched, event);
}

void DialogSheet::fitToWindow() {
    if (!window_) return;
    // A top-level window is placed in screen coordinates, hence the mapping of the window's
    // corner.
    setGeometry(QRect(window_->mapToGlobal(QPoint(0, 0)), window_->size()));
    // Leaves one unit free above and below the card: 800 pixels with a unit of 21 allow 758. In a
    // very low window the card may still be two rows high.
    card_->setMaximumHeight(std::max(window_->height() - 2 * look_.unit, look_.rowHeight * 2));
}

// ---- TickRow ----

TickRow::TickRow(const QString& text, bool ticked, const SheetLook& look, QWidget* parent)
    : QAbstractButton(parent), look_(look) {
    setObjectName(QStringLiteral("tickRow"));
    setText(text);
    setCheckable(true);
    setChecked(ticked);
    setCursor(Qt::PointingHandCursor);
    QSizePolicy policy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    // Makes the layout ask heightForWidth(), without which wrapped rows would not get their extra
    // height.
    policy.setHeightForWidth(true);
    setSizePolicy(policy);
}

// The tick box for a row of normal height: with a unit of 21 and rows of 61 it is 27.3 pixels
// square, 8.4 from the left and 16.85 from the top. paintEvent() moves it for taller rows.
QRectF TickRow::boxRect() const {
    const double side = look_.unit * 1.3;
    return {look_.unit * 0.4, (look_.rowHeight - side) / 2, side, side};
}

// Gives only the left edge and the width of the text; the height is 0 until paintEvent() sets it.
// With a unit of 21 the text starts at 52.5, and a row 395 wide leaves it 334.1. The width never
// drops below 1, so wrapping always has a valid rectangle to work in.
QRectF TickRow::textRect(int w) const {
    const double left = boxRect().right() + look_.unit * 0.8;
    return {left, 0, std::max(1.0, w - left - look_.unit * 0.4), 0};
}

QSize TickRow::sizeHint() const { return {look_.unit * 10, heightForWidth(look_.cardWidth)}; }

// Long rows wrap instead of being cut short.
int TickRow::heightForWidth(int w) const {
    const QRectF t = textRect(w);
    // The rectangle is made far taller than a row would need, so that the measured height is that
    // of the wrapped text and not a clipped one.
    const QRect used = fontMetrics().boundingRect(QRect(0, 0, int(t.width()), 100000),
                                                  Qt::TextWordWrap, text());
    // Text 75 pixels tall with a unit of 21 makes a row of 96, half a unit of space above and
    // below; a short text keeps the normal row height.
    return std::max(look_.rowHeight, used.height() + look_.unit);
}

void TickRow::paintEvent(QPaintEvent*) {
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    const QRectF r = rect();
    if (isDown()) p.fillRect(r, QColor(look_.accent.red(), look_.accent.green(), look_.accent.blue(), 40));
    p.setPen(QPen(look_.line, 1));
    p.drawLine(QPointF(r.left(), r.bottom() - 0.5), QPointF(r.right(), r.bottom() - 0.5));

    // The box stays level with the first line of a wrapped row.
    QRectF box = boxRect();
    // A wrapped row is its text plus one unit, and the text is centred, so its first line starts
    // half a unit down. The box is centred on that line: with lines of 25 pixels and a unit of 21
    // its top is at 10.5 - 1.15 = 9.35.
    if (r.height() > look_.rowHeight) box.moveTop(look_.unit * 0.5 + (fontMetrics().height() - box.height()) / 2);
    const double side = box.width();
    const double radius = side * 0.2;
    if (isChecked()) {
        p.setPen(Qt::NoPen);
        p.setBrush(look_.accent);
        p.drawRoundedRect(box, radius, radius);
        QPainterPath tick;
        // The three points of the tick are fractions of the box's side, so it scales along with
        // the box.
        tick.moveTo(box.left() + side * 0.22, box.top() + side * 0.52);
        tick.lineTo(box.left() + side * 0.42, box.top() + side * 0.72);
        tick.lineTo(box.left() + side * 0.79, box.top() + side * 0.30);
        p.setPen(QPen(look_.onAccent, std::max(2.0, side * 0.13), Qt::SolidLine, Qt::RoundCap,
                      Qt::RoundJoin));
        p.setBrush(Qt::NoBrush);
        p.drawPath(tick);
    } else {
        p.setPen(QPen(look_.subtle, std::max(2.0, side * 0.1)));
        p.setBrush(Qt::NoBrush);
        // The pen straddles the path it draws, so the outline is moved in to stay about within the
        // box.
        p.drawRoundedRect(box.adjusted(1, 1, -1, -1), radius, radius);
    }
    p.setPen(look_.text);
    p.setFont(font());
    QRectF t = textRect(width());
    t.setHeight(r.height());
    p.drawText(t, Qt::AlignVCenter | Qt::AlignLeft | Qt::TextWordWrap, text());
}

// ---- Spinner ----

Spinner::Spinner(const SheetLook& look, QWidget* parent) : QWidget(parent), look_(look) {
    setObjectName(QStringLiteral("spinner"));
    timer_.setInterval(16);
    connect(&timer_, &QTimer::timeout, this, [this] {
        // Eight degrees every 16 milliseconds make a full turn in 45 steps, about 0.7 seconds.
        angle_ = (angle_ + 8) % 360;
        update();
    });
}

QSize Spinner::sizeHint() const {
    const int side = look_.unit * 3;
    return {side, side};
}

void Spinner::paintEvent(QPaintEvent*) {
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    // The half unit taken off leaves room for the pen, half of which falls outside the circle.
    // With a unit of 21 the circle is 52.5 of the 63 pixels, with 5.25 free on each side for about
    // 3 of pen.
    const double side = std::min(width(), height()) - look_.unit * 0.5;
    const QRectF r((width() - side) / 2, (height() - side) / 2, side, side);
    const double w = std::max(3.0, look_.unit * 0.28);
    p.setPen(QPen(look_.line, w));
    p.drawEllipse(r);
    p.setPen(QPen(look_.accent, w, Qt::SolidLine, Qt::RoundCap));
    // Qt counts arc angles in sixteenths of a degree, counter-clockwise; the minus sign makes the
    // 100 degree arc run clockwise.
    p.drawArc(r, -angle_ * 16, 100 * 16);
}

// The timer runs only while the spinner can be seen, so a hidden one causes no repaints.
void Spinner::showEvent(QShowEvent*) { timer_.start(); }
void Spinner::hideEvent(QHideEvent*) { timer_.stop(); }

// ---- Toast ----

Toast::Toast(QWidget* window) : QLabel(window) {
    setObjectName(QStringLiteral("toast"));
    setAttribute(Qt::WA_TransparentForMouseEvents);
    setAlignment(Qt::AlignCenter);
    setWordWrap(true);
    setTextFormat(Qt::PlainText);
    opacity_ = new QGraphicsOpacityEffect(this);
    opacity_->setOpacity(1.0);
    setGraphicsEffect(opacity_);
    fade_ = new QPropertyAnimation(opacity_, "opacity", this);
    fade_->setDuration(fadeMs);
    fade_->setStartValue(1.0);
    fade_->setEndValue(0.0);
    connect(fade_, &QPropertyAnimation::finished, this, &Toast::finish);
    hold_.setSingleShot(true);
    hold_.setInterval(holdMs);
    connect(&hold_, &QTimer::timeout, fade_, [this] { fade_->start(); });
    hide();
}

// While a toast is being held, the same text only restarts its hold, and a text equal to the last
// one waiting is not queued again: with A showing, two calls with B give a single B afterwards.
void Toast::showText(const QString& text) {
    if (isVisible() && hold_.isActive()) {
        if (text == this->text()) hold_.start();
        else if (waiting_.empty() || waiting_.back() != text) waiting_.push_back(text);
        return;
    }
    present(text);
}

void Toast::finish() {
    hold_.stop();
    fade_->stop();
    hide();
    if (waiting_.empty()) return;
    // Copied out before pop_front(), which destroys the element.
    const QString next = waiting_.front();
    waiting_.pop_front();
    present(next);
}

void Toast::present(const QString& text) {
    QWidget* window = parentWidget();
    // Worked out anew for each toast, so the text fits the window's present size even though the
    // label is reused.
    const SheetLook look = lookFor(window, DialogTheme::Light);
    const int u = look.unit;
    QFont f = font();
    f.setPixelSize(u);
    setFont(f);
    setStyleSheet(QStringLiteral("QLabel#toast { background: rgba(28,32,40,0.90); color: #FFFFFF;"
                                 " border-radius: %1px; padding: %2px %3px; font-size: %4px; }")
                      .arg(std::lround(u * 1.05))  // at most half the height of one line, or Qt draws it square
                      .arg(std::lround(u * 0.6))
                      .arg(std::lround(u * 1.1))
                      .arg(u));
    // A fade may be under way. Stopping it early does not emit finished, so finish() is not called
    // from here, but the opacity stays where the fade left it and has to be set back.
    fade_->stop();
    opacity_->setOpacity(1.0);
    setText(text);

    const int maxWidth = static_cast<int>(window->width() * 0.86);
    setMaximumWidth(maxWidth);
    setMinimumWidth(0);
    // The text's width plus the side padding of 1.1 units twice and 2 pixels to spare. In a 480
    // pixel window with a unit of 21, 300 pixels of text give 348, placed at x = 66; anything over
    // 412 wraps instead.
    const int natural = fontMetrics().horizontalAdvance(text) + std::lround(u * 2.2) + 2;
    const int w = std::min(natural, maxWidth);
    // A label that has no height for a given width answers with a negative number; its size hint
    // is used then.
    const int h = heightForWidth(w) > 0 ? heightForWidth(w) : sizeHint().height();
    // The bottom edge sits a ninth of the window's height above the window's own: in 800 pixels, a
    // toast 50 high starts at 662.
    setGeometry((window->width() - w) / 2, window->height() - h - window->height() / 9, w, h);
    raise();
    show();
    hold_.start();
}

// ---- QtDialogs ----

namespace {

// The dialogs open on `window`, oldest first (the order they were made in).
std::vector<DialogSheet*> openSheets(QWidget* window) {
    std::vector<DialogSheet*> sheets;
    if (!window) return sheets;
    for (auto* s : window->findChildren<DialogSheet*>(Qt::FindDirectChildrenOnly))
        if (s->isVisible() && !s->closing()) sheets.push_back(s);
    return sheets;
}

// Stacks them above the window in that order; the newest, if any.
DialogSheet* raiseSheets(QWidget* window) {
    const std::vector<DialogSheet*> sheets = openSheets(window);
    // Each raise() puts its sheet on top of the earlier ones, so going from oldest to newest
    // leaves the newest uppermost.
    for (DialogSheet* s : sheets) s->raise();
    return sheets.empty() ? nullptr : sheets.back();
}

// Every kind of dialog follows the same path: sheet() makes an empty one, the method fills its
// card, onClosed() connects the report, and show() opens it. The window is the parent of the
// sheets and the toast, and a sheet also deletes itself after closing, so this class refers to
// them through QPointers, which turn null when their object goes. Reports capture raw pointers to
// widgets inside the sheet, which is sound because they run before the sheet is deleted.
class QtDialogs final : public Dialogs {
public:
    explicit QtDialogs(QWidget* window) : window_(window) {
        QObject::connect(qApp, &QGuiApplication::focusWindowChanged, &watcher_,
                         [this](QWindow* now) { keyboardMoved(now); });
    }

    ~QtDialogs() override {
        // Dialogs still open go without reporting: their handlers may be gone.
        for (auto& s : open_)
            if (s) {
                // Cuts the connections from the sheet's own signals, the one made by onClosed()
                // among them, so that deleting it cannot start a report.
                s->disconnect();
                delete s.data();
            }
        delete toast_.data();
    }

    void toast(const std::string& text) override {
        if (!window_) return;
        // Made on first use and kept for later toasts, which is what lets them queue up in one
        // label.
        if (!toast_) toast_ = new Toast(window_);
        toast_->showText(qs(text));
    }

    // Pressing the second button runs finish(1) and reports "1"; Escape or a press beside the card
    // reports "-1".
    void alert(int id, const std::string& title, const std::string& message,
               const std::vector<std::string>& buttons) override {
        DialogSheet* s = sheet(DialogTheme::Light, true);
        if (!s) return;
        s->addTitle(title);
        s->addMessage(message);
        s->addButtons(buttons);
        onClosed(s, [this, id, s] { reportClosed(id, s->choice()); });
        show(s, nullptr);
    }

    void list(int id, const std::string& title, const std::string& message,
              const std::vector<std::string>& rows) override {
        DialogSheet* s = sheet(DialogTheme::Light, true);
        if (!s) return;
        s->addTitle(title);
        s->addMessage(message);
        auto* list = new QListWidget(s->card());
        list->setObjectName(QStringLiteral("dialogList"));
        list->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
        list->setVerticalScrollMode(QAbstractItemView::ScrollPerPixel);
        list->setWordWrap(false);
        list->setTextElideMode(Qt::ElideRight);
        for (const auto& r : rows) {
            auto* item = new QListWidgetItem(qs(r), list);
            // Only the height matters here; the list stretches each row to its own width.
            item->setSizeHint(QSize(0, s->look().rowHeight));
        }
        fitListHeight(list, s->look());
        touchScrolling(list->viewport());
        auto choose = [s, list](QListWidgetItem* item) { s->finish(list->row(item)); };
        QObject::connect(list, &QListWidget::itemClicked, s, choose);
        // Activation covers the keyboard. Where a click also activates, `choose` runs twice and
        // finish() ignores the second call.
        QObject::connect(list, &QListWidget::itemActivated, s, choose);
        s->body()->addWidget(list);
        onClosed(s, [this, id, s] { reportClosed(id, s->choice()); });
        show(s, list);
    }

    void textInput(int id, const std::string& title, const std::string& message,
                   const std::string& prefill, const std::vector<std::string>& buttons) override {
        DialogSheet* s = sheet(DialogTheme::Light, true);
        if (!s) return;
        s->addTitle(title);
        s->addMessage(message);
        auto* edit = new QLineEdit(qs(prefill), s->card());
        edit->setObjectName(QStringLiteral("dialogInput"));
        s->body()->addWidget(edit);
        s->addButtons(buttons);
        // Enter answers with the last button, the confirming one.
        if (!buttons.empty()) {
            const int last = static_cast<int>(buttons.size()) - 1;
            QObject::connect(edit, &QLineEdit::returnPressed, s, [s, last] { s->finish(last); });
        }
        // The text is read when the sheet closes, while the field still exists, and is reported
        // for a dismissed dialog too.
        onClosed(s, [this, id, s, edit] { reportClosed(id, s->choice(), edit->text().toStdString()); });
        show(s, edit);
    }

    void progress(int, const std::string& title, const std::string& message) override {
        // A new spinner replaces the one still showing, so there is at most one and hideProgress()
        // has just one to close.
        if (progress_) progress_->closeSilently();
        DialogSheet* s = sheet(DialogTheme::Light, false);
        if (!s) return;
        s->addTitle(title);
        auto* row = new QHBoxLayout;
        row->setSpacing(s->look().unit);
        row->addWidget(new Spinner(s->look(), s->card()));
        auto* label = new QLabel(qs(message), s->card());
        label->setObjectName(QStringLiteral("dialogMessage"));
        label->setWordWrap(true);
        label->setTextFormat(Qt::PlainText);
        row->addWidget(label, 1);
        s->body()->addLayout(row);
        progress_ = s;
        // There is nothing to report, but the connection is still needed: it is what deletes the
        // sheet after closing.
        onClosed(s, [] {});
        show(s, nullptr);
    }

    void hideProgress() override {
        if (progress_) progress_->closeSilently();
        progress_ = nullptr;
    }

    void picker(const std::string& title, const std::vector<PickerColumn>& columns,
                const std::vector<std::string>& buttons, PickerClosed onClose) override {
        DialogSheet* s = sheet(DialogTheme::Light, true);
        if (!s) return;
        s->addTitle(title);
        auto* row = new QHBoxLayout;
        row->setSpacing(s->look().unit / 2);
        std::vector<QListWidget*> lists;
        for (const auto& c : columns) {
            auto* list = new QListWidget(s->card());
            list->setObjectName(QStringLiteral("pickerColumn"));
            list->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
            list->setVerticalScrollMode(QAbstractItemView::ScrollPerPixel);
            list->setTextElideMode(Qt::ElideRight);
            for (const auto& r : c.rows) {
                auto* item = new QListWidgetItem(qs(r), list);
                item->setTextAlignment(Qt::AlignCenter);
                item->setSizeHint(QSize(0, s->look().rowHeight));
            }
            // A starting row outside the column's range is skipped and selects nothing here.
            if (c.selected >= 0 && c.selected < list->count()) list->setCurrentRow(c.selected);
            fitListHeight(list, s->look());
            touchScrolling(list->viewport());
            row->addWidget(list, 1, Qt::AlignTop);
            lists.push_back(list);
        }
        s->body()->addLayout(row);
        s->addButtons(buttons);
        onClosed(s, [s, lists, onClose = std::move(onClose)] {
            std::vector<int> rows;
            // With two columns at rows 3 and 0, pressing the first button reports 0 with {3, 0};
            // dismissing reports -1 with {-1, -1}, whatever was selected.
            for (auto* l : lists) rows.push_back(s->choice() < 0 ? -1 : l->currentRow());
            reportPicker(onClose, s->choice(), std::move(rows));
        });
        show(s, lists.empty() ? nullptr : lists.front());
        // Centring depends on the lists' final size, so it has to wait until the sheet is open.
        for (auto* l : lists)
            if (l->currentItem()) l->scrollToItem(l->currentItem(), QAbstractItemView::PositionAtCenter);
    }

    using Dialogs::multiSelect;
    void multiSelect(const std::string& title, const std::vector<std::string>& rows,
                     const std::vector<bool>& ticks, const std::vector<std::string>& buttons,
                     DialogTheme theme, MultiSelectClosed onClose) override {
        DialogSheet* s = sheet(theme, true);
        if (!s) return;
        s->addTitle(title);
        auto* area = new QScrollArea(s->card());
        area->setFrameShape(QFrame::NoFrame);
        area->setWidgetResizable(true);
        area->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
        auto* inner = new QWidget;
        inner->setObjectName(QStringLiteral("tickRows"));
        auto* col = new QVBoxLayout(inner);
        col->setContentsMargins(0, 0, 0, 0);
        col->setSpacing(0);
        std::vector<TickRow*> tickRows;
        for (std::size_t i = 0; i < rows.size(); ++i) {
            // The length is tested before the tick is read, so a short `ticks` leaves the
            // remaining rows unticked.
            auto* t = new TickRow(qs(rows[i]), i < ticks.size() && ticks[i], s->look(), inner);
            col->addWidget(t);
            tickRows.push_back(t);
        }
        // Takes up spare height, so that few rows stay at the top instead of spreading out.
        col->addStretch(1);
        area->setWidget(inner);
        area->viewport()->setAutoFillBackground(false);
        // setWidget() switches background filling on for the inner widget, so this has to come
        // after it for the card to show through.
        inner->setAutoFillBackground(false);
        // The row width inside the card's side margins: 441 - 2 * 23 = 395 with a unit of 21.
        // Wrapped heights are only right when measured at this width.
        const int rowsWidth = s->look().cardWidth - 2 * std::lround(s->look().unit * 1.1);
        int want = 0;
        for (auto* t : tickRows) want += t->heightForWidth(rowsWidth);
        // Ten rows of 61 want 610 pixels and get 480, with the rest reached by scrolling; no rows
        // at all still take the height of one.
        area->setFixedHeight(std::min(std::max(want, s->look().rowHeight), s->look().listHeight));
        touchScrolling(area->viewport());
        s->body()->addWidget(area);
        s->addButtons(buttons);
        onClosed(s, [s, tickRows, onClose = std::move(onClose)] {
            std::vector<bool> states;
            for (auto* t : tickRows) states.push_back(t->isChecked());
            reportMultiSelect(onClose, s->choice(), std::move(states));
        });
        show(s, tickRows.empty() ? nullptr : tickRows.front());
    }

    void textView(const std::string& title, const std::string& text,
                  const std::vector<std::string>& buttons, TextViewClosed onClose) override {
        DialogSheet* s = sheet(DialogTheme::Light, true);
        if (!s) return;
        s->addTitle(title);
        auto* edit = new QPlainTextEdit(qs(text), s->card());
        edit->setObjectName(QStringLiteral("dialogText"));
        // Tab moves on to the buttons instead of typing a tab character, so the editor can be left
        // by keyboard.
        edit->setTabChangesFocus(true);
        edit->setFixedHeight(std::min(s->look().unit * 12, s->look().listHeight));
        s->body()->addWidget(edit);
        s->addButtons(buttons);
        onClosed(s, [s, edit, onClose = std::move(onClose)] {
            reportTextView(onClose, s->choice(), edit->toPlainText().toStdString());
        });
        show(s, edit);
        edit->moveCursor(QTextCursor::End);
    }

private:
    // The keyboard belongs to the newest dialog. A window system that hands it
    // to the window under the dialogs, or to an older one (the progress under
    // a note), gets it handed back, once the loop turns: the request itself
    // moves the keyboard again.
    void keyboardMoved(QWindow* now) {
        // The focus window is null while no window of this program has the keyboard, and then
        // nothing is taken back. While a hand-back is pending, further moves are ignored, since it
        // will pick the newest sheet anyway.
        if (!window_ || !now || handBackDue_) return;
        const std::vector<DialogSheet*> sheets = openSheets(window_);
        if (sheets.empty() || now == sheets.back()->windowHandle()) return;
        auto shows = [now](DialogSheet* s) { return s->windowHandle() == now; };
        const bool ours = now == window_->windowHandle() || std::any_of(sheets.begin(), sheets.end(), shows);
        if (!ours) return;  // another program's window
        handBackDue_ = true;
        // With watcher_ as its context, the timer's call is dropped if this object is destroyed
        // first.
        QTimer::singleShot(0, &watcher_, [this] {
            // Cleared before the request, so that focus changes caused by it are looked at again.
            handBackDue_ = false;
            if (window_) bringDialogsForward(window_);
        });
    }

    // Makes an empty sheet and remembers it for the destructor. It gives null once the window is
    // gone, and callers must then return without reporting anything.
    DialogSheet* sheet(DialogTheme theme, bool dismissable) {
        if (!window_) return nullptr;
        auto* s = new DialogSheet(window_, theme, dismissable);
        // Sheets that have been deleted leave null pointers behind; clearing them here keeps the
        // list from growing with each dialog.
        open_.erase(std::remove_if(open_.begin(), open_.end(), [](auto& p) { return p.isNull(); }),
                    open_.end());
        open_.emplace_back(s);
        return s;
    }

    // Runs `report` once when the sheet closes (unless it was closed by its
    // owner), then lets the sheet go.
    template <typename F>
    void onClosed(DialogSheet* s, F report) {
        QObject::connect(s, &QDialog::finished, s, [s, report = std::move(report)](int) {
            if (!s->silent()) report();
            // This runs inside the sheet's own signal, so it cannot be deleted on the spot. The
            // report above has to come first in any case, because it reads the sheet's choice and
            // widgets.
            s->deleteLater();
        });
    }

    void show(DialogSheet* s, QWidget* focus) {
        s->open();  // window-modal, returns at once
        // Set after open(), because showing a dialog can move the focus to a widget of its own
        // choice.
        if (focus) focus->setFocus(Qt::OtherFocusReason);
    }

    QPointer<QWidget> window_;
    QPointer<Toast> toast_;
    QPointer<DialogSheet> progress_;
    std::vector<QPointer<DialogSheet>> open_;
    QObject watcher_;  // its connections end with this object
    bool handBackDue_ = false;
};

}  // namespace

std::unique_ptr<Dialogs> makeQtDialogs(QWidget* window) { return std::make_unique<QtDialogs>(window); }

void bringDialogsForward(QWidget* window) {
    // All the sheets are raised but only the newest is activated; with none open nothing happens.
    if (DialogSheet* top = raiseSheets(window)) top->activateWindow();
}

}  // namespace tavlo
