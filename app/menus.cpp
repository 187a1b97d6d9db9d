/*
 * Opens and closes the options menu, runs its entries and handles the playbook list. The state is
 * app.hc_on together with the menu clip's frame: opening arms the entry listeners, a stage
 * listener and a shield below the menu, and closing takes them all off again. Taps while the clip
 * is between its closed and open frames change nothing. The playbook list is separate and passes
 * its chosen row on to plays, formations or further dialogs.
 */
#include "app/menus.h"

#include <string>
#include <vector>

#include "app/sports_tavlo.h"
#include "platform/files/files.h"
#include "symbols/screen.h"

namespace tavlo {

namespace {

// Names in the sport folder (created when missing) holding `part` anywhere, in listing order.
std::vector<std::string> sport_folder_names(const SportsTavlo& app, const std::string& part) {
    const std::string folder = app.sport_folder();
    createFolder(folder);
    std::vector<std::string> names;
    // The match is case-sensitive and not tied to the end of the name: "a.jpg.bak" counts for
    // ".jpg", "A.JPG" does not.
    for (const FolderEntry& entry : listFolder(folder))
        if (entry.name.find(part) != std::string::npos) names.push_back(entry.name);
    return names;
}

}  // namespace

void Menus::hcopts_show(Event& e) {
    // Keeps the event from going on to the stage, where stage_menu_closer listens for clicks while
    // the menu is open.
    e.stopPropagation();
    if (!app.hc_on) animate_hc_show();
    else animate_hc_hide();
}

void Menus::animate_hc_show() {
    Clip* menu = app.hcsettings_mc;
    // hc_on drops as soon as closing starts, so the frame test is what holds off a reopening until
    // the clip is back at its closed frame.
    if (app.hc_on || menu->currentFrame() != kMenuClosedFrame) return;
    menu->setVisible(true);
    add_menu_listeners();
    app.myPlay->setMouseChildren(false);
    shield(true);
    app.stage.addEventListener(EventType::Click, this, &Menus::stage_menu_closer);
    app.hc_on = true;
    // Entering frame 1 first, in case the clip has not shown a frame yet:
    // its script stops the clip, which would otherwise stop the opening.
    menu->gotoAndStop(kMenuClosedFrame);
    menu->play();
}

void Menus::animate_hc_hide() {
    Clip* menu = app.hcsettings_mc;
    // hc_on is set when opening starts, so the frame test refuses to close until the clip has
    // reached its open frame. From here on, each step undoes one of animate_hc_show; one left out
    // would keep the board or the shield blocked.
    if (!app.hc_on || menu->currentFrame() != kMenuOpenFrame) return;
    app.stage.removeEventListener(EventType::Click, this, &Menus::stage_menu_closer);
    app.myPlay->setMouseChildren(true);
    shield(false);
    remove_menu_listeners();
    app.hc_on = false;
    menu->gotoAndStop(kMenuOpenFrame);
    menu->play();
}

void Menus::shield(bool on) {
    if (!on) {
        if (shield_ && shield_->parent()) shield_->parent()->removeChild(shield_.get());
        return;
    }
    // Built on first use and then kept, so later openings only put it back in place.
    if (!shield_) {
        shield_ = std::make_shared<Shape>();
        shield_->setName("menu_shield");
        // Beyond any stage size; never painted, only hit.
        constexpr double far = 1e5;
        shield_->graphics().beginFill(0x000000, 0);
        shield_->graphics().drawRect(-far, -far, 2 * far, 2 * far);
        shield_->graphics().endFill();
        shield_->setAlpha(0);
    }
    // Taking the menu's own index puts the shield directly below the menu and above whatever lies
    // under it.
    app.root->addChildAt(shield_, app.root->getChildIndex(app.hcsettings_mc));
}

void Menus::stage_menu_closer(Event& e) {
    // The click is used up even when the menu is still opening and animate_hc_hide does nothing.
    e.stopPropagation();
    animate_hc_hide();
}

void Menus::add_menu_listeners() {
    // Each name in `entries` must be a child of the menu clip, as the result is used unchecked.
    // The pair of `this` and `i` identifies the listener, so remove_menu_listeners can take it off
    // without the lambda.
    for (int i = 0; i < 6; ++i)
        app.hcsettings_mc->getChildByName(entries[i])
            ->addEventListener(EventType::MouseUp, this, i, [this, i](Event&) { run_entry(i); });
}

void Menus::remove_menu_listeners() {
    for (int i = 0; i < 6; ++i) app.hcsettings_mc->getChildByName(entries[i])->removeEventListener(EventType::MouseUp, this, i);
}

// `i` is the position in `entries`, so the cases must keep to the order of that array.
void Menus::run_entry(int i) {
    switch (i) {
    case 0: app.plays.new_animation(); break;
    case 1: app.plays.save_menu(); break;
    case 2: app.sharing.share_menu(); break;
    case 3: app.plays.delete_menu(); break;
    case 4: app.settings.open_options_dialog(); break;
    case 5: app.languages.open_language_dialog(); break;
    default: break;
    }
}

void Menus::playbook_select(Event&) { playbook_select(); }

void Menus::playbook_select() {
    // handle_playbook_selection counts on two items here, load play and load formation, so that
    // the three rows added below become 2, 3 and 4.
    std::vector<std::string> rows = app.ui.items("plays_formations");
    for (const char* key : {"createPDF", "export_db_text", "import_db_text"}) rows.push_back(app.ui.get(key));
    app.dialogs.list(103, app.ui.get("open_playbook"), app.ui.get("select_to_open"), rows);
}

void Menus::handle_playbook_selection(int row) {
    const UiText& ui = app.ui;
    switch (row) {
    case 0:  // Load Play
        if (app.animation_name_array.empty()) app.dialogs.toast(ui.get("play_db_empty"));
        else app.plays.update_animation_list();
        break;
    case 1:  // Load Formation
        app.formations_db.handle_formation_selection(1);
        break;
    case 2:  // Create coach plan: needs a saved board image
        // The folder is read at each choice, so an image saved a moment ago already counts.
        if (!sport_folder_names(app, ".jpg").empty())
            app.dialogs.textInput(208, ui.get("plan_name"), ui.get("please_enter_plan_name"), "",
                                  {ui.get("answer_cancel"), ui.get("answer_ok")});
        else
            app.dialogs.alert(5000, ui.get("error_occurred"), ui.get("save_image_please"), {ui.get("answer_ok")});
        break;
    case 3:  // Export DB
        app.dialogs.alert(104, ui.get("export_db_text"), ui.get("choose_db_export"),
                          {ui.get("playbook_db"), ui.get("formation_db")});
        break;
    case 4:  // Import DB: shown even when no file qualifies
        // The names are kept in app in the order shown, so a row of dialog 141 is an index into
        // imgArrayList.
        app.imgArrayList = sport_folder_names(app, ".db");
        app.dialogs.list(141, ui.get("import_db_text"), ui.get("select_db_import"), app.imgArrayList);
        break;
    default:
        break;
    }
}

}  // namespace tavlo
