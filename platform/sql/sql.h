#pragma once
// An asynchronous SQLite 3 connection: statements run on the connection's own
// background thread, one after another in the order sent, and every completion
// or error runs on the UI thread in that same order.
#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <variant>
#include <vector>

namespace tavlo {

class Loop;
class Worker;

// NULL, INTEGER, REAL or TEXT. BLOB columns come back as text holding their bytes.
using SqlValue = std::variant<std::monostate, std::int64_t, double, std::string>;
// Named parameters: ":name", "@name" or "$name" as written in the statement
// (a key without such a prefix matches any of the three).
using SqlParams = std::map<std::string, SqlValue>;
using SqlRow = std::map<std::string, SqlValue>;

struct SqlResult {
    std::vector<std::string> columns;  // in the statement's column order
    std::vector<SqlRow> rows;          // in the order the engine returned them
    std::int64_t lastInsertId = 0;     // of the connection, after the statement
    int changes = 0;                   // rows changed by an INSERT, UPDATE or DELETE
};

// Reading helpers: the value as text, integer or real, converted the way
// SQLite would; NULL gives "", 0 and 0.
std::string sqlText(const SqlValue& value);
std::int64_t sqlInt(const SqlValue& value);
double sqlReal(const SqlValue& value);
bool sqlIsNull(const SqlValue& value);

struct SqlStatement {
    std::string text;  // one statement
    SqlParams params;
};

// Whether the file is an SQLite database that opens read-only and holds `table`
// with at least `columns`; the file is never created nor changed. Blocks: call
// it off the UI thread, or use checkDatabaseFile. On failure *error says why.
bool databaseHasTable(const std::string& path, const std::string& table, const std::vector<std::string>& columns,
                      std::string* error = nullptr);
// databaseHasTable on the file worker; `done` runs on the UI thread with an
// empty error when the file passes.
void checkDatabaseFile(const std::string& path, const std::string& table, std::vector<std::string> columns,
                       std::function<void(const std::string& error)> done);

class SqlConnection {
public:
    using OnOpened = std::function<void()>;
    using OnResult = std::function<void(const SqlResult&)>;
    using OnError = std::function<void(const std::string& message)>;
    using OnClosed = std::function<void()>;

    explicit SqlConnection(Loop& loop);
    SqlConnection();  // on Loop::current()
    // Finishes the statements already sent, then closes the database. Completions
    // still queued for the loop run later, so they must not outlive their owner.
    ~SqlConnection();
    SqlConnection(const SqlConnection&) = delete;
    SqlConnection& operator=(const SqlConnection&) = delete;

    // Opens (creating when missing) the database file, closing any database this
    // connection had open. The file is checked to be a database: a file that is
    // not reports the engine's message ("file is not a database") to onError.
    void open(const std::string& path, OnOpened onOpened = {}, OnError onError = {});

    // Runs one statement with its parameters bound (never spliced into the text).
    // Statements sent before the open completes wait their turn. A text of several
    // statements runs them in turn (the result is the last one's), but only without
    // parameters: with parameters it is refused before anything runs.
    void execute(const std::string& statement, const SqlParams& params = {}, OnResult onResult = {},
                 OnError onError = {});
    void execute(const std::string& statement, OnResult onResult, OnError onError = {}) {
        execute(statement, SqlParams{}, std::move(onResult), std::move(onError));
    }

    // Runs the statements in order as one transaction (BEGIN IMMEDIATE ... COMMIT),
    // each with its own parameters. On the first failure everything is rolled back,
    // so the database is as before, and onError gets that failure's message;
    // otherwise onResult gets the last statement's result.
    void transaction(std::vector<SqlStatement> statements, OnResult onResult = {}, OnError onError = {});

    // Closes after the statements sent before it; statements sent afterwards
    // report "database is not open" until the next open.
    void close(OnClosed onClosed = {});

    struct State;

private:
    std::shared_ptr<State> state_;
    std::unique_ptr<Worker> worker_;
};

}  // namespace tavlo
