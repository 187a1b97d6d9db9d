#pragma once
// Playing the keyframes of the current play in turn.

namespace tavlo {

class SportsTavlo;

class Playback {
public:
    explicit Playback(SportsTavlo& app) : app(app) {}
    void play_animation() {}

private:
    [[maybe_unused]] SportsTavlo& app;
};

}  // namespace tavlo
