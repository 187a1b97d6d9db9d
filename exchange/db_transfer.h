#pragma once
// Export and import of the two databases through the sport folder. A
// connection is closed only while its file is copied, and every end of both
// roads, cancelling included, opens it again. An imported file replaces the
// database only once it has been checked, and the old file comes back when the
// reopened connection cannot read the new one.
#include <cstdint>
#include <functional>
#include <string>

namespace tavlo {

class SportsTavlo;

class DbTransfer {
public:
    explicit DbTransfer(SportsTavlo& app) : app(app) {}

    // Export: alert 104 answered (0 plays, 1 formations), then dialog 201 with OK.
    void myhandler_export_formplayDB(int choice);
    void export_db();
    void confirm_form_copy();
    void deny_form_copy();

    // Import: row i of dialog 141, or a path handed over by another app; alert
    // 101 answered (0 plays, 1 formations); alert 106 answered (1 Yes, else No).
    void importDB(int i);
    void offer_import(const std::string& path);
    void myhandlerContentUri(int choice);
    void import_db(const std::string& path);
    void myhandler_confirm_import(int answer);
    void import_success(const std::string& relative);
    void import_error();
    void confirm_import_copy();
    void deny_import_copy();

    // Close, and reopen in the background, the connection `exportplay` names.
    void close_DB();
    void open_DB();

    // The database the road works on: true plays, false formations.
    bool exportplay = false;
    // The file to import.
    std::string DBpath;

    // The chosen database's file in the storage directory.
    std::string database_file() const;
    // Whether a connection is closed for a copy now.
    bool is_closed() const { return closing_; }

private:
    // Opens the chosen connection again, with these completions.
    void reopen(std::function<void()> opened, std::function<void(const std::string&)> failed = {});
    // Runs `then` once the closing connection has finished its statements.
    void after_close(std::function<void()> then);

    SportsTavlo& app;
    bool closing_ = false;  // closed or closing, until open_DB
    bool closed_ = false;   // the close has completed
    std::function<void()> after_close_;
    std::string export_name_;  // the export copy's name, without ".db"
    std::uint64_t road_ = 0;  // tells a stale close completion from the current one
};

}  // namespace tavlo
