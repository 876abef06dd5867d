// A fresh store for each test, on either database: an SQLite file in a temporary folder, or a
// schema of its own in the throwaway PostgreSQL cluster that CTest starts for these tests.
#pragma once

// standard library
#include <atomic>
#include <filesystem>
#include <memory>
#include <stdexcept>
#include <string>
#include <system_error>

// libraries
#include <libpq-fe.h>
#include <unistd.h>

// service
#include "server/Store.h"

namespace quorvex::server::testing {

// The cluster's socket folder (tests/server/pg_cluster.sh, started by CTest as a fixture): a link
// in the build folder to the cluster's own folder, followed here so that the socket's path stays
// short whatever the build folder's.
inline std::string postgresUri(const std::string& extra = "") {
    std::error_code error;
    const std::filesystem::path folder = std::filesystem::canonical(QX_PG_DIR, error);
    return "postgresql:///quorvex?host=" + (error ? std::string(QX_PG_DIR) : folder.string()) +
           "&user=postgres" + extra;
}

inline void runPostgres(const std::string& sql) {
    PGconn* connection = PQconnectdb(postgresUri().c_str());
    PGresult* result = PQexec(connection, ("SET client_min_messages = warning; " + sql).c_str());
    const bool ok = PQresultStatus(result) == PGRES_COMMAND_OK;
    const std::string message = PQerrorMessage(connection);
    PQclear(result);
    PQfinish(connection);
    if (!ok) throw std::runtime_error("the test cluster (tests/server/pg_cluster.sh): " + message);
}

// Where a store lives, made for one test and removed after it.
class StorePlace {
  public:
    explicit StorePlace(const std::string& kind) {
        static std::atomic<int> count{0};
        const std::string name = "t" + std::to_string(getpid()) + "_" + std::to_string(count++);
        if (kind == "postgres") {
            schema_ = name;
            runPostgres("CREATE SCHEMA " + schema_);
            location_ = postgresUri("&options=-csearch_path%3D" + schema_);
        } else {
            folder_ = std::filesystem::temp_directory_path() / ("quorvex-server-" + name);
            std::filesystem::remove_all(folder_);
            std::filesystem::create_directories(folder_);
            location_ = (folder_ / "service.db").string();
        }
    }
    ~StorePlace() {
        if (!schema_.empty()) runPostgres("DROP SCHEMA " + schema_ + " CASCADE");
        if (!folder_.empty()) std::filesystem::remove_all(folder_);
    }
    StorePlace(const StorePlace&) = delete;
    StorePlace& operator=(const StorePlace&) = delete;

    const std::string& location() const { return location_; }

  private:
    std::string location_, schema_;
    std::filesystem::path folder_;
};

inline const char* const kStoreKinds[] = {"sqlite", "postgres"};

}  // namespace quorvex::server::testing
