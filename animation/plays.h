#pragma once
// Play commands of the options menu: New, Save and Delete, and the list of saved plays.

namespace tavlo {

class SportsTavlo;

class PlaysCommands {
public:
    explicit PlaysCommands(SportsTavlo& app) : app(app) {}
    void new_animation() {}
    void save_menu() {}
    void delete_menu() {}
    void myhandler_new_animation() {}
    void handle_playsave_selection(int) {}
    void handle_delete_selection(int) {}
    void delete_current_animation(int, bool) {}
    void save_animation() {}
    void onCloseTextInput_Save_Animation() {}
    void update_animation_list() {}

private:
    [[maybe_unused]] SportsTavlo& app;
};

}  // namespace tavlo
