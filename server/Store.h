// Where the service keeps its players, scores, friends and posts: SQLite in one file, or
// PostgreSQL shared by several server processes. Every operation is one transaction and the
// store is safe to use from several threads at once.
#pragma once

// standard library
#include <cstdint>
#include <memory>
#include <optional>
#include <stdexcept>
#include <string>
#include <vector>

namespace quorvex::server {

// The store could not do its job (the database is unreachable, the file cannot be written).
class StoreError : public std::runtime_error {
  public:
    using std::runtime_error::runtime_error;
};

struct PlayerRecord {
    std::int64_t id = 0;
    std::string name;
    std::string friendCode;
    bool hasPortrait = false;
};

// One row of a leaderboard. Ranks are shared by equal scores (1, 2, 2, 4); among equal scores
// the one made first comes first.
struct EntryRecord {
    std::int64_t rank = 0;
    PlayerRecord player;
    std::int64_t score = 0;
    bool verified = false;
};

struct FriendRecord {
    PlayerRecord player;
    std::optional<std::int64_t> best;  // on the board the caller asked for; none without a report
};

// A game the service dealt to a player: its id, its mode's play type and its seed.
struct DealRecord {
    std::string gameId;
    std::int64_t playerId = 0;
    int playType = 0;
    std::uint32_t seed = 0;
    std::int64_t dealtAtMs = 0, expiresAtMs = 0;  // milliseconds since 1970, the service's clock
    bool used = false;                            // a verified report has named it
};

struct PostRecord {
    std::int64_t id = 0;
    std::int64_t authorId = 0;
    std::string authorName;
    std::string kind;  // "share", "feed" or "request"
    std::string link, description, caption, message, actionType;
    std::vector<std::int64_t> recipients;
    std::int64_t createdAt = 0;  // microseconds since 1970
};

class Store {
  public:
    virtual ~Store() = default;

    // --- players ----------------------------------------------------------------------------
    enum class SignInStatus { Found, Created, FriendCodeTaken };
    struct SignIn {
        SignInStatus status = SignInStatus::Found;
        PlayerRecord player;
    };
    // Finds the player of a device (by the device key's hash) and gives it the new token hash,
    // or creates it with the name and friend code given.
    virtual SignIn signIn(const std::string& deviceHash, const std::string& tokenHash,
                          const std::string& newName, const std::string& newFriendCode) = 0;
    virtual std::optional<std::int64_t> playerForToken(const std::string& tokenHash) = 0;
    virtual std::optional<PlayerRecord> player(std::int64_t id) = 0;
    virtual std::optional<PlayerRecord> rename(std::int64_t id, const std::string& name) = 0;
    virtual std::optional<PlayerRecord> setPortrait(std::int64_t id, const std::string& png) = 0;
    virtual std::optional<std::string> portrait(std::int64_t id) = 0;

    // --- leaderboards -----------------------------------------------------------------------
    enum class Keep { Best, Latest };
    struct Report {
        std::string board;
        std::int64_t playerId = 0;
        std::int64_t score = 0;
        Keep keep = Keep::Best;
        bool verified = false;
        std::string game;     // the game that made the score, as stored; kept with a new best
        std::int64_t at = 0;  // microseconds since 1970; orders equal scores
        // The deal the report's game came from: used by the report, which is not kept when the
        // deal was used meanwhile.
        std::string gameId;
        // A count that may rise by at most the deals made to the player since its last report.
        bool cappedByDeals = false;
    };
    struct Kept {
        std::int64_t score = 0;  // the board's score of the player after the report
        bool changed = false;    // the report replaced it
        bool verified = false;   // the kept score was verified
        bool dealUsed = false;   // nothing kept: another report used the deal first
    };
    virtual Kept report(const Report& report) = 0;
    virtual void countRefusedReport(std::int64_t playerId) = 0;
    virtual std::int64_t refusedReports(std::int64_t playerId) = 0;

    // --- deals ------------------------------------------------------------------------------
    // Keeps a new deal, ends the player's oldest open deals of its mode beyond openPerMode, and
    // forgets the player's deals that expired before nowMs.
    virtual void addDeal(const DealRecord& deal, int openPerMode, std::int64_t nowMs) = 0;
    virtual std::optional<DealRecord> deal(const std::string& gameId) = 0;

    virtual std::vector<EntryRecord> top(const std::string& board, int limit) = 0;
    virtual std::optional<EntryRecord> entry(const std::string& board, std::int64_t playerId) = 0;
    // The player's entry with up to span entries either side of it; empty without an entry.
    virtual std::vector<EntryRecord> around(const std::string& board, std::int64_t playerId,
                                            int span) = 0;
    // The player and its friends, best first, ranked on the whole board.
    virtual std::vector<EntryRecord> friendEntries(const std::string& board,
                                                   std::int64_t playerId) = 0;
    virtual std::int64_t entryCount(const std::string& board) = 0;

    // --- friends ----------------------------------------------------------------------------
    enum class AddFriend { Added, AlreadyFriends, UnknownCode, OwnCode };
    struct Befriended {
        AddFriend status = AddFriend::UnknownCode;
        std::optional<PlayerRecord> other;
    };
    // Friendship is mutual: adding by code makes each the other's friend.
    virtual Befriended addFriend(std::int64_t playerId, const std::string& friendCode) = 0;
    virtual bool removeFriend(std::int64_t playerId, std::int64_t friendId) = 0;
    virtual std::vector<FriendRecord> friends(std::int64_t playerId, const std::string& board) = 0;
    virtual bool areFriends(std::int64_t playerId, std::int64_t otherId) = 0;

    // --- posts: shares, feed stories and requests -------------------------------------------
    virtual PostRecord addPost(const PostRecord& post) = 0;
    // The player's own posts, its friends' shares and feed stories, and requests sent to it,
    // newest first.
    virtual std::vector<PostRecord> feed(std::int64_t playerId, int limit) = 0;
};

// Opens (and creates the tables of) a store: "postgresql://..." or "postgres://..." is a
// PostgreSQL connection URI, anything else the path of an SQLite file. `connections` is how many
// requests it serves at once (a server: several; a game's own store: 1). Throws StoreError.
// (server/OpenStore.cpp, with the PostgreSQL connection: builds without libpq leave both out.)
std::unique_ptr<Store> openStore(const std::string& location, int connections = 16);
// Whether openStore takes the location for a PostgreSQL URI.
bool isPostgresLocation(const std::string& location);

// How an SQLite store commits: through its write-ahead log (the default: readers never wait for
// the writer), or through a rollback journal, where the file alone holds every commit (for a file
// system that has no shared memory or that is copied elsewhere after each commit, as a page's).
enum class SqliteJournal { writeAheadLog, rollback };
// Opens (and creates the tables of) the SQLite store in the file at `path`. Throws StoreError.
std::unique_ptr<Store> openSqliteStore(const std::string& path, int connections,
                                       SqliteJournal journal = SqliteJournal::writeAheadLog);

}  // namespace quorvex::server
