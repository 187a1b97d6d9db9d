// Program start to the first painted frame of the board: the real main object
// and window on the offscreen platform. Prints the figure in milliseconds.
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>

#include "app/sports_tavlo.h"
#include "platform/audio/audio.h"
#include "platform/qt/application.h"

int main(int argc, char** argv) {
    // Read first, so the figure includes building the application, the services and the board;
    // whatever runs before main is not in it.
    auto t0 = std::chrono::steady_clock::now();
    // Qt picks its platform plugin while the application object is constructed, so this has to be
    // set before that.
    setenv("QT_QPA_PLATFORM", "offscreen", 1);
    char pattern[] = "/tmp/tavlo-start-XXXXXX";
    const std::string root = mkdtemp(pattern);
    setenv("TAVLO_DOCUMENTS_DIR", (root + "/documents").c_str(), 1);
    setenv("TAVLO_DATA_DIR", (root + "/data").c_str(), 1);

    tavlo::Application application(argc, argv);
    auto share = tavlo::makeDesktopShare();
    auto microphone = tavlo::makeMicrophone();
    auto encoder = tavlo::makeVideoEncoder(application.loop(), application.stage(), *microphone);
    tavlo::SportsTavlo app(tavlo::Services{application.loop(), application.stage(), application.dialogs(),
                                           application.device(), application.permissions(), *share, *encoder});
    application.stage().addChild(app.root);
    double painted = 0;
    application.onPainted([&] {
        // Zero stands for nothing painted yet; a paint that still arrives after the quit must not
        // overwrite the first figure.
        if (painted > 0) return;
        painted = std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - t0).count();
        application.loop().quit(0);
    });
    // Blocks until the paint callback quits the loop, which is why the figure can be printed right
    // after it.
    application.exec();
    std::printf("start to first painted frame: %.1f ms (sport %d; target 100 ms)\n", painted, app.sport);
    std::filesystem::remove_all(root);
    return 0;
}
