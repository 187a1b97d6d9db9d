#pragma once
// Dragging pieces by touch and the board's gestures.
#include "platform/display/display.h"

namespace tavlo {

class SportsTavlo;

class Touch {
public:
    explicit Touch(SportsTavlo& app) : app(app) {}
    void add_player_event() {}
    void handleTouch_Begin(Event&) {}
    void dragHandler(Event&) {}
    void dragHandler2(Event&) {}
    void player_rotate(double /*new_rotation*/, double /*time*/ = 0.4) {}

private:
    [[maybe_unused]] SportsTavlo& app;
};

}  // namespace tavlo
