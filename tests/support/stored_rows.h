#pragma once
// The rows of a database file's table `contacte`, read with a connection of the
// test's own, in row id order.
#include <cstdint>
#include <ostream>
#include <string>
#include <vector>

#include "platform/loop/loop.h"

namespace tavlo {

struct StoredRow {
    std::int64_t id;
    std::string name, text;
    bool operator==(const StoredRow&) const = default;
};

inline std::ostream& operator<<(std::ostream& out, const StoredRow& r) { return out << r.id << ":" << r.name; }

std::vector<StoredRow> storedRows(ManualLoop& loop, const std::string& path);

// Triggers that make every insert or delete on `contacte` fail from then on, as
// a database that cannot be written does.
inline constexpr const char* refuse_inserts =
    "CREATE TRIGGER refuse_inserts BEFORE INSERT ON contacte BEGIN SELECT RAISE(ABORT, 'refused'); END";
inline constexpr const char* refuse_deletes =
    "CREATE TRIGGER refuse_deletes BEFORE DELETE ON contacte BEGIN SELECT RAISE(ABORT, 'refused'); END";

}  // namespace tavlo
