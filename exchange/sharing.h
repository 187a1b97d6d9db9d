#pragma once
// Sharing plays, formations and files through the share sheet.
#include <string>

namespace tavlo {

class SportsTavlo;

class Sharing {
public:
    explicit Sharing(SportsTavlo& app) : app(app) {}
    void share_menu() {}
    void handle_playshare_selection(int) {}
    void handleShared(int) {}
    void sharePlay(const std::string&, const std::string&) {}
    std::string share_current_formation() { return {}; }
    // Hands a file to the share sheet.
    void share_file(const std::string& path, const std::string& title, const std::string& type);

private:
    [[maybe_unused]] SportsTavlo& app;
};

}  // namespace tavlo
