// The online service without its transport: one request in, one answer out. The HTTP listener
// (quorvex-server) and the game's in-process client (over SQLite in the data folder) both run
// requests through this class, so they answer exactly alike. docs/online-api.md is the contract.
#pragma once

// standard library
#include <cstdint>
#include <functional>
#include <map>
#include <string>

namespace quorvex::server {

class Store;
class ScoreVerifier;

// One request as it arrives: "GET", "/v1/leaderboards/qvx_leaderboard_one_player?limit=10",
// the headers by lower-case name (at least "authorization": "Bearer <token>" for a request that
// acts for a player) and the body's bytes.
struct Request {
    std::string method;
    std::string target;  // path and query, as sent
    std::map<std::string, std::string> headers;
    std::string body;

    // The token of an "authorization: Bearer <token>" header, or empty.
    std::string bearerToken() const;
};

// One answer: the HTTP status, the body's content type ("application/json" or "image/png") and
// the body. Errors are JSON too: {"error": {"code": "...", "message": "..."}}.
struct Response {
    int status = 200;
    std::string contentType = "application/json";
    std::string body;
};

// The JSON error answer: {"error": {"code": code, "message": message}}.
Response errorResponse(int status, const std::string& code, const std::string& message);

// Limits on what comes from outside; requests beyond them are refused with an error.
inline constexpr std::size_t kMaxBodyBytes = 256 * 1024;  // portraits included
inline constexpr std::size_t kMaxTargetBytes = 2048;

// How a verifying service checks the times of a dealt game's report.
struct FairPlayOptions {
    // Checks only the deal and whose it is, not the game's times against the service's clock:
    // for tests and bots, which play faster than real time.
    bool trustGameTimes = false;
    // The service's clock, milliseconds since 1970 (the system's when empty).
    std::function<std::int64_t()> nowMs;
};

class Service {
  public:
    // Keeps reports of best scores unverified (marked so), without deals: the player's own
    // scores, as a game keeps them on its device.
    explicit Service(Store& store);
    // Keeps a best score only as a verified game that it dealt to the player.
    Service(Store& store, const ScoreVerifier& verifier, FairPlayOptions options = {});

    // Thread-safe as long as the store is: the service holds no state between requests, so
    // several listeners (or several processes over one PostgreSQL database) may share a store.
    Response handle(const Request& request) const;

  private:
    Store& store_;
    const ScoreVerifier* verifier_;  // none: scores are kept unverified
    FairPlayOptions options_;
};

}  // namespace quorvex::server
