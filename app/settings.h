#pragma once
// The settings record, the options dialog, rotation and full screen.
#include "platform/device/device.h"
#include "platform/display/display.h"

namespace tavlo {

class SportsTavlo;

class Settings {
public:
    explicit Settings(SportsTavlo& app) : app(app) {}
    void getValue() {}
    void updateFile(const std::string& /*file_name*/ = {}) {}
    void change_rotate() {}
    void onAccelUpdate(const AccelerometerReading&) {}

private:
    [[maybe_unused]] SportsTavlo& app;
};

}  // namespace tavlo
