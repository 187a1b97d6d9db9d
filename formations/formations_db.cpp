/*
 * Keeps the stored formations and three parallel lists in `app` (position texts, names, row ids)
 * in step. Opening runs the create statement, its handler runs the select, and that handler
 * refills the lists; saving and deleting pass a callback that runs the select again. The dialogs
 * show the name list, so a row picked there addresses all three lists. A save takes its name from
 * `global_text_input` and its positions from a fresh capture of the board.
 */
#include "formations/formations_db.h"

#include <algorithm>

#include "animation/plays_db.h"
#include "app/sports_tavlo.h"

namespace tavlo {

void FormationsDb::openHandler2() {
    app.conn2.execute(statements::create, [this](const SqlResult&) { retrieveData2(); });
}

void FormationsDb::retrieveData2() {
    app.conn2.execute(statements::select, [this](const SqlResult& r) { selectHandler2(r); });
}

void FormationsDb::selectHandler2(const SqlResult& result) {
    statements::fill_lists(result, app.formation_array, app.formation_name_array, app.formation_arrayID);
}

bool FormationsDb::allowed_name(const std::string& name) {
    // "4-4-2" passes, "4/4/2" is refused for its slash.
    return !name.empty() && name.find_first_of("*,~/") == std::string::npos;
}

void FormationsDb::handle_formation_selection(int action) {
    switch (action) {
    case 0:
        app.dialogs.textInput(207, app.ui.get("fomation_name_text"), app.ui.get("please_enter_name"), "",
                              {app.ui.get("answer_cancel"), app.ui.get("answer_ok")});
        break;
    case 1: choose_formation_open(); break;
    case 2: choose_formation_delete(); break;
    default: break;
    }
}

void FormationsDb::onCloseTextInputDialogHandler() {
    const std::string& name = app.global_text_input;
    const auto& names = app.formation_name_array;
    // The comparison is exact, so "Attack" and "attack" are two formations. A name already listed
    // only raises the question here; nothing is stored until adder3 is called with the row to
    // replace.
    if (std::find(names.begin(), names.end(), name) != names.end()) {
        app.dialogs.alert(126, app.ui.get("formation_exists"), app.ui.get("overwrite_existing_formation"),
                          {app.ui.get("answer_no"), app.ui.get("answer_yes")});
    } else if (allowed_name(name)) {
        adder3();
    } else if (!name.empty()) {
        app.dialogs.toast(app.ui.get("cannot_use_characters"));
    } else {
        app.dialogs.toast(app.ui.get("not_saved_name"));
    }
}

void FormationsDb::adder3(int replaced_row) {
    // The row is turned into its id before the store, because the select that follows can shift
    // rows in the name-ordered lists while an id keeps naming the same formation.
    const std::int64_t replaced = statements::id_at(app.formation_arrayID, replaced_row);
    // This must come before store_row: it fills `current_positions_string`, which would otherwise
    // still hold an earlier capture.
    app.positions.get_current_positions();
    store_row(app, app.conn2, app.global_text_input, app.current_positions_string, replaced,
              app.ui.get("formation_has_been_saved"), [this] { retrieveData2(); });
}

void FormationsDb::choose_formation_open() {
    if (app.formation_name_array.empty()) {
        app.dialogs.toast(app.ui.get("formation_db_empty"));
        return;
    }
    app.dialogs.list(127, app.ui.get("open_formation_text"), app.ui.get("select_formation_to_open"),
                     app.formation_name_array);
}

void FormationsDb::open_selected_formation(int i) {
    // Both lists are indexed below, so the row has to lie inside both.
    if (i < 0 || static_cast<std::size_t>(i) >= app.formation_array.size() ||
        static_cast<std::size_t>(i) >= app.formation_name_array.size())
        return;
    // Copies: the lists may be replaced by a select while the move runs.
    const std::string formation = app.formation_array[i];
    const std::string name = app.formation_name_array[i];
    app.positions.player_formation_transition(formation);
    app.dialogs.toast(name);
}

void FormationsDb::choose_formation_delete() {
    if (app.formation_name_array.empty()) {
        app.dialogs.toast(app.ui.get("formation_db_empty"));
        return;
    }
    app.dialogs.list(128, app.ui.get("delete_formation_text"), app.ui.get("select_formation_delete"),
                     app.formation_name_array);
}

void FormationsDb::delete_selected_formation(int i, bool toast) {
    if (i < 0 || static_cast<std::size_t>(i) >= app.formation_arrayID.size() ||
        static_cast<std::size_t>(i) >= app.formation_name_array.size())
        return;
    // The toast text is built now, while row i still names this formation; after the new select
    // the same index may belong to another one.
    remove_row(app, app.conn2, app.formation_arrayID[i],
               toast ? app.ui.get("deleted_text") + " " + app.formation_name_array[i] : "",
               [this] { retrieveData2(); });
}

}  // namespace tavlo
