// Where a store's location names its database: PostgreSQL by URI, else an SQLite file.
// standard library
#include <algorithm>
#include <memory>
#include <string>

// service
#include "server/SqlConnection.h"
#include "server/SqlStore.h"

namespace quorvex::server {

std::unique_ptr<Store> openStore(const std::string& location, int connections) {
    const bool postgres =
        location.rfind("postgresql://", 0) == 0 || location.rfind("postgres://", 0) == 0;
    if (!postgres) return openSqliteStore(location, connections);
    return std::make_unique<SqlStore>(
        SqlStore::Dialect::Postgres, [&] { return openPostgres(location); },
        std::max(1, connections));
}

}  // namespace quorvex::server
