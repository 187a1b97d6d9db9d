#pragma once
// The default line-up of each sport.
#include "platform/display/display.h"

namespace tavlo {

class SportsTavlo;

class Lineups {
public:
    explicit Lineups(SportsTavlo& app) : app(app) {}
    void position_players() {}

private:
    [[maybe_unused]] SportsTavlo& app;
};

}  // namespace tavlo
