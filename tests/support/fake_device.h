#pragma once
// A device for tests: a set screen and language, recorded requests, and
// accelerometer updates fired by the test.
#include <functional>
#include <string>
#include <utility>
#include <vector>

#include "platform/device/device.h"

namespace tavlo {

class FakeDevice : public Device {
public:
    // Defaults: 160 dpi, 480 x 800, "en", no vibration, an accelerometer.
    FakeDevice() = default;

    void setScreen(double dpi, int width, int height) { screen_ = {dpi, width, height}; }
    void setLanguageCode(std::string code) { language_ = std::move(code); }
    void setVibrationSupported(bool on) { vibrationSupported_ = on; }
    void setAccelerometerSupported(bool on) { accelerometerSupported_ = on; }

    // The stage took a new size: its orientation follows the shape, and like a
    // desktop window the change is delivered as an accelerometer update.
    void setStageSize(int width, int height);
    // Delivers one accelerometer update to the listener, if there is one.
    void fireAccelerometer(const AccelerometerReading& reading = {0, 1, 0});
    bool hasAccelerometerListener() const { return static_cast<bool>(listener_); }

    // What the system asked for.
    const std::vector<int>& vibrations() const { return vibrations_; }  // milliseconds each
    const std::vector<std::string>& orientationRequests() const { return orientationRequests_; }
    const std::string& statusBarColor() const { return statusBarColor_; }
    int screenReads() const { return screenReads_; }
    // Forgets the vibrations and orientation requests recorded so far.
    void clearRecord() {
        vibrations_.clear();
        orientationRequests_.clear();
    }
    // Called when the system asks for a portrait (false) or landscape (true)
    // stage, by orientation name or aspect ratio; a harness can resize its stage.
    std::function<void(bool landscape)> onShapeWanted;

    ScreenMetrics screen() override;
    std::string orientation() const override { return orientation_; }
    void setOrientation(const std::string& name) override;
    bool autoOrients() const override { return autoOrients_; }
    void setAutoOrients(bool on) override { autoOrients_ = on; }
    AspectRatio aspectRatio() const override { return aspectRatio_; }
    void setAspectRatio(AspectRatio ratio) override;
    void setMinimumSize(int width, int height) override { minimumSize_ = {width, height}; }
    // The last minimum size asked for (0, 0 before any).
    std::pair<int, int> minimumSize() const { return minimumSize_; }
    bool isFullScreen() const override { return fullScreen_; }
    void setFullScreen(bool on) override { fullScreen_ = on; }
    void setStatusBarColor(const std::string& color) override { statusBarColor_ = color; }
    bool vibrate(int milliseconds) override;
    bool vibrationSupported() const override { return vibrationSupported_; }
    std::string languageCode() const override { return language_; }
    void setAccelerometerListener(AccelerometerListener listener) override { listener_ = std::move(listener); }
    bool accelerometerSupported() const override { return accelerometerSupported_; }

private:
    ScreenMetrics screen_{160, 480, 800};
    int screenReads_ = 0;
    std::string language_ = "en";
    bool vibrationSupported_ = false;
    bool accelerometerSupported_ = true;
    std::string orientation_ = "default";
    bool autoOrients_ = true;
    AspectRatio aspectRatio_ = AspectRatio::Any;
    bool fullScreen_ = false;
    std::pair<int, int> minimumSize_{0, 0};
    std::string statusBarColor_;
    std::vector<int> vibrations_;
    std::vector<std::string> orientationRequests_;
    AccelerometerListener listener_;
};

}  // namespace tavlo
