/*
 * Reads and writes the saved plays through app.conn3 and keeps three index-aligned lists in app
 * for the dialogs to show. Opening creates the table and then selects, and the result refills the
 * lists. A successful write runs the same select again, so the lists follow the database rather
 * than being edited in place.
 */
#include "animation/plays_db.h"

#include "app/sports_tavlo.h"

namespace tavlo {

void statements::fill_lists(const SqlResult& result, std::vector<std::string>& stored,
                            std::vector<std::string>& names, std::vector<std::int64_t>& ids) {
    stored.clear();
    names.clear();
    ids.clear();
    // A missing column yields a default value instead of skipping the row, so the three lists grow
    // together.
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

namespace {

// The completion of a write: the toast (none when empty), then the reload.
SqlConnection::OnResult written(SportsTavlo& app, const std::string& toast, std::function<void()> reload) {
    // The callback can run after this call has returned, so it owns the toast and reload. It holds
    // app by reference, and app must outlive the write.
    return [&app, toast, reload = std::move(reload)](const SqlResult&) {
        if (!toast.empty()) app.dialogs.toast(toast);
        reload();
    };
}

}  // namespace

void store_row(SportsTavlo& app, SqlConnection& conn, const std::string& name, const std::string& text,
               std::int64_t replaced, const std::string& toast, std::function<void()> reload) {
    std::vector<SqlStatement> statements;
    // The local vector shares its name with the namespace, but lookup before :: ignores variables.
    if (replaced != 0) statements.push_back({statements::delete_row(replaced), {}});
    // The new row gets an id of its own, so a replaced play comes back under a different id and
    // the lists must be reloaded.
    statements.push_back({statements::insert, {{"@nume", name}, {"@telefon", text}}});
    conn.transaction(std::move(statements), written(app, toast, std::move(reload)),
                     [&app](const std::string&) { app.show_write_failure("save_failed"); });
}

void remove_row(SportsTavlo& app, SqlConnection& conn, std::int64_t id, const std::string& toast,
                std::function<void()> reload) {
    conn.execute(statements::delete_row(id), written(app, toast, std::move(reload)),
                 [&app](const std::string&) { app.show_write_failure("delete_failed"); });
}

std::int64_t statements::id_at(const std::vector<std::int64_t>& ids, int row) {
    // The sign is tested before the cast, which would turn -1 into a huge index. With ids {7, 4},
    // row 1 gives 4 and row 2 gives 0.
    return row >= 0 && static_cast<std::size_t>(row) < ids.size() ? ids[static_cast<std::size_t>(row)] : 0;
}

void PlaysDb::openHandler3() {
    // The select waits for the create, since on a first run there is no table to read.
    app.conn3.execute(statements::create, [this](const SqlResult&) { retrieveData3(); });
}

void PlaysDb::retrieveData3() {
    app.conn3.execute(statements::select, [this](const SqlResult& r) { selectHandler3(r); });
}

void PlaysDb::selectHandler3(const SqlResult& result) {
    statements::fill_lists(result, app.animation_array, app.animation_name_array, app.animation_arrayID);
}

void PlaysDb::adder4(std::int64_t replaced) {
    store_row(app, app.conn3, app.global_text_input, app.current_animation_string, replaced,
              app.ui.get("play_has_been_saved_text"), [this] { retrieveData3(); });
}

void PlaysDb::delete_current_animation(int row, bool toast) {
    if (row < 0 || static_cast<std::size_t>(row) >= app.animation_arrayID.size()) return;
    // The name is looked up before the delete, because the reload replaces the lists. Without a
    // name the toast stays empty and is not shown.
    const bool named = toast && static_cast<std::size_t>(row) < app.animation_name_array.size();
    remove_row(app, app.conn3, app.animation_arrayID[row],
               named ? app.ui.get("deleted_text") + " " + app.animation_name_array[row] : "",
               [this] { retrieveData3(); });
}

}  // namespace tavlo
