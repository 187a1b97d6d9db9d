#pragma once
// Keyframes: capturing, inserting, overwriting and removing them.
#include <string>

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
    std::string get_current_animation_positions() { return {}; }
    void test_ani_doodle_show(const std::string&) {}

private:
    [[maybe_unused]] SportsTavlo& app;
};

}  // namespace tavlo
