// The key-value store on SQLite: opening and checking the file, moving damaged files aside,
// and the atomic flush.
//
//   the file ...... identifying fields, durability settings, SQLite helpers, moving aside
//   opening ....... in memory, an existing file checked, a fresh one created
//   entries ....... reads and writes in memory until a flush
//   flush ......... one transaction for every change, then synced
#include "engine/io/KeyValueStore.h"

// SQLite
#include <sqlite3.h>

// POSIX
#include <fcntl.h>
#include <unistd.h>

// standard library
#include <algorithm>
#include <cerrno>
#include <string>
#include <system_error>
#include <utility>

// engine
#include "engine/base/Log.h"

namespace fs = std::filesystem;

namespace kiln {

namespace {

// --- the file ------------------------------------------------------------------------------------

// Marks a file as one of our stores ("QXKV"), so that another program's SQLite file is never
// taken for one, and numbers the layout of the one table.
constexpr int kApplicationId = 0x51584B56;
constexpr int kSchemaVersion = 1;

// Durability: synchronous=FULL, so that a commit is on the disk when it returns, in either
// journal mode.
//
// At rest, and until the first flush of an open, the file uses a rollback journal in TRUNCATE
// mode: it alone holds the store, so a copy, a backup or a read-only open takes every flushed
// state (a reader that may not create the write-ahead log's files can still open it). TRUNCATE,
// not DELETE: under FULL, SQLite syncs the truncated journal at commit, whereas the unlink of
// DELETE mode is only made durable by synchronous=EXTRA, so a power cut just after flush()
// returned could undo that flush. A crash mid-flush leaves a hot journal that the next open rolls
// back. Such a commit costs five syncs.
constexpr const char* kRollbackSetUp = "PRAGMA journal_mode=TRUNCATE; PRAGMA synchronous=FULL;";
// While open, from its first flush on, the store commits through a write-ahead log: a commit
// appends its pages to "<file>-wal" and syncs that once. (Measured on an ext4 disk: a fifth of
// the time of a TRUNCATE commit; PERSIST with exclusive locking still syncs four times.) The log
// is folded into the file (a checkpoint, two syncs) when it reaches 100 pages, about 30 commits of
// the settings record, which keeps it under half a megabyte, and when the store closes, which
// also returns the file to TRUNCATE mode. A crash leaves the log beside the file; the next open
// reads it back in before anything else. Locking stays normal, so another process may still
// read or flush the same store while the game runs.
constexpr const char* kWriteAheadMode = "PRAGMA journal_mode=WAL";
constexpr const char* kWriteAheadSetUp = "PRAGMA synchronous=FULL; PRAGMA wal_autocheckpoint=100;";
constexpr const char* kRollbackMode = "PRAGMA journal_mode=TRUNCATE";
// The one table of a store, as SQLite keeps its text in the schema.
constexpr std::string_view kCreateTable =
    "CREATE TABLE entries(key TEXT PRIMARY KEY NOT NULL, value BLOB NOT NULL) WITHOUT ROWID";
// The header fields are written in the same transaction as the table, so a store that exists
// at all has both.
std::string createSql() {
    std::string sql = "BEGIN IMMEDIATE;";
    sql += std::string(kCreateTable) + ";";
    sql += "PRAGMA application_id=" + std::to_string(kApplicationId) + ";";
    sql += "PRAGMA user_version=" + std::to_string(kSchemaVersion) + ";";
    return sql + "COMMIT;";
}

constexpr const char* kJournalSuffixes[] = {"-journal", "-wal", "-shm"};

// One line per message (SQLite's integrity report has several).
void report(const fs::path& file, std::string what) {
    std::replace(what.begin(), what.end(), '\n', ' ');
    logMessage("key-value store \"" + file.string() + "\": " + what);
}

fs::path withSuffix(const fs::path& file, std::string_view suffix) {
    fs::path result = file;
    result += suffix;
    return result;
}

// What SQLite says, while it reads and checks the file, when the file is not a store or not a
// sound one. (SQLITE_ERROR: our own fixed statements fail only on a file format or a schema they
// cannot use.) Anything else (busy, locked, read errors, no memory, no permission) says nothing
// about the file, which is then left alone.
bool isDamage(int rc) {
    int primary = rc & 0xff;
    return primary == SQLITE_CORRUPT || primary == SQLITE_NOTADB || primary == SQLITE_ERROR ||
           primary == SQLITE_FORMAT;
}

std::string describe(sqlite3* db, int rc) {
    std::string text = db ? sqlite3_errmsg(db) : sqlite3_errstr(rc);
    return text + " (SQLite code " + std::to_string(rc) + ")";
}

// One prepared statement; finalized when it goes out of scope.
class Statement {
  public:
    Statement(sqlite3* db, const char* sql) {
        rc_ = sqlite3_prepare_v2(db, sql, -1, &stmt_, nullptr);
    }
    ~Statement() { sqlite3_finalize(stmt_); }
    Statement(const Statement&) = delete;
    Statement& operator=(const Statement&) = delete;

    int prepared() const { return rc_; }
    sqlite3_stmt* get() const { return stmt_; }

  private:
    sqlite3_stmt* stmt_ = nullptr;
    int rc_ = SQLITE_OK;
};

// Binds bytes by copy; an empty value stays an empty value, not NULL (SQLite binds NULL for a
// null pointer, which an empty string_view may have).
int bindBytes(sqlite3_stmt* stmt, int index, std::string_view data, bool asText) {
    static const char empty = 0;
    const char* p = data.empty() ? &empty : data.data();
    return asText ? sqlite3_bind_text64(stmt, index, p, data.size(), SQLITE_TRANSIENT, SQLITE_UTF8)
                  : sqlite3_bind_blob64(stmt, index, p, data.size(), SQLITE_TRANSIENT);
}

std::string columnBytes(sqlite3_stmt* stmt, int column) {
    const void* p = sqlite3_column_blob(stmt, column);
    int n = sqlite3_column_bytes(stmt, column);
    return p ? std::string(static_cast<const char*>(p), static_cast<std::size_t>(n))
             : std::string();
}

// Runs a pragma that answers one value; read takes it from the answer's row.
template <class Read>
int pragmaAnswer(sqlite3* db, const char* sql, Read read) {
    Statement query(db, sql);
    if (query.prepared() != SQLITE_OK) return query.prepared();
    int rc = sqlite3_step(query.get());
    if (rc != SQLITE_ROW) return rc == SQLITE_DONE ? SQLITE_ERROR : rc;
    read(query.get());
    return SQLITE_OK;
}

int pragmaInt(sqlite3* db, const char* sql, int& out) {
    return pragmaAnswer(db, sql, [&](sqlite3_stmt* row) { out = sqlite3_column_int(row, 0); });
}

// A journal_mode pragma answers the mode in force afterwards (the old one when a switch was
// refused).
int journalMode(sqlite3* db, const char* sql, std::string& mode) {
    return pragmaAnswer(db, sql, [&](sqlite3_stmt* row) { mode = columnBytes(row, 0); });
}

bool switchJournal(sqlite3* db, const char* sql, std::string_view wanted) {
    std::string mode;
    return journalMode(db, sql, mode) == SQLITE_OK && mode == wanted;
}

// A file from outside may carry a schema made to harm whoever opens it: SQL functions in views or
// triggers, or a schema that ordinary statements could rewrite. Defensive mode forbids writing
// the schema and other file-damaging statements; an untrusted schema may call no function with
// side effects.
void openDefensively(sqlite3* db) {
    sqlite3_db_config(db, SQLITE_DBCONFIG_DEFENSIVE, 1, nullptr);
    sqlite3_db_config(db, SQLITE_DBCONFIG_TRUSTED_SCHEMA, 0, nullptr);
}

// "" when the schema is exactly the store's one table, as created to the letter; else what is
// in its place. Anything more is not ours and may be made to harm: a view named like the table
// can yield rows without end, a trigger can quietly drop every write, a constraint can refuse it.
std::string schemaProblem(sqlite3* db, int& rc) {
    Statement query(db, "SELECT type, name, sql FROM sqlite_schema");
    rc = query.prepared();
    if (rc != SQLITE_OK) return {};
    bool tableSeen = false;
    std::string problem;
    while (problem.empty() && (rc = sqlite3_step(query.get())) == SQLITE_ROW) {
        const std::string type = columnBytes(query.get(), 0), name = columnBytes(query.get(), 1);
        if (type != "table" || name != "entries")
            problem = "holds a " + type + " \"" + name + "\", which a store does not have";
        else if (columnBytes(query.get(), 2) != kCreateTable)
            problem = "has a table of entries of another shape";
        else
            tableSeen = true;
    }
    if (rc == SQLITE_ROW || rc == SQLITE_DONE) rc = SQLITE_OK;
    if (problem.empty() && !tableSeen) problem = "has no table of entries";
    return problem;
}

// Makes a rename or a new file in the folder durable; best effort.
void syncFolder(const fs::path& file) {
    fs::path folder = file.parent_path();
    if (folder.empty()) folder = ".";
    int fd = ::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd < 0) return;
    ::fsync(fd);
    ::close(fd);
}

bool isPresent(const fs::path& path) {  // a dangling link counts
    std::error_code ec;
    return fs::exists(fs::symlink_status(path, ec));
}

// Moves a damaged file (with any journal of its own) to the first free "<file>.damaged[.N]".
bool moveAside(const fs::path& file, fs::path& aside, std::string& problem) {
    for (int n = 1; n < 1000; ++n) {
        fs::path candidate =
            withSuffix(file, n == 1 ? ".damaged" : ".damaged." + std::to_string(n));
        bool taken = isPresent(candidate);
        for (const char* suffix : kJournalSuffixes) {
            taken = taken || isPresent(withSuffix(candidate, suffix));
        }
        if (taken) continue;
        std::error_code ec;
        fs::rename(file, candidate, ec);
        if (ec) {
            problem = "could not move it aside: " + ec.message();
            return false;
        }
        // A journal left next to a fresh store would be rolled into it; it belongs with the
        // damaged file, where SQLite finds it under the matching name.
        for (const char* suffix : kJournalSuffixes) {
            fs::path journal = withSuffix(file, suffix);
            if (!isPresent(journal)) continue;
            fs::rename(journal, withSuffix(candidate, suffix), ec);
            if (ec) {
                problem = "moved it to \"" + candidate.string() + "\" but could not move " +
                          journal.filename().string() + " along: " + ec.message();
                return false;
            }
        }
        syncFolder(file);
        aside = candidate;
        return true;
    }
    problem = "could not move it aside: too many damaged copies already";
    return false;
}

}  // namespace

// --- opening -------------------------------------------------------------------------------------

std::unique_ptr<KeyValueStore> KeyValueStore::inMemory() {
    return std::unique_ptr<KeyValueStore>(new KeyValueStore);
}

KeyValueStore::KeyValueStore(fs::path file) : KeyValueStore(std::move(file), Options{}) {}

KeyValueStore::KeyValueStore(fs::path file, Options options)
    : file_(std::move(file)), options_(options) {
    // Everything worth saying is said in this one message, at the end.
    std::string message;
    auto inMemory = [&](const std::string& why) {
        closeDatabase();  // values_ holds what could be read, if anything
        report(file_, (message.empty() ? "" : message + "; ") + why +
                          "; the store works in memory only and its changes will not be saved");
    };

    std::error_code ec;
    fs::file_status status = fs::status(file_, ec);
    if (status.type() == fs::file_type::none) {
        inMemory("cannot examine the file: " + ec.message());
        return;
    }
    if (fs::exists(status)) {
        std::string problem;
        Opened opened = Opened::damaged;
        if (fs::is_regular_file(status)) {
            opened = openExisting(problem);
        } else {
            problem =
                fs::is_directory(status) ? "is a folder, not a store" : "is not a regular file";
        }
        if (opened == Opened::ok) return;
        if (opened == Opened::unusable || opened == Opened::readOnly) {
            inMemory(problem);  // the file stays exactly as it is
            return;
        }
        message = problem;
        fs::path aside;
        if (!moveAside(file_, aside, problem)) {
            inMemory(problem);
            return;
        }
        message +=
            "; moved it to \"" + aside.string() + "\" for recovery and started an empty store";
    }

    std::string problem;
    if (!createFresh(problem)) {
        inMemory(problem);
        return;
    }
    if (openExisting(problem) != Opened::ok) {
        inMemory("cannot open the new store: " + problem);
        return;
    }
    if (!message.empty()) report(file_, message);
}

KeyValueStore::~KeyValueStore() {
    closeDatabase();
}

void KeyValueStore::closeDatabase() {
    endWriteAheadLog();
    sqlite3_close_v2(db_);
    db_ = nullptr;
}

KeyValueStore::Opened KeyValueStore::openExisting(std::string& problem) {
    closeDatabase();
    values_.clear();
    int rc = sqlite3_open_v2(file_.c_str(), &db_, SQLITE_OPEN_READWRITE | SQLITE_OPEN_EXRESCODE,
                             nullptr);
    auto fail = [&](Opened verdict, std::string what) {
        problem = std::move(what);
        closeDatabase();
        values_.clear();
        return verdict;
    };
    auto damaged = [&](std::string what) { return fail(Opened::damaged, std::move(what)); };
    auto failSql = [&](int code, const char* doing) {
        if (isDamage(code)) return damaged("is damaged or not a store: " + describe(db_, code));
        return fail(Opened::unusable, std::string("cannot ") + doing + ": " + describe(db_, code));
    };
    if (rc != SQLITE_OK) return failSql(rc, "open it");
    openDefensively(db_);
    sqlite3_busy_timeout(db_, 2000);  // another process flushing the same store

    // The first read also rolls back a flush that a crash interrupted.
    int applicationId = 0;
    rc = pragmaInt(db_, "PRAGMA application_id", applicationId);
    if (rc != SQLITE_OK) return failSql(rc, "read it");
    if (applicationId != kApplicationId) {
        std::error_code ec;
        bool empty = fs::file_size(file_, ec) == 0 && !ec;
        return damaged(empty ? "is an empty file, not a store"
                             : "is not a key-value store (another kind of SQLite file)");
    }
    // SQLite itself reports a file cut at a page boundary, but not one cut inside its last page,
    // whose lost tail would read as zeros.
    int pageSize = 0;
    rc = pragmaInt(db_, "PRAGMA page_size", pageSize);
    if (rc != SQLITE_OK) return failSql(rc, "read it");
    std::error_code ec;
    if (std::uintmax_t size = fs::file_size(file_, ec);
        !ec && pageSize > 0 && size % pageSize != 0) {
        return damaged("is cut short (" + std::to_string(size) + " bytes, not a whole number of " +
                       std::to_string(pageSize) + "-byte pages)");
    }
    int version = 0;
    rc = pragmaInt(db_, "PRAGMA user_version", version);
    if (rc != SQLITE_OK) return failSql(rc, "read it");
    if (version != kSchemaVersion) {
        return damaged("has layout version " + std::to_string(version) + ", not " +
                       std::to_string(kSchemaVersion));
    }
    if (std::string shape = schemaProblem(db_, rc); !shape.empty()) return damaged(shape);
    if (rc != SQLITE_OK) return failSql(rc, "read it");
    {
        Statement check(db_, "PRAGMA integrity_check(1)");
        rc = check.prepared();
        if (rc == SQLITE_OK) rc = sqlite3_step(check.get());
        if (rc != SQLITE_ROW) return failSql(rc, "check it");
        std::string verdict = columnBytes(check.get(), 0);
        if (verdict != "ok") return damaged("is damaged: " + verdict);
    }
    {
        Statement load(db_, "SELECT key, value, typeof(value) = 'text' FROM entries");
        rc = load.prepared();
        if (rc == SQLITE_ERROR) return damaged("has another layout: " + describe(db_, rc));
        if (rc != SQLITE_OK) return failSql(rc, "read it");
        while ((rc = sqlite3_step(load.get())) == SQLITE_ROW) {
            values_[columnBytes(load.get(), 0)] =
                Value{columnBytes(load.get(), 1), sqlite3_column_int(load.get(), 2) != 0};
        }
        if (rc != SQLITE_DONE) return failSql(rc, "read it");
    }
    // SQLite opens a file read-only when it may not write it, or when the header announces a
    // file format too new to write (which a store of ours never has).
    if (sqlite3_db_readonly(db_, "main") == 1) {
        if (::access(file_.c_str(), W_OK) == 0) {
            return damaged("has a file format that cannot be written");
        }
        closeDatabase();
        problem = "is read-only (its values are used)";
        return Opened::readOnly;
    }
    // A file still in write-ahead mode was left so by a crash, or is open in another process
    // right now: it stays so (leaving that mode would need the other process gone).
    std::string mode;
    rc = journalMode(db_, "PRAGMA journal_mode", mode);
    if (rc == SQLITE_OK && mode == "wal") {
        log_ = Log::on;
        rc = sqlite3_exec(db_, kWriteAheadSetUp, nullptr, nullptr, nullptr);
    } else if (rc == SQLITE_OK) {
        rc = sqlite3_exec(db_, kRollbackSetUp, nullptr, nullptr, nullptr);
    }
    if (rc != SQLITE_OK) return fail(Opened::unusable, "cannot set it up: " + describe(db_, rc));
    return Opened::ok;
}

bool KeyValueStore::createFresh(std::string& problem) {
    std::error_code ec;
    if (fs::path folder = file_.parent_path(); !folder.empty()) {
        fs::create_directories(folder, ec);
        if (ec) {
            problem = "cannot create the folder \"" + folder.string() + "\": " + ec.message();
            return false;
        }
    }
    // With no store in place, a journal there belongs to a file that is gone; it would be
    // rolled into the new store.
    for (const char* suffix : kJournalSuffixes) fs::remove(withSuffix(file_, suffix), ec);

    // Built under a temporary name of this process's own and put into place, so that a crash
    // never leaves an empty or half-made file under the store's name and two first launches do
    // not build in one file.
    fs::path building = withSuffix(file_, ".new-" + std::to_string(::getpid()));
    auto removeBuilding = [&] {
        fs::remove(building, ec);
        for (const char* suffix : kJournalSuffixes) fs::remove(withSuffix(building, suffix), ec);
    };
    removeBuilding();  // left by a crash during an earlier creation

    sqlite3* db = nullptr;
    int rc = sqlite3_open_v2(building.c_str(), &db,
                             SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE | SQLITE_OPEN_EXRESCODE,
                             nullptr);
    if (rc == SQLITE_OK) {
        openDefensively(db);
        rc = sqlite3_exec(db, kRollbackSetUp, nullptr, nullptr, nullptr);
    }
    if (rc == SQLITE_OK) rc = sqlite3_exec(db, createSql().c_str(), nullptr, nullptr, nullptr);
    if (rc != SQLITE_OK) {
        problem = "cannot create the file: " + describe(db, rc);
        sqlite3_close_v2(db);
        removeBuilding();
        return false;
    }
    sqlite3_close_v2(db);
    // Linked, not renamed: a store that another process put in place meanwhile is kept, and
    // this one opens it. A file system without links (the page's) has one process only.
    if (::link(building.c_str(), file_.c_str()) != 0 && errno != EEXIST) {
        fs::rename(building, file_, ec);
        if (ec) {
            problem = "cannot create the file: " + ec.message();
            removeBuilding();
            return false;
        }
    }
    removeBuilding();  // the temporary name and the emptied journal
    syncFolder(file_);
    return true;
}

// --- entries -------------------------------------------------------------------------------------

std::optional<std::vector<std::uint8_t>> KeyValueStore::bytes(std::string_view key) const {
    auto it = values_.find(key);
    if (it == values_.end()) return std::nullopt;
    const std::string& data = it->second.data;
    return std::vector<std::uint8_t>(data.begin(), data.end());
}

std::optional<std::string> KeyValueStore::text(std::string_view key) const {
    auto it = values_.find(key);
    if (it == values_.end()) return std::nullopt;
    return it->second.data;
}

void KeyValueStore::setBytes(std::string_view key, std::span<const std::uint8_t> value) {
    set(key, std::string(value.begin(), value.end()), false);
}

void KeyValueStore::setText(std::string_view key, std::string_view value) {
    set(key, std::string(value), true);
}

void KeyValueStore::set(std::string_view key, std::string data, bool isText) {
    auto it = values_.find(key);
    if (it == values_.end()) it = values_.emplace(std::string(key), Value{}).first;
    it->second = Value{std::move(data), isText};
    if (!dirty_.contains(key)) dirty_.emplace(key);
}

void KeyValueStore::remove(std::string_view key) {
    // values_ is the flushed state plus pending changes: an absent key is absent on disk too,
    // or its removal is pending already.
    auto it = values_.find(key);
    if (it == values_.end()) return;
    values_.erase(it);
    if (!dirty_.contains(key)) dirty_.emplace(key);
}

// --- flush ---------------------------------------------------------------------------------------

void KeyValueStore::flushSoon() {
    if (!options_.mergeFlushes) {
        flush();
        return;
    }
    flushAsked_ = true;
}

bool KeyValueStore::flushIfAsked() {
    if (!flushAsked_) return true;
    flushAsked_ = false;
    return flush();
}

// Best effort: a store that cannot start the log commits through its rollback journal, as
// durably, only slower.
void KeyValueStore::startWriteAheadLog() {
    if (log_ != Log::notYet || !options_.writeAheadLog) return;
    log_ = switchJournal(db_, kWriteAheadMode, "wal") &&
                   sqlite3_exec(db_, kWriteAheadSetUp, nullptr, nullptr, nullptr) == SQLITE_OK
               ? Log::on
               : Log::refused;
}

// Folds the log into the file and leaves it a rollback-journal file again. Refused while another
// connection reads the store: the log then stays, and is folded in by the last one to close.
void KeyValueStore::endWriteAheadLog() {
    const bool on = log_ == Log::on;
    log_ = Log::notYet;
    if (on) switchJournal(db_, kRollbackMode, "truncate");
}

bool KeyValueStore::flush() {
    flushAsked_ = false;
    if (!db_) return false;
    if (dirty_.empty()) return true;

    startWriteAheadLog();
    int rc = sqlite3_exec(db_, "BEGIN IMMEDIATE", nullptr, nullptr, nullptr);
    if (rc == SQLITE_OK) {
        Statement put(db_, "INSERT OR REPLACE INTO entries(key, value) VALUES(?1, ?2)");
        Statement erase(db_, "DELETE FROM entries WHERE key = ?1");
        rc = put.prepared() != SQLITE_OK ? put.prepared() : erase.prepared();
        for (auto key = dirty_.begin(); rc == SQLITE_OK && key != dirty_.end(); ++key) {
            auto value = values_.find(*key);
            sqlite3_stmt* stmt = value == values_.end() ? erase.get() : put.get();
            rc = bindBytes(stmt, 1, *key, true);
            if (rc == SQLITE_OK && value != values_.end()) {
                rc = bindBytes(stmt, 2, value->second.data, value->second.isText);
            }
            if (rc == SQLITE_OK) rc = sqlite3_step(stmt);
            if (rc == SQLITE_DONE) rc = SQLITE_OK;
            sqlite3_reset(stmt);
            sqlite3_clear_bindings(stmt);
        }
    }
    if (rc == SQLITE_OK && witness_) {
        for (const std::string& key : dirty_)
            if (auto value = values_.find(key); value != values_.end())
                witness_(key, value->second.data);
    }
    if (rc == SQLITE_OK) rc = sqlite3_exec(db_, "COMMIT", nullptr, nullptr, nullptr);
    if (rc != SQLITE_OK) {
        std::string why = describe(db_, rc);
        if (!sqlite3_get_autocommit(db_)) sqlite3_exec(db_, "ROLLBACK", nullptr, nullptr, nullptr);
        if (!flushFailureSaid_)
            report(file_, "flush failed: " + why +
                              "; the changes stay pending and every later flush tries again "
                              "(further failures are not reported)");
        flushFailureSaid_ = true;
        if (flushFailed_) flushFailed_((rc & 0xff) == SQLITE_FULL);
        return false;
    }
    dirty_.clear();
    if (flushed_) flushed_();
    return true;
}

}  // namespace kiln
