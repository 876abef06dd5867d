// The store over SQL: the same statements for SQLite and PostgreSQL, run on a pool of
// connections, one transaction per operation.
#pragma once

// standard library
#include <condition_variable>
#include <functional>
#include <memory>
#include <mutex>
#include <vector>

// service
#include "server/SqlConnection.h"
#include "server/Store.h"

namespace quorvex::server {

class SqlStore : public Store {
  public:
    enum class Dialect { Sqlite, Postgres };
    // Opens `connections` connections with open(); serializeWrites lets one write transaction
    // run at a time (SQLite, whose writers would otherwise wait on each other's locks).
    SqlStore(Dialect dialect, std::function<std::unique_ptr<SqlConnection>()> open,
             int connections);

    SignIn signIn(const std::string& deviceHash, const std::string& tokenHash,
                  const std::string& newName, const std::string& newFriendCode) override;
    std::optional<std::int64_t> playerForToken(const std::string& tokenHash) override;
    std::optional<PlayerRecord> player(std::int64_t id) override;
    std::optional<PlayerRecord> rename(std::int64_t id, const std::string& name) override;
    std::optional<PlayerRecord> setPortrait(std::int64_t id, const std::string& png) override;
    std::optional<std::string> portrait(std::int64_t id) override;

    Kept report(const Report& report) override;
    void countRefusedReport(std::int64_t playerId) override;
    std::int64_t refusedReports(std::int64_t playerId) override;
    void addDeal(const DealRecord& deal, int openPerMode, std::int64_t nowMs) override;
    std::optional<DealRecord> deal(const std::string& gameId) override;
    std::vector<EntryRecord> top(const std::string& board, int limit) override;
    std::optional<EntryRecord> entry(const std::string& board, std::int64_t playerId) override;
    std::vector<EntryRecord> around(const std::string& board, std::int64_t playerId,
                                    int span) override;
    std::vector<EntryRecord> friendEntries(const std::string& board,
                                           std::int64_t playerId) override;
    std::int64_t entryCount(const std::string& board) override;

    Befriended addFriend(std::int64_t playerId, const std::string& friendCode) override;
    bool removeFriend(std::int64_t playerId, std::int64_t friendId) override;
    std::vector<FriendRecord> friends(std::int64_t playerId, const std::string& board) override;
    bool areFriends(std::int64_t playerId, std::int64_t otherId) override;

    PostRecord addPost(const PostRecord& post) override;
    std::vector<PostRecord> feed(std::int64_t playerId, int limit) override;

  private:
    enum class Access { Read, Write };
    // Runs work(connection) in one transaction on a pooled connection; retried when it loses a
    // race with another transaction.
    template <class Work>
    auto transaction(Access access, Work&& work);
    // Runs work(connection) on a pooled connection, each statement committing on its own: for
    // work that is one statement, or whose statements need not agree, it saves the round trips
    // of BEGIN and COMMIT.
    template <class Work>
    auto autocommit(Access access, Work&& work);
    // Runs work(connection) in a write transaction: with SQLite, in one with the other writes
    // waiting meanwhile (see write() in SqlStore.cpp).
    template <class Work>
    auto write(Work&& work);

    struct Lease;
    std::unique_ptr<SqlConnection> borrow();
    void giveBack(std::unique_ptr<SqlConnection> connection);

    Dialect dialect_;
    std::mutex poolMutex_;
    std::condition_variable poolReturned_;
    std::vector<std::unique_ptr<SqlConnection>> idle_;
    std::mutex writeMutex_;  // SQLite only

    // SQLite's writes waiting to be committed together (see write()).
    struct PendingWrite;
    std::mutex writesMutex_;
    std::condition_variable written_;
    std::vector<PendingWrite*> waitingWrites_;
    bool writing_ = false;
};

}  // namespace quorvex::server
