#include "app/sports_tavlo.h"
#include "platform/audio/audio.h"
#include "platform/invoke/invoke.h"
#include "platform/qt/application.h"

// The build's sport; the smoke tests also build the program for other sports.
#ifndef TAVLO_PROGRAM_SPORT
#define TAVLO_PROGRAM_SPORT TAVLO_SPORT
#endif

int main(int argc, char** argv) {
    tavlo::Application application(argc, argv);
    auto share = tavlo::makeDesktopShare();
    auto microphone = tavlo::makeMicrophone();
    auto encoder = tavlo::makeVideoEncoder(application.loop(), application.stage(), *microphone);
    tavlo::SportsTavlo app(tavlo::Services{application.loop(), application.stage(), application.dialogs(),
                                           application.device(), application.permissions(), *share, *encoder},
                           TAVLO_PROGRAM_SPORT);
    application.stage().addChild(app.root);
    // Each file or address named on the command line is handed over as an invocation.
    for (const auto& target : tavlo::invocationTargets(application.arguments())) app.opening.onInvoke(target);
    return application.exec();
}
