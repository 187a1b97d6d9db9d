#pragma once
// The real main object on a headless 1080 x 1920 phone stage, with dialogs that
// show nothing and fresh documents and storage folders, for the benchmarks
// that work on the whole app.
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <string>

#include "app/sports_tavlo.h"
#include "platform/device/device.h"
#include "platform/dialogs/dialogs.h"
#include "platform/loop/loop.h"
#include "platform/permissions/permissions.h"

namespace bench {

using namespace tavlo;

class QuietDialogs : public Dialogs {
public:
    void toast(const std::string&) override {}
    void alert(int, const std::string&, const std::string&, const std::vector<std::string>&) override {}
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

// A 1080 x 1920 phone that can vibrate.
class PhoneDevice : public Device {
public:
    ScreenMetrics screen() override { return {420, 1080, 1920}; }
    std::string orientation() const override { return "default"; }
    void setOrientation(const std::string&) override {}
    bool autoOrients() const override { return true; }
    void setAutoOrients(bool) override {}
    AspectRatio aspectRatio() const override { return AspectRatio::Any; }
    void setAspectRatio(AspectRatio) override {}
    bool isFullScreen() const override { return false; }
    void setFullScreen(bool) override {}
    void setStatusBarColor(const std::string&) override {}
    bool vibrate(int) override { return true; }
    bool vibrationSupported() const override { return true; }
    std::string languageCode() const override { return "en"; }
    void setAccelerometerListener(AccelerometerListener) override {}
    bool accelerometerSupported() const override { return false; }
};

struct AppBoard {
    explicit AppBoard(int sport = 14) {
        char pattern[] = "/tmp/tavlo-bench-XXXXXX";
        root = mkdtemp(pattern);
        setenv("TAVLO_DOCUMENTS_DIR", (root + "/documents").c_str(), 1);
        setenv("TAVLO_DATA_DIR", (root + "/data").c_str(), 1);
        stage = std::make_shared<Stage>(1080, 1920);
        loop.addFrameListener([this](double dt) { stage->advanceFrame(dt); });
        permissions = makeDesktopPermissions(loop);
        share = makeDesktopShare();
        app = std::make_unique<SportsTavlo>(Services{loop, *stage, dialogs, device, *permissions, *share}, sport);
        stage->addChild(app->root);
        loop.drain();
    }
    ~AppBoard() {
        app.reset();
        loop.drain();
        std::filesystem::remove_all(root);
    }

    std::string root;
    ManualLoop loop;
    std::shared_ptr<Stage> stage;
    QuietDialogs dialogs;
    PhoneDevice device;
    std::unique_ptr<Permissions> permissions;
    std::unique_ptr<Share> share;
    std::unique_ptr<SportsTavlo> app;
};

}  // namespace bench
