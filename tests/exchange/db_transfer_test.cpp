// Database export and import through the sport folder, on the real SQLite
// files: the copies, the dialogs of both roads and the reopening at every end.
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>

#include <functional>

#include "platform/files/files.h"
#include "tests/support/app_harness.h"
#include "tests/support/file_size_limit.h"

using namespace tavlo;

namespace {

// Drives the real app through its menus and numbered dialogs and then checks the files, the name
// lists and the connections that result. Plays live in animations.db behind conn3, formations in
// formation23.db behind conn2, and both hold a table called contacte. Each test seeds rows, walks
// a road with a helper that answers one dialog and drains the loop before the next, and compares
// whole files byte for byte. The database is closed while a name or an overwrite is being asked
// for, so nearly every test ends by checking is_closed() and running a statement.
class DbTransferTest : public ::testing::Test {
protected:
    DbTransferTest() : app(h.start()) {}

    std::string folder() const { return joinPath(documentsDirectory(), app.create_sport_folder); }
    std::string in_folder(const std::string& name) const { return joinPath(folder(), name); }
    std::string plays_file() const { return h.storagePath("animations.db"); }
    std::string formations_file() const { return h.storagePath("formation23.db"); }

    // Inserts straight through the connection, without the app's own save dialog. The list is
    // reloaded only from the insert's callback, so it cannot be read before the row exists, and
    // the drain makes sure animation_name_array is up to date when the helper returns.
    void add_play(const std::string& name) {
        app.conn3.execute(statements::insert, {{"@nume", name}, {"@telefon", "play " + name}},
                          [this](const SqlResult&) { app.plays_db.retrieveData3(); });
        h.drain();
    }
    // The chosen file offered for import into the plays, and the import confirmed.
    void import_file(const std::string& path) {
        // Every answer is followed by a drain, because the next dialog is opened by work that the
        // previous answer queued.
        app.db_transfer.offer_import(path);
        h.dialogs.answer(101, "0");
        h.drain();
        h.dialogs.answer(106, "1");
        h.drain();
    }
    // Goes through menu row 0 and the name dialog 207, unlike add_play, so the formation stored is
    // whatever the board shows at that moment.
    void add_formation(const std::string& name) {
        app.formations_db.handle_formation_selection(0);
        h.dialogs.answer(207, "1", name);
        h.drain();
    }
    // Whether the connection takes statements now.
    bool usable(SqlConnection& conn) {
        // Stays false unless the result callback runs. The callback writes to this local by
        // reference, so it has to run within the drain below, before the function returns.
        bool ok = false;
        conn.execute("SELECT count(*) AS n FROM contacte", [&](const SqlResult&) { ok = true; });
        h.drain();
        return ok;
    }
    // Export: alert 104's answer, then dialog 201 with `answer` and a name.
    void export_db(const char* which, const char* answer, const std::string& name) {
        // Row 3 of the playbook menu is export and row 4 is import. In alerts 104 and 101 alike,
        // "0" picks the plays and "1" the formations.
        app.menus.handle_playbook_selection(3);
        h.dialogs.answer(104, which);
        h.drain();
        h.dialogs.answer(201, answer, name);
        h.drain();
    }
    // Import of row `row` of dialog 141 as `which`, with `overwrite` to alert 106.
    void import_row(int row, const char* which, const char* overwrite) {
        app.menus.handle_playbook_selection(4);
        h.dialogs.answer(141, std::to_string(row));
        h.drain();
        h.dialogs.answer(101, which);
        h.drain();
        h.dialogs.answer(106, overwrite);
        h.drain();
    }
    // An unreadable file gives empty Bytes, so two missing files would compare equal. Where a copy
    // must have been made, assert that it exists before comparing.
    Bytes bytes(const std::string& path) { return readBytesNow(path).value_or(Bytes{}); }

    // Must stay declared before app: members are initialised in declaration order, and app is
    // bound to what h.start() returns.
    AppHarness h;
    SportsTavlo& app;
};

TEST_F(DbTransferTest, ExportingAnEmptyDatabaseOnlySaysSo) {
    struct Case {
        const char* which;
        const char* toast;
    };
    // The toast has to come in place of the name dialog 201, and the database must not be left
    // closed by the early end. The formations go through conn2 and the plays through conn3, so
    // both connections are tried after the loop.
    for (const Case& c : {Case{"0", "Play DB empty"}, Case{"1", "Formation DB is empty"}}) {
        SCOPED_TRACE(c.which);
        app.menus.handle_playbook_selection(3);
        const auto* ask = h.dialogs.latestWithId(104);
        ASSERT_NE(ask, nullptr);
        EXPECT_EQ(ask->title, "Export DB");
        EXPECT_EQ(ask->message, "Please choose a database to export");
        EXPECT_EQ(ask->buttons, (std::vector<std::string>{"Playbook DB", "Formation DB"}));
        h.dialogs.answer(104, c.which);
        h.drain();
        EXPECT_EQ(h.dialogs.lastToast(), c.toast);
        EXPECT_FALSE(h.dialogs.isOpen(201));
        EXPECT_FALSE(app.db_transfer.is_closed());
    }
    EXPECT_TRUE(usable(app.conn2));
    EXPECT_TRUE(usable(app.conn3));
}

TEST_F(DbTransferTest, ExportCopiesTheFileUnderTheTypedOrDefaultNameAndReopens) {
    add_play("Sweep");
    add_formation("4-4-2");
    struct Case {
        const char* which;
        const char* typed;
        const char* file;
        bool plays;
    };
    // An empty name falls back to playbook or formation by the database chosen. A typed "../up"
    // must become "_up.db" inside the sport folder; the check after the loop makes sure that no
    // up.db appeared one level higher.
    for (const Case& c : {Case{"0", "", "playbook.db", true}, Case{"1", "", "formation.db", false},
                          Case{"0", "Week 3", "Week 3.db", true}, Case{"1", "../up", "_up.db", false}}) {
        SCOPED_TRACE(c.file);
        h.dialogs.clear();
        h.share.clear();
        app.menus.handle_playbook_selection(3);
        h.dialogs.answer(104, c.which);
        h.drain();
        const auto* name = h.dialogs.latestWithId(201);
        ASSERT_NE(name, nullptr);
        EXPECT_EQ(name->title, "Database name");
        EXPECT_EQ(name->message, "Enter the file name for the database");
        EXPECT_EQ(name->buttons, (std::vector<std::string>{"Cancel", "OK"}));
        // Closed while the name is asked for, so the file on disk is complete and at rest when it
        // is copied. By the time alert 105 shows, it must be open again.
        EXPECT_TRUE(app.db_transfer.is_closed());
        h.dialogs.answer(201, "1", c.typed);
        h.drain();

        const std::string copy = in_folder(c.file);
        ASSERT_TRUE(fileExists(copy));
        // Compared after the reopening, so this also shows that opening the database again does
        // not change its file.
        EXPECT_EQ(bytes(copy), bytes(c.plays ? plays_file() : formations_file()));
        const auto* done = h.dialogs.latestWithId(105);
        ASSERT_NE(done, nullptr);
        EXPECT_EQ(done->title, "Export complete");
        EXPECT_EQ(done->message,
                  "Databse is located in the " + app.create_sport_folder + " folder.  Would you like to share it?");
        EXPECT_EQ(done->buttons, (std::vector<std::string>{"No", "Yes"}));
        EXPECT_FALSE(app.db_transfer.is_closed());
        EXPECT_TRUE(usable(c.plays ? app.conn3 : app.conn2));

        // Yes shares the copy as plain text.
        h.dialogs.answer(105, "1");
        h.drain();
        ASSERT_EQ(h.share.files().size(), 1u);
        EXPECT_EQ(h.share.files()[0].path, copy);
        // The share title keeps the name as typed, while the file gets the cleaned one: "../up" is
        // shared under the title "../up.db" though its path ends in "_up.db". An empty name starts
        // with the terminating zero, which selects the default.
        EXPECT_EQ(h.share.files()[0].title, std::string(c.typed[0] ? c.typed : c.plays ? "playbook" : "formation") + ".db");
        EXPECT_EQ(h.share.files()[0].mime, "text/plain");
    }
    EXPECT_FALSE(fileExists(joinPath(documentsDirectory(), "up.db")));
    EXPECT_EQ(app.animation_name_array, (std::vector<std::string>{"Sweep"}));
    EXPECT_EQ(app.formation_name_array, (std::vector<std::string>{"4-4-2"}));
}

TEST_F(DbTransferTest, ExportingUnderAnExistingNameReplacesItWithoutAskingAndNoSharesNothing) {
    add_play("Sweep");
    ASSERT_TRUE(writeBytesNow(in_folder("backup.db"), {'o', 'l', 'd'}));
    // The helper answers only 104 and 201. If a question about the existing file came in between,
    // the three old bytes would still be there and the comparison below would fail.
    export_db("0", "1", "backup");
    EXPECT_EQ(bytes(in_folder("backup.db")), bytes(plays_file()));
    h.dialogs.answer(105, "0");
    h.drain();
    EXPECT_EQ(h.share.count(), 0u);
}

TEST_F(DbTransferTest, CancellingTheNameLeavesTheDatabaseOpenAndUsable) {
    add_play("Sweep");
    // "0" is the Cancel button and "-1" a dismissal without any button. Both have to reopen the
    // database that was closed for the name dialog.
    for (const char* answer : {"0", "-1"}) {
        SCOPED_TRACE(answer);
        export_db("0", answer, "unused");
        EXPECT_FALSE(app.db_transfer.is_closed());
        EXPECT_FALSE(fileExists(in_folder("unused.db")));
        // Writing a row after each cancelled export proves more than is_closed() does: the insert
        // and the reload both have to work on the reopened connection.
        add_play(std::string("After ") + answer);
    }
    // The expected order is newest first and at the same time by name, since '-' sorts before '0'.
    EXPECT_EQ(app.animation_name_array, (std::vector<std::string>{"After -1", "After 0", "Sweep"}));
}

TEST_F(DbTransferTest, AFailedExportCopyToastsAndReopens) {
    add_play("Sweep");
    createFolder(joinPath(in_folder("busy.db"), "inside"));  // a folder cannot be replaced by the copy
    export_db("0", "1", "busy");
    EXPECT_EQ(h.dialogs.lastToast(), "Error occured during export, please try again");
    EXPECT_FALSE(h.dialogs.isOpen(105));
    EXPECT_TRUE(usable(app.conn3));
}

// An export over an earlier one onto a disk that fills up: the failure shows,
// and both the earlier copy and the database stay byte for byte.
TEST_F(DbTransferTest, AnExportOntoAFullDiskKeepsTheEarlierExportAndTheDatabase) {
    add_play("Sweep");
    export_db("0", "1", "backup");
    h.dialogs.answer(105, "0");
    h.drain();
    // The second play makes the database differ from the first export. Without that difference, a
    // copy that wrongly replaced backup.db could not be told from one that left it alone, hence
    // the assertion two lines down.
    add_play("Press");
    const Bytes earlier = bytes(in_folder("backup.db")), database = bytes(plays_file());
    ASSERT_NE(earlier, database);
    {
        // Lives only for this one export. The limit has to be smaller than the database file, or
        // the copy would succeed and the test would prove nothing.
        FileSizeLimit full(4096);
        export_db("0", "1", "backup");
    }
    EXPECT_EQ(h.dialogs.lastToast(), "Error occured during export, please try again");
    EXPECT_FALSE(h.dialogs.isOpen(105));
    EXPECT_EQ(bytes(in_folder("backup.db")), earlier);
    EXPECT_EQ(bytes(plays_file()), database);
    EXPECT_TRUE(usable(app.conn3));
}

TEST_F(DbTransferTest, ImportReplacesTheChosenDatabaseAndReloadsItsList) {
    add_play("Kept in the backup");
    export_db("0", "1", "backup");
    h.dialogs.answer(105, "0");
    add_play("Added later");
    ASSERT_EQ(app.animation_name_array.size(), 2u);
    // A file without the .db ending, which must not show up among the rows of dialog 141. It also
    // keeps row 0 pointing at backup.db.
    ASSERT_TRUE(writeBytesNow(in_folder("notes.txt"), {'x'}));

    app.menus.handle_playbook_selection(4);
    const auto* list = h.dialogs.latestWithId(141);
    ASSERT_NE(list, nullptr);
    ASSERT_EQ(list->rows, (std::vector<std::string>{"backup.db"}));
    h.dialogs.answer(141, "0");
    h.drain();
    const auto* type = h.dialogs.latestWithId(101);
    ASSERT_NE(type, nullptr);
    EXPECT_EQ(type->title, "Import DB");
    EXPECT_EQ(type->message, "Select the type of DB being imported");
    EXPECT_EQ(type->buttons, (std::vector<std::string>{"Playbook DB", "Formation DB"}));
    h.dialogs.answer(101, "0");
    h.drain();
    const auto* sure = h.dialogs.latestWithId(106);
    ASSERT_NE(sure, nullptr);
    EXPECT_EQ(sure->title, "Overwrite");
    EXPECT_EQ(sure->buttons, (std::vector<std::string>{"No", "Yes"}));
    EXPECT_TRUE(app.db_transfer.is_closed());
    h.dialogs.answer(106, "1");
    h.drain();

    const auto* done = h.dialogs.latestWithId(1000);
    ASSERT_NE(done, nullptr);
    EXPECT_EQ(done->title, "Import success");
    EXPECT_EQ(done->message, "Database was imported, please verify that it works correctly");
    EXPECT_EQ(done->buttons, (std::vector<std::string>{"OK"}));
    // The import replaces the file and does not merge rows, so "Added later", stored after the
    // export, is gone.
    EXPECT_EQ(app.animation_name_array, (std::vector<std::string>{"Kept in the backup"}));
    EXPECT_EQ(bytes(plays_file()), bytes(in_folder("backup.db")));
    // The import works with two files beside the database: ".import" holds the incoming copy and
    // ".kept" the old database until the new one has been read. Neither may remain after a
    // success.
    EXPECT_FALSE(fileExists(plays_file() + ".import"));
    EXPECT_FALSE(fileExists(plays_file() + ".kept"));
    EXPECT_FALSE(app.db_transfer.is_closed());
    // One imported play plus this one makes two, which shows that the reopened connection writes
    // to the imported file.
    add_play("Works");
    EXPECT_EQ(app.animation_name_array.size(), 2u);
}

TEST_F(DbTransferTest, AFileThatIsNotADatabaseOfPlaysLeavesTheDatabaseAsItWas) {
    add_play("Sweep");
    add_play("Press");
    const Bytes before = bytes(plays_file());
    // Builds a genuine SQLite file on a second connection. The insert fails for schemas that lack
    // one of the two columns, which does not matter, as those files are meant to be refused for
    // their schema. The drain comes before `other` goes out of scope, so its queued statements and
    // its close are done by then.
    auto make_db = [&](const std::string& name, const std::string& schema) {
        SqlConnection other(h.loop);
        other.open(in_folder(name));
        other.execute(schema);
        other.execute("INSERT INTO contacte(nume, telefon) VALUES('stranger', 'x')");
        other.close();
        h.drain();
    };
    createFolder(folder());
    // Each file is made just before its own import. An ASSERT inside one of these lambdas leaves
    // only the lambda, so the loop goes on and the later expectations report the failure. SQLite
    // opens an empty file as a database without tables, so "empty.db" has to be caught by looking
    // for the table, not by a failed open.
    const struct {
        const char* name;
        std::function<void()> make;
    } cases[] = {
        {"noise.db", [&] { ASSERT_TRUE(writeBytesNow(in_folder("noise.db"), Bytes(4096, 0x5A))); }},
        {"empty.db", [&] { ASSERT_TRUE(writeBytesNow(in_folder("empty.db"), {})); }},
        {"text.db", [&] { ASSERT_TRUE(writeBytesNow(in_folder("text.db"), {'S', 'Q', 'L', 'i', 't', 'e'})); }},
        {"other.db", [&] { make_db("other.db", "CREATE TABLE plays(nume TEXT, telefon TEXT); CREATE TABLE contacte(x)"); }},
        {"short.db", [&] { make_db("short.db", "CREATE TABLE contacte(nume TEXT)"); }},
        // Passes the check, but the rows cannot be read as the app reads them: the old file goes back.
        {"no ids.db", [&] { make_db("no ids.db", "CREATE TABLE contacte(nume TEXT, telefon TEXT)"); }},
        // The copy beside the database cannot be written.
        {"blocked.db",
         [&] {
             // The schema is the app's own, so only the write can fail: a folder now stands where
             // the ".import" copy would go. That folder stays behind, which is why this case comes
             // last and is left out of the ".import" check below.
             make_db("blocked.db", statements::create);
             createFolder(plays_file() + ".import/inside");
         }},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        c.make();
        h.dialogs.clear();
        import_file(in_folder(c.name));
        // Compares the whole list of toasts, so a second message for the same failure would fail
        // the test too.
        EXPECT_EQ(h.dialogs.toasts(), (std::vector<std::string>{"Error occured during import, please try again"}));
        EXPECT_EQ(h.dialogs.latestWithId(1000), nullptr);
        EXPECT_EQ(bytes(plays_file()), before);
        EXPECT_EQ(app.animation_name_array, (std::vector<std::string>{"Press", "Sweep"}));
        EXPECT_FALSE(app.db_transfer.is_closed());
        EXPECT_TRUE(usable(app.conn3));
        EXPECT_FALSE(fileExists(plays_file() + ".kept"));
        if (std::string(c.name) != "blocked.db") {
            EXPECT_FALSE(fileExists(plays_file() + ".import"));
        }
        // The list in memory could still be right over a wrong file. Reloading reads the rows
        // again through the reopened connection.
        app.plays_db.retrieveData3();  // the list as the file holds it now
        h.drain();
        EXPECT_EQ(app.animation_name_array, (std::vector<std::string>{"Press", "Sweep"}));
    }
}

TEST_F(DbTransferTest, APlaysDatabaseImportedAsFormationsShowsThePlaysNames) {
    add_play("Sweep");
    export_db("0", "1", "plays");
    h.dialogs.answer(105, "0");
    // Both databases use the table contacte with the same columns, so the check cannot tell plays
    // from formations and the import is accepted. Only the formations are overwritten; the plays
    // keep their row.
    import_row(0, "1", "1");
    EXPECT_EQ(app.formation_name_array, (std::vector<std::string>{"Sweep"}));
    EXPECT_EQ(app.animation_name_array, (std::vector<std::string>{"Sweep"}));
}

TEST_F(DbTransferTest, NoOrDismissalLeavesTheDatabaseOpenAndUnchanged) {
    add_formation("4-4-2");
    ASSERT_TRUE(writeBytesNow(in_folder("other.db"), {'x'}));
    const Bytes before = bytes(formations_file());
    // The offered file holds a single byte and could not be imported. Neither answer confirms, so
    // its content must not matter and the formations must stay byte for byte.
    for (const char* answer : {"0", "-1"}) {
        SCOPED_TRACE(answer);
        import_row(0, "1", answer);
        EXPECT_FALSE(app.db_transfer.is_closed());
        EXPECT_FALSE(h.dialogs.isOpen(1000));
        EXPECT_EQ(bytes(formations_file()), before);
        EXPECT_TRUE(usable(app.conn2));
    }
    // Dismissing the type question closes nothing.
    app.menus.handle_playbook_selection(4);
    h.dialogs.answer(141, "0");
    h.drain();
    h.dialogs.dismiss();
    h.drain();
    EXPECT_FALSE(app.db_transfer.is_closed());
    EXPECT_EQ(app.formation_name_array, (std::vector<std::string>{"4-4-2"}));
}

TEST_F(DbTransferTest, HandedOverPathsAreFoundUnderTheDocumentsDirectoryOnly) {
    add_play("Sweep");
    export_db("0", "1", "my plays");
    h.dialogs.answer(105, "0");
    const std::string unknown = "Could not determine path to file.  Please use a file explorer and copy it to the " +
                                app.create_sport_folder +
                                " folder and try again.  If problem persists, contact the developer.";
    const std::string outside = h.storagePath("animations.db");
    struct Case {
        std::string path;
        bool found;
    };
    // The first path is found only once "%20" is decoded to the blank in "my plays.db". The last
    // one climbs from the sport folder over the documents directory to its parent and appends the
    // last two segments of the outside path: for "/t/data/animations.db" that is
    // "data/animations.db". It must be refused although the text begins with the documents
    // directory.
    for (const Case& c : {Case{"file://" + folder() + "/my%20plays.db", true}, Case{outside, false},
                          Case{folder() + "/missing.db", false}, Case{documentsDirectory() + "/", false},
                          Case{folder() + "/../../" + outside.substr(outside.rfind('/', outside.rfind('/') - 1) + 1),
                               false}}) {
        SCOPED_TRACE(c.path);
        h.dialogs.clear();
        import_file(c.path);
        // Alert 1000 reports both outcomes, so only its title tells a success from a failure.
        const auto* done = h.dialogs.latestWithId(1000);
        ASSERT_NE(done, nullptr);
        EXPECT_EQ(done->title, c.found ? "Import success" : "Import failed");
        if (!c.found) {
            EXPECT_EQ(done->message, unknown);
            EXPECT_EQ(done->buttons, (std::vector<std::string>{"OK"}));
        }
        EXPECT_FALSE(app.db_transfer.is_closed());
        EXPECT_TRUE(usable(app.conn3));
        EXPECT_EQ(app.animation_name_array, (std::vector<std::string>{"Sweep"}));
    }
}

// Files no database copy can come from: each leaves the stored plays as they
// were and usable, and the worker free for the next import.
TEST_F(DbTransferTest, FifosDevicesFoldersAndOversizedFilesAreNotImported) {
    add_play("Sweep");
    // mkfifo and symlink create no parent folders, so the sport folder has to exist first.
    createFolder(folder());
    // Opening a pipe for reading normally waits for a writer, and none ever comes here. An import
    // that simply opened it would hold the worker and the drain would never end.
    ASSERT_EQ(mkfifo(in_folder("pipe.db").c_str(), 0600), 0);
    ASSERT_EQ(symlink("/dev/zero", in_folder("zero.db").c_str()), 0);
    ASSERT_TRUE(writeBytesNow(in_folder("big.db"), {'S', 'Q', 'L'}));
    std::filesystem::resize_file(in_folder("big.db"), 100'000'000);
    ASSERT_TRUE(createFolder(in_folder("folder.db")));
    const Bytes before = bytes(plays_file());
    // The first three are found as paths and fail later, with the toast. A folder is already
    // turned down at the path, with the same alert as a missing file.
    const struct {
        const char* name;
        const char* toast;  // else the "Import failed" alert
    } cases[] = {
        {"pipe.db", "Error occured during import, please try again"},
        {"zero.db", "Error occured during import, please try again"},
        {"big.db", "Error occured during import, please try again"},
        {"folder.db", nullptr},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        h.dialogs.clear();
        import_file(in_folder(c.name));
        if (c.toast) {
            EXPECT_EQ(h.dialogs.lastToast(), c.toast);
            EXPECT_FALSE(h.dialogs.isOpen(1000));
        } else {
            const auto* failed = h.dialogs.latestWithId(1000);
            ASSERT_NE(failed, nullptr);
            EXPECT_EQ(failed->title, "Import failed");
        }
        EXPECT_FALSE(app.db_transfer.is_closed());
        EXPECT_EQ(bytes(plays_file()), before);
        EXPECT_EQ(app.animation_name_array, (std::vector<std::string>{"Sweep"}));
        EXPECT_TRUE(usable(app.conn3));
    }
}

}  // namespace
