#pragma once
// The device the program runs on: the screen, the stage's orientation, full
// screen, status bar, vibration, the system language and the accelerometer.
//
// Orientation names: "default" (upright portrait), "rotatedLeft",
// "rotatedRight" (the two landscapes), "upsideDown" and "unknown".
#include <cstdint>
#include <functional>
#include <string>

namespace tavlo {

struct ScreenMetrics {
    double dpi = 0;  // dots per inch
    int width = 0;   // pixels
    int height = 0;
};

// Acceleration in units of g along the screen's axes: x to the right, y up,
// z out of the screen. Upright portrait reads about (0, 1, 0).
struct AccelerometerReading {
    double x = 0;
    double y = 0;
    double z = 0;
};

enum class AspectRatio { Any, Portrait, Landscape };

class Device {
public:
    using AccelerometerListener = std::function<void(const AccelerometerReading&)>;

    virtual ~Device() = default;

    // Read once, on the first call; the same afterwards.
    virtual ScreenMetrics screen() = 0;

    // The stage's current orientation name (see above).
    virtual std::string orientation() const = 0;
    // Turns the stage to a named orientation; unknown names are ignored.
    virtual void setOrientation(const std::string& name) = 0;
    // Whether the stage follows the device when it is turned.
    virtual bool autoOrients() const = 0;
    virtual void setAutoOrients(bool on) = 0;
    virtual AspectRatio aspectRatio() const = 0;
    virtual void setAspectRatio(AspectRatio ratio) = 0;

    // The smallest stage the layout fits in: a desktop window is not made
    // smaller; where the stage is the whole screen it changes nothing.
    virtual void setMinimumSize(int width, int height) = 0;

    virtual bool isFullScreen() const = 0;
    virtual void setFullScreen(bool on) = 0;
    // "#RRGGBB"; ignored where there is no status bar.
    virtual void setStatusBarColor(const std::string& color) = 0;

    // Vibrates for the given time where the device can; returns whether it can.
    virtual bool vibrate(int milliseconds) = 0;
    virtual bool vibrationSupported() const = 0;

    // The system language as "fr_CA" (language and territory) or "en"
    // (language only). Chinese is "zh-CN" or "zh-TW" by script.
    virtual std::string languageCode() const = 0;

    // Accelerometer updates; one listener, an empty function stops them. On a
    // desktop every change of the window's size is an update too.
    virtual void setAccelerometerListener(AccelerometerListener listener) = 0;
    virtual bool accelerometerSupported() const = 0;
};

// "default" or "rotatedRight" for a stage of that shape (square counts as portrait).
std::string orientationForSize(int width, int height);
bool isLandscapeOrientation(const std::string& name);
bool isOrientationName(const std::string& name);

// The system language code of a locale name such as "fr_CA", "zh_Hant_TW"
// or "C" (which gives "en"); the rule languageCode() follows.
std::string languageCodeOfLocale(const std::string& language, const std::string& script,
                                 const std::string& territory);

}  // namespace tavlo
