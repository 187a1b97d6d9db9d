#pragma once
// Views of the playing area and its backgrounds.
#include "platform/display/display.h"

namespace tavlo {

class SportsTavlo;

class Views {
public:
    explicit Views(SportsTavlo& app) : app(app) {}
    void zoom_zone() {}

private:
    [[maybe_unused]] SportsTavlo& app;
};

}  // namespace tavlo
