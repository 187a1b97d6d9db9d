/*
 * Plays the device from stored values: size and orientation requests change them, and a new shape
 * is passed on through the accelerometer listener or onShapeWanted.
 */
#include "tests/support/fake_device.h"

namespace tavlo {

ScreenMetrics FakeDevice::screen() {
    ++screenReads_;
    return screen_;
}

void FakeDevice::setStageSize(int width, int height) {
    std::string shape = orientationForSize(width, height);
    // The exact orientation name is kept unless the stage turns between landscape and not
    // landscape.
    if (isLandscapeOrientation(shape) != isLandscapeOrientation(orientation_)) orientation_ = shape;
    // A square stage, such as 500 x 500, gives the second reading.
    fireAccelerometer(width > height ? AccelerometerReading{1, 0, 0} : AccelerometerReading{0, 1, 0});
}

void FakeDevice::fireAccelerometer(const AccelerometerReading& reading) {
    if (!listener_) return;
    auto listener = listener_;  // it may replace itself
    listener(reading);
}

void FakeDevice::setOrientation(const std::string& name) {
    orientationRequests_.push_back(name);
    // An unknown name stays in the record of requests but changes nothing else.
    if (!isOrientationName(name)) return;
    orientation_ = name;
    if (onShapeWanted) onShapeWanted(isLandscapeOrientation(name));
}

void FakeDevice::setAspectRatio(AspectRatio ratio) {
    aspectRatio_ = ratio;
    if (ratio != AspectRatio::Any && onShapeWanted) onShapeWanted(ratio == AspectRatio::Landscape);
}

bool FakeDevice::vibrate(int milliseconds) {
    vibrations_.push_back(milliseconds);
    return vibrationSupported_;
}

}  // namespace tavlo
