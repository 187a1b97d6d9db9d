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

}  // namespace tavlo
