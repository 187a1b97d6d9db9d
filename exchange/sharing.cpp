/*
 * Turns the present play or board into shared text, writes it as a file in the sport folder and
 * passes files and pictures to the platform's share call. The dialogs run in steps: the kind
 * picked first is remembered while the next dialog asks for the present or a saved one, and a text
 * built from the board waits in the app object while a name is typed. Files and pictures end in
 * the same check of the share result, which decides what the coach is told.
 */
#include "exchange/sharing.h"

#include "app/sports_tavlo.h"
#include "platform/files/files.h"

namespace tavlo {

namespace {

// What a name that leaves nothing usable as a file name is written under.
constexpr const char* fallback_name = "play";

}  // namespace

void Sharing::share_menu() {
    app.menus.animate_hc_hide();
    const UiText& ui = app.ui;
    app.dialogs.list(114, ui.get("share_text"), ui.get("select_share"),
                     {ui.get("current_image"), ui.get("current_play"), ui.get("current_form")});
}

void Sharing::handle_playshare_selection(int type) {
    const UiText& ui = app.ui;
    if (type == 0) {
        app.handle_share_num = 1;
        app.dialogs.list(139, ui.get("share_text"), ui.get("select_what_share"),
                         {ui.get("mycurrent_text"), ui.get("mysaved_text")});
        return;
    }
    if (type != 1 && type != 2) return;
    // Dialog 120 reports only present or saved, so handleShared reads the kind from here.
    shareSelectionType = type;
    app.dialogs.list(120, ui.get("share_text"), ui.get("select_what_share"),
                     {ui.get("mycurrent_text"), ui.get("mysaved_text")});
}

void Sharing::handleShared(int choice) {
    const UiText& ui = app.ui;
    const bool play = shareSelectionType == 1;
    if (choice == 0) {
        // The text is taken now, so what is shared is the board of this moment.
        const std::string text = play ? share_current_animation() : share_current_formation();
        // For sport 2 the text ends in "*2". check_shared_file reads the sport from the fourth "*"
        // part and needs exactly four parts, so a "*" more or less makes the file unloadable.
        app.animation_string = text + "*" + std::to_string(app.sport);
        app.dialogs.textInput(204, ui.get(play ? "play_name" : "formation_text"), ui.get("please_enter_name"), "",
                              {ui.get("answer_cancel"), ui.get("answer_ok")});
    } else if (choice == 1) {
        if (play) {
            if (app.animation_name_array.empty()) app.dialogs.toast(ui.get("play_db_empty"));
            else app.dialogs.list(115, ui.get("share_text"), ui.get("select_saved_to_share"), app.animation_name_array);
        } else {
            if (app.formation_name_array.empty()) app.dialogs.toast(ui.get("formation_db_empty"));
            else app.dialogs.list(116, ui.get("share_text"), ui.get("select_saved_to_share"), app.formation_name_array);
        }
    }
}

std::string Sharing::share_current_animation() {
    // Loading a shared formation can leave both the count and the array empty; the board is then
    // captured as a keyframe before the text is written.
    if (app.total_keyframes == 0 || app.current_animation_array.empty()) app.keyframes.append();
    return app.play_string.write_play_form();
}

std::string Sharing::share_current_formation() {
    app.play_string.get_scale_name();
    // A reference: both appends below change the app's own string, after get_scale_name has run,
    // and the caller gets a copy.
    std::string& out = app.current_animation_string;
    out += app.keyframes.get_current_animation_positions();
    out += "*false,false,false,false," + std::to_string(app.num_players) + ",false,false,false,false," +
           app.team1_color_text + "," + app.team2_color_text + ",0,0,0,0,0,0,0,0~";
    return out;
}

std::string Sharing::shared_path(const std::string& name) const {
    return app.export_path(name, fallback_name, ".txt");
}

void Sharing::sharePlay(const std::string& name, const std::string& text) {
    if (name.empty()) {
        app.dialogs.toast(app.ui.get("not_shared_name"));
        return;
    }
    const std::string path = shared_path(name);
    // The folder has to exist before the file is written into it.
    createFolder(app.sport_folder());
    if (!writeBytesNow(path, Bytes(text.begin(), text.end()))) {
        app.show_write_failure("write_failed");
        return;
    }
    // The title keeps the name as typed, while the path has gone through export_path and may use
    // the fallback name.
    share_file(path, name + ".txt", "text/plain");
}

void Sharing::share_file(const std::string& path, const std::string& title, const std::string& type) {
    after_share(app.share.shareFile(path, title, type));
}

void Sharing::share_picture(const Image& picture) { after_share(app.share.sharePicture(picture, "")); }

void Sharing::after_share(const Shared& shared) {
    const UiText& ui = app.ui;
    // A failed write is tested first, since the path is worth showing only when a file exists.
    // Written and opened needs no message.
    if (!shared.written) app.show_write_failure("write_failed");
    else if (!shared.opened)
        app.dialogs.alert(1000, ui.get("share_text"), ui.get("shared_file_place") + "\n" + shared.path,
                          {ui.get("answer_ok")});
}

}  // namespace tavlo
