#pragma once
// Export and import of the two databases through the sport folder.

namespace tavlo {

class SportsTavlo;

class DbTransfer {
public:
    explicit DbTransfer(SportsTavlo& app) : app(app) {}
    void myhandler_export_formplayDB(int) {}
    void export_db() {}
    void open_DB() {}
    void importDB(int) {}
    void myhandlerContentUri(int) {}
    void myhandler_confirm_import(int) {}

private:
    [[maybe_unused]] SportsTavlo& app;
};

}  // namespace tavlo
