#pragma once
// The plays database: the statements both databases share, and the plays
// database's open, create and select chain with its name-ordered lists.
#include <cstdint>
#include <string>
#include <vector>

#include "platform/sql/sql.h"

namespace tavlo {

class SportsTavlo;

namespace statements {
inline constexpr const char* create =
    "CREATE TABLE IF NOT EXISTS contacte(id INTEGER PRIMARY KEY AUTOINCREMENT, nume TEXT, telefon TEXT)";
inline constexpr const char* select = "SELECT id, nume, telefon FROM contacte ORDER BY nume";
inline constexpr const char* insert = "INSERT INTO contacte(nume, telefon)VALUES(@nume, @telefon)";
inline std::string delete_row(std::int64_t id) { return "DELETE FROM contacte WHERE id=" + std::to_string(id); }

// Replaces the three index-aligned lists with the rows of a select, in result order.
void fill_lists(const SqlResult& result, std::vector<std::string>& stored, std::vector<std::string>& names,
                std::vector<std::int64_t>& ids);
}  // namespace statements

class PlaysDb {
public:
    explicit PlaysDb(SportsTavlo& app) : app(app) {}

    static constexpr const char* file_name = "animations.db";

    void openHandler3();
    void retrieveData3();
    void selectHandler3(const SqlResult& result);
    // Stores `current_animation_string` under the name `global_text_input`.
    void adder4();
    // Deletes row `row` of the lists by its row id; nothing for a row outside them.
    void delete_current_animation(int row, bool toast);

private:
    SportsTavlo& app;
};

}  // namespace tavlo
