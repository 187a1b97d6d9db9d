#include "animation/plays_db.h"

#include "app/sports_tavlo.h"

namespace tavlo {

void statements::fill_lists(const SqlResult& result, std::vector<std::string>& stored,
                            std::vector<std::string>& names, std::vector<std::int64_t>& ids) {
    stored.clear();
    names.clear();
    ids.clear();
    auto value = [](const SqlRow& row, const char* column) {
        auto it = row.find(column);
        return it == row.end() ? SqlValue{} : it->second;
    };
    for (const auto& row : result.rows) {
        stored.push_back(sqlText(value(row, "telefon")));
        names.push_back(sqlText(value(row, "nume")));
        ids.push_back(sqlInt(value(row, "id")));
    }
}

void PlaysDb::openHandler3() {
    app.conn3.execute(statements::create, [this](const SqlResult&) { retrieveData3(); });
}

void PlaysDb::retrieveData3() {
    app.conn3.execute(statements::select, [this](const SqlResult& r) { selectHandler3(r); });
}

void PlaysDb::selectHandler3(const SqlResult& result) {
    statements::fill_lists(result, app.animation_array, app.animation_name_array, app.animation_arrayID);
}

void PlaysDb::adder4() {
    app.conn3.execute(statements::insert, {{"@nume", app.global_text_input}, {"@telefon", app.current_animation_string}},
                      [this](const SqlResult&) { retrieveData3(); });
    // Shown at once: the insert's outcome is never reported.
    app.dialogs.toast(app.ui.get("play_has_been_saved_text"));
}

void PlaysDb::delete_current_animation(int row, bool toast) {
    if (row < 0 || static_cast<std::size_t>(row) >= app.animation_arrayID.size()) return;
    if (toast && static_cast<std::size_t>(row) < app.animation_name_array.size())
        app.dialogs.toast(app.ui.get("deleted_text") + " " + app.animation_name_array[row]);
    app.conn3.execute(statements::delete_row(app.animation_arrayID[row]), [this](const SqlResult&) { retrieveData3(); });
}

}  // namespace tavlo
