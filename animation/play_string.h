#pragma once
// The play string: writing a play to text and reading it back onto the board.

namespace tavlo {

class SportsTavlo;

class PlayString {
public:
    explicit PlayString(SportsTavlo& app) : app(app) {}
    void handle_animated_list(int) {}

private:
    [[maybe_unused]] SportsTavlo& app;
};

}  // namespace tavlo
