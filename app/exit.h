#pragma once
// The Back key and leaving the app.
#include "platform/display/display.h"

namespace tavlo {

class SportsTavlo;

class Exit {
public:
    explicit Exit(SportsTavlo& app) : app(app) {}
    void handleKeys(Event&) {}
    void _onKeyDown(Event&) {}

private:
    [[maybe_unused]] SportsTavlo& app;
};

}  // namespace tavlo
