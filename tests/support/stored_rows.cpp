/*
 * Runs one query on its own connection and drains the caller's loop, so other tasks waiting there
 * run too.
 */
#include "tests/support/stored_rows.h"

#include "platform/sql/sql.h"

namespace tavlo {

std::vector<StoredRow> storedRows(ManualLoop& loop, const std::string& path) {
    SqlConnection c(loop);
    std::vector<StoredRow> out;
    c.open(path);
    c.execute("SELECT id, nume, telefon FROM contacte ORDER BY id", [&](const SqlResult& r) {
        for (const SqlRow& row : r.rows)
            out.push_back({sqlInt(row.at("id")), sqlText(row.at("nume")), sqlText(row.at("telefon"))});
    });
    // The callback fills the local `out` by reference, so it has to run before the return.
    loop.drain();
    return out;
}

}  // namespace tavlo
