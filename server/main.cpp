// quorvex-server --db FILE|postgresql://... [--listen HOST:PORT] [--threads N] [--trust-game-times]
// The online service of the game (docs/online-api.md). Prints "listening on HOST:PORT" first.
#include <cstdio>
#include <exception>
#include <iostream>
#include <string>

// system
#include <sched.h>

// service
#include "server/HttpListener.h"
#include "server/ModelVerifier.h"
#include "server/Service.h"
#include "server/Store.h"

namespace {

constexpr const char* kUsage =
    "usage: quorvex-server --db FILE|postgresql://... [--listen HOST:PORT] [--threads N]\n"
    "                      [--trust-game-times]\n"
    "  --db               the store: an SQLite file, or a PostgreSQL connection URI\n"
    "  --listen           where to listen (127.0.0.1:8080; port 0 picks a free one)\n"
    "  --threads          request threads (by default from the cores and the store)\n"
    "  --trust-game-times check only a reported game's deal and whose it is, not its times\n"
    "                     against the service's clock: for tests and bots, which play\n"
    "                     faster than real time (off by default)\n";

constexpr int kConnections = 16;  // to the database

struct Options {
    std::string db;
    std::string host = "127.0.0.1";
    unsigned port = 8080;
    int threads = 0;
    bool trustGameTimes = false;
    bool help = false;
};

bool parse(int argc, char** argv, Options& options) {
    for (int i = 1; i < argc; ++i) {
        const std::string name = argv[i];
        if (name == "--help") {
            options.help = true;
            return true;
        }
        if (name == "--trust-game-times") {
            options.trustGameTimes = true;
            continue;
        }
        if (i + 1 == argc) return false;
        const std::string value = argv[++i];
        if (name == "--db") {
            options.db = value;
        } else if (name == "--listen") {
            const std::size_t colon = value.rfind(':');
            if (colon == std::string::npos) return false;
            options.host = value.substr(0, colon);
            if (options.host.size() > 2 && options.host.front() == '[')
                options.host = options.host.substr(1, options.host.size() - 2);
            std::size_t end = 0;
            options.port = static_cast<unsigned>(std::stoul(value.substr(colon + 1), &end));
            if (end != value.size() - colon - 1 || options.port > 65535) return false;
        } else if (name == "--threads") {
            options.threads = std::stoi(value);
            if (options.threads < 1 || options.threads > 256) return false;
        } else {
            return false;
        }
    }
    return !options.db.empty();
}

}  // namespace

int main(int argc, char** argv) {
    using namespace quorvex::server;
    Options options;
    try {
        if (!parse(argc, argv, options)) {
            std::cerr << kUsage;
            return 2;
        }
    } catch (const std::exception&) {
        std::cerr << kUsage;
        return 2;
    }
    if (options.help) {
        std::cout << kUsage;
        return 0;
    }
    try {
        const std::unique_ptr<Store> store = openStore(options.db, kConnections);
        const ModelVerifier verifier;
        const Service service(*store, verifier, FairPlayOptions{options.trustGameTimes, {}});
        HttpListener listener(service, options.host, static_cast<std::uint16_t>(options.port));
        const bool v6 = options.host.find(':') != std::string::npos;
        std::cout << "listening on " << (v6 ? "[" + options.host + "]" : options.host) << ':'
                  << listener.port() << std::endl;
        // With SQLite a request waits only for the one writer, so two threads a core keep the
        // cores busy; more only switch between each other. With PostgreSQL it waits on the
        // database's round trips and commits: a thread for each pooled connection (at 5,000
        // reports a second, p99 13-20 ms with 16 threads against 36-47 ms with 4).
        cpu_set_t allowed;
        CPU_ZERO(&allowed);
        const int cores =
            sched_getaffinity(0, sizeof allowed, &allowed) == 0 ? CPU_COUNT(&allowed) : 2;
        const int threads = isPostgresLocation(options.db) ? kConnections : std::min(16, 2 * cores);
        listener.run(options.threads > 0 ? options.threads : threads);
    } catch (const std::exception& error) {
        std::cerr << "quorvex-server: " << error.what() << '\n';
        return 1;
    }
    return 0;
}
