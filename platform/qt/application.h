#pragma once
// The program's process: the Qt application, its event loop with the frame
// timer, and the one window that shows the stage. Plain C++ so that app/ can
// start the program without seeing Qt.
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "platform/display/display.h"
#include "platform/loop/loop.h"

namespace tavlo {

class Dialogs;
class Device;
class Permissions;

class Application {
public:
    Application(int& argc, char** argv);
    ~Application();
    Application(const Application&) = delete;
    Application& operator=(const Application&) = delete;

    Loop& loop();
    Stage& stage();
    Dialogs& dialogs();
    Device& device();
    Permissions& permissions();

    // Command-line arguments after the program name.
    std::vector<std::string> arguments() const;

    // Runs after every paint of the window (start-up probes).
    void onPainted(std::function<void()> callback);

    // Brings the shown window to the front, out of a minimised state.
    void raiseWindow();

    // Shows the window (portrait, fitting the screen) and runs until quit;
    // returns the exit code.
    int exec();

    struct Impl;

private:
    std::unique_ptr<Impl> impl_;
};

// The platform without a window, for benchmarks and tools: painting, fonts and
// codecs on the offscreen platform. Make one before any other platform object.
class HeadlessPlatform {
public:
    HeadlessPlatform(int& argc, char** argv);
    ~HeadlessPlatform();
    HeadlessPlatform(const HeadlessPlatform&) = delete;
    HeadlessPlatform& operator=(const HeadlessPlatform&) = delete;

private:
    struct Impl;
    std::unique_ptr<Impl> impl_;
};

}  // namespace tavlo
