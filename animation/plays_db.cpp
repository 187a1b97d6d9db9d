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

std::vector<SqlStatement> statements::store(const std::string& name, const std::string& text,
                                           std::int64_t replaced) {
    std::vector<SqlStatement> out;
    if (replaced != 0) out.push_back({delete_row(replaced), {}});
    out.push_back({insert, {{"@nume", name}, {"@telefon", text}}});
    return out;
}

std::int64_t statements::id_at(const std::vector<std::int64_t>& ids, int row) {
    return row >= 0 && static_cast<std::size_t>(row) < ids.size() ? ids[static_cast<std::size_t>(row)] : 0;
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

void PlaysDb::adder4(std::int64_t replaced) {
    app.conn3.transaction(
        statements::store(app.global_text_input, app.current_animation_string, replaced),
        [this](const SqlResult&) {
            app.dialogs.toast(app.ui.get("play_has_been_saved_text"));
            retrieveData3();
        },
        [this](const std::string&) { app.show_write_failure("save_failed"); });
}

void PlaysDb::delete_current_animation(int row, bool toast) {
    if (row < 0 || static_cast<std::size_t>(row) >= app.animation_arrayID.size()) return;
    const std::string name =
        static_cast<std::size_t>(row) < app.animation_name_array.size() ? app.animation_name_array[row] : "";
    app.conn3.execute(
        statements::delete_row(app.animation_arrayID[row]),
        [this, toast, name](const SqlResult&) {
            if (toast) app.dialogs.toast(app.ui.get("deleted_text") + " " + name);
            retrieveData3();
        },
        [this](const std::string&) { app.show_write_failure("delete_failed"); });
}

}  // namespace tavlo
