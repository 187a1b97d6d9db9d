#pragma once
// The real main object on a headless 1080 x 1920 phone stage, with dialogs that
// show nothing, a share sheet that passes nothing on and fresh documents and
// storage folders, for the benchmarks that work on the whole app.
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <string>

#include "app/sports_tavlo.h"
#include "bench/quiet_services.h"
#include "platform/audio/audio.h"
#include "platform/loop/loop.h"
#include "platform/permissions/permissions.h"
#include "platform/video/video.h"

namespace bench {

using namespace tavlo;

struct AppBoard {
    explicit AppBoard(int sport = 14) {
        char pattern[] = "/tmp/tavlo-bench-XXXXXX";
        root = mkdtemp(pattern);
        setenv("TAVLO_DOCUMENTS_DIR", (root + "/documents").c_str(), 1);
        setenv("TAVLO_DATA_DIR", (root + "/data").c_str(), 1);
        stage = std::make_shared<Stage>(1080, 1920);
        loop.addFrameListener([this](double dt) { stage->advanceFrame(dt); });
        permissions = makeDesktopPermissions(loop);
        microphone = makeMicrophone();
        encoder = makeVideoEncoder(loop, *stage, *microphone);
        app = std::make_unique<SportsTavlo>(
            Services{loop, *stage, dialogs, device, *permissions, share, *encoder}, sport);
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
    // A 1080 x 1920 phone that can vibrate.
    FixedDevice device{{420, 1080, 1920}, "default", true};
    std::unique_ptr<Permissions> permissions;
    QuietShare share;
    std::unique_ptr<AudioSource> microphone;
    std::unique_ptr<VideoEncoder> encoder;
    std::unique_ptr<SportsTavlo> app;
};

}  // namespace bench
