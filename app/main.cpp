#include <cstdio>

#include "app/sports_tavlo.h"
#include "platform/audio/audio.h"
#include "platform/files/files.h"
#include "platform/invoke/invoke.h"
#include "platform/qt/application.h"

// The build's sport; the smoke tests also build the program for other sports.
#ifndef TAVLO_PROGRAM_SPORT
#define TAVLO_PROGRAM_SPORT TAVLO_SPORT
#endif

int main(int argc, char** argv) {
    // --help and --version need no display.
    if (auto text = tavlo::informationRequest(std::vector<std::string>(argv + (argc > 0), argv + argc),
                                              TAVLO_VERSION)) {
        std::fputs(text->c_str(), stdout);
        return 0;
    }
    tavlo::Application application(argc, argv);
    const tavlo::CommandLine line = tavlo::readCommandLine(application.arguments());
    for (const auto& message : line.ignored) std::fprintf(stderr, "%s\n", message.c_str());
    // One window per user, storage folder and sport: a later launch hands its files over and ends.
    tavlo::InvokeChannel channel(tavlo::invokeChannelName(TAVLO_PROGRAM_SPORT));
    if (channel.handOverOrListen(line.targets)) return 0;

    auto share = tavlo::makeDesktopShare();
    auto microphone = tavlo::makeMicrophone();
    auto encoder = tavlo::makeVideoEncoder(application.loop(), application.stage(), *microphone,
                                           tavlo::joinPath(tavlo::SportsTavlo::storage_folder(TAVLO_PROGRAM_SPORT), "video"));
    tavlo::SportsTavlo app(tavlo::Services{application.loop(), application.stage(), application.dialogs(),
                                           application.device(), application.permissions(), *share, *encoder},
                           TAVLO_PROGRAM_SPORT);
    application.stage().addChild(app.root);
    // Each file or address is handed over as an invocation, from this launch's command line and from later ones.
    for (const auto& target : line.targets) app.opening.onInvoke(target);
    channel.onTargets = [&](const std::vector<std::string>& targets) {
        application.raiseWindow();
        for (const auto& target : targets) app.opening.onInvoke(target);
    };
    return application.exec();
}
