// PostgreSQL through libpq: statements prepared once per connection, parameters sent apart from
// the SQL text (bytes in binary), answers in text form.
#include "server/SqlConnection.h"

// standard library
#include <cstring>
#include <unordered_map>

// libraries
#include <libpq-fe.h>

namespace quorvex::server {
namespace {

// The type number by which run() recognises columns that arrive as hexadecimal text and must be
// decoded.
constexpr Oid kByteaOid = 17;

struct ResultDeleter {
    void operator()(PGresult* result) const { PQclear(result); }
};
using Result = std::unique_ptr<PGresult, ResultDeleter>;

// bytea in text form: "\x" and two hexadecimal digits per byte.
std::string unhex(const char* text, std::size_t length) {
    // Setting bit 0x20 makes letters lowercase, so 'A' and 'a' both give 10. The text \x4a thus
    // becomes 4 * 16 + 10 = 74, the byte 'J'. Text without the prefix gives an empty string.
    const auto digit = [](char c) { return c <= '9' ? c - '0' : (c | 0x20) - 'a' + 10; };
    std::string bytes;
    if (length < 2 || text[0] != '\\' || text[1] != 'x') return bytes;
    bytes.reserve((length - 2) / 2);
    for (std::size_t i = 2; i + 1 < length; i += 2)
        bytes += static_cast<char>(digit(text[i]) << 4 | digit(text[i + 1]));
    return bytes;
}

// Owns one libpq connection and the names of the statements prepared on it. libpq does not let two
// threads use a connection at the same time, so neither may callers of this object.
class PgConnection : public SqlConnection {
  public:
    explicit PgConnection(const std::string& uri) : connection_(PQconnectdb(uri.c_str())) {
        if (PQstatus(connection_) != CONNECTION_OK) {
            // The message is copied before PQfinish frees it. The connection must be finished
            // here, because a destructor does not run when its constructor throws.
            const std::string message = PQerrorMessage(connection_);
            PQfinish(connection_);
            throw StoreError("PostgreSQL: " + message);
        }
        PQsetNoticeProcessor(connection_, ignoreNotice, nullptr);
    }
    ~PgConnection() override { PQfinish(connection_); }

    SqlRows run(const std::string& sql, const std::vector<SqlValue>& params) override {
        const std::string& name = prepared(sql, static_cast<int>(params.size()));
        // Owns the parameter bytes that values points into. It is sized once and never grows, so
        // those pointers hold until the statement has run.
        std::vector<std::string> texts(params.size());
        std::vector<const char*> values(params.size());
        std::vector<int> lengths(params.size()), formats(params.size());
        for (std::size_t i = 0; i < params.size(); ++i) {
            if (const auto* number = std::get_if<std::int64_t>(&params[i])) {
                texts[i] = std::to_string(*number);
            } else if (const auto* text = std::get_if<std::string>(&params[i])) {
                texts[i] = *text;
            } else if (const auto* bytes = std::get_if<Bytes>(&params[i])) {
                texts[i] = bytes->data;
                // Format 1 is binary, for which libpq uses the length; the others stay at 0, text
                // ending at its zero byte.
                formats[i] = 1;
            } else {
                // The pointer stays null, which libpq sends as NULL.
                continue;  // NULL
            }
            values[i] = texts[i].data();
            lengths[i] = static_cast<int>(texts[i].size());
        }
        Result result(PQexecPrepared(connection_, name.c_str(), static_cast<int>(params.size()),
                                     values.data(), lengths.data(), formats.data(), 0));
        check(result.get());
        SqlRows rows(static_cast<std::size_t>(PQntuples(result.get())));
        const int columns = PQnfields(result.get());
        for (int r = 0; r < static_cast<int>(rows.size()); ++r) {
            for (int c = 0; c < columns; ++c) {
                // Tested first because PQgetvalue returns an empty string for NULL as well.
                if (PQgetisnull(result.get(), r, c)) {
                    rows[r].emplace_back();
                    continue;
                }
                const char* text = PQgetvalue(result.get(), r, c);
                const auto length = static_cast<std::size_t>(PQgetlength(result.get(), r, c));
                rows[r].emplace_back(PQftype(result.get(), c) == kByteaOid
                                         ? unhex(text, length)
                                         : std::string(text, length));
            }
        }
        return rows;
    }

    // PQexec accepts several statements separated by semicolons, which a prepared statement does
    // not; parameters and rows have no place here.
    void runScript(const std::string& sql) override {
        Result result(PQexec(connection_, sql.c_str()));
        check(result.get());
    }

    // Reads see one snapshot, so a rank and the rows it counts agree.
    void begin(bool write) override {
        runScript(write ? "BEGIN" : "BEGIN ISOLATION LEVEL REPEATABLE READ READ ONLY");
    }
    void commit() override { runScript("COMMIT"); }
    // Does nothing when no transaction is open. The outcome is dropped unchecked, since an
    // exception leaving a noexcept function would end the program; PQclear accepts the null result
    // of a failed call.
    void rollback() noexcept override {
        if (PQtransactionStatus(connection_) != PQTRANS_IDLE)
            PQclear(PQexec(connection_, "ROLLBACK"));
    }

    void ensureOpen() override {
        // This is the state libpq last noted, not a probe: a lost connection shows only after a
        // command has failed on it.
        if (PQstatus(connection_) == CONNECTION_OK) return;
        statements_.clear();  // prepared statements die with the session
        PQreset(connection_);
        if (PQstatus(connection_) != CONNECTION_OK)
            throw StoreError("PostgreSQL: " + std::string(PQerrorMessage(connection_)));
    }

  private:
    // Notices ("relation already exists, skipping") are no errors and not for the server's log.
    static void ignoreNotice(void*, const char*) {}

    // Prepares a text on its first use and returns the stored name afterwards. Names follow the
    // map's size, s0, then s1, and stay unique because entries are only ever cleared all together
    // with the session. A failed preparation throws before the entry is added, so its name remains
    // free.
    const std::string& prepared(const std::string& sql, int paramCount) {
        if (const auto found = statements_.find(sql); found != statements_.end())
            return found->second;
        std::string name = "s" + std::to_string(statements_.size());
        Result result(PQprepare(connection_, name.c_str(), sql.c_str(), paramCount, nullptr));
        check(result.get());
        return statements_.emplace(sql, std::move(name)).first->second;
    }

    // A null result counts as a fatal error and has no SQLSTATE, so it ends as a plain StoreError.
    // The separate types let a caller tell a duplicate key (23505) and a serialization failure or
    // deadlock (40001, 40P01) from other errors.
    void check(const PGresult* result) {
        const ExecStatusType status = PQresultStatus(result);
        if (status == PGRES_COMMAND_OK || status == PGRES_TUPLES_OK) return;
        const char* state = result ? PQresultErrorField(result, PG_DIAG_SQLSTATE) : nullptr;
        const std::string message = "PostgreSQL: " + std::string(PQerrorMessage(connection_));
        if (state && std::strcmp(state, "23505") == 0) throw UniqueViolation(message);
        if (state && (std::strcmp(state, "40001") == 0 || std::strcmp(state, "40P01") == 0))
            throw TransactionConflict(message);
        throw StoreError(message);
    }

    PGconn* connection_;
    std::unordered_map<std::string, std::string> statements_;  // SQL text to statement name
};

}  // namespace

std::unique_ptr<SqlConnection> openPostgres(const std::string& uri) {
    return std::make_unique<PgConnection>(uri);
}

}  // namespace quorvex::server
