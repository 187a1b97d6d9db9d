#include "formations/formations_db.h"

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

}  // namespace tavlo
