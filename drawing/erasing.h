#pragma once
// Removing strokes: undo, eraser and the delete list.

namespace tavlo {

class SportsTavlo;

class Erasing {
public:
    explicit Erasing(SportsTavlo& app) : app(app) {}
    void myhandlerDoodleRemove(int) {}

private:
    [[maybe_unused]] SportsTavlo& app;
};

}  // namespace tavlo
