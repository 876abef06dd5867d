// One connection to an SQL database, the little that the store needs of it: statements with
// bound parameters (never text pasted into SQL), rows of text cells, and transactions.
#pragma once

// standard library
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <variant>
#include <vector>

// service
#include "server/Store.h"

namespace quorvex::server {

// A parameter: SQL NULL, an integer, a text, or bytes (a BLOB or bytea).
struct Bytes {
    std::string data;
};
using SqlValue = std::variant<std::nullptr_t, std::int64_t, std::string, Bytes>;

// A cell: nothing for NULL, otherwise its text (integers in decimal, bytes as they are).
using SqlCell = std::optional<std::string>;
using SqlRow = std::vector<SqlCell>;
using SqlRows = std::vector<SqlRow>;

std::int64_t cellInt(const SqlCell& cell);

// A statement that broke a unique constraint (for example a friend code already taken).
class UniqueViolation : public StoreError {
  public:
    using StoreError::StoreError;
};
// A transaction that lost a race with another one (deadlock, serialization); worth retrying.
class TransactionConflict : public StoreError {
  public:
    using StoreError::StoreError;
};

class SqlConnection {
  public:
    virtual ~SqlConnection() = default;
    // Statements number their parameters $1, $2, ... in PostgreSQL's manner.
    virtual SqlRows run(const std::string& sql, const std::vector<SqlValue>& params = {}) = 0;
    // Several statements without parameters (the schema).
    virtual void runScript(const std::string& sql) = 0;
    virtual void begin(bool write) = 0;
    virtual void commit() = 0;
    virtual void rollback() noexcept = 0;
    // Re-opens a connection that the database dropped; cheap when the connection is fine.
    virtual void ensureOpen() = 0;
};

std::unique_ptr<SqlConnection> openSqlite(const std::string& path, SqliteJournal journal);
std::unique_ptr<SqlConnection> openPostgres(const std::string& uri);

}  // namespace quorvex::server
