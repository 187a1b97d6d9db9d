#pragma once
// The formations database: its open, create and select chain and the
// name-ordered lists it keeps.
#include "platform/sql/sql.h"

namespace tavlo {

class SportsTavlo;

class FormationsDb {
public:
    explicit FormationsDb(SportsTavlo& app) : app(app) {}

    // The database file in the storage directory.
    static const char* file_name(int sport) { return sport == 5 ? "formations.db" : "formation23.db"; }

    void openHandler2();
    void retrieveData2();
    void selectHandler2(const SqlResult& result);
    void handle_formation_selection(int) {}
    void onCloseTextInputDialogHandler() {}
    void adder3() {}
    void open_selected_formation(int) {}
    void delete_selected_formation(int, bool) {}

private:
    SportsTavlo& app;
};

}  // namespace tavlo
