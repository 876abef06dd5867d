// The named-event centre: synchronous order, nested posts, leaving during a post.
#include "engine/event/NoticeBoard.h"

// standard library
#include <string>
#include <vector>

// libraries
#include <gtest/gtest.h>

namespace kiln {
namespace {

// Subscribes numbered owners to a real board and compares the log they write with the expected
// order. observe() ties an owner number to an address in owners, which is the identity the board
// sees, and its callback logs "owner:name" before running the optional extra action. Because posts
// are synchronous, the log is complete as soon as post() returns.
class NoticeBoardTest : public ::testing::Test {
  protected:
    void observe(int owner, const std::string& name, std::function<void()> extra = nullptr) {
        // Captured by value: owner, name and extra are gone from the stack by the time a post runs
        // this.
        board.subscribe(&owners[owner], name, [=, this](RefCounted*) {
            log.push_back(std::to_string(owner) + ":" + name);
            if (extra) extra();
        });
    }
    NoticeBoard board;
    int owners[4] = {};
    std::vector<std::string> log;
};

TEST_F(NoticeBoardTest, ObserversRunInsideThePostInSubscriptionOrder) {
    observe(1, "a");
    observe(0, "a");
    observe(2, "b");
    observe(1, "a");  // the same owner and name again adds nothing
    board.post("a");
    log.push_back("after");
    EXPECT_EQ(log, (std::vector<std::string>{"1:a", "0:a", "after"}));
}

TEST_F(NoticeBoardTest, AnObserverMayPostAgainAndTheNestedPostRunsAtOnce) {
    observe(0, "first", [this] { board.post("second"); });
    observe(1, "first");
    observe(2, "second");
    // The nested post runs within owner 0's callback, so its entry lands before owner 1 gets its
    // turn.
    board.post("first");
    EXPECT_EQ(log, (std::vector<std::string>{"0:first", "2:second", "1:first"}));
}

TEST_F(NoticeBoardTest, UnsubscribingDuringAPostTakesEffectAtOnce) {
    observe(0, "e", [this] {
        // Owner 1 is dropped before its turn in the running post, so it never logs.
        board.unsubscribeAll(&owners[1]);
        board.unsubscribe(&owners[0], "e");
    });
    observe(1, "e");
    observe(2, "e", [this] { observe(3, "e"); });  // joins for the next post only
    board.post("e");
    EXPECT_EQ(log, (std::vector<std::string>{"0:e", "2:e"}));
    log.clear();
    board.post("e");
    EXPECT_EQ(log, (std::vector<std::string>{"2:e", "3:e"}));
}

TEST_F(NoticeBoardTest, TheObjectReachesTheObserver) {
    RefCounted* seen = nullptr;
    board.subscribe(&owners[0], "x", [&](RefCounted* o) { seen = o; });
    auto* marker = reinterpret_cast<RefCounted*>(&owners[3]);
    board.post("x", marker);
    EXPECT_EQ(seen, marker);
}

}  // namespace
}  // namespace kiln
