// SQLite in write-ahead-log mode: readers never wait for the writer, and a commit is on disk
// (in the log) before the report is acknowledged, so killing the process loses nothing that was
// answered. synchronous=NORMAL keeps that guarantee against a killed process; only a power cut
// could lose the last commits. With a rollback journal instead, each commit is whole in the file
// itself (synchronous=FULL) once it returns.
#include "server/SqlConnection.h"

// standard library
#include <unordered_map>

// libraries
#include <sqlite3.h>

namespace quorvex::server {
namespace {

// Runs SQL written with PostgreSQL's $N parameters on one SQLite handle and returns the rows as
// optional strings. run() fetches a statement from the cache, binds its values, steps it to the
// end and resets it; begin() and commit() go through run() too, so they share its cache and its
// errors. fail() sorts those errors into the exception types a caller can tell apart. The handle
// is opened without SQLite's own mutex, so a connection must serve one thread at a time.
class SqliteConnection : public SqlConnection {
  public:
    SqliteConnection(const std::string& path, SqliteJournal journal) {
        const int flags = SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE | SQLITE_OPEN_NOMUTEX;
        if (sqlite3_open_v2(path.c_str(), &db_, flags, nullptr) != SQLITE_OK) {
            // SQLite usually hands out a handle even when opening fails, and the message lives in
            // it, so it is copied before the close; no handle at all means the allocation failed.
            const std::string message = db_ ? sqlite3_errmsg(db_) : "out of memory";
            sqlite3_close(db_);
            throw StoreError(path + ": " + message);
        }
        // A statement that meets a lock retries for up to 5000 ms before it reports SQLITE_BUSY.
        sqlite3_busy_timeout(db_, 5000);
        try {
            runScript(journal == SqliteJournal::writeAheadLog
                          ? "PRAGMA journal_mode=WAL; PRAGMA synchronous=NORMAL;"
                          : "PRAGMA journal_mode=DELETE; PRAGMA synchronous=FULL;");
            // SQLite keeps this setting per connection, so each one has to switch it on.
            runScript("PRAGMA foreign_keys=ON;");
        } catch (...) {  // a throwing constructor runs no destructor
            sqlite3_close(db_);
            throw;
        }
    }
    ~SqliteConnection() override {
        // sqlite3_close refuses to close a handle that still has statements, so they are finalized
        // first.
        for (auto& [sql, statement] : statements_) sqlite3_finalize(statement);
        sqlite3_close(db_);
    }

    SqlRows run(const std::string& sql, const std::vector<SqlValue>& params) override {
        sqlite3_stmt* statement = prepared(sql);
        sqlite3_reset(statement);
        // A reset keeps the old bindings; clearing them makes a parameter missing from params NULL
        // instead of the previous call's value.
        sqlite3_clear_bindings(statement);
        for (std::size_t i = 0; i < params.size(); ++i)
            bind(statement, static_cast<int>(i + 1), params[i]);
        SqlRows rows;
        int status = 0;
        while ((status = sqlite3_step(statement)) == SQLITE_ROW) {
            SqlRow& row = rows.emplace_back();
            for (int c = 0; c < sqlite3_column_count(statement); ++c)
                row.push_back(cell(statement, c));
        }
        // Resetting before the status check ends the statement's hold on its locks even on
        // failure; the handle still reports the step's error to fail().
        sqlite3_reset(statement);
        if (status != SQLITE_DONE) fail(status);
        return rows;
    }

    // Runs several statements in one go, uncached and without parameters; every failure is a plain
    // StoreError.
    void runScript(const std::string& sql) override {
        char* error = nullptr;
        if (sqlite3_exec(db_, sql.c_str(), nullptr, nullptr, &error) != SQLITE_OK) {
            const std::string message = error ? error : sqlite3_errmsg(db_);
            sqlite3_free(error);
            throw StoreError("SQLite: " + message);
        }
    }

    // A writer takes the write lock at once, so two writers never deadlock upgrading.
    void begin(bool write) override { run(write ? "BEGIN IMMEDIATE" : "BEGIN", {}); }
    void commit() override { run("COMMIT", {}); }
    void rollback() noexcept override {
        // Some errors make SQLite roll back by itself, and a second ROLLBACK would then fail.
        // Calling sqlite3_exec directly keeps exceptions out of this noexcept method.
        if (!sqlite3_get_autocommit(db_)) sqlite3_exec(db_, "ROLLBACK", nullptr, nullptr, nullptr);
    }
    void ensureOpen() override {}

  private:
    // PostgreSQL's $N parameters become SQLite's ?N, which SQLite numbers the same way.
    static std::string sqliteParameters(const std::string& sql) {
        std::string text = sql;
        // "id = $1" becomes "id = ?1". Every '$' is replaced, even inside a literal, so the SQL
        // may use it only for parameters.
        for (char& c : text)
            if (c == '$') c = '?';
        return text;
    }

    sqlite3_stmt* prepared(const std::string& sql) {
        if (const auto found = statements_.find(sql); found != statements_.end())
            return found->second;
        sqlite3_stmt* statement = nullptr;
        const std::string text = sqliteParameters(sql);
        if (sqlite3_prepare_v3(db_, text.c_str(), -1, SQLITE_PREPARE_PERSISTENT, &statement,
                               nullptr) != SQLITE_OK)
            throw StoreError("SQLite: " + std::string(sqlite3_errmsg(db_)) + " in " + sql);
        // Keyed by the SQL as the caller wrote it, so a repeated call skips both translation and
        // preparation.
        statements_.emplace(sql, statement);
        return statement;
    }

    void bind(sqlite3_stmt* statement, int index, const SqlValue& value) {
        int status = SQLITE_OK;
        if (std::holds_alternative<std::nullptr_t>(value)) {
            status = sqlite3_bind_null(statement, index);
        } else if (const auto* number = std::get_if<std::int64_t>(&value)) {
            status = sqlite3_bind_int64(statement, index, *number);
        } else if (const auto* text = std::get_if<std::string>(&value)) {
            // SQLITE_TRANSIENT makes SQLite copy the bytes, and the explicit length keeps embedded
            // zero bytes.
            status = sqlite3_bind_text64(statement, index, text->data(), text->size(),
                                         SQLITE_TRANSIENT, SQLITE_UTF8);
        } else {
            const std::string& data = std::get<Bytes>(value).data;
            status =
                sqlite3_bind_blob64(statement, index, data.data(), data.size(), SQLITE_TRANSIENT);
        }
        if (status != SQLITE_OK) fail(status);
    }

    static SqlCell cell(sqlite3_stmt* statement, int column) {
        // The type is asked first, because reading the value below may convert it: an integer 42
        // comes back as the text "42".
        if (sqlite3_column_type(statement, column) == SQLITE_NULL) return std::nullopt;
        const auto* data = static_cast<const char*>(sqlite3_column_blob(statement, column));
        // A zero-length blob yields a null pointer, and becomes an empty string, distinct from
        // NULL's nullopt.
        return std::string(data ? data : "",
                           static_cast<std::size_t>(sqlite3_column_bytes(statement, column)));
    }

    [[noreturn]] void fail(int status) {
        const std::string message = "SQLite: " + std::string(sqlite3_errmsg(db_));
        // The status holds only the primary code, which is the same for all constraints; the
        // extended code singles out duplicate keys.
        if (sqlite3_extended_errcode(db_) == SQLITE_CONSTRAINT_UNIQUE ||
            sqlite3_extended_errcode(db_) == SQLITE_CONSTRAINT_PRIMARYKEY)
            throw UniqueViolation(message);
        if (status == SQLITE_BUSY) throw TransactionConflict(message);
        throw StoreError(message);
    }

    sqlite3* db_ = nullptr;
    std::unordered_map<std::string, sqlite3_stmt*> statements_;
};

}  // namespace

std::unique_ptr<SqlConnection> openSqlite(const std::string& path, SqliteJournal journal) {
    return std::make_unique<SqliteConnection>(path, journal);
}

}  // namespace quorvex::server
