#pragma once
// The toolbar, its four tools and the sub-menu strip.
#include "platform/display/display.h"

namespace tavlo {

class SportsTavlo;

class Toolbar {
public:
    explicit Toolbar(SportsTavlo& app) : app(app) {}
    void add_main_menu() {}
    void change_transition() {}
    void add_play_listeners() {}
    void remove_play_listeners() {}
    void enable_playas() {}
    void disable_playas() {}

private:
    [[maybe_unused]] SportsTavlo& app;
};

}  // namespace tavlo
