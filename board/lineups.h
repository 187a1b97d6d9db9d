#pragma once
// The default line-up of each sport: the letter, place and visibility of the
// players the board shows at start.
#include <optional>
#include <string>

#include "platform/display/display.h"

namespace tavlo {

class SportsTavlo;

class Lineups {
public:
    explicit Lineups(SportsTavlo& app) : app(app) {}

    // Sets the sport's line-up; run once by start-up.
    void position_players();

private:
    // team 1 or 2, player k from 1. An unset letter or visibility is left as it is.
    void place(int team, int k, std::optional<std::string> letter, double x, double y,
               std::optional<bool> show = true);
    DisplayObject* player(int team, int k) const;

    SportsTavlo& app;
};

}  // namespace tavlo
