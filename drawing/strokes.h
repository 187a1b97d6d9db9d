#pragma once
// Drawing tools and strokes on the drawing layer.
#include "platform/display/display.h"

namespace tavlo {

class SportsTavlo;

class Strokes {
public:
    explicit Strokes(SportsTavlo& app) : app(app) {}
    void addDoodleListeners() {}
    void removeDoodleListeners() {}

private:
    [[maybe_unused]] SportsTavlo& app;
};

}  // namespace tavlo
