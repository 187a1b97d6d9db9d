#pragma once
// Play commands of the options menu: New, Save and Delete, and the list of saved plays.
#include <string>

namespace tavlo {

class SportsTavlo;

class PlaysCommands {
public:
    explicit PlaysCommands(SportsTavlo& app) : app(app) {}
    void new_animation();
    void save_menu();
    void delete_menu();
    void myhandler_new_animation();
    void handle_playsave_selection(int row);
    void handle_delete_selection(int row);
    void delete_current_animation(int row, bool toast);
    // Builds and stores the play; the play at row `replaced_row` of the list (the
    // overwrite's) is replaced in the same transaction. -1: a new row only.
    void save_animation(int replaced_row = -1);
    void onCloseTextInput_Save_Animation();
    void update_animation_list();
    void delete_animation();

    // Whether a typed name may name a play: not empty, none of "*,~/".
    static bool allowed_name(const std::string& name);
    // The Keyframe string New moves the pieces to; empty for sports without one.
    static std::string new_layout(int sport);

private:
    SportsTavlo& app;
};

}  // namespace tavlo
