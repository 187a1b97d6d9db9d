/*
 * Drives an SqlConnection on a hand-run loop, with real database files in temporary folders, and
 * checks results, error texts and what is left on disk. Calls to open, execute, transaction and
 * close are queued, and their callbacks run when the loop is drained, so a test queues its work,
 * drains, and then looks. Completions and errors go into one shared log in order of arrival, so a
 * single comparison checks both content and order. The row-reading helper drains the loop itself
 * and so also finishes everything queued before it.
 */
#include "platform/sql/sql.h"

#include <gtest/gtest.h>

#include <random>
#include <string>
#include <vector>

#include "platform/files/files.h"
#include "platform/loop/loop.h"
#include "tests/support/comma_locale.h"
#include "tests/support/temp_dirs.h"

namespace tavlo {
namespace {

// The ids are the engine's: they start at 1 and AUTOINCREMENT never hands one out twice, which
// tests rely on when they name a row by id. IF NOT EXISTS makes a second run on the same file
// harmless to its rows.
constexpr const char* kCreate =
    "CREATE TABLE IF NOT EXISTS contacte(id INTEGER PRIMARY KEY AUTOINCREMENT, nume TEXT, telefon TEXT)";
// Leaves out id so that the engine assigns it. There is no closing semicolon, so tests can append
// their own text when they build one string of several statements.
constexpr const char* kInsert = "INSERT INTO contacte(nume, telefon)VALUES(@nume, @telefon)";

// The callbacks made here capture the fixture, and the connections are locals of the tests, so
// each connection is gone before the log it writes to.
class SqlTest : public ::testing::Test {
protected:
    // Opens `file` in the data dir and records every completion and error in `log`.
    void openDb(SqlConnection& db, const std::string& file) {
        // The entry does not name the file: a test that opens twice sees "opened" twice and tells
        // them apart by place.
        db.open(dirs.dataPath(file), [this] { log.push_back("opened"); },
                [this](const std::string& m) { log.push_back("open error: " + m); });
    }
    // The tag is captured by value because the handler runs later, when the caller's temporary
    // string no longer exists.
    SqlConnection::OnError logError(const std::string& tag) {
        return [this, tag](const std::string& m) { log.push_back(tag + " error: " + m); };
    }
    // Capturing the local rows by reference works only because the drain below runs the callback
    // before the return. If the select fails, the result is empty and the log gains a "select
    // error" entry, so an empty result proves something only together with a look at the log.
    std::vector<SqlRow> selectAll(SqlConnection& db) {
        std::vector<SqlRow> rows;
        db.execute("SELECT id, nume, telefon FROM contacte ORDER BY id",
                   [&](const SqlResult& r) { rows = r.rows; }, logError("select"));
        loop.drain();
        return rows;
    }

    ManualLoop loop;
    TempDirs dirs;
    std::vector<std::string> log;
};

// The create and all inserts are queued while the open is still pending, so they must wait for it
// instead of failing as sent to a closed database.
TEST_F(SqlTest, StatementsCompleteInTheOrderSentEvenBeforeTheOpenCompletes) {
    SqlConnection db(loop);
    openDb(db, "animations.db");
    db.execute(kCreate, [this](const SqlResult&) { log.push_back("created"); }, logError("create"));
    constexpr int kCount = 200;
    for (int i = 0; i < kCount; ++i) {
        db.execute(kInsert, {{"@nume", "play " + std::to_string(i)}, {"@telefon", std::to_string(i)}},
                   [this, i](const SqlResult& r) {
                       EXPECT_EQ(r.changes, 1);
                       log.push_back("insert " + std::to_string(i));
                   },
                   logError("insert"));
    }
    EXPECT_TRUE(log.empty()) << "nothing completes before the loop runs";
    loop.drain();

    // The two extra entries are "opened" and "created", so insert i stands at index i + 2: insert
    // 0 at log[2], insert 199 at log[201]. The ASSERT stops the test before a short log could be
    // indexed past its end.
    ASSERT_EQ(log.size(), kCount + 2u);
    EXPECT_EQ(log[0], "opened");
    EXPECT_EQ(log[1], "created");
    for (int i = 0; i < kCount; ++i) EXPECT_EQ(log[i + 2], "insert " + std::to_string(i));

    auto rows = selectAll(db);
    ASSERT_EQ(rows.size(), static_cast<std::size_t>(kCount));
    for (int i = 0; i < kCount; ++i) {
        // Ids start at 1 while i starts at 0, so row 0 has id 1. A gap or a swap among the inserts
        // would show here.
        EXPECT_EQ(sqlInt(rows[i]["id"]), i + 1);
        EXPECT_EQ(sqlText(rows[i]["nume"]), "play " + std::to_string(i));
    }
}

// Three statements fail, for a missing table, bad syntax and an unknown parameter, between others
// that succeed. Each failure is reported in its own turn and does not stop those behind it.
TEST_F(SqlTest, ErrorsCarryTheEnginesMessageAndKeepTheirPlaceInTheOrder) {
    SqlConnection db(loop);
    openDb(db, "a.db");
    db.execute(kCreate, [this](const SqlResult&) { log.push_back("created"); }, logError("create"));
    db.execute("SELECT * FROM x", [this](const SqlResult&) { log.push_back("select x"); }, logError("select x"));
    db.execute("SELEC nonsense", [this](const SqlResult&) { log.push_back("typo"); }, logError("typo"));
    db.execute(kInsert, {{"@nume", "a"}, {"@unknown", "b"}}, [this](const SqlResult&) { log.push_back("bad param"); },
               logError("param"));
    // A count of 0 shows that the insert with the unknown parameter did not run at all, not even
    // with its telefon left null.
    db.execute("SELECT count(*) AS n FROM contacte",
               [this](const SqlResult& r) { log.push_back("count " + sqlText(r.rows.at(0).at("n"))); },
               logError("count"));
    loop.drain();
    EXPECT_EQ(log, (std::vector<std::string>{"opened", "created", "select x error: no such table: x",
                                             "typo error: near \"SELEC\": syntax error",
                                             "param error: no such parameter: @unknown", "count 0"}));
}

TEST_F(SqlTest, AFileThatIsNoDatabaseReportsErrorsInsteadOfResults) {
    // A fixed seed gives the same bytes on every run, so a failure can be repeated.
    std::mt19937 random(7);
    Bytes noise(4096);
    for (auto& b : noise) b = static_cast<std::uint8_t>(random());
    ASSERT_TRUE(writeBytesNow(dirs.dataPath("x.db"), noise));

    SqlConnection db(loop);
    openDb(db, "x.db");
    db.execute(kCreate, [this](const SqlResult&) { log.push_back("created"); }, logError("create"));
    loop.drain();
    // The create queued behind the failed open gets the reason the open failed, not the "database
    // is not open" that a closed connection reports.
    EXPECT_EQ(log, (std::vector<std::string>{"open error: file is not a database",
                                             "create error: file is not a database"}));
    EXPECT_EQ(fileSize(dirs.dataPath("x.db")), 4096) << "the file is left as it was";
}

TEST_F(SqlTest, NamedParametersAreBoundNotSpliced) {
    SqlConnection db(loop);
    openDb(db, "p.db");
    db.execute("CREATE TABLE t(id INTEGER PRIMARY KEY, s TEXT, i INTEGER, r REAL, n TEXT)", {}, {},
               logError("create"));
    // Pasted into the statement, the apostrophe would end the literal and the rest would be read
    // as SQL. The line break and the non-ASCII UTF-8 text must come back byte for byte as well.
    const std::string tricky = "It's \"quoted\", with, commas; DROP TABLE t; --\nline two \xE2\x9C\x93 \xED\x95\x9C";
    // The integer is -(2^53 + 1), which a double cannot hold: a detour through one would return
    // -9007199254740992. A default SqlValue binds NULL.
    db.execute("INSERT INTO t(s, i, r, n) VALUES(:s, :i, :r, :n)",
               {{":s", tricky}, {":i", std::int64_t{-9007199254740993}}, {":r", 0.1}, {":n", SqlValue{}}}, {},
               logError("insert"));
    // A key without its prefix matches the statement's "@" name too.
    db.execute("INSERT INTO t(s) VALUES(@s)", {{"s", std::string("plain")}}, {}, logError("insert 2"));
    SqlResult got;
    db.execute("SELECT s, i, r, n, id FROM t ORDER BY id", [&](const SqlResult& r) { got = r; }, logError("select"));
    loop.drain();

    // The one entry is "opened". The statements have no completion that logs, so a second entry
    // could only be an error, and it is printed.
    ASSERT_TRUE(log.size() == 1) << log.back();
    EXPECT_EQ(got.columns, (std::vector<std::string>{"s", "i", "r", "n", "id"})) << "column order is kept";
    ASSERT_EQ(got.rows.size(), 2u);
    const SqlRow& row = got.rows[0];
    // std::get checks the stored type too: a value that came back as another type would throw
    // instead of being converted.
    EXPECT_EQ(std::get<std::string>(row.at("s")), tricky);
    EXPECT_EQ(std::get<std::int64_t>(row.at("i")), -9007199254740993);
    EXPECT_EQ(std::get<double>(row.at("r")), 0.1);
    EXPECT_TRUE(sqlIsNull(row.at("n")));
    EXPECT_EQ(sqlText(got.rows[1].at("s")), "plain");
}

// Follows an import: close the connection, replace the file beneath it, open it again under the
// same name. The rows read afterwards must come from the new file, with nothing kept from the old
// one.
TEST_F(SqlTest, CloseCopyReopenSeesTheNewFile) {
    // Another database with rows of its own, to be copied over the first.
    {
        SqlConnection other(loop);
        openDb(other, "other.db");
        other.execute(kCreate, {}, {}, logError("create"));
        other.execute(kInsert, {{"@nume", "imported"}, {"@telefon", "x"}}, {}, logError("insert"));
        other.close();
        // The close has to run before the block ends, so that the file is complete when it is
        // copied later.
        loop.drain();
    }
    SqlConnection db(loop);
    openDb(db, "animations.db");
    db.execute(kCreate, {}, {}, logError("create"));
    db.execute(kInsert, {{"@nume", "mine"}, {"@telefon", "y"}}, {}, logError("insert"));
    // The close takes its place in the queue: the insert before it still runs, and the select
    // after it is refused.
    db.close([this] { log.push_back("closed"); });
    db.execute("SELECT 1", [this](const SqlResult&) { log.push_back("ran while closed"); }, logError("closed"));
    loop.drain();

    // The copy reports through the loop too, so this stays false until the next drain.
    bool copied = false;
    copyFile(dirs.dataPath("other.db"), dirs.dataPath("animations.db"), [&](bool ok, const std::string& error) {
        copied = ok;
        EXPECT_EQ(error, "");
    });
    loop.drain();
    ASSERT_TRUE(copied);

    openDb(db, "animations.db");
    auto rows = selectAll(db);
    ASSERT_EQ(rows.size(), 1u);
    EXPECT_EQ(sqlText(rows[0]["nume"]), "imported");
    // The first "opened" belongs to the other database, whose close was given no callback and so
    // logs nothing. The last one is the reopening.
    EXPECT_EQ(log, (std::vector<std::string>{"opened", "opened", "closed", "closed error: database is not open",
                                             "opened"}));
}

// Each case deletes a row and inserts a new one in a single transaction. If the insert is refused,
// the deleted row must be back.
TEST_F(SqlTest, ATransactionIsWholeOrNotAtAll) {
    // The triggers stand for a write that fails half way: the delete runs, the insert is refused.
    const struct {
        // Also names the database file, so no case meets the trigger or index of an earlier one.
        const char* name;
        // Any statement that sets up the refusal; one case creates a unique index instead of a
        // trigger.
        const char* trigger;  // empty: nothing refused
        const char* error;
    } cases[] = {
        {"both succeed", "", ""},
        {"insert aborts",
         "CREATE TRIGGER refuse BEFORE INSERT ON contacte BEGIN SELECT RAISE(ABORT, 'disk is full'); END",
         "disk is full"},
        {"insert rolls back itself",
         "CREATE TRIGGER refuse BEFORE INSERT ON contacte BEGIN SELECT RAISE(ROLLBACK, 'gone'); END", "gone"},
        {"insert fails its constraint", "CREATE UNIQUE INDEX refuse ON contacte(telefon)",
         "UNIQUE constraint failed: contacte.telefon"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        log.clear();
        SqlConnection db(loop);
        openDb(db, std::string(c.name) + ".db");
        db.execute(kCreate, {}, {}, logError("create"));
        db.execute(kInsert, {{"@nume", "old"}, {"@telefon", "kept"}}, {}, logError("insert"));
        // This row already holds telefon "new", the value the transaction inserts. In the
        // constraint case the clash is with this row, not with the deleted one, so the delete
        // cannot make room for the insert.
        db.execute(kInsert, {{"@nume", "other"}, {"@telefon", "new"}}, {}, logError("insert"));
        // Comes after both inserts above, since a trigger would refuse those too.
        if (*c.trigger) db.execute(c.trigger, {}, {}, logError("trigger"));
        SqlResult last;
        db.transaction({{"DELETE FROM contacte WHERE id=1", {}}, {kInsert, {{"@nume", "old"}, {"@telefon", "new"}}}},
                       [&](const SqlResult& r) {
                           last = r;
                           log.push_back("done");
                       },
                       logError("transaction"));
        const auto rows = selectAll(db);
        std::vector<std::string> stored;
        for (const SqlRow& row : rows) stored.push_back(sqlText(row.at("nume")) + "=" + sqlText(row.at("telefon")));
        // RAISE(ROLLBACK) ends the transaction inside the engine, before the connection can undo
        // it. The reported error must still be the trigger's own text, not a complaint that there
        // is nothing to roll back.
        if (*c.error) {
            EXPECT_EQ(log, (std::vector<std::string>{"opened", std::string("transaction error: ") + c.error}));
            EXPECT_EQ(stored, (std::vector<std::string>{"old=kept", "other=new"})) << "the delete is undone";
        } else {
            EXPECT_EQ(log, (std::vector<std::string>{"opened", "done"}));
            // Ordered by id: "other" has 2 and the new row gets 3, as 1 and 2 were already given
            // out. The result passed on is that of the last statement, the insert.
            EXPECT_EQ(stored, (std::vector<std::string>{"other=new", "old=new"}));
            EXPECT_EQ(last.changes, 1);
            EXPECT_EQ(last.lastInsertId, 3);
        }
        // No transaction is left open: the next one runs and commits.
        db.transaction({{"DELETE FROM contacte", {}}}, {}, logError("next"));
        EXPECT_TRUE(selectAll(db).empty());
        // "opened" and the outcome of the first transaction make two. The second transaction and
        // the selects log only errors, so a third entry would be one.
        EXPECT_EQ(log.size(), 2u) << log.back();
    }
}

TEST_F(SqlTest, ATransactionOnAClosedConnectionOrWithABadStatementChangesNothing) {
    SqlConnection db(loop);
    // Sent before any open, this is refused rather than kept for the open that follows, and its
    // error comes first in the log.
    db.transaction({{kCreate, {}}}, {}, logError("closed"));
    openDb(db, "t.db");
    db.execute(kCreate, {}, {}, logError("create"));
    // The first insert is valid and would leave a row if it were committed alone. The empty table
    // below shows that the second statement's failure undid it.
    db.transaction({{kInsert, {{"@nume", "a"}, {"@telefon", "b"}}}, {"INSERT INTO nowhere VALUES(1)", {}}}, {},
                   logError("bad"));
    loop.drain();
    EXPECT_EQ(log, (std::vector<std::string>{"closed error: database is not open", "opened",
                                             "bad error: no such table: nowhere"}));
    EXPECT_TRUE(selectAll(db).empty());
}

TEST_F(SqlTest, ParametersWithATextOfSeveralStatementsAreRefusedBeforeAnyRuns) {
    SqlConnection db(loop);
    openDb(db, "m.db");
    db.execute(kCreate, {}, {}, logError("create"));
    db.execute(std::string("DELETE FROM contacte; ") + kInsert, {{"@nume", "a"}, {"@telefon", "b"}}, {},
               logError("several"));
    // What follows the semicolon is only a comment, so this still counts as one statement and its
    // parameters are accepted.
    db.execute(std::string(kInsert) + "; -- the end", {{"@nume", "one"}, {"@telefon", "b"}}, {}, logError("one"));
    db.execute(std::string(kInsert) + ";" + kInsert, {{"@nume", "two"}, {"@telefon", "c"}}, {}, logError("two"));
    // Without parameters a text of several runs them all.
    db.execute("INSERT INTO contacte(nume) VALUES('x'); INSERT INTO contacte(nume) VALUES('y')", {}, {},
               logError("plain"));
    const auto rows = selectAll(db);
    EXPECT_EQ(log, (std::vector<std::string>{"opened", "several error: parameters need a text of one statement",
                                             "two error: parameters need a text of one statement"}));
    // The rows are "one", "x" and "y". Had the refused text run even its first insert, a row "two"
    // would stand among them.
    ASSERT_EQ(rows.size(), 3u);
    EXPECT_EQ(sqlText(rows[0].at("nume")), "one");
    EXPECT_EQ(sqlText(rows[2].at("nume")), "y");
}

// The same question is asked in two ways, by a call that answers at once and by one that answers
// through the loop. Both must agree, and neither may change or create a file.
TEST_F(SqlTest, ADatabaseFileIsCheckedReadOnlyForItsTableAndColumns) {
    std::mt19937 random(3);
    Bytes noise(4096);
    for (auto& b : noise) b = static_cast<std::uint8_t>(random());
    ASSERT_TRUE(writeBytesNow(dirs.dataPath("noise.db"), noise));
    // SQLite takes a file of no bytes for a valid database without tables, so the expected error
    // is the missing table and not a bad file.
    ASSERT_TRUE(writeBytesNow(dirs.dataPath("empty.db"), {}));
    createFolder(dirs.dataPath("folder.db"));
    auto make = [&](const std::string& file, const std::string& schema) {
        SqlConnection db(loop);
        openDb(db, file);
        db.execute(schema, {}, {}, logError(file));
        db.close();
        loop.drain();
    };
    make("good.db", kCreate);
    // Names match whatever their case, and a column beyond the required ones does no harm.
    make("upper.db", "CREATE TABLE CONTACTE(Nume TEXT, TELEFON TEXT, extra INTEGER)");
    make("other.db", "CREATE TABLE plays(nume TEXT, telefon TEXT)");
    make("short.db", "CREATE TABLE contacte(id INTEGER PRIMARY KEY, nume TEXT)");
    // The view offers both columns, yet it is refused because only a real table counts.
    make("view.db", "CREATE TABLE t(nume TEXT, telefon TEXT); CREATE VIEW contacte AS SELECT * FROM t");
    // One "opened" for each of the five files made; a failed schema would add an entry.
    ASSERT_EQ(log.size(), 5u) << log.back();

    const struct {
        const char* file;
        const char* error;  // empty: it passes; "*": any reason
    } cases[] = {
        {"good.db", ""},
        {"upper.db", ""},
        {"noise.db", "file is not a database"},
        {"empty.db", "no such table: contacte"},
        {"missing.db", "unable to open database file"},
        {"folder.db", "*"},  // the engine's words for it vary
        {"other.db", "no such table: contacte"},
        {"short.db", "no such column: telefon"},
        {"view.db", "no such table: contacte"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.file);
        const std::string path = dirs.dataPath(c.file);
        const auto before = readBytesNow(path);
        // Matches no expected message and is not empty either, so where the table fixes the
        // outcome, a callback that never ran cannot pass for a good answer.
        std::string error = "unset";
        EXPECT_EQ(databaseHasTable(path, "contacte", {"nume", "telefon"}, &error), !*c.error);
        std::string later = "unset";
        checkDatabaseFile(path, "contacte", {"nume", "telefon"}, [&](const std::string& e) { later = e; });
        loop.drain();
        if (std::string(c.error) == "*") {
            EXPECT_NE(later, "");
        } else {
            if (*c.error) {
                EXPECT_EQ(error, c.error);
            }
            EXPECT_EQ(later, c.error);
        }
        EXPECT_EQ(readBytesNow(path), before) << "the file is left as it was, and never made";
    }
}

TEST_F(SqlTest, ReadingHelpersConvertLikeTheEngine) {
    EXPECT_EQ(sqlText(SqlValue{std::int64_t{42}}), "42");
    EXPECT_EQ(sqlText(SqlValue{}), "");
    EXPECT_EQ(sqlInt(SqlValue{std::string("17")}), 17);
    // The fraction is cut off, not rounded: 2.9 gives 2.
    EXPECT_EQ(sqlInt(SqlValue{2.9}), 2);
    EXPECT_EQ(sqlReal(SqlValue{std::int64_t{3}}), 3.0);
    // The comparison is exact, so the text must carry enough digits to parse back to the very same
    // double.
    EXPECT_EQ(std::stod(sqlText(SqlValue{0.1})), 0.1);
}

// In such a locale the C library reads and writes "," as the decimal mark: strtod would stop at
// the point of "0.85" and return 0.
TEST_F(SqlTest, RealsReadAndWriteWithAPointUnderACommaDecimalLocale) {
    CommaLocale german;
    if (!german.active()) GTEST_SKIP() << "no comma-decimal locale: " << german.reason();
    EXPECT_EQ(sqlText(SqlValue{0.1}), "0.1");
    // This value needs all 17 significant digits; with fewer the text would name a neighbouring
    // double.
    EXPECT_EQ(sqlText(SqlValue{-425.70000000000005}), "-425.70000000000005");
    EXPECT_EQ(sqlReal(SqlValue{std::string("0.85")}), 0.85);
    EXPECT_EQ(sqlInt(SqlValue{std::string("17")}), 17);
}

}  // namespace
}  // namespace tavlo
