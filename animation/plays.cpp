/*
 * Carries the New, Save and Delete commands from their menu dialogs through to the board, the
 * plays database and the formations. A command shows a numbered dialog, and a handler here acts on
 * the row or text that comes back. A save passes from the name prompt through the duplicate check
 * to save_animation, which builds the play and hands it to plays_db. New asks first, then clears
 * the current play and moves the pieces to a layout string built here for the sport.
 */
#include "animation/plays.h"

#include <algorithm>
#include <cmath>
#include <vector>

#include "app/sports_tavlo.h"
#include "formations/positions.h"

namespace tavlo {

bool PlaysCommands::allowed_name(const std::string& name) {
    return !name.empty() && name.find_first_of("*,~/") == std::string::npos;
}

namespace {

// A position as the Keyframe string holds it: two neighbouring fields, x and then y.
struct Place {
    double x, y;
};

// Team 2's line-up places, player 1 first, for the mirrored and point-mirrored sports.
const std::vector<Place>* team2_lineup(int sport) {
    // The tables are static, so the pointer handed back stays valid after the call.
    static const std::vector<Place> s0{{0, -679.9},      {-372.5, -459.45}, {-111.3, -459.45}, {110, -459.45},
                                       {375.8, -459.45}, {-372.5, -322.45}, {0, -322.45},      {375.8, -322.45},
                                       {-372.5, -169},   {0, -169},         {375.8, -169}};
    static const std::vector<Place> s1{{0, -632.6},    {-104.85, -212.2}, {73.45, -212.2},
                                       {-180.25, -31.6}, {0, -31.6},      {169.4, -31.6}};
    static const std::vector<Place> s3{{0, -679.9}, {221, -474},  {0, -407},  {-255, -476}, {0, -257},  {-285, -277},
                                       {260, -278}, {393, -49},   {-131, -50}, {109, -50},  {-391, -49}};
    static const std::vector<Place> s11{{-372.5, -520}, {0, -520}, {372.5, -520},
                                        {-372.5, -210}, {0, -210}, {372.5, -210}};
    static const std::vector<Place> s9{{-361.2, -527.15}, {-249.35, -524.7}, {-138.45, -522.8}, {-303.7, -406.55},
                                       {-186.85, -404.3}, {-389.2, -361},    {-110.3, -363.7},  {-227.65, -294.75},
                                       {-121.6, -183.1},  {6.65, -78.6},     {-430.6, 295.05},  {143.1, 55.7},
                                       {264.45, 187.45},  {383.45, 291.9},   {2.9, 362.85}};
    switch (sport) {
    case 0: return &s0;
    case 1:
    case 2: return &s1;
    case 3: return &s3;
    case 9: return &s9;
    case 11: return &s11;
    // new_layout turns this null into an empty string, and New then leaves the pieces where they
    // are. Sports 5 and 14 have no table either, but new_layout answers them before it asks here.
    default: return nullptr;
    }
}

// One step of 0.05 nearer to zero.
double nearer_zero(double v) { return std::round((v > 0 ? v - 0.05 : v + 0.05) * 100) / 100; }

// Joins the values and then `zeros` fields of 0 with commas: 76 values and 29 zeros make 105
// fields. There must be at least one field, because pop_back takes off the last comma and is
// undefined on an empty string.
std::string fields_text(const std::vector<double>& values, int zeros) {
    std::string out;
    for (double v : values) out += number_text(v) + ",";
    for (int i = 0; i < zeros; ++i) out += "0,";
    out.pop_back();
    return out;
}

// Builds 89 fields: eleven places from each table (44 values), eight fixed places (16), the two
// twelfth places (4) and 25 zeros.
std::string sport_five_layout() {
    static const Place bb[12] = {{-188.35, -80}, {-108.35, -20}, {-102.85, -120}, {-56.65, -20},
                                 {-37.95, -80},  {-2.75, -20},   {35.75, -80},    {56.65, -20},
                                 {118.25, -20},  {157.05, -80},  {62.5, -160},    {-165, -20}};
    static const Place rr[12] = {{-208.8, 40}, {-143.9, 40}, {-103.2, 40}, {-55.9, 40}, {-2, 40},  {57.4, 40},
                                 {120.1, 40},  {201.5, 40},  {-2, 100},    {-2, 160},   {-2, 220}, {-265, 40}};
    std::vector<double> v;
    for (int k = 0; k < 11; ++k) v.insert(v.end(), {bb[k].x, bb[k].y});
    for (int k = 0; k < 11; ++k) v.insert(v.end(), {rr[k].x, rr[k].y});
    v.insert(v.end(), {0, 0});
    for (int i = 0; i < 3; ++i) v.insert(v.end(), {-285, 0});
    for (int i = 0; i < 4; ++i) v.insert(v.end(), {0, 0});
    // The twelfth places stand behind the eight fixed ones, not after their own eleven. Fields are
    // told apart by position alone, so moving these up would shift the ones in between.
    v.insert(v.end(), {bb[11].x, bb[11].y, rr[11].x, rr[11].y});
    return fields_text(v, 25);
}

}  // namespace

// Sports 14 and 5 have layouts of their own. The others start from team 2's table: team 1 is
// mirrored from it, and players beyond the table go to a bench column. That gives 15 places for
// each team (60 values), eight fixed places (16) and 29 zeros, 105 fields in all.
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
    if (sport == 5) return sport_five_layout();
    const std::vector<Place>* lineup = team2_lineup(sport);
    if (!lineup) return {};
    // Index 0 stands for player 6, so a line-up needs at least five places for `k - 6` to stay in
    // range. After a line-up of six, player 7 takes bench1[1], 379; after one of eleven, player 12
    // takes bench1[6], -51.25.
    static const double bench1[10] = {465.05, 379, 292.95, 206.9, 120.85, 34.8, -51.25, -137.3, -223.35, -309.4};
    static const double bench2[10] = {476.3, 389, 301.7, 214.4, 127.1, 39.8, -47.5, -134.8, -222.1, -309.4};
    const bool narrow = sport == 3 || sport == 11;  // team 2's bench column stands nearer
    auto place = [&](int team, int k) -> Place {
        // The table's size decides who lines up. Sport 9 lists 15 places, so its players never
        // reach the bench lines below.
        if (k <= static_cast<int>(lineup->size())) {
            Place p = (*lineup)[k - 1];
            // Sport 9 turns both signs, so (-361.2, -527.15) becomes (361.2, 527.15). The others
            // turn y alone: (-372.5, -459.45) becomes (-372.5, 459.45).
            if (team == 1) p = sport == 9 ? Place{-p.x, -p.y} : Place{p.x, -p.y};
            if (sport == 9) {
                // Applies to both teams: player 2's x goes from 249.35 to 249.3 for team 1 and
                // from -249.35 to -249.3 for team 2.
                if (k == 2 || k == 3 || k == 5 || k == 14) p.x = nearer_zero(p.x);
                if (k == 13) p.y = nearer_zero(p.y);
            }
            return p;
        }
        if (team == 2) return {narrow ? 407.4 : 407.45, bench2[k - 6]};
        // Team 2 has already returned, so these exceptions touch team 1 alone. They must stand
        // before the general return, which would give -223.35 and 120.85 instead.
        if (narrow && k == 14) return {-425.7, -223.3};
        if (sport == 11 && k == 10) return {-425.7, 120.8};
        return {-425.7, bench1[k - 6]};
    };
    std::vector<double> v;
    // Team 1 fills fields 0 to 29 and team 2 fields 30 to 59, two for each player in number order.
    for (int team : {1, 2})
        for (int k = 1; k <= 15; ++k) {
            const Place p = place(team, k);
            v.insert(v.end(), {p.x, p.y});
        }
    v.insert(v.end(), {0, 0});
    for (int i = 0; i < 3; ++i) v.insert(v.end(), {-492, 0});
    for (int i = 0; i < 4; ++i) v.insert(v.end(), {0, 0});
    return fields_text(v, 29);
}

// --- Save ---------------------------------------------------------------------

void PlaysCommands::save_menu() {
    app.menus.animate_hc_hide();
    const UiText& ui = app.ui;
    // The row order is the numbering handle_playsave_selection switches on: 0 image, 1 play, 2
    // formation.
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
    // The current name is offered as the text, so saving a listed play again under it leads to the
    // overwrite question.
    case 1:
        app.dialogs.textInput(203, ui.get("play_name"), ui.get("please_enter_name"), app.current_animation_name,
                              {ui.get("answer_cancel"), ui.get("answer_ok")});
        break;
    // The argument picks the formation action: 0 here to save, 1 from the playbook list to load, 2
    // from the delete menu.
    case 2: app.formations_db.handle_formation_selection(0); break;
    default: break;
    }
}

// The duplicate check comes first, so a name already in the list goes to the overwrite question
// whatever characters it holds. The match is exact: a name differing only in case counts as new.
// An empty name gets its own toast, apart from the one for refused characters.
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

// The typed name must still be in global_text_input here, since both the current name and the row
// stored by adder4 take it from there.
void PlaysCommands::save_animation(int replaced_row) {
    // Rows are ordered by name and can move at a reload, so the row is turned into its lasting id
    // first. The default -1 gives 0, which replaces nothing.
    const std::int64_t replaced = statements::id_at(app.animation_arrayID, replaced_row);
    // A one-keyframe play always stores the board as it is now.
    if (app.current_animation_array.empty()) {
        app.keyframes.append();
    } else if (app.current_animation_array.size() == 1) {
        // With two or more keyframes neither branch runs, and the play keeps them as they are.
        app.keyframes.removeCurrentFrame();
        app.keyframes.append();
    }
    // Has to follow the keyframe changes and come before adder4, which stores
    // current_animation_string as it finds it.
    app.play_string.write_play_form();
    app.current_animation_name = app.global_text_input;
    app.plays_db.adder4(replaced);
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

// Rows follow the order given in delete_menu. For a play this only opens list 133; nothing is
// deleted until a row is chosen there.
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

// PlaysDb checks the row, so one outside the list deletes nothing.
void PlaysCommands::delete_current_animation(int row, bool toast) { app.plays_db.delete_current_animation(row, toast); }

// --- New ----------------------------------------------------------------------

void PlaysCommands::new_animation() {
    app.menus.animate_hc_hide();
    const UiText& ui = app.ui;
    // Nothing is cleared yet; the reset itself is in myhandler_new_animation.
    app.dialogs.alert(134, ui.get("clear_text_text"), ui.get("reset_everything"), {ui.get("answer_no"), ui.get("answer_yes")});
}

void PlaysCommands::myhandler_new_animation() {
    app.current_animation_name.clear();
    app.ani_doodle_array.clear();
    // removeChildAt(0) needs a child to remove, hence the count check. The flag drops whether or
    // not one was there.
    if (app.ispng && app.aniTavlo && app.aniTavlo->numChildren() > 0) app.aniTavlo->removeChildAt(0);
    app.ispng = false;
    app.pieces.clear_all_pylons();
    app.views.expand_zone();
    app.keyframes.cancel_doodle();
    app.erasing.clear_layers_new();
    app.current_animation_array.clear();
    // A path that yields no text field is passed over; the two numbers below are reset regardless.
    for (const char* path : {"tab_sub/tabs/play_sub/current", "tab_sub/tabs/play_sub/total"})
        if (auto* counter = dynamic_cast<TextField*>(app.find(path))) counter->setText("0");
    app.total_keyframes = 0;
    app.keyframe_tracker = 0;
    // Playback comes to rest before the move below starts, as that move also runs through
    // app.playback.
    app.playback.stop();
    app.pieces.scale_players(10);
    // animation_fwdbk reports no completion, so this move cannot set off a playback step through
    // onFinish.
    if (const std::string layout = new_layout(app.sport); !layout.empty()) app.playback.animation_fwdbk(layout);
}

}  // namespace tavlo
