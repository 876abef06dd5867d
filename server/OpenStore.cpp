// Where a store's location names its database: PostgreSQL by URI, else an SQLite file.
// standard library
#include <algorithm>
#include <memory>
#include <string>

// service
#include "server/SqlConnection.h"
#include "server/SqlStore.h"

namespace quorvex::server {

bool isPostgresLocation(const std::string& location) {
    return location.rfind("postgresql://", 0) == 0 || location.rfind("postgres://", 0) == 0;
}

std::unique_ptr<Store> openStore(const std::string& location, int connections) {
    if (!isPostgresLocation(location)) return openSqliteStore(location, connections);
    return std::make_unique<SqlStore>(
        SqlStore::Dialect::Postgres, [&] { return openPostgres(location); },
        std::max(1, connections));
}

}  // namespace quorvex::server
