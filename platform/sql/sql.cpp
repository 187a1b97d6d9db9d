/*
 * Runs SQLite statements on a worker thread and hands their outcomes to the caller's handlers. A
 * connection's methods only queue jobs; the jobs share one State holding the database handle, so
 * they act on it one after another. Each job fills a shared Outcome, from which a second function
 * picks the result or the error handler. runStatement does the engine work for single statements,
 * transactions, the check after opening and databaseHasTable, which opens a read-only handle of
 * its own.
 */
#include "platform/sql/sql.h"

#include <sqlite3.h>

#include <charconv>
#include <cmath>

#include "platform/files/shared_worker_impl.h"
#include "platform/loop/loop.h"

namespace tavlo {

// Null gives an empty string, the same as empty text; sqlIsNull tells them apart.
std::string sqlText(const SqlValue& value) {
    if (auto* s = std::get_if<std::string>(&value)) return *s;
    if (auto* i = std::get_if<std::int64_t>(&value)) return std::to_string(*i);
    if (auto* d = std::get_if<double>(&value)) {
        // Shortest text that reads back the same, with a "." in every locale.
        char buffer[32];
        // The longest shortest form of a double takes 24 characters, so the buffer suffices. A
        // whole number gets no fraction: 1.0 becomes "1".
        const auto [end, error] = std::to_chars(buffer, buffer + sizeof buffer, *d);
        return error == std::errc() ? std::string(buffer, end) : std::string();
    }
    return {};
}

// Reals lose their fraction towards zero: -2.9 gives -2. Text counts as far as it reads as a
// number: "12abc" gives 12, while " 7", "+7" and numbers out of range give 0, since from_chars
// skips neither blanks nor a plus.
std::int64_t sqlInt(const SqlValue& value) {
    if (auto* i = std::get_if<std::int64_t>(&value)) return *i;
    if (auto* d = std::get_if<double>(&value)) return std::isfinite(*d) ? static_cast<std::int64_t>(*d) : 0;
    if (auto* s = std::get_if<std::string>(&value)) {
        std::int64_t n = 0;
        std::from_chars(s->data(), s->data() + s->size(), n);
        return n;
    }
    return 0;
}

// Text is read up to the first character that does not fit, with a "." in every locale: "1.5kg"
// gives 1.5. Integers beyond 2^53 may be rounded.
double sqlReal(const SqlValue& value) {
    if (auto* d = std::get_if<double>(&value)) return *d;
    if (auto* i = std::get_if<std::int64_t>(&value)) return static_cast<double>(*i);
    if (auto* s = std::get_if<std::string>(&value)) {
        double d = 0;
        std::from_chars(s->data(), s->data() + s->size(), d);
        return d;
    }
    return 0;
}

bool sqlIsNull(const SqlValue& value) { return std::holds_alternative<std::monostate>(value); }

// Touched only on the connection's worker thread.
struct SqlConnection::State {
    sqlite3* db = nullptr;

    void closeDb() {
        if (db) sqlite3_close_v2(db);
        // Cleared so that closing again does nothing and later statements report that the database
        // is not open.
        db = nullptr;
    }
    ~State() { closeDb(); }
};

namespace {

// What one run left behind. runStatement sets ok to false on failure but never back to true, so a
// run that may follow a failed one needs a fresh Outcome.
struct Outcome {
    bool ok = true;
    std::string error;
    SqlResult result;
};

std::string engineMessage(sqlite3* db, int code) {
    // The handle's message names the details, such as the table; the code's general text serves
    // when opening gave no handle at all.
    if (db) return sqlite3_errmsg(db);
    return sqlite3_errstr(code);
}

// Binds by name. A key may carry its prefix or leave it out: "id" is tried as ":id", "@id" and
// "$id", and the first that the statement knows wins. A parameter of the statement that gets no
// value stays NULL.
bool bindAll(sqlite3_stmt* stmt, const SqlParams& params, std::string* error) {
    for (const auto& [key, value] : params) {
        int index = 0;
        if (!key.empty() && (key[0] == ':' || key[0] == '@' || key[0] == '$')) {
            index = sqlite3_bind_parameter_index(stmt, key.c_str());
        } else {
            for (const char* prefix : {":", "@", "$"}) {
                index = sqlite3_bind_parameter_index(stmt, (prefix + key).c_str());
                if (index) break;
            }
        }
        // SQLite numbers parameters from 1, so 0 means that the name does not occur.
        if (index == 0) {
            *error = "no such parameter: " + key;
            return false;
        }
        // SQLITE_TRANSIENT makes SQLite copy the text, so the bound string need not outlive the
        // call.
        int rc = SQLITE_OK;
        if (auto* s = std::get_if<std::string>(&value))
            rc = sqlite3_bind_text64(stmt, index, s->data(), s->size(), SQLITE_TRANSIENT, SQLITE_UTF8);
        else if (auto* i = std::get_if<std::int64_t>(&value))
            rc = sqlite3_bind_int64(stmt, index, *i);
        else if (auto* d = std::get_if<double>(&value))
            rc = sqlite3_bind_double(stmt, index, *d);
        else
            rc = sqlite3_bind_null(stmt, index);
        if (rc != SQLITE_OK) {
            *error = engineMessage(sqlite3_db_handle(stmt), rc);
            return false;
        }
    }
    return true;
}

SqlValue columnValue(sqlite3_stmt* stmt, int i) {
    switch (sqlite3_column_type(stmt, i)) {
    case SQLITE_INTEGER: return static_cast<std::int64_t>(sqlite3_column_int64(stmt, i));
    case SQLITE_FLOAT: return sqlite3_column_double(stmt, i);
    case SQLITE_TEXT: {
        // Fetched before its length is asked, because fetching may convert the value and change
        // the byte count. The explicit length keeps zero bytes inside the text.
        auto* text = reinterpret_cast<const char*>(sqlite3_column_text(stmt, i));
        return std::string(text ? text : "", static_cast<std::size_t>(sqlite3_column_bytes(stmt, i)));
    }
    // Blobs come back as strings too, so the caller cannot tell them from text by type.
    case SQLITE_BLOB: {
        auto* blob = static_cast<const char*>(sqlite3_column_blob(stmt, i));
        return std::string(blob ? blob : "", static_cast<std::size_t>(sqlite3_column_bytes(stmt, i)));
    }
    default: return std::monostate{};
    }
}

// Whether anything but blanks and comments follows in [sql, end).
bool hasStatementAfter(sqlite3* db, const char* sql, const char* end) {
    sqlite3_stmt* next = nullptr;
    // Only compiles, never runs. After "SELECT 1; -- done" the rest compiles to no statement, so
    // the answer is false.
    const int rc = sqlite3_prepare_v2(db, sql, static_cast<int>(end - sql), &next, nullptr);
    // A statement that does not prepare yet (its table comes from the first) is one all the same.
    const bool found = rc != SQLITE_OK || next != nullptr;
    sqlite3_finalize(next);
    return found;
}

// Runs the statements of `text` in turn; the result is the last one's.
void runStatement(sqlite3* db, const std::string& text, const SqlParams& params, Outcome& out) {
    if (!db) {
        out.ok = false;
        out.error = "database is not open";
        return;
    }
    const char* sql = text.c_str();
    const char* end = sql + text.size();
    bool first = true;
    while (sql < end) {
        sqlite3_stmt* stmt = nullptr;
        const char* tail = nullptr;
        // Compiles one statement and sets tail behind it. The next is compiled only after this one
        // has run, so "CREATE TABLE t(a); INSERT INTO t VALUES(1)" works. If a later statement
        // fails, the earlier ones stand unless a transaction surrounds them.
        int rc = sqlite3_prepare_v2(db, sql, static_cast<int>(end - sql), &stmt, &tail);
        if (rc != SQLITE_OK) {
            out.ok = false;
            out.error = engineMessage(db, rc);
            return;
        }
        sql = tail ? tail : end;
        if (!stmt) {  // only blanks or a comment left
            // Blanks after a statement keep that statement's result; a text of nothing but blanks
            // gives an empty one.
            if (first) out.result = {};
            break;
        }
        // Parameters belong to one statement: a text of several is refused before
        // any of it runs, rather than binding every parameter to each.
        if (first && !params.empty() && hasStatementAfter(db, sql, end)) {
            sqlite3_finalize(stmt);
            out.ok = false;
            out.error = "parameters need a text of one statement";
            return;
        }
        first = false;
        if (!params.empty() && !bindAll(stmt, params, &out.error)) {
            sqlite3_finalize(stmt);
            out.ok = false;
            return;
        }
        SqlResult result;
        int columns = sqlite3_column_count(stmt);
        for (int i = 0; i < columns; ++i) {
            const char* name = sqlite3_column_name(stmt, i);
            result.columns.emplace_back(name ? name : "");
        }
        for (;;) {
            rc = sqlite3_step(stmt);
            if (rc == SQLITE_ROW) {
                SqlRow row;
                // Rows are keyed by column name, so for "SELECT 1 AS a, 2 AS a" the row holds only
                // a = 2, while columns lists both.
                for (int i = 0; i < columns; ++i) row[result.columns[i]] = columnValue(stmt, i);
                result.rows.push_back(std::move(row));
                continue;
            }
            break;
        }
        // Any ending but SQLITE_DONE, such as a broken constraint or a lock held too long, is a
        // failure. The message is copied before finalize touches the handle again.
        if (rc != SQLITE_DONE) {
            out.ok = false;
            out.error = engineMessage(db, rc);
            sqlite3_finalize(stmt);
            return;
        }
        sqlite3_finalize(stmt);
        // SQLite keeps both figures from the last statement that set them, so after a SELECT or
        // CREATE they still describe an earlier change.
        result.changes = sqlite3_changes(db);
        result.lastInsertId = sqlite3_last_insert_rowid(db);
        out.result = std::move(result);
    }
}

void runTransaction(sqlite3* db, const std::vector<SqlStatement>& statements, Outcome& out) {
    // IMMEDIATE takes the write lock now, so a busy database fails here and not halfway through
    // the statements.
    runStatement(db, "BEGIN IMMEDIATE", {}, out);
    if (!out.ok) return;
    auto fail = [&](const Outcome& failed) {
        // A trigger's RAISE(ROLLBACK) has already ended the transaction.
        if (!sqlite3_get_autocommit(db)) sqlite3_exec(db, "ROLLBACK", nullptr, nullptr, nullptr);
        out.ok = false;
        out.error = failed.error;
    };
    for (const SqlStatement& statement : statements) {
        Outcome one;
        runStatement(db, statement.text, statement.params, one);
        if (!one.ok) return fail(one);
        out.result = std::move(one.result);
    }
    // Kept apart so that the empty result of COMMIT does not replace the last statement's.
    Outcome commit;
    runStatement(db, "COMMIT", {}, commit);
    // A refused COMMIT, for example over a deferred foreign key, can leave the transaction open;
    // rolling back frees the connection for the next one.
    if (!commit.ok) fail(commit);
}

// The completion that hands a statement's outcome to its result or error handler.
std::function<void()> reporter(std::shared_ptr<Outcome> out, SqlConnection::OnResult onResult,
                               SqlConnection::OnError onError) {
    // Either handler may be empty; an error without a handler is dropped.
    return [out = std::move(out), onResult = std::move(onResult), onError = std::move(onError)] {
        if (out->ok) {
            if (onResult) onResult(out->result);
        } else if (onError) {
            onError(out->error);
        }
    };
}

}  // namespace

bool databaseHasTable(const std::string& path, const std::string& table, const std::vector<std::string>& columns,
                      std::string* error) {
    auto failed = [&](const std::string& why) {
        if (error) *error = why;
        return false;
    };
    sqlite3* db = nullptr;
    // Without the create flag a missing file is an error and no empty database appears in its
    // place.
    const int rc = sqlite3_open_v2(path.c_str(), &db, SQLITE_OPEN_READONLY | SQLITE_OPEN_NOMUTEX, nullptr);
    if (rc != SQLITE_OK) {
        // The text belongs to the handle, so it is copied before the close.
        const std::string message = engineMessage(db, rc);
        sqlite3_close_v2(db);
        return failed(message);
    }
    Outcome kind, info;
    runStatement(db, "SELECT count(*) AS n FROM sqlite_master WHERE type = 'table' AND name = :t COLLATE NOCASE",
                 {{":t", table}}, kind);
    // Both queries finish before the close, and their rows are copies that outlive the handle. If
    // the first fails, info stays ok and the first error is the one reported.
    if (kind.ok) runStatement(db, "SELECT name FROM pragma_table_info(:t)", {{":t", table}}, info);
    sqlite3_close_v2(db);
    if (!kind.ok) return failed(kind.error);
    if (!info.ok) return failed(info.error);
    if (kind.result.rows.empty() || sqlInt(kind.result.rows[0].at("n")) == 0) return failed("no such table: " + table);
    // Names compare as the engine compares them: ASCII letters in either case.
    auto folded = [](std::string name) {
        for (char& c : name)
            if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
        return name;
    };
    // An empty list asks only for the table.
    for (const std::string& column : columns) {
        bool found = false;
        for (const SqlRow& row : info.result.rows) found = found || folded(sqlText(row.at("name"))) == folded(column);
        if (!found) return failed("no such column: " + column);
    }
    return true;
}

void checkDatabaseFile(const std::string& path, const std::string& table, std::vector<std::string> columns,
                       std::function<void(const std::string& error)> done) {
    // An empty string tells done that the file passed, so a failure must leave some text here.
    auto error = std::make_shared<std::string>();
    sharedWorker("files").run(
        [path, table, columns = std::move(columns), error] {
            if (!databaseHasTable(path, table, columns, error.get()) && error->empty()) *error = "not a database";
        },
        [error, done = std::move(done)] {
            if (done) done(*error);
        });
}

SqlConnection::SqlConnection(Loop& loop) : state_(std::make_shared<State>()), worker_(std::make_unique<Worker>(loop)) {}

SqlConnection::SqlConnection() : SqlConnection(Loop::current()) {}

SqlConnection::~SqlConnection() {
    // The handle is opened without SQLite's own locking, so it is closed on the worker like every
    // other use. The job holds its own share of the state.
    worker_->run([state = state_] { state->closeDb(); });
    worker_.reset();  // runs what is queued, the close last
}

void SqlConnection::open(const std::string& path, OnOpened onOpened, OnError onError) {
    auto out = std::make_shared<Outcome>();
    worker_->run(
        [state = state_, path, out] {
            // The previous database is closed first, so it is gone even if the new path does not
            // open.
            state->closeDb();
            sqlite3* db = nullptr;
            int rc = sqlite3_open_v2(path.c_str(), &db,
                                     SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE | SQLITE_OPEN_NOMUTEX, nullptr);
            if (rc != SQLITE_OK) {
                out->ok = false;
                // A failed open can still give a handle, which holds the message and must be
                // closed.
                out->error = engineMessage(db, rc);
                if (db) sqlite3_close_v2(db);
                return;
            }
            // Waits up to 2000 milliseconds for another connection's lock before reporting busy.
            sqlite3_busy_timeout(db, 2000);
            state->db = db;
            // SQLite reads the file only when first asked; read the schema now so
            // that a file that is no database fails its open.
            Outcome check;
            runStatement(db, "SELECT count(*) FROM sqlite_master", {}, check);
            if (!check.ok) {
                out->ok = false;
                out->error = check.error;
            }
        },
        [out, onOpened = std::move(onOpened), onError = std::move(onError)] {
            if (out->ok) {
                if (onOpened) onOpened();
            } else if (onError) {
                onError(out->error);
            }
        });
}

void SqlConnection::execute(const std::string& statement, const SqlParams& params, OnResult onResult,
                            OnError onError) {
    auto out = std::make_shared<Outcome>();
    // The job owns copies of the text and parameters, since the caller's may be gone when it runs.
    // Without an open database the error handler is called.
    worker_->run([state = state_, statement, params, out] { runStatement(state->db, statement, params, *out); },
                 reporter(out, std::move(onResult), std::move(onError)));
}

void SqlConnection::transaction(std::vector<SqlStatement> statements, OnResult onResult, OnError onError) {
    // Filled on the worker by runTransaction and read afterwards by the reporter; on success it
    // carries the last statement's result.
    auto out = std::make_shared<Outcome>();
    worker_->run(
        [state = state_, statements = std::move(statements), out] { runTransaction(state->db, statements, *out); },
        reporter(out, std::move(onResult), std::move(onError)));
}

void SqlConnection::close(OnClosed onClosed) {
    // Work queued earlier still runs first; statements queued later fail until open is called
    // again. Closing a closed connection still calls onClosed.
    worker_->run([state = state_] { state->closeDb(); },
                 [onClosed = std::move(onClosed)] {
                     if (onClosed) onClosed();
                 });
}

}  // namespace tavlo
