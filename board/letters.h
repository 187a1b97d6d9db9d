#pragma once
// Team colours, player letters and the sport markers.
#include "platform/display/display.h"

namespace tavlo {

class SportsTavlo;

class Letters {
public:
    explicit Letters(SportsTavlo& app) : app(app) {}
    void check_chars() {}

private:
    [[maybe_unused]] SportsTavlo& app;
};

}  // namespace tavlo
