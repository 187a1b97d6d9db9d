#pragma once
// The toolbar, its four tools and the sub-menu strip.
//
// The tools decide what on the board takes touches: each switch leaves exactly
// the layers and handler sets of its tool on (see select_tool in toolbar.cpp).
// Handlers are function listeners owned by this object and tagged per entry,
// so arming an armed entry again changes nothing.
#include <memory>
#include <string>

#include "platform/display/display.h"
#include "platform/gesture/gesture.h"

namespace tavlo {

class SportsTavlo;

class Toolbar {
public:
    explicit Toolbar(SportsTavlo& app);
    ~Toolbar();
    Toolbar(const Toolbar&) = delete;
    Toolbar& operator=(const Toolbar&) = delete;

    // Page offsets of the strip, in the panel's units, by tool 1 to 4.
    static constexpr double page_x[5] = {0, 0, -480, -960, -1440};

    // The toolbar's buttons and the double taps on the players and draw tools.
    void add_main_menu();

    // Tool switches: 1 area, 2 players, 3 text, 4 draw.
    void change_transition();
    void change_move();
    void change_text();
    void change_scribble();
    void change_transition(Event&) { change_transition(); }
    void change_move(Event&) { change_move(); }
    void change_text(Event&) { change_text(); }
    void change_scribble(Event&) { change_scribble(); }

    // Flips "Draw and move players".
    void toggle_draw_move();
    void toggle_draw_move(Event&) { toggle_draw_move(); }
    // Applies "Draw and move players" to the current tool, without a toast.
    void apply_draw_move();

    // Handler sets of the area page, the players page and the text page.
    void add_transform_listners();
    void remove_transform_listners();
    void add_play_listeners();
    void remove_play_listeners();
    // One entry of the players set by its button ("add_frame"): taken off, or
    // armed again while the set is armed. Playback holds some off while it runs.
    void arm_play_entry(const std::string& button, bool on);
    // Whether the double tap on move_select starts playback (off while one runs).
    bool move_double_tap_on = true;
    void add_text_listeners();
    void remove_text_listeners();
    // Pointer input of the pieces layer and all its pieces.
    void disable_playas();
    void enable_playas();

    // The panel's gestures as start-up leaves them: the panel shown.
    void arm_sub_menu();
    // Hiding and showing the panel.
    void move_tabs(const Swipe& swipe);
    void show_tabs(const Swipe& swipe);
    void hide_tabs_menu(Event&);
    void show_tabs_menu(Event&);
    void onFinish_tabs_up();
    void onFinish_menu_down();

    // Dragging the strip sideways: pointer-down on the strip, then stage-wide
    // pointer moves and the pointer-up.
    void swipe_my_tabs(Event& e);
    void disable_btns(Event& e);
    void switch_menu(Event& e);

    // Lays the right-hand buttons out again for the stage's width.
    void set_btns();
    // Shows the page of the tool (1 to 4) alone, or every page (0) while the strip moves.
    void show_pages(int tool);

    // Strip drag state: the pointer's stage x at down and up, and whether the
    // drag has begun.
    double diff1 = 0, diff2 = 0;
    bool threshold_met = false;
    // The panel's swipe recogniser: on the panel while shown, on the toolbar
    // while hidden, none while sliding.
    std::unique_ptr<SwipeGesture> swipe;

private:
    void select_tool(int tool);
    // Pointer input of the drawing layer itself (its strokes keep their own).
    void set_drawing_input(bool on);
    // The drawing page's handler set, owned by the drawing layer.
    void add_drawing_listeners();
    void remove_drawing_listeners();
    void arm_swipe(DisplayObject& target, bool onPanel);
    void slide_panel(bool hide);
    DisplayObject& part(const char* path) const;

    SportsTavlo& app;
    std::unique_ptr<DoubleTapGesture> moveDoubleTap_, doodleDoubleTap_;
};

}  // namespace tavlo
