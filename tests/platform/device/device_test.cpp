/*
 * Checks the translation between a desktop window and the phone-like device the app expects. The
 * locale and orientation helpers are tried with plain values, while QtDevice runs on a real widget
 * in both directions: a resize reported to it becomes a reading and an orientation, and a wanted
 * orientation or aspect ratio resizes the widget. Screen metrics are taken once and can be
 * replaced through an environment variable. The last test holds the fake device to the same
 * behaviour. The widgets need a QApplication to exist first.
 */
#include <gtest/gtest.h>

#include <QScreen>
#include <QWidget>
#include <cstdlib>
#include <vector>

#include "platform/device/device_impl.h"
#include "tests/support/fake_device.h"

namespace tavlo {
namespace {

TEST(LanguageCode, LanguageAndTerritoryOrLanguageAlone) {
    // For Chinese the script decides before the territory: Hans with SG still gives "zh-CN", and
    // only without a script does HK lead to "zh-TW". For the other languages the script is
    // ignored, and "C" or an empty language becomes "en".
    struct Case {
        const char *language, *script, *territory, *expected;
    } cases[] = {
        {"fr", "Latn", "CA", "fr_CA"}, {"de", "", "AT", "de_AT"}, {"en", "", "", "en"},
        {"C", "", "", "en"},           {"", "", "", "en"},        {"zh", "Hans", "CN", "zh-CN"},
        {"zh", "Hant", "TW", "zh-TW"}, {"zh", "", "HK", "zh-TW"}, {"zh", "Hans", "SG", "zh-CN"},
        {"ko", "Kore", "KR", "ko_KR"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(languageCodeOfLocale(c.language, c.script, c.territory), c.expected)
            << c.language << "_" << c.script << "_" << c.territory;
}

TEST(Orientation, NamesFollowTheShape) {
    EXPECT_EQ(orientationForSize(480, 800), "default");
    EXPECT_EQ(orientationForSize(800, 480), "rotatedRight");
    // A square counts as upright.
    EXPECT_EQ(orientationForSize(600, 600), "default");
    EXPECT_TRUE(isLandscapeOrientation("rotatedLeft"));
    EXPECT_FALSE(isLandscapeOrientation("upsideDown"));
    EXPECT_FALSE(isOrientationName("sideways"));
}

class QtDeviceTest : public ::testing::Test {
protected:
    void SetUp() override {
        // The device is built before SetUp runs but takes its metrics at the first screen() call,
        // so clearing the variable and resizing the window here still come in time.
        unsetenv("TAVLO_SCREEN");
        window.resize(540, 960);
        device.setAccelerometerListener([this](const AccelerometerReading& r) { readings.push_back(r); });
    }
    // What the window code does after each resize.
    void resizeWindow(int w, int h) {
        window.resize(w, h);
        // The size is read back from the widget, so the device hears what the window really took.
        device.windowResized(window.width(), window.height());
    }

    // Declared before the device, which keeps a pointer to it, and so destroyed after it.
    QWidget window;
    QtDevice device{&window};
    std::vector<AccelerometerReading> readings;
};

TEST_F(QtDeviceTest, AResizeIsAnAccelerometerUpdateAndTurnsTheOrientation) {
    EXPECT_EQ(device.orientation(), "default");
    resizeWindow(960, 540);
    ASSERT_EQ(readings.size(), 1u);
    // The reading points along the longer side: x is 1 for a wide window, y is 1 for a tall one.
    EXPECT_EQ(readings[0].x, 1);
    EXPECT_EQ(device.orientation(), "rotatedRight");
    resizeWindow(540, 960);
    ASSERT_EQ(readings.size(), 2u);
    EXPECT_EQ(readings[1].y, 1);
    EXPECT_EQ(device.orientation(), "default");

    device.setAccelerometerListener({});
    resizeWindow(960, 540);
    EXPECT_EQ(readings.size(), 2u) << "no updates without a listener";
}

TEST_F(QtDeviceTest, OrientationAndAspectRatioTurnTheWindow) {
    resizeWindow(360, 540);  // fits the offscreen screen either way round
    device.setOrientation("rotatedLeft");
    EXPECT_EQ(window.size(), QSize(540, 360));
    EXPECT_EQ(device.orientation(), "rotatedLeft");
    device.setOrientation("sideways");
    EXPECT_EQ(window.size(), QSize(540, 360)) << "unknown names change nothing";

    device.setAspectRatio(AspectRatio::Portrait);
    EXPECT_EQ(window.size(), QSize(360, 540));
    EXPECT_EQ(device.orientation(), "default");
    // The turn made for Portrait is not undone when the ratio is freed; the window stays 360 by
    // 540.
    device.setAspectRatio(AspectRatio::Any);
    EXPECT_EQ(window.size(), QSize(360, 540));
    EXPECT_EQ(device.aspectRatio(), AspectRatio::Any);

    // A window turned for a landscape stage goes back when the stage is free
    // again, unless it was resized meanwhile.
    device.setAspectRatio(AspectRatio::Landscape);
    EXPECT_EQ(window.size(), QSize(540, 360));
    device.setAspectRatio(AspectRatio::Any);
    EXPECT_EQ(window.size(), QSize(360, 540));
    device.setAspectRatio(AspectRatio::Landscape);
    resizeWindow(500, 300);
    // The resize to 500 by 300 cancels the way back, so the window does not return to 360 by 540.
    device.setAspectRatio(AspectRatio::Any);
    EXPECT_EQ(window.size(), QSize(500, 300));
    resizeWindow(360, 540);

    // Larger than the screen: turned and shrunk, keeping its shape.
    resizeWindow(600, 1000);
    device.setAspectRatio(AspectRatio::Landscape);
    QSize screen = window.screen()->availableGeometry().size();
    EXPECT_LE(window.width(), screen.width());
    EXPECT_LE(window.height(), screen.height());
    // 600 by 1000 turned has a height of 0.6 times its width, whatever the shrinking; one pixel is
    // left for rounding.
    EXPECT_NEAR(window.width() * 0.6, window.height(), 1.0);
}

TEST_F(QtDeviceTest, ScreenIsReadOnceAndScalesLikeAPhone) {
    ScreenMetrics first = device.screen();
    EXPECT_EQ(first.width, 540);
    EXPECT_EQ(first.height, 960);
    // 0.85 * dpi / 180 comes out at the width over 480.
    EXPECT_NEAR(0.85 * first.dpi / 180, 540.0 / 480, 0.01);
    resizeWindow(960, 540);
    // Still 540 although the window is now 960 wide.
    EXPECT_EQ(device.screen().width, 540);
    EXPECT_FALSE(device.vibrate(50));
    EXPECT_FALSE(device.vibrationSupported());
}

TEST(QtDeviceScreen, CanBePretendedForTryingLayouts) {
    // The order is dpi, width, height.
    setenv("TAVLO_SCREEN", "160,480,800", 1);
    QWidget window;
    QtDevice device(&window);
    ScreenMetrics s = device.screen();
    // Cleared once the metrics are in hand, so the setting does not leak into other tests.
    unsetenv("TAVLO_SCREEN");
    EXPECT_EQ(s.dpi, 160);
    EXPECT_EQ(s.width, 480);
    EXPECT_EQ(s.height, 800);
}

TEST(FakeDeviceDouble, RecordsRequestsAndFiresUpdates) {
    FakeDevice device;
    device.setScreen(320, 720, 1280);
    device.setLanguageCode("de_AT");
    device.setVibrationSupported(true);
    std::vector<bool> shapes;
    device.onShapeWanted = [&](bool landscape) { shapes.push_back(landscape); };
    int updates = 0;
    device.setAccelerometerListener([&](const AccelerometerReading&) { ++updates; });

    EXPECT_EQ(device.screen().dpi, 320);
    EXPECT_EQ(device.screenReads(), 1);
    EXPECT_EQ(device.languageCode(), "de_AT");
    EXPECT_TRUE(device.vibrate(50));
    EXPECT_EQ(device.vibrations(), std::vector<int>{50});

    device.setStageSize(1280, 720);
    // A new stage size fires an update by itself, without fireAccelerometer().
    EXPECT_EQ(updates, 1);
    EXPECT_TRUE(isLandscapeOrientation(device.orientation()));
    device.fireAccelerometer();
    EXPECT_EQ(updates, 2);

    device.setAspectRatio(AspectRatio::Portrait);
    device.setOrientation("rotatedLeft");
    // Both kinds of request report a wanted shape, false for Portrait and true for rotatedLeft,
    // but only setOrientation() is recorded among the orientation requests.
    EXPECT_EQ(shapes, (std::vector<bool>{false, true}));
    EXPECT_EQ(device.orientationRequests(), std::vector<std::string>{"rotatedLeft"});
}

}  // namespace
}  // namespace tavlo
