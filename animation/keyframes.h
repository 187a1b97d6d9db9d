#pragma once
// Keyframes: capturing, inserting, overwriting and removing them.

namespace tavlo {

class SportsTavlo;

class Keyframes {
public:
    explicit Keyframes(SportsTavlo& app) : app(app) {}
    void addframe() {}
    void removeframe() {}
    void backframe() {}
    void forwardframe() {}
    void timer_options() {}
    void myaddframehandler(int) {}
    void removeCurrentFrame() {}

private:
    [[maybe_unused]] SportsTavlo& app;
};

}  // namespace tavlo
