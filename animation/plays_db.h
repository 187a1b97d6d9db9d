#pragma once
// The plays database: the statements both databases share, and the plays
// database's open, create and select chain with its name-ordered lists.
#include <cstdint>
#include <functional>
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

// The row id at `row` of a list; 0 for a row outside it.
std::int64_t id_at(const std::vector<std::int64_t>& ids, int row);

// Replaces the three index-aligned lists with the rows of a select, in result order.
void fill_lists(const SqlResult& result, std::vector<std::string>& stored, std::vector<std::string>& names,
                std::vector<std::int64_t>& ids);
}  // namespace statements

// The writes of both databases. Once the database has it, the toast (none when
// empty) shows and `reload` runs; a failure shows the "Error" alert instead and
// leaves the lists as they are. store_row inserts the row `name`, `text`; a
// `replaced` row id other than 0 is deleted in the same transaction, so a
// failed insert keeps that row.
void store_row(SportsTavlo& app, SqlConnection& conn, const std::string& name, const std::string& text,
               std::int64_t replaced, const std::string& toast, std::function<void()> reload);
void remove_row(SportsTavlo& app, SqlConnection& conn, std::int64_t id, const std::string& toast,
                std::function<void()> reload);

class PlaysDb {
public:
    explicit PlaysDb(SportsTavlo& app) : app(app) {}

    static constexpr const char* file_name = "animations.db";

    void openHandler3();
    void retrieveData3();
    void selectHandler3(const SqlResult& result);
    // Stores `current_animation_string` under the name `global_text_input`,
    // replacing the row of id `replaced` (0: none) in the same transaction. The
    // toast comes once it is stored; a failure leaves the list and says so.
    void adder4(std::int64_t replaced = 0);
    // Deletes row `row` of the lists by its row id; nothing for a row outside them.
    // The toast, when asked, comes once the row is gone.
    void delete_current_animation(int row, bool toast);

private:
    SportsTavlo& app;
};

}  // namespace tavlo
