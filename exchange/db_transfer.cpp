/*
 * Exports the plays or formations database to the sport folder, and replaces one of them with a
 * file from the documents directory. `exportplay` picks both the connection and the file, so it
 * must be set before closing and stay the same until the reopening. Both directions close the
 * connection, do their file work through `after_close`, and reopen it on success, failure or
 * refusal. `road_` goes up with every close and reopen, and callbacks carrying an older number are
 * dropped.
 */
#include "exchange/db_transfer.h"

#include "app/sports_tavlo.h"
#include "platform/files/files.h"
#include "platform/sql/sql.h"

namespace tavlo {

namespace {

// Beside the database: the import's copy while it is checked, and the old file
// while the new one is tried.
constexpr const char* staged_suffix = ".import";
constexpr const char* kept_suffix = ".kept";

// The search resumes behind the inserted text, so a replacement that contains `from` is not
// replaced again. `from` must not be empty, or the loop would never end.
std::string replace_all(std::string text, const std::string& from, const std::string& to) {
    for (std::size_t at = text.find(from); at != std::string::npos; at = text.find(from, at + to.size()))
        text.replace(at, from.size(), to);
    return text;
}

// A path relative to the documents directory that stays inside it.
bool stays_inside(const std::string& relative) {
    // An empty path is refused as well; that is what the caller passes when the documents
    // directory does not occur in the path.
    if (relative.empty() || relative.front() == '/') return false;
    std::size_t start = 0;
    while (start <= relative.size()) {
        std::size_t end = relative.find('/', start);
        if (end == std::string::npos) end = relative.size();
        // Only a whole segment of two dots is refused: "a/../b" fails at its second segment, while
        // "a..b" passes.
        if (relative.compare(start, end - start, "..") == 0 && end - start == 2) return false;
        start = end + 1;
    }
    return true;
}

}  // namespace

std::string DbTransfer::database_file() const {
    const std::string data = app.storage_folder();
    return exportplay ? joinPath(data, PlaysDb::file_name) : joinPath(data, FormationsDb::file_name(app.sport));
}

// Starts closing and returns; file work on the database belongs in `after_close`. The flags are
// reset before `close` is called, so a completion that arrives at once is not overwritten.
void DbTransfer::close_DB() {
    SqlConnection& conn = exportplay ? app.conn3 : app.conn2;
    closing_ = true;
    closed_ = false;
    after_close_ = nullptr;
    const std::uint64_t road = ++road_;
    conn.close([this, road] {
        if (road != road_) return;
        closed_ = true;
        // The continuation is moved out and the member emptied before the call, because the
        // continuation may itself close or reopen and set these members anew.
        if (auto then = std::move(after_close_)) {
            after_close_ = nullptr;
            then();
        }
    });
}

// Runs `then` at once if the connection has already closed, otherwise keeps it for the completion.
// There is one slot, so a second call before the closing ends replaces the first.
void DbTransfer::after_close(std::function<void()> then) {
    if (closed_) then();
    else after_close_ = std::move(then);
}

void DbTransfer::open_DB() {
    // The choice is copied, since `exportplay` may have changed by the time the connection is
    // open.
    const bool plays = exportplay;
    reopen([this, plays] {
        if (plays) app.plays_db.openHandler3();
        else app.formations_db.openHandler2();
    });
}

void DbTransfer::reopen(std::function<void()> opened, std::function<void(const std::string&)> failed) {
    closing_ = false;
    closed_ = false;
    after_close_ = nullptr;
    // Makes a close completion or file callback still under way stale, so it can't act on the
    // connection that is being opened.
    ++road_;
    (exportplay ? app.conn3 : app.conn2).open(database_file(), std::move(opened), std::move(failed));
}

// Export.

void DbTransfer::myhandler_export_formplayDB(int choice) {
    if (choice != 0 && choice != 1) return;
    const bool plays = choice == 0;
    if (plays && app.animation_name_array.empty()) {
        app.dialogs.toast(app.ui.get("play_db_empty"));
        return;
    }
    if (!plays && app.formation_name_array.empty()) {
        app.dialogs.toast(app.ui.get("formation_db_empty"));
        return;
    }
    exportplay = plays;
    // Closing starts while the name is being typed; `export_db` then waits for whatever is left of
    // it.
    close_DB();
    app.dialogs.textInput(201, app.ui.get("db_name_text"), app.ui.get("enter_db_name"), "",
                          {app.ui.get("answer_cancel"), app.ui.get("answer_ok")});
}

void DbTransfer::export_db() {
    // A name that makes no file name (empty, "..", "/") takes the default.
    export_name_ = app.global_text_input;
    if (plainFileName(export_name_).empty()) export_name_ = exportplay ? "playbook" : "formation";
    const std::string folder = app.sport_folder();
    const std::string target = joinPath(folder, plainFileName(export_name_) + ".db");
    const std::string source = database_file();
    // Taken from the current road without raising it, so the copy's result counts only as long as
    // nothing has closed or reopened the connection since.
    const std::uint64_t road = road_;
    after_close([this, folder, source, target, road] {
        createFolder(folder);
        copyFile(source, target, [this, road](bool ok, const std::string&) {
            if (road != road_) return;
            if (ok) confirm_form_copy();
            else deny_form_copy();
        });
    });
}

void DbTransfer::confirm_form_copy() {
    // The connection is reopened before the alert, so the app has its database back whatever the
    // answer is.
    open_DB();
    // The share of alert 105 names the copy after `global_text_input`.
    app.global_text_input = export_name_;
    app.dialogs.alert(105, app.ui.get("export_complete_text"),
                      std::string(fixed_text::db_exported_before) + app.create_sport_folder +
                          fixed_text::db_exported_after,
                      {app.ui.get("answer_no"), app.ui.get("answer_yes")});
}

void DbTransfer::deny_form_copy() {
    open_DB();
    app.dialogs.toast(app.ui.get("error_export"));
}

// Import.

void DbTransfer::importDB(int i) {
    if (i < 0 || static_cast<std::size_t>(i) >= app.imgArrayList.size()) return;
    offer_import(joinPath(app.sport_folder(), app.imgArrayList[i]));
}

void DbTransfer::offer_import(const std::string& path) {
    app.contentUri = path;
    app.dialogs.alert(101, app.ui.get("import_db_text"), app.ui.get("select_db_import"),
                      {app.ui.get("playbook_db"), app.ui.get("formation_db")});
}

void DbTransfer::myhandlerContentUri(int choice) {
    if (choice != 0 && choice != 1) return;
    exportplay = choice == 0;
    import_db(app.contentUri);
}

void DbTransfer::import_db(const std::string& path) {
    close_DB();
    DBpath = path;
    app.dialogs.alert(106, app.ui.get("overwrite_text"), app.ui.get("no_going_back_export"),
                      {app.ui.get("answer_no"), app.ui.get("answer_yes")});
}

void DbTransfer::myhandler_confirm_import(int answer) {
    // `close_DB` sets this flag and `reopen` clears it, so a second answer to the same alert does
    // nothing.
    if (!closing_) return;  // no import road is open
    if (answer != 1) {
        open_DB();
        return;
    }
    const std::string path = replace_all(DBpath, "%20", " ");
    const std::string documents = documentsDirectory() + "/";
    // Whatever stands before the documents directory is cut off. With documents in "/d", the path
    // "/d/x/My%20plays.db" becomes "x/My plays.db".
    const std::size_t at = path.find(documents);
    const std::string relative = at == std::string::npos ? std::string() : path.substr(at + documents.size());
    const std::string file = joinPath(documentsDirectory(), relative);
    if (!stays_inside(relative) || !fileExists(file) || isFolder(file)) {
        import_error();
        return;
    }
    import_success(relative);
}

void DbTransfer::import_success(const std::string& relative) {
    const std::string source = joinPath(documentsDirectory(), relative);
    const std::string staged = database_file() + staged_suffix;
    const std::uint64_t road = road_;
    // The copy is written beside the database and checked there, so a file that
    // fails leaves the database as it was.
    after_close([this, source, staged, road] {
        // Copy, check and swap run one after the other, each started by the callback of the one
        // before. Each callback compares the road first, so a reopening in between stops the
        // chain, and a failure on the current road ends in `deny_import_copy`.
        copyOutsideFile(source, staged, [this, staged, road](bool ok, const std::string&) {
            if (road != road_) return;
            if (!ok) return deny_import_copy();
            checkDatabaseFile(staged, "contacte", {"nume", "telefon"}, [this, staged, road](const std::string& error) {
                if (road != road_) return;
                if (!error.empty()) return deny_import_copy();
                replaceFile(staged, database_file(), database_file() + kept_suffix,
                            [this, road](bool replaced, const std::string&) {
                                if (road != road_) return;
                                if (replaced) confirm_import_copy();
                                else deny_import_copy();
                            });
            });
        });
    });
}

void DbTransfer::import_error() {
    open_DB();
    app.dialogs.alert(1000, app.ui.get("import_failed"),
                      std::string(fixed_text::import_path_unknown_before) + app.create_sport_folder +
                          fixed_text::import_path_unknown_after,
                      {fixed_text::import_path_unknown_button});
}

void DbTransfer::confirm_import_copy() {
    // The new file counts once the reopened connection reads its rows; until then
    // the old one is kept beside it, and it goes back when they cannot be read.
    const bool plays = exportplay;
    SqlConnection& conn = plays ? app.conn3 : app.conn2;
    const std::string target = database_file(), kept = target + kept_suffix;
    // Serves both failures, a connection that does not open and a query that fails. The connection
    // has to be closed again before the files are moved back, hence the second wait. If the
    // restore fails while the kept file still exists, neither file is removed.
    auto put_back = [this, target, kept](const std::string&) {
        close_DB();
        after_close([this, target, kept] {
            // With nothing kept there was no old file: the new one goes.
            if (!restoreFileNow(kept, target) && !fileExists(kept)) removeFile(target);
            deny_import_copy();
        });
    };
    reopen(
        [this, &conn, plays, kept, put_back] {
            // Opening alone does not prove the file usable, so the rows are queried before the old
            // file is given up.
            conn.execute(
                statements::select,
                [this, plays, kept](const SqlResult&) {
                    // From here on there is no way back to the old database. The app's own open
                    // handler runs only now, because `reopen` was given the check in its place.
                    removeFile(kept);
                    if (plays) app.plays_db.openHandler3();
                    else app.formations_db.openHandler2();
                    app.dialogs.alert(1000, app.ui.get("import_success_text"), fixed_text::db_imported_message,
                                      {app.ui.get("answer_ok")});
                },
                put_back);
        },
        put_back);
}

// The staged name comes from `database_file()`, so `exportplay` must still be the import's choice
// here. After `put_back` this reopens the connection on the restored file.
void DbTransfer::deny_import_copy() {
    removeFile(database_file() + staged_suffix);
    open_DB();
    app.dialogs.toast(fixed_text::import_error);
}

}  // namespace tavlo
