#pragma once
// The positions string of the board and the moves to a stored formation.
#include <string>

namespace tavlo {

class SportsTavlo;

class Positions {
public:
    explicit Positions(SportsTavlo& app) : app(app) {}
    void get_current_positions() {}
    void set_quick_form(const std::string&) {}

private:
    [[maybe_unused]] SportsTavlo& app;
};

}  // namespace tavlo
