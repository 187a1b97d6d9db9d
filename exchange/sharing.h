#pragma once
// Sharing plays, formations and files through the share sheet.
#include <string>

#include "platform/share/share.h"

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
    // Hands a file or a picture to the share sheet. Where nothing takes it, the
    // coach is told where the file lies; a picture that cannot be written is a
    // failed write.
    void share_file(const std::string& path, const std::string& title, const std::string& type);
    void share_picture(const Image& picture);

    // The file a share name is written to.
    std::string shared_path(const std::string& name) const;

    // What dialog 114 chose: 1 play, 2 formation.
    int shareSelectionType = 0;

private:
    void after_share(const Shared& shared);

    SportsTavlo& app;
};

}  // namespace tavlo
