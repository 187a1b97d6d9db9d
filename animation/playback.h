#pragma once
// Playing the keyframes of the current play in turn.
#include <string>

namespace tavlo {

class SportsTavlo;

class Playback {
public:
    explicit Playback(SportsTavlo& app) : app(app) {}
    void play_animation() {}
    void animation_fwdbk(const std::string&) {}

private:
    [[maybe_unused]] SportsTavlo& app;
};

}  // namespace tavlo
