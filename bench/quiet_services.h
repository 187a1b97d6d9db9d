#pragma once
// Stand-ins for the services a benchmark of the real main object does not
// measure: dialogs that show nothing, a share sheet that passes nothing on
// and a device with a fixed screen.
#include <functional>
#include <string>
#include <utility>
#include <vector>

#include "platform/device/device.h"
#include "platform/dialogs/dialogs.h"
#include "platform/share/share.h"

namespace bench {

using namespace tavlo;

// Shows nothing; alerts are reported by id to whoever listens.
class QuietDialogs : public Dialogs {
public:
    std::function<void(int id)> onAlert;
    void toast(const std::string&) override {}
    void alert(int id, const std::string&, const std::string&, const std::vector<std::string>&) override {
        if (onAlert) onAlert(id);
    }
    void list(int, const std::string&, const std::string&, const std::vector<std::string>&) override {}
    void textInput(int, const std::string&, const std::string&, const std::string&,
                   const std::vector<std::string>&) override {}
    void progress(int, const std::string&, const std::string&) override {}
    void hideProgress() override {}
    void picker(const std::string&, const std::vector<PickerColumn>&, const std::vector<std::string>&,
                PickerClosed) override {}
    void multiSelect(const std::string&, const std::vector<std::string>&, const std::vector<bool>&,
                     const std::vector<std::string>&, DialogTheme, MultiSelectClosed) override {}
    void textView(const std::string&, const std::string&, const std::vector<std::string>&,
                  TextViewClosed) override {}
};

// Passes nothing on; counts the files it was handed.
class QuietShare : public Share {
public:
    int files = 0;
    Shared shareFile(const std::string& path, const std::string&, const std::string&) override {
        ++files;
        return {true, true, path};
    }
    Shared sharePicture(const Image&, const std::string&) override { return {}; }
};

// A screen of one size and orientation that never turns.
class FixedDevice : public Device {
public:
    FixedDevice(ScreenMetrics screen, std::string orientation, bool vibrates)
        : screen_(screen), orientation_(std::move(orientation)), vibrates_(vibrates) {}
    ScreenMetrics screen() override { return screen_; }
    std::string orientation() const override { return orientation_; }
    void setOrientation(const std::string&) override {}
    bool autoOrients() const override { return true; }
    void setAutoOrients(bool) override {}
    AspectRatio aspectRatio() const override { return AspectRatio::Any; }
    void setAspectRatio(AspectRatio) override {}
    void setMinimumSize(int, int) override {}
    bool isFullScreen() const override { return false; }
    void setFullScreen(bool) override {}
    void setStatusBarColor(const std::string&) override {}
    bool vibrate(int) override { return vibrates_; }
    bool vibrationSupported() const override { return vibrates_; }
    std::string languageCode() const override { return "en"; }
    void setAccelerometerListener(AccelerometerListener) override {}
    bool accelerometerSupported() const override { return false; }

private:
    ScreenMetrics screen_;
    std::string orientation_;
    bool vibrates_;
};

}  // namespace bench
