#pragma once
// The options menu `hcsettings_mc` with its six entries, and the playbook menu.
#include <memory>

#include "platform/display/display.h"

namespace tavlo {

class SportsTavlo;

class Menus {
public:
    explicit Menus(SportsTavlo& app) : app(app) {}

    // Options menu. Opening works only from rest at the closed frame, closing
    // only from rest at the open frame, so taps while it slides do nothing.
    void hcopts_show(Event& e);
    void animate_hc_show();
    void animate_hc_hide();
    void stage_menu_closer(Event& e);
    void add_menu_listeners();
    void remove_menu_listeners();

    // Playbook menu: list 103 and what its rows do.
    void playbook_select(Event& e);
    void playbook_select();
    void handle_playbook_selection(int row);

    // The entries' armed handlers, in the order of the menu.
    static constexpr const char* entries[] = {"new_btn",     "save_btn",    "share_btn",
                                              "delete_btn", "options_btn", "language_btn"};

private:
    // The operation of entry i.
    void run_entry(int i);
    // Shown under the menu while it opens or is open: a tap anywhere else
    // lands on it, so no button or piece under it runs, and only closes the menu.
    void shield(bool on);

    SportsTavlo& app;
    std::shared_ptr<Shape> shield_;
};

}  // namespace tavlo
