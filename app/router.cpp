#include "app/router.h"

#include <charconv>

#include "app/sports_tavlo.h"
#include "platform/files/files.h"

namespace tavlo {

namespace {

enum class Kind { Unknown, Alert, List, TextInput, Progress };

Kind kind_of(int id) {
    switch (id) {
    case 100: case 101: case 102: case 104: case 105: case 106: case 113: case 126: case 129: case 134:
    case 138: case 1000: case 5000: case 10000: case 10001:
        return Kind::Alert;
    case 103: case 107: case 111: case 114: case 115: case 116: case 117: case 118: case 120: case 124:
    case 127: case 128: case 130: case 131: case 132: case 133: case 135: case 139: case 140: case 141:
        return Kind::List;
    case 137: case 201: case 202: case 203: case 204: case 205: case 206: case 207: case 208:
        return Kind::TextInput;
    case 999:
        return Kind::Progress;
    default:
        return Kind::Unknown;
    }
}

// An integer numeral ("0", "-1", "12"); nothing for any other text.
std::optional<int> numeral(const std::string& s) {
    int n = 0;
    const char* end = s.data() + s.size();
    auto [at, error] = std::from_chars(s.data(), end, n);
    if (s.empty() || error != std::errc() || at != end) return std::nullopt;
    return n;
}

// The place of `name` in a list of names; -1 when it is not there.
int place_of(const std::vector<std::string>& names, const std::string& name) {
    for (std::size_t i = 0; i < names.size(); ++i)
        if (names[i] == name) return static_cast<int>(i);
    return -1;
}

}  // namespace

// Hands the result to an owner's operation, telling the observer first.
#define HAND(topic, operation, ...) \
    (handing(#operation __VA_OPT__(, ) __VA_ARGS__), app.topic.operation(__VA_ARGS__))

void Router::popontop(int id, const std::string& result, const std::string& text) {
    const std::optional<int> n = numeral(result);
    if (!n) return;
    switch (kind_of(id)) {
    case Kind::Alert: alert(id, *n); break;
    case Kind::List: list(id, *n); break;
    case Kind::TextInput: text_input(id, *n, text); break;
    default: break;  // the progress dialog reports nothing; unknown ids are ignored
    }
}


void Router::alert(int id, int n) {
    switch (id) {
    case 100:  // exit question
        if (n == 1) HAND(exit, end_app);
        break;
    case 101:  // type of the database being imported
        if (n >= 0) HAND(db_transfer, myhandlerContentUri, n);
        break;
    case 102:  // overwrite the board image
        if (n == 1) HAND(board_images, do_it, app.newE);
        break;
    case 104:  // database to export
        if (n >= 0) HAND(db_transfer, myhandler_export_formplayDB, n);
        break;
    case 105:  // share the exported database
        if (n == 1) {
            const std::string file = app.global_text_input + ".db";
            const std::string folder = app.sport_folder();
            HAND(sharing, share_file, joinPath(folder, plainFileName(app.global_text_input) + ".db"), file,
                 "text/plain");
        }
        break;
    case 106:  // overwrite the database: anything but Yes opens the closed database again
        HAND(db_transfer, myhandler_confirm_import, n == 1 ? 1 : 0);
        break;
    // Overwrites: the old row goes in the same transaction as the new one, so a
    // failed save keeps it.
    case 113:  // overwrite the play of that name
        if (n == 1) HAND(plays, save_animation, place_of(app.animation_name_array, app.global_text_input));
        break;
    case 126:  // overwrite the formation of that name
        if (n == 1) HAND(formations_db, adder3, place_of(app.formation_name_array, app.global_text_input));
        break;
    case 129:
        if (n == 1) HAND(keyframes, removeCurrentFrame);
        break;
    case 134:
        if (n == 1) HAND(plays, myhandler_new_animation);
        break;
    case 138:
        if (n == 1) HAND(video_recording, shareVideo);
        break;
    case 10000:  // permissions needed: Exit ends the app, anything else asks again
        if (n == 1) HAND(exit, end_app);
        else {
            handing("initPermissions");
            app.initPermissions();
        }
        break;
    case 10001:  // a permission was denied: the app ends however the alert closes
        HAND(exit, end_app);
        break;
    default:  // 1000, 5000: information only
        break;
    }
}

void Router::list(int id, int n) {
    if (n < 0) return;  // dismissed
    const auto row = static_cast<std::size_t>(n);
    const std::string sport = std::to_string(app.sport);
    switch (id) {
    case 103: HAND(menus, handle_playbook_selection, n); break;
    case 107: HAND(views, slide_play_area, n); break;
    case 111: HAND(plays, handle_playsave_selection, n); break;
    case 114: HAND(sharing, handle_playshare_selection, n); break;
    case 115:  // a saved play
        if (row < app.animation_name_array.size() && row < app.animation_array.size())
            HAND(sharing, sharePlay, app.animation_name_array[row], app.animation_array[row] + "*" + sport);
        break;
    case 116:  // a saved formation: shared from the board, which is put back afterwards
        if (row < app.formation_name_array.size() && row < app.formation_array.size()) {
            HAND(positions, get_current_positions);
            const std::string kept = app.current_positions_string;
            HAND(positions, set_quick_form, app.formation_array[row]);
            const std::string formation = HAND(sharing, share_current_formation);
            HAND(sharing, sharePlay, app.formation_name_array[row], formation + "*" + sport);
            HAND(positions, set_quick_form, kept);
        }
        break;
    case 117: HAND(plays, handle_delete_selection, n); break;
    case 118: HAND(labels, myhandler_text_remove, n); break;
    case 120: HAND(sharing, handleShared, n); break;
    case 124: HAND(erasing, myhandlerDoodleRemove, n); break;
    case 127: HAND(formations_db, open_selected_formation, n); break;
    case 128: HAND(formations_db, delete_selected_formation, n, true); break;
    case 130: HAND(keyframes, myaddframehandler, n); break;
    case 131: HAND(board_images, showSelectedImage, n); break;
    case 132: HAND(play_string, handle_animated_list, n); break;
    case 133: HAND(plays, delete_current_animation, n, true); break;
    case 135: HAND(languages, my_language_handler, n); break;
    case 139:  // share an image: the current board under a new name, or a saved one
        if (n == 0)
            app.dialogs.textInput(202, app.ui.get("play_name"), app.ui.get("please_enter_name"), "",
                                  {app.ui.get("answer_cancel"), app.ui.get("answer_ok")});
        else if (n == 1)
            HAND(board_images, imglist);
        break;
    case 140: HAND(board_images, showSelectedImageDelete, n); break;
    case 141: HAND(db_transfer, importDB, n); break;
    default: break;
    }
}

void Router::text_input(int id, int n, const std::string& text) {
    // The owner reads the typed text from here, also when it is empty.
    if (n == 1) app.global_text_input = text;
    switch (id) {
    case 137:  // video name
        if (n == 1) HAND(video_recording, recordAnimation);
        else if (n == 0 || n == -1) HAND(video_recording, dontRecord);
        break;
    case 201:  // export name: anything but OK opens the closed database again
        if (n == 1) HAND(db_transfer, export_db);
        else HAND(db_transfer, open_DB);
        break;
    case 202:
        if (n == 1) HAND(board_images, onCloseTextInput_Save);
        break;
    case 203:
        if (n == 1) HAND(plays, onCloseTextInput_Save_Animation);
        break;
    case 204:
        if (n == 1) HAND(sharing, sharePlay, app.global_text_input, app.animation_string);
        break;
    case 205:
        if (n == 1) HAND(labels, add_text_position);
        break;
    case 206:  // rename: the letter button's highlight goes however the dialog closes
        if (auto* text_hl = app.find("tab_sub/tabs/play_sub/text_hl")) text_hl->setVisible(false);
        if (n == 1) HAND(letters, onCloseTextInput_Rename);
        break;
    case 207:
        if (n == 1) HAND(formations_db, onCloseTextInputDialogHandler);
        break;
    case 208:  // plan name
        if (n == 1) {
            if (app.global_text_input.empty()) app.global_text_input = fixed_text::default_plan_name;
            HAND(coach_plan, pdflist);
        }
        break;
    default: break;
    }
}

#undef HAND

}  // namespace tavlo
