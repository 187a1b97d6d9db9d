#pragma once
// Removing strokes: undo, eraser and the delete list, and the clearing of the
// drawing and label layers when the board shows another keyframe or play.
#include <memory>
#include <vector>

namespace tavlo {

class SportsTavlo;
class DisplayObject;
struct Event;

class Erasing {
public:
    explicit Erasing(SportsTavlo& app) : app(app) {}
    ~Erasing();
    Erasing(const Erasing&) = delete;
    Erasing& operator=(const Erasing&) = delete;

    void undo_btn(Event&);
    void update_list_doodle(Event&);
    void myhandlerDoodleRemove(int row);
    void remove_line(Event&);
    void stop_line_erase(Event&);
    void erase();
    void clear_layers_noani();
    void clear_layers_new();

    // A keyframe picture is shown while an eraser gesture runs: it is wiped too.
    bool erasing = false;

private:
    void start_eraser();
    void remove_labels();
    void arm_children(bool on);

    SportsTavlo& app;
    // Strokes taken off during the gesture, kept alive until its end: the
    // move that removes one is still being dispatched through it.
    std::vector<std::shared_ptr<DisplayObject>> removed_;
};

}  // namespace tavlo
