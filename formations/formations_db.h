#pragma once
// The formations database: its open, create and select chain and the
// name-ordered lists it keeps.
#include <string>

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

    // 0: ask for a name to save under; 1: choose one to open; 2: choose one to delete.
    void handle_formation_selection(int action);
    // The name dialog closed with OK; the name is in `global_text_input`.
    void onCloseTextInputDialogHandler();
    // Saves the board as a formation named `global_text_input`; the formation at
    // row `replaced_row` (the overwrite's; -1 none) is replaced in the same
    // transaction. The toast comes once it is stored; a failure leaves the lists
    // and says so.
    void adder3(int replaced_row = -1);
    // The lists to choose from, or "Formation DB is empty".
    void choose_formation_open();
    void choose_formation_delete();
    // Row i of the lists; an index outside them does nothing.
    void open_selected_formation(int i);
    // The toast, when asked, comes once the row is gone.
    void delete_selected_formation(int i, bool toast);

    // Whether a typed name may name a formation: not empty, none of "*,~/".
    static bool allowed_name(const std::string& name);

private:
    SportsTavlo& app;
};

}  // namespace tavlo
