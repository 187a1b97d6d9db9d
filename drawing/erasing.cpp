/*
 * Takes strokes off the drawing layer, singly, by gesture or all at once, and empties the label
 * layer. A stroke stands in two places that must change together, as child k + 1 of `myTavlo` and
 * at place k of `shapeArray`, with `app.size` as the count. The eraser gesture runs from
 * start_eraser, which takes the layer over from Strokes, through remove_line for the moves, to
 * stop_line_erase, which hands it back.
 */
#include "drawing/erasing.h"

#include <cmath>

#include "app/sports_tavlo.h"

namespace tavlo {

namespace {
constexpr int kRemoveLineTag = 600;
constexpr int kStopEraseTag = 601;
}  // namespace

Erasing::~Erasing() {
    app.stage.removeEventListener(EventType::MouseUp, this, kStopEraseTag);
}

void Erasing::undo_btn(Event&) {
    // Strokes reads 1000 as no chain, so the next connected line starts at its own press and not
    // at the end of the removed one.
    app.prevX = 1000;
    if (app.size < 1 || app.shapeArray.empty()) return;
    DisplayObject* newest = app.shapeArray.back();
    app.myTavlo->removeChild(newest);
    app.shapeArray.pop_back();
    app.size -= 1;
}

void Erasing::update_list_doodle(Event&) {
    if (!app.shapeArray.empty() || app.ispng) {
        app.dialogs.list(124, app.ui.get("delete_doodle_text"), app.ui.get("select_option_remove_doodle"),
                         {app.ui.get("delete_all_text"), app.ui.get("eraser_text")});
    } else {
        app.dialogs.toast(app.ui.get("no_doodle_to_remove"));
    }
}

void Erasing::myhandlerDoodleRemove(int row) {
    if (row == 0) erase();
    else if (row == 1) start_eraser();
}

void Erasing::erase() {
    while (!app.shapeArray.empty()) {
        app.myTavlo->removeChild(app.shapeArray.back());
        app.shapeArray.pop_back();
    }
    app.size = 0;
    if (app.ispng) {
        if (app.aniTavlo->numChildren() > 0) app.aniTavlo->removeChildAt(0);
        app.ispng = false;
    }
}

// Child 0 of the layer is no label and stays.
void Erasing::remove_labels() {
    while (app.myText->numChildren() > 1) app.myText->removeChildAt(app.myText->numChildren() - 1);
    app.labels.textArray.clear();
    app.labels.text_tracker.clear();
    app.text_size = 0;
}

// Unlike erase, leaves the keyframe picture and `ispng` as they are.
void Erasing::clear_layers_noani() {
    remove_labels();
    while (!app.shapeArray.empty()) {
        app.myTavlo->removeChild(app.shapeArray.back());
        app.shapeArray.pop_back();
    }
    app.size = 0;
}

void Erasing::clear_layers_new() {
    erase();
    remove_labels();
}

// --- the eraser gesture ------------------------------------------------------------

void Erasing::arm_children(bool on) {
    // Child 0 is armed too: a move over it removes no stroke but can still wipe the picture.
    for (int i = 0; i < app.myTavlo->numChildren(); ++i) {
        DisplayObject* child = app.myTavlo->getChildAt(i);
        if (on)
            child->addEventListener(EventType::MouseMove, this, kRemoveLineTag, [this](Event& e) { remove_line(e); });
        else
            child->removeEventListener(EventType::MouseMove, this, kRemoveLineTag);
    }
}

void Erasing::start_eraser() {
    // While these two are off, a press starts no new stroke.
    app.myTavlo->removeEventListener(EventType::MouseDown, &app.strokes, &Strokes::startShape);
    app.stage.removeEventListener(EventType::MouseUp, &app.strokes, &Strokes::stopShape);
    app.color1->setVisible(false);
    app.tab_sub->setVisible(false);
    app.stage.addEventListener(EventType::MouseUp, this, kStopEraseTag, [this](Event& e) { stop_line_erase(e); });
    erasing = app.ispng;
    arm_children(true);
}

void Erasing::remove_line(Event& e) {
    DisplayObject* child = e.currentTarget;
    const int index = app.myTavlo->getChildIndex(child);
    if (index >= 1 && index - 1 < int(app.shapeArray.size())) {
        // Done here, because arm_children(false) reaches only the children still in the layer.
        child->removeEventListener(EventType::MouseMove, this, kRemoveLineTag);
        app.shapeArray.erase(app.shapeArray.begin() + (index - 1));
        removed_.push_back(app.myTavlo->removeChild(child));
        app.size -= 1;
    }
    if (erasing && app.aniTavlo->numChildren() > 0) {
        if (auto* picture = dynamic_cast<Bitmap*>(app.aniTavlo->getChildAt(0))) {
            const Point p = picture->globalToLocal({e.stageX, e.stageY});
            Image pixels = picture->image();  // shares the bitmap's pixels
            // With the finger at (40.7, 12.2) this clears columns 40 to 55 and rows 12 to 27.
            pixels.clearRect(int(std::floor(p.x)), int(std::floor(p.y)), 16, 16);
        }
    }
}

void Erasing::stop_line_erase(Event&) {
    app.color1->setVisible(true);
    app.tab_sub->setVisible(true);
    app.stage.removeEventListener(EventType::MouseUp, this, kStopEraseTag);
    arm_children(false);
    // Back to drawing only while the draw listeners are still on.
    if (app.doodle_on) {
        app.myTavlo->addEventListener(EventType::MouseDown, &app.strokes, &Strokes::startShape);
        app.stage.addEventListener(EventType::MouseUp, &app.strokes, &Strokes::stopShape);
    }
    erasing = false;
    // The moves that removed these strokes have been dispatched by now, so the references can go.
    removed_.clear();
}

}  // namespace tavlo
