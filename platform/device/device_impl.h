#pragma once
// Private to platform/: the desktop device behind the program's window.
#include <QPointer>
#include <QWidget>
#include <memory>

#include "platform/device/device.h"

class QAccelerometer;

namespace tavlo {

// The window's shape stands in for the device's orientation: the window code
// calls windowResized() after every resize (once the stage has its new size),
// and that counts as an accelerometer update. A real accelerometer is used
// where the machine has one. TAVLO_SCREEN="dpi,width,height" pretends a
// phone's screen and TAVLO_LANGUAGE a system language, for trying layouts.
class QtDevice : public Device {
public:
    explicit QtDevice(QWidget* window);
    ~QtDevice() override;

    void windowResized(int width, int height);

    ScreenMetrics screen() override;
    std::string orientation() const override;
    void setOrientation(const std::string& name) override;
    bool autoOrients() const override { return autoOrients_; }
    void setAutoOrients(bool on) override { autoOrients_ = on; }
    AspectRatio aspectRatio() const override { return aspectRatio_; }
    void setAspectRatio(AspectRatio ratio) override;
    void setMinimumSize(int width, int height) override;
    bool isFullScreen() const override;
    void setFullScreen(bool on) override;
    void setStatusBarColor(const std::string&) override {}
    bool vibrate(int) override { return false; }
    bool vibrationSupported() const override { return false; }
    std::string languageCode() const override;
    void setAccelerometerListener(AccelerometerListener listener) override;
    bool accelerometerSupported() const override;

private:
    // Gives the window the wanted shape, turning its size a quarter if needed.
    void ensureShape(bool landscape);
    QSize windowSize() const;

    QPointer<QWidget> window_;
    bool screenRead_ = false;
    ScreenMetrics screen_;
    std::string requestedOrientation_;
    bool autoOrients_ = true;
    AspectRatio aspectRatio_ = AspectRatio::Any;
    QSize shapeBeforeTurn_, shapeAfterTurn_;  // of the window we last turned
    bool fullScreen_ = false;
    AccelerometerListener listener_;
    QAccelerometer* sensor_ = nullptr;
};

std::unique_ptr<QtDevice> makeQtDevice(QWidget* window);

// The density the desktop reports for a window of this size: chosen so that
// the layout's button scale follows the window's width as on a phone.
double desktopDpiFor(int width, int height);

}  // namespace tavlo
