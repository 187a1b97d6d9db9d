/*
 * Switches between the four tools, arms the tap listeners of each tool's page and slides the panel
 * that holds the pages. Taps, double taps and long drags of the strip all end in select_tool,
 * which works out the listener sets the new tool needs and compares them with the on flags in the
 * main object. Those flags must change together with the listeners, because they are the record of
 * what is armed. The panel has a hidden and a shown state, and slide_panel disconnects the
 * controls of one before its finish callback connects those of the other.
 */
#include "app/toolbar.h"

#include <cmath>

#include "app/sports_tavlo.h"

namespace tavlo {

namespace {

// A tap entry of a handler set: the child of a page and what its tap calls.
struct Entry {
    // Looked up from the main object's tree each time a set is armed or taken off.
    const char* path;
    // A plain function pointer that gets the main object at call time, so the tables hold no state
    // and can be static.
    void (*call)(SportsTavlo&, Event&);
};

// Tags of the function listeners this object arms, one range per set, so an
// entry armed again is the same listener.
enum : int { toolbar_tags = 100, area_tags = 200, play_tags = 300, text_tags = 400 };

// The position in a table is part of the listener's tag, so a set must be taken off with the same
// table and base it was armed with. This set is armed by add_main_menu and stays on whichever tool
// is current.
const std::vector<Entry>& toolbar_entries() {
    static const std::vector<Entry> entries = {
        {"color1/marker_select", [](SportsTavlo& a, Event&) { a.toolbar.change_transition(); }},
        {"color1/move_select", [](SportsTavlo& a, Event&) { a.toolbar.change_move(); }},
        {"color1/text_select", [](SportsTavlo& a, Event&) { a.toolbar.change_text(); }},
        {"color1/doodle_select", [](SportsTavlo& a, Event&) { a.toolbar.change_scribble(); }},
        {"color1/opt_menu", [](SportsTavlo& a, Event& e) { a.menus.hcopts_show(e); }},
        {"color1/playbook_btn", [](SportsTavlo& a, Event& e) { a.menus.playbook_select(e); }},
    };
    return entries;
}

// The page of tool 1, armed while transition_on is set.
const std::vector<Entry>& area_entries() {
    static const std::vector<Entry> entries = {
        {"tab_sub/tabs/move_sub/plus_btn", [](SportsTavlo& a, Event&) { a.views.plus_zoom(); }},
        {"tab_sub/tabs/move_sub/minus_btn", [](SportsTavlo& a, Event&) { a.views.minus_zoom(); }},
        {"tab_sub/tabs/move_sub/neutral_zone_btn", [](SportsTavlo& a, Event&) { a.views.rotate_zone(); }},
        {"tab_sub/tabs/move_sub/reset_play_area", [](SportsTavlo& a, Event&) { a.views.expand_zone(); }},
        {"tab_sub/tabs/move_sub/reset_rink_btn2", [](SportsTavlo& a, Event&) { a.views.zoom_zone(); }},
        {"tab_sub/tabs/move_sub/half_zone", [](SportsTavlo& a, Event&) { a.views.half_zone(); }},
        {"tab_sub/tabs/move_sub/area_select", [](SportsTavlo& a, Event&) { a.views.area_menu(); }},
    };
    return entries;
}

// The page of tool 2, which stays armed under tool 4 as well when isdrawmove is on. arm_play_entry
// finds a row by the last part of its path, so that part must be unique in this table.
const std::vector<Entry>& play_entries() {
    static const std::vector<Entry> entries = {
        {"tab_sub/tabs/play_sub/playernumber", [](SportsTavlo& a, Event&) { a.pieces.change_num_players(); }},
        {"tab_sub/tabs/play_sub/add_objects", [](SportsTavlo& a, Event&) { a.pieces.change_objectspy(); }},
        {"tab_sub/tabs/play_sub/add_balls", [](SportsTavlo& a, Event&) { a.pieces.change_objectball(); }},
        {"tab_sub/tabs/play_sub/add_refs", [](SportsTavlo& a, Event&) { a.pieces.change_objectref(); }},
        {"tab_sub/tabs/play_sub/scale_up", [](SportsTavlo& a, Event&) { a.pieces.change_player_size(); }},
        {"tab_sub/tabs/play_sub/team_color", [](SportsTavlo& a, Event&) { a.letters.change_team_color(); }},
        {"tab_sub/tabs/play_sub/letter", [](SportsTavlo& a, Event&) { a.letters.show_rename_screen(); }},
        {"tab_sub/tabs/play_sub/libero", [](SportsTavlo& a, Event&) { a.letters.libero_toggle(); }},
        {"tab_sub/tabs/play_sub/add_frame", [](SportsTavlo& a, Event&) { a.keyframes.addframe(); }},
        {"tab_sub/tabs/play_sub/remove_frame", [](SportsTavlo& a, Event&) { a.keyframes.removeframe(); }},
        {"tab_sub/tabs/play_sub/back_frame", [](SportsTavlo& a, Event&) { a.keyframes.backframe(); }},
        {"tab_sub/tabs/play_sub/forward_frame", [](SportsTavlo& a, Event&) { a.keyframes.forwardframe(); }},
        {"tab_sub/tabs/play_sub/timer_btn", [](SportsTavlo& a, Event&) { a.keyframes.timer_options(); }},
        {"tab_sub/tabs/play_sub/play_btn", [](SportsTavlo& a, Event&) { a.playback.play_animation(); }},
        {"tab_sub/tabs/play_sub/record_btn", [](SportsTavlo& a, Event&) { a.video_recording.recordAnimationAd(); }},
    };
    return entries;
}

const std::vector<Entry>& text_entries() {
    static const std::vector<Entry> entries = {
        {"tab_sub/tabs/text_sub/add_text", [](SportsTavlo& a, Event&) { a.labels.add_text_new(); }},
        {"tab_sub/tabs/text_sub/undo_btn", [](SportsTavlo& a, Event&) { a.labels.undo_text_btn(); }},
        {"tab_sub/tabs/text_sub/delete_btn", [](SportsTavlo& a, Event&) { a.labels.update_list_text(); }},
        {"tab_sub/tabs/text_sub/clear_btn", [](SportsTavlo& a, Event&) { a.labels.clear_text_field(); }},
        {"tab_sub/tabs/text_sub/set_text", [](SportsTavlo& a, Event&) { a.labels.change_text_thickness(); }},
        {"tab_sub/tabs/text_sub/picker1", [](SportsTavlo& a, Event&) { a.labels.open_colour_picker(); }},
    };
    return entries;
}

// Tap listeners of a set, armed on or taken off their buttons.
void arm(SportsTavlo& app, const void* owner, const std::vector<Entry>& entries, int tagBase, bool on) {
    // The tag is the base plus the index, so play_btn, at index 13 of the play set, gets 313.
    for (std::size_t i = 0; i < entries.size(); ++i) {
        DisplayObject* button = app.find(entries[i].path);
        // A page without this button is accepted; the remaining entries keep their tags because
        // the index still advances.
        if (!button) continue;
        const int tag = tagBase + static_cast<int>(i);
        if (!on) {
            button->removeEventListener(EventType::Click, owner, tag);
            continue;
        }
        // The listener keeps copies of the function pointer and the app pointer, not a reference
        // to the entry: arm_play_entry passes a temporary vector that is gone when the tap comes.
        auto call = entries[i].call;
        SportsTavlo* a = &app;
        button->addEventListener(EventType::Click, owner, tag, [a, call](Event& e) { call(*a, e); });
    }
}

// Tag 499 lies beyond the indexes of text_entries, so the listener on the text layer can't share a
// tag with a button of that set.
constexpr int text_layer_tag = text_tags + 99;

}  // namespace

Toolbar::Toolbar(SportsTavlo& app) : app(app) {}

// The stage is not owned by the main object, so listeners left on it by an unfinished drag or an
// armed play set must go here. Touch is declared before Toolbar in the main object and is
// therefore destroyed after it, which keeps app.touch valid at this point.
Toolbar::~Toolbar() {
    app.stage.removeEventListener(EventType::MouseMove, this, &Toolbar::disable_btns);
    app.stage.removeEventListener(EventType::MouseUp, this, &Toolbar::switch_menu);
    app.stage.removeEventListener(EventType::TouchEnd, &app.touch, &Touch::handleTouch_End);
}

// Dereferences without a check, so the path must exist. Children that may be absent go through
// app.find and a null test instead.
DisplayObject& Toolbar::part(const char* path) const { return *app.find(path); }

// --- the toolbar -------------------------------------------------------------

void Toolbar::add_main_menu() {
    arm(app, this, toolbar_entries(), toolbar_tags, true);
    // A double tap acts first as the tap it ends with: the tool is chosen, then
    // the double tap's own operation runs. The recognisers exist once.
    if (!moveDoubleTap_) {
        moveDoubleTap_ = std::make_unique<DoubleTapGesture>(part("color1/move_select"), app.loop);
        moveDoubleTap_->onDoubleTap = [this](const Tap&) {
            // Choosing the tool first arms the play set and takes off the sets that don't belong
            // to it before playback starts.
            change_move();
            if (move_double_tap_on) app.playback.play_animation();
        };
    }
    if (!doodleDoubleTap_) {
        doodleDoubleTap_ = std::make_unique<DoubleTapGesture>(part("color1/doodle_select"), app.loop);
        doodleDoubleTap_->onDoubleTap = [this](const Tap&) {
            // Makes 4 the current tool, so the toggle that follows applies to it at once and shows
            // its toast.
            change_scribble();
            toggle_draw_move();
        };
    }
}

// Puts the items tied to the right edge back in place from the present stage width. With a stage
// of 800 and both widths at 100, opt_menu goes to 700, playbook_btn to 600, and the options menu
// to 800, just past the edge.
void Toolbar::set_btns() {
    auto& opt_menu = part("color1/opt_menu");
    const double w = part("color1/marker_select").width();
    opt_menu.setX(app.stage.stageWidth() - opt_menu.width());
    app.hcsettings_mc->setX(app.stage.stageWidth());
    part("color1/playbook_btn").setX(opt_menu.x() - w);
}

// --- the tools ---------------------------------------------------------------

void Toolbar::change_transition() { select_tool(1); }
void Toolbar::change_move() { select_tool(2); }
void Toolbar::change_text() { select_tool(3); }
void Toolbar::change_scribble() { select_tool(4); }

// Takes 1 to 4; the number also indexes page_x and the button paths below, and page tool - 1 in
// show_pages.
void Toolbar::select_tool(int tool) {
    const bool drawmove = app.isdrawmove;
    const bool transition = tool == 1;
    const bool text = tool == 3;
    // With isdrawmove on, tools 2 and 4 each want both play and doodle, so going from one to the
    // other leaves both sets armed. With it off, tool 2 wants play alone and tool 4 doodle alone.
    const bool play = tool == 2 || (tool == 4 && drawmove);
    const bool doodle = tool == 4 || (tool == 2 && drawmove);

    // Sets the new tool keeps stay armed as they are: choosing the current tool
    // again changes nothing.
    if (app.transition_on && !transition) {
        remove_transform_listners();
        app.touch.remove_multitouch_listeners();
        app.transition_on = false;
    }
    if (app.play_on && !play) {
        remove_play_listeners();
        app.play_on = false;
    }
    if (app.doodle_on && !doodle) {
        remove_drawing_listeners();
        app.doodle_on = false;
    }
    if (app.text_on && !text) {
        remove_text_listeners();
        app.text_on = false;
    }

    // Pointer input is set on every call, even when the tool and its listener sets stay the same.
    if (play) enable_playas();
    else disable_playas();
    set_drawing_input(doodle);
    app.myText->setMouseEnabled(text);
    app.myText->setMouseChildren(text);
    // The draw tool keeps presses off the playing area; every other tool gives
    // it pointer input back, so that the area tool's gestures also start on the
    // field after a visit to the draw tool.
    if (auto* area = app.myPlay->getChildByName("area_mc")) area->setMouseEnabled(tool != 4);

    // The flag test stops a set from being added twice, which matters for the add functions
    // outside this class as well as for arm.
    if (transition && !app.transition_on) {
        add_transform_listners();
        app.touch.add_multitouch_listeners();
        app.transition_on = true;
    }
    if (play && !app.play_on) {
        add_play_listeners();
        app.play_on = true;
    }
    if (doodle && !app.doodle_on) {
        add_drawing_listeners();
        app.doodle_on = true;
    }
    if (text && !app.text_on) {
        add_text_listeners();
        app.text_on = true;
    }

    static constexpr const char* buttons[] = {"", "color1/marker_select", "color1/move_select", "color1/text_select",
                                              "color1/doodle_select"};
    show_pages(0);  // the strip slides across the pages between
    // The other pages are hidden in the completion callback, since hiding them at the start would
    // leave gaps while the strip moves.
    app.tweens.to(part("tab_sub/tabs"), 0.3, {{Prop::X, page_x[tool]}}, Ease::Default,
                  [this, tool] { show_pages(tool); });
    app.tweens.to(part("color1/tool_hl"), 0.3, {{Prop::X, part(buttons[tool]).x()}});
    // Set last; from here apply_draw_move, the drag limits and switch_menu work from the new tool.
    app.current_tool_menu = tool;
}

void Toolbar::show_pages(int tool) {
    // A stage wider than a page (landscape) would show the neighbours too.
    auto& tabs = static_cast<Container&>(part("tab_sub/tabs"));
    static constexpr const char* pages[] = {"move_sub", "play_sub", "text_sub", "tool_sub"};
    // Tool 0 shows all four pages, and 1 to 4 show one. The names don't follow the functions:
    // change_move is tool 2 and shows play_sub, while move_sub belongs to tool 1.
    for (int i = 0; i < 4; ++i)
        if (auto* page = tabs.getChildByName(pages[i])) page->setVisible(tool == 0 || tool == i + 1);
}

void Toolbar::toggle_draw_move() {
    app.isdrawmove = !app.isdrawmove;
    apply_draw_move();
    const int tool = app.current_tool_menu;
    // The other two tools don't react to this option, so no message appears there, but the setting
    // is still saved.
    if (tool == 2 || tool == 4) app.dialogs.toast(app.ui.get(app.isdrawmove ? "draw_move_enabled" : "draw_move_disabled"));
    app.settings.updateFile();
}

// Brings the extra set of the current tool in line with isdrawmove: drawing under tool 2, playing
// under tool 4. Under tools 1 and 3 nothing changes now, and select_tool reads the option at the
// next choice. The flag tests make repeated calls harmless.
void Toolbar::apply_draw_move() {
    const bool on = app.isdrawmove;
    if (app.current_tool_menu == 2) {
        set_drawing_input(on);
        if (on && !app.doodle_on) add_drawing_listeners();
        if (!on && app.doodle_on) remove_drawing_listeners();
        app.doodle_on = on;
    } else if (app.current_tool_menu == 4) {
        if (on) enable_playas();
        else disable_playas();
        if (on && !app.play_on) add_play_listeners();
        if (!on && app.play_on) remove_play_listeners();
        app.play_on = on;
    }
}

void Toolbar::set_drawing_input(bool on) { app.myTavlo->setMouseEnabled(on); }

void Toolbar::add_drawing_listeners() { app.strokes.addDoodleListeners(); }
void Toolbar::remove_drawing_listeners() { app.strokes.removeDoodleListeners(); }

// --- handler sets ------------------------------------------------------------

void Toolbar::add_transform_listners() { arm(app, this, area_entries(), area_tags, true); }
void Toolbar::remove_transform_listners() { arm(app, this, area_entries(), area_tags, false); }

void Toolbar::add_play_listeners() {
    arm(app, this, play_entries(), play_tags, true);
    app.playback.hold_buttons();
    app.stage.addEventListener(EventType::TouchEnd, &app.touch, &Touch::handleTouch_End);
    // The map is keyed by touch id, so it is emptied on entering and leaving the play set; an
    // entry left from an earlier touch could otherwise be taken for a new one.
    app.obj_array.clear();
}

void Toolbar::remove_play_listeners() {
    arm(app, this, play_entries(), play_tags, false);
    app.stage.removeEventListener(EventType::TouchEnd, &app.touch, &Touch::handleTouch_End);
    app.obj_array.clear();
}

// Switches a single button of the play set by its name, such as "play_btn". An unknown name does
// nothing.
void Toolbar::arm_play_entry(const std::string& button, bool on) {
    const auto& entries = play_entries();
    for (std::size_t i = 0; i < entries.size(); ++i) {
        const std::string path = entries[i].path;
        if (path.substr(path.rfind('/') + 1) != button) continue;
        // While the play set is off, arming is refused, or this button would answer under a tool
        // that doesn't have it. Taking it off is allowed at any time.
        if (on && !app.play_on) return;
        // Index 0 of the one-entry vector plus this base gives the same tag as arming the full
        // set, so both ways handle the same listener.
        arm(app, this, {entries[i]}, play_tags + static_cast<int>(i), on);
        return;
    }
}

void Toolbar::add_text_listeners() {
    arm(app, this, text_entries(), text_tags, true);
    SportsTavlo* a = &app;
    // Reaches the layer because select_tool enables pointer input on myText for tool 3.
    app.myText->addEventListener(EventType::TouchBegin, this, text_layer_tag,
                                 [a](Event& e) { a->labels.add_text_new2(e); });
    app.stage.setFocus(nullptr);
    if (auto* field = app.find("tab_sub/tabs/text_sub/user_text")) field->setVisible(true);
}

void Toolbar::remove_text_listeners() {
    arm(app, this, text_entries(), text_tags, false);
    app.myText->removeEventListener(EventType::TouchBegin, this, text_layer_tag);
    // Focus is dropped before the field is hidden, so typing doesn't go on into a field that can't
    // be seen.
    app.stage.setFocus(nullptr);
    if (auto* field = app.find("tab_sub/tabs/text_sub/user_text")) field->setVisible(false);
}

void Toolbar::disable_playas() {
    app.myPlayers->setMouseEnabled(false);
    app.myPlayers->setMouseChildren(false);
}

void Toolbar::enable_playas() {
    app.myPlayers->setMouseEnabled(true);
    app.myPlayers->setMouseChildren(true);
}

// --- the panel -----------------------------------------------------------------

void Toolbar::arm_sub_menu() {
    // Wires the panel for its shown state, the same as onFinish_menu_down does, plus the strip's
    // press listener that slide_panel otherwise handles.
    arm_swipe(*app.tab_sub, true);
    part("tab_sub/tabs").addEventListener(EventType::MouseDown, this, &Toolbar::swipe_my_tabs);
    part("color1/open_menu").addEventListener(EventType::Click, this, &Toolbar::hide_tabs_menu);
}

void Toolbar::arm_swipe(DisplayObject& target, bool onPanel) {
    // There is one recogniser for both states, and assigning a new one destroys the previous, so a
    // swipe is heard either on the panel or on the toolbar.
    swipe = std::make_unique<SwipeGesture>(target, app.loop);
    if (onPanel) swipe->onSwipe = [this](const Swipe& s) { move_tabs(s); };
    else swipe->onSwipe = [this](const Swipe& s) { show_tabs(s); };
}

void Toolbar::move_tabs(const Swipe& s) {
    // Upward movement is negative: an offset of -15 is ignored and -30 hides the panel.
    if (s.offsetY < -20) slide_panel(true);
}

void Toolbar::show_tabs(const Swipe& s) {
    // Any downward offset is enough to bring the panel back.
    if (s.offsetY > 0) slide_panel(false);
}

void Toolbar::hide_tabs_menu(Event&) { slide_panel(true); }
void Toolbar::show_tabs_menu(Event&) { slide_panel(false); }

void Toolbar::slide_panel(bool hide) {
    Container& panel = *app.tab_sub;
    DisplayObject& tabs = part("tab_sub/tabs");
    DisplayObject& open_menu = part("color1/open_menu");
    // When hiding, the panel stops taking input at the start of the slide; when showing, it takes
    // input again before it has arrived.
    panel.setMouseEnabled(!hide);
    panel.setMouseChildren(!hide);
    app.isnotswipe = false;
    // Nothing answers while the panel slides: taps on open_menu are lost.
    swipe.reset();  // may be the recogniser reporting now, which allows it
    // Both handlers are taken off whichever one is on, so a second tap can't start an opposite
    // slide. The finish callback puts one back, and until it runs the button stays dead.
    open_menu.removeEventListener(EventType::Click, this, &Toolbar::hide_tabs_menu);
    open_menu.removeEventListener(EventType::Click, this, &Toolbar::show_tabs_menu);
    if (hide) tabs.removeEventListener(EventType::MouseDown, this, &Toolbar::swipe_my_tabs);
    else tabs.addEventListener(EventType::MouseDown, this, &Toolbar::swipe_my_tabs);
    // With a panel height of 200 the hidden position is -100; shown, the panel starts right below
    // the toolbar. The tint goes to full black on the way out and back to none.
    const double y = hide ? -panel.height() / 2 : app.color1->height();
    app.tweens.to(panel, 0.8, {{Prop::Y, y}, Tint{0x000000, hide ? 1.0 : 0.0}},
                  {.ease = Ease::StrongEaseOut, .onComplete = [this, hide] {
                       if (hide) onFinish_tabs_up();
                       else onFinish_menu_down();
                   }});
}

void Toolbar::onFinish_tabs_up() {
    app.isnotswipe = true;
    // Once hidden, the panel takes no input, so the swipe that brings it back is listened for on
    // the toolbar.
    arm_swipe(*app.color1, false);
    part("color1/open_menu").addEventListener(EventType::Click, this, &Toolbar::show_tabs_menu);
}

void Toolbar::onFinish_menu_down() {
    app.isnotswipe = true;
    arm_swipe(*app.tab_sub, true);
    part("color1/open_menu").addEventListener(EventType::Click, this, &Toolbar::hide_tabs_menu);
}

// --- dragging the strip ----------------------------------------------------------

void Toolbar::swipe_my_tabs(Event& e) {
    // The press position, from which both the drag distance and the final direction are measured.
    // Move and release are followed on the stage so that they are noticed outside the strip too.
    diff1 = e.stageX;
    app.stage.addEventListener(EventType::MouseMove, this, &Toolbar::disable_btns);
    app.stage.addEventListener(EventType::MouseUp, this, &Toolbar::switch_menu);
}

void Toolbar::disable_btns(Event& e) {
    auto* tabs = static_cast<Container*>(&part("tab_sub/tabs"));
    const double moved = std::abs(e.stageX - diff1);
    // Movement up to 10 counts as part of a tap. threshold_met lets the drag start once per press,
    // and switch_menu clears it.
    if (moved > 10 && !threshold_met) {
        threshold_met = true;
        // The strip may show the current page and its neighbours only.
        static constexpr double lo[5] = {-480, -480, -960, -1440, -1440};
        static constexpr double hi[5] = {0, 0, 0, -480, 0};
        const int t = app.current_tool_menu;
        // The rectangle holds positions of the strip, not its area: for tool 2 it starts at -960
        // and is 960 wide, so x may run from -960 to 0. The zero height keeps the strip from
        // moving up or down.
        tabs->startDrag(false, Rect{lo[t], 0, hi[t] - lo[t], 0});
        // The drag brings neighbouring pages into view, and they were hidden while the strip was
        // at rest.
        show_pages(0);
    }
    // A drag this long is no press: the release must reach no button.
    if (moved > 50) tabs->setMouseChildren(false);
}

void Toolbar::switch_menu(Event& e) {
    auto* tabs = static_cast<Container*>(&part("tab_sub/tabs"));
    // Restored before the early return below, so that no release leaves the buttons of the strip
    // without input.
    tabs->setMouseChildren(true);
    diff2 = e.stageX;
    app.stage.removeEventListener(EventType::MouseMove, this, &Toolbar::disable_btns);
    app.stage.removeEventListener(EventType::MouseUp, this, &Toolbar::switch_menu);
    // The press never became a drag, so the strip hasn't moved and the tap is left to the button's
    // own listener.
    if (!threshold_met) return;
    threshold_met = false;
    tabs->stopDrag();
    const double d = diff2 - diff1;
    const int tool = app.current_tool_menu;
    // A drag of 180 or less slides back to the current page without changing the tool, and the
    // neighbours are hidden when it gets there.
    if (std::abs(d) <= 180) {
        app.tweens.to(*tabs, 0.4, {{Prop::X, page_x[tool]}}, Ease::Default, [this, tool] { show_pages(tool); });
        return;
    }
    // Dragging left goes to the next tool and right to the previous one: from tool 2, a d of -200
    // chooses tool 3 and 200 chooses tool 1. The chosen function also moves the strip to its page.
    switch (tool) {
    case 1:
        if (d < 0) change_move();
        break;
    case 2:
        if (d > 0) change_transition();
        else change_text();
        break;
    case 3:
        if (d > 0) change_move();
        else change_scribble();
        break;
    case 4:
        if (d > 0) change_text();
        break;
    default:
        break;
    }
    // Past the first or last page nothing was chosen: the strip rests at its page.
    if (app.current_tool_menu == tool) show_pages(tool);
}

}  // namespace tavlo
