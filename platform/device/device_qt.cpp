/*
 * Answers for the device out of the desktop window: the window's shape stands for the orientation,
 * and each resize reaches the listener as a gravity reading, next to those of a real sensor if
 * there is one. Turn requests go through ensureShape(), which swaps the window's sides and records
 * the size before and after, so that setAspectRatio() can undo the turn. orientation() measures
 * the window afresh on each call, while screen() keeps its first answer.
 */
#include <QAccelerometer>
#include <QGuiApplication>
#include <QLocale>
#include <QScreen>
#include <QSensor>
#include <QStringList>
#include <algorithm>
#include <cmath>
#include <cstdlib>

#include "platform/device/device_impl.h"

namespace tavlo {

namespace {

// The sensor reports metres per second squared; dividing by this gives the units of g that
// listeners expect, so 9.80665 becomes 1.
constexpr double kGravity = 9.80665;

// A machine's real accelerometer backend, if any; the dummy backend only
// replays made-up readings.
QByteArray realAccelerometer() {
    const auto ids = QSensor::sensorsForType(QAccelerometer::sensorType);
    for (const QByteArray& id : ids)
        if (!id.contains("dummy") && !id.contains("generic")) return id;
    return {};
}

AccelerometerReading readingForShape(int width, int height) {
    // Upright portrait feels gravity along +y; turned a quarter to the left
    // ("rotatedRight" stage) along +x.
    if (width > height) return {1, 0, 0};
    return {0, 1, 0};
}

// TAVLO_SCREEN="dpi,width,height" pretends a phone's screen, for trying layouts.
bool screenFromEnvironment(ScreenMetrics& out) {
    QString value = qEnvironmentVariable("TAVLO_SCREEN");
    if (value.isEmpty()) return false;
    QStringList parts = value.split(QLatin1Char(','));
    if (parts.size() != 3) return false;
    bool a = false, b = false, c = false;
    double dpi = parts[0].trimmed().toDouble(&a);
    int width = parts[1].trimmed().toInt(&b);
    int height = parts[2].trimmed().toInt(&c);
    // One bad field rejects the whole setting. `out` is written only after this test, so a failed
    // parse leaves it as it was.
    if (!a || !b || !c || dpi <= 0 || width <= 0 || height <= 0) return false;
    out = {dpi, width, height};
    return true;
}

}  // namespace

double desktopDpiFor(int width, int height) {
    // The layout's button scale is 0.85 * dpi / 180; a phone-like scale is the
    // short side over 480, the width the board is drawn for.
    int shortSide = std::max(1, std::min(width, height));
    // A 480x800 window gives 480 * 180 / 408 = 211.8, so 212, which the layout turns back into a
    // scale of about 1. Short sides below about 227 pixels all end at the floor of 100.
    return std::max(100.0, std::round(shortSide * 180.0 / (0.85 * 480.0)));
}

QtDevice::QtDevice(QWidget* window) : window_(window) {}

// The sensor has no parent to delete it, and its connection holds `this`, so it must go with the
// device.
QtDevice::~QtDevice() { delete sensor_; }

QSize QtDevice::windowSize() const {
    if (window_ && !window_->size().isEmpty()) return window_->size();
    if (QScreen* s = QGuiApplication::primaryScreen()) return s->availableGeometry().size();
    return {480, 800};
}

void QtDevice::windowResized(int width, int height) {
    if (listener_) listener_(readingForShape(width, height));
}

ScreenMetrics QtDevice::screen() {
    if (!screenRead_) {
        // Set before the size is measured and never cleared, so later resizes do not change the
        // reported screen.
        screenRead_ = true;
        if (!screenFromEnvironment(screen_)) {
            QSize size = windowSize();
            screen_ = {desktopDpiFor(size.width(), size.height()), size.width(), size.height()};
        }
    }
    return screen_;
}

std::string QtDevice::orientation() const {
    QSize size = windowSize();
    std::string shape = orientationForSize(size.width(), size.height());
    // A named turn stays as named while the window keeps that shape.
    if (!requestedOrientation_.empty() &&
        isLandscapeOrientation(requestedOrientation_) == isLandscapeOrientation(shape))
        return requestedOrientation_;
    // The request is not forgotten here: after "rotatedLeft", a window made 480x800 reports
    // "default", and made wide again it reports "rotatedLeft" once more.
    return shape;
}

void QtDevice::setOrientation(const std::string& name) {
    if (!isOrientationName(name)) return;
    requestedOrientation_ = name;
    ensureShape(isLandscapeOrientation(name));
}

void QtDevice::setAspectRatio(AspectRatio ratio) {
    aspectRatio_ = ratio;
    if (ratio == AspectRatio::Portrait) ensureShape(false);
    if (ratio == AspectRatio::Landscape) ensureShape(true);
    // Free again: a window we turned goes back to the shape it had, unless the
    // user has resized it since.
    if (ratio == AspectRatio::Any && !shapeBeforeTurn_.isEmpty()) {
        if (window_ && window_->size() == shapeAfterTurn_) window_->resize(shapeBeforeTurn_);
        // Both sizes are cleared even if the window was left alone, so the next turn records a
        // fresh starting size.
        shapeBeforeTurn_ = shapeAfterTurn_ = QSize();
    }
}

void QtDevice::ensureShape(bool landscape) {
    // In these states the window system decides the size, so a turn is not attempted.
    if (!window_ || window_->isFullScreen() || window_->isMaximized()) return;
    QSize size = window_->size();
    if (size.isEmpty() || (size.width() > size.height()) == landscape) return;
    if (!landscape && size.width() == size.height()) return;  // square counts as portrait
    // A 600x1000 window becomes 1000x600; on a screen with room for 900x700 it is then scaled down
    // to 900x540.
    QSize turned(size.height(), size.width());
    if (QScreen* s = window_->screen()) {
        QSize room = s->availableGeometry().size();
        if (!room.isEmpty() && (turned.width() > room.width() || turned.height() > room.height()))
            turned.scale(room, Qt::KeepAspectRatio);  // the same shape, as large as fits
    }
    // Only the first turn is recorded, so going from Portrait to Landscape and then to Any returns
    // to the size from before both.
    if (shapeBeforeTurn_.isEmpty()) shapeBeforeTurn_ = size;
    shapeAfterTurn_ = turned;
    window_->resize(turned);
}

void QtDevice::setMinimumSize(int width, int height) {
    if (!window_) return;
    QSize least(std::max(width, 0), std::max(height, 0));
    // Never more than the screen has room for.
    if (QScreen* s = window_->screen()) least = least.boundedTo(s->availableGeometry().size());
    window_->setMinimumSize(least);
}

bool QtDevice::isFullScreen() const { return window_ ? window_->isFullScreen() || fullScreen_ : fullScreen_; }

void QtDevice::setFullScreen(bool on) {
    fullScreen_ = on;
    if (!window_) return;
    if (on) window_->showFullScreen();
    else if (window_->isFullScreen()) window_->showNormal();
}

std::string QtDevice::languageCode() const {
    QString forced = qEnvironmentVariable("TAVLO_LANGUAGE");
    if (!forced.isEmpty()) return forced.toStdString();
    QLocale locale = QLocale::system();
    std::string language = QLocale::languageToCode(locale.language()).toStdString();
    std::string script;
    if (locale.script() != QLocale::AnyScript) script = QLocale::scriptToCode(locale.script()).toStdString();
    std::string territory;
    if (locale.territory() != QLocale::AnyTerritory)
        territory = QLocale::territoryToCode(locale.territory()).toStdString();
    if (locale.language() == QLocale::C) language = "C";
    return languageCodeOfLocale(language, script, territory);
}

bool QtDevice::accelerometerSupported() const { return !realAccelerometer().isEmpty(); }

void QtDevice::setAccelerometerListener(AccelerometerListener listener) {
    listener_ = std::move(listener);
    if (!listener_) {
        if (sensor_) sensor_->stop();
        return;
    }
    if (!sensor_) {
        QByteArray id = realAccelerometer();
        // The listener stays set without a sensor, and windowResized() still feeds it.
        if (id.isEmpty()) return;
        sensor_ = new QAccelerometer();
        sensor_->setIdentifier(id);
        // Connected once per sensor. The lambda reads listener_ at each reading, so a replaced
        // listener needs no new connection.
        QObject::connect(sensor_, &QSensor::readingChanged, sensor_, [this] {
            QAccelerometerReading* r = sensor_->reading();
            if (r && listener_) listener_({r->x() / kGravity, r->y() / kGravity, r->z() / kGravity});
        });
    }
    sensor_->start();
}

std::unique_ptr<QtDevice> makeQtDevice(QWidget* window) { return std::make_unique<QtDevice>(window); }

}  // namespace tavlo
