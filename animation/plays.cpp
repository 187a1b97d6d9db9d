#include "animation/plays.h"

#include <algorithm>

#include "app/sports_tavlo.h"

namespace tavlo {

bool PlaysCommands::allowed_name(const std::string& name) {
    return !name.empty() && name.find_first_of("*,~/") == std::string::npos;
}

std::string PlaysCommands::new_layout(int sport) {
    if (sport == 14)
        return "-314,398,-54,315,-54,195,-54,75,-54,-45,-54,-165,-54,-285,-425.70000000000005,292.95,"
               "-425.70000000000005,206.9,-425.70000000000005,120.85000000000001,-425.70000000000005,"
               "34.800000000000004,-425.70000000000005,-51.25,-425.70000000000005,-137.3,-425.70000000000005,"
               "-223.35000000000002,-425.70000000000005,-309.40000000000003,-267,350,-99,277,-1,160,-1,40,-1,-80,-1,"
               "-200,-1,-320,407.45000000000005,301.7,407.45000000000005,214.4,407.45000000000005,"
               "127.10000000000001,407.45000000000005,39.800000000000004,407.45000000000005,-47.5,"
               "407.45000000000005,-134.8,407.45000000000005,-222.10000000000002,407.45000000000005,"
               "-309.40000000000003,0,0,-492,0,-492,0,-492,0,0,0,0,0,0,0,0,0,0,0,0,0,0,0,0,0,0,0,0,0,0,0,0,0,0,0,0,"
               "0,0,0,0,0,0,0,0,0,0";
    return {};
}

// --- Save ---------------------------------------------------------------------

void PlaysCommands::save_menu() {
    app.menus.animate_hc_hide();
    const UiText& ui = app.ui;
    app.dialogs.list(111, ui.get("save_option"), "", {ui.get("current_image"), ui.get("current_play"), ui.get("formation_text")});
}

void PlaysCommands::handle_playsave_selection(int row) {
    const UiText& ui = app.ui;
    switch (row) {
    case 0:
        app.handle_share_num = 0;
        app.dialogs.textInput(202, ui.get("image_name"), ui.get("please_enter_name"), "",
                              {ui.get("answer_cancel"), ui.get("answer_ok")});
        break;
    case 1:
        app.dialogs.textInput(203, ui.get("play_name"), ui.get("please_enter_name"), app.current_animation_name,
                              {ui.get("answer_cancel"), ui.get("answer_ok")});
        break;
    case 2: app.formations_db.handle_formation_selection(0); break;
    default: break;
    }
}

void PlaysCommands::onCloseTextInput_Save_Animation() {
    const std::string& name = app.global_text_input;
    const UiText& ui = app.ui;
    const auto& names = app.animation_name_array;
    if (std::find(names.begin(), names.end(), name) != names.end())
        app.dialogs.alert(113, ui.get("play_exists"), ui.get("overwrite_existing_play"),
                          {ui.get("answer_no"), ui.get("answer_yes")});
    else if (allowed_name(name))
        save_animation();
    else if (!name.empty())
        app.dialogs.toast(ui.get("cannot_use_characters"));
    else
        app.dialogs.toast(ui.get("not_saved_name"));
}

void PlaysCommands::save_animation() {
    // A one-keyframe play always stores the board as it is now.
    if (app.current_animation_array.empty()) {
        app.keyframes.addframe();
    } else if (app.current_animation_array.size() == 1) {
        app.keyframes.removeCurrentFrame();
        app.keyframes.addframe();
    }
    app.play_string.write_play_form();
    app.current_animation_name = app.global_text_input;
    app.plays_db.adder4();
}

// --- Open ---------------------------------------------------------------------

void PlaysCommands::update_animation_list() {
    const UiText& ui = app.ui;
    if (app.animation_name_array.empty()) app.dialogs.toast(ui.get("play_db_empty"));
    else app.dialogs.list(132, ui.get("open_play_text"), ui.get("select_play_to_open"), app.animation_name_array);
}

// --- Delete -------------------------------------------------------------------

void PlaysCommands::delete_menu() {
    app.menus.animate_hc_hide();
    const UiText& ui = app.ui;
    app.dialogs.list(117, ui.get("delete_text"), ui.get("select_remove"),
                     {ui.get("play_text"), ui.get("formation_text"), ui.get("image_text")});
}

void PlaysCommands::handle_delete_selection(int row) {
    switch (row) {
    case 0: delete_animation(); break;
    case 1: app.formations_db.handle_formation_selection(2); break;
    case 2: app.board_images.delimglist(); break;
    default: break;
    }
}

void PlaysCommands::delete_animation() {
    const UiText& ui = app.ui;
    if (app.animation_name_array.empty()) app.dialogs.toast(ui.get("play_db_empty"));
    else app.dialogs.list(133, ui.get("delete_play_text"), ui.get("select_play_delete"), app.animation_name_array);
}

void PlaysCommands::delete_current_animation(int row, bool toast) { app.plays_db.delete_current_animation(row, toast); }

// --- New ----------------------------------------------------------------------

void PlaysCommands::new_animation() {
    app.menus.animate_hc_hide();
    const UiText& ui = app.ui;
    app.dialogs.alert(134, ui.get("clear_text_text"), ui.get("reset_everything"), {ui.get("answer_no"), ui.get("answer_yes")});
}

void PlaysCommands::myhandler_new_animation() {
    app.current_animation_name.clear();
    app.ani_doodle_array.clear();
    app.ispng = false;
    app.pieces.clear_all_pylons();
    app.views.expand_zone();
    app.erasing.clear_layers_new();
    app.current_animation_array.clear();
    for (const char* path : {"tab_sub/tabs/play_sub/current", "tab_sub/tabs/play_sub/total"})
        if (auto* counter = dynamic_cast<TextField*>(app.find(path))) counter->setText("0");
    app.total_keyframes = 0;
    app.keyframe_tracker = 0;
    app.current_keyframe = 0;
    app.has_played = false;
    app.ispause = false;
    app.pieces.scale_players(10);
    if (const std::string layout = new_layout(app.sport); !layout.empty()) app.playback.animation_fwdbk(layout);
}

}  // namespace tavlo
