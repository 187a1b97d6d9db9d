#pragma once
// Dragging pieces by touch, the sport-5 play lines, the board's gestures and
// the upright turn of the pieces.
#include <memory>

#include "platform/display/display.h"
#include "platform/gesture/gesture.h"

namespace tavlo {

class SportsTavlo;

class Touch {
public:
    explicit Touch(SportsTavlo& app);
    ~Touch();
    Touch(const Touch&) = delete;
    Touch& operator=(const Touch&) = delete;

    // Arms handleTouch_Begin on every player of the sport.
    void add_player_event();
    // Touch begin on a piece: drag it by this touch, or rename it in rename mode.
    void handleTouch_Begin(Event& e);
    // Touch end anywhere on the stage: releases the piece of this touch, if any.
    void handleTouch_End(Event& e);

    // The sport-5 play lines: pointer-down on the line, pointer-up on the stage.
    void dragHandler(Event& e);
    void dropHandler(Event& e);
    void dragHandler2(Event& e);
    void dropHandler2(Event& e);

    // The board's pan-pinch-turn and double-tap recognisers, while the area tool is on.
    void add_multitouch_listeners();
    void remove_multitouch_listeners();
    void onGesture(const TransformReport& gesture);
    void onGestureEND(const TransformReport& gesture);
    void tap_zoom(const Tap& gesture);

    // Turns the pieces to `new_rotation` degrees (cut to a whole number towards
    // zero) over `time` seconds, the shorter way.
    void player_rotate(double new_rotation, double time = 0.4);

    std::unique_ptr<TransformGesture> transformGesture;
    std::unique_ptr<DoubleTapGesture> doubleTapGesture;

private:
    void startLineDrag(const char* name, void (Touch::*drop)(Event&));
    void endLineDrag(const char* name, void (Touch::*drop)(Event&));

    SportsTavlo& app;
};

}  // namespace tavlo
