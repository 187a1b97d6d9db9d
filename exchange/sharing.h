#pragma once
// Sharing plays, formations and files through the share sheet.
#include <string>

namespace tavlo {

class SportsTavlo;

class Sharing {
public:
    explicit Sharing(SportsTavlo& app) : app(app) {}

    // The options menu's Share entry: dialog 114.
    void share_menu();
    // Dialog 114: 0 image, 1 play, 2 formation.
    void handle_playshare_selection(int type);
    // Dialog 120: 0 the present play or board, 1 a saved one.
    void handleShared(int choice);
    // The play form of the present play; a play without keyframes gets one
    // captured from the board first.
    std::string share_current_animation();
    // The formation variant of the board as it stands.
    std::string share_current_formation();
    // Writes `text` as "<name>.txt" into the sport folder and shares it.
    void sharePlay(const std::string& name, const std::string& text);
    // Hands a file to the share sheet.
    void share_file(const std::string& path, const std::string& title, const std::string& type);

    // The file a share name is written to.
    std::string shared_path(const std::string& name) const;

    // What dialog 114 chose: 1 play, 2 formation.
    int shareSelectionType = 0;

private:
    SportsTavlo& app;
};

}  // namespace tavlo
