// A board's page is three requests; the page is whole when all three have answered.
#include "host/ServicePlayServices.h"

// standard library
#include <memory>

namespace quorvex::desktop {

namespace {

// Turns score reports and leaderboard pages into service requests, each begun inside a signIn
// callback and dropped or answered with nullopt when the sign-in fails. A report is one POST whose
// answer is discarded. A page is put together from three GETs that share one PageParts: each
// answer fills its own fields and then counts itself in, and the last one hands the page to the
// caller. The jansson getters yield null, zero or an empty size for absent members, so thin
// answers need no separate checks.
BoardEntry entryOf(json_t* entry, const std::string& myId) {
    BoardEntry e;
    e.rank = json_integer_value(json_object_get(entry, "rank"));
    e.score = json_integer_value(json_object_get(entry, "score"));
    e.verified = json_is_true(json_object_get(entry, "verified"));
    // Without a readable player the entry still keeps its rank and score, and its name and me flag
    // stay as BoardEntry sets them.
    if (auto player = playerOf(json_object_get(entry, "player"))) {
        e.name = player->name;
        e.me = player->id == myId;
    }
    return e;
}

std::vector<BoardEntry> entriesOf(json_t* array, const std::string& myId) {
    std::vector<BoardEntry> entries;
    for (std::size_t i = 0; i < json_array_size(array); ++i)
        entries.push_back(entryOf(json_array_get(array, i), myId));
    return entries;
}

// The three answers of one page as they arrive; the page goes out with the last.
struct PageParts {
    BoardPage page;
    // Must equal the number of requests fetchBoard makes: with fewer requests done would never
    // run, with more it would run before the last answer.
    int missing = 3;
    bool failed = false;
    std::function<void(std::optional<BoardPage>)> done;

    // Call once per request, after its fields are stored, because the last call moves the page
    // out. One failure withholds the whole page: answers of ok, failed, ok count 3 down to 0 and
    // deliver nullopt.
    void arrived(bool ok) {
        failed = failed || !ok;
        if (--missing == 0) done(failed ? std::nullopt : std::optional(std::move(page)));
    }
};

}  // namespace

void ServicePlayServices::report(const std::string& board, std::int64_t score,
                                 const std::string& game) {
    // The strings are captured by value, since the callback may run after the caller's references
    // have ended.
    client_.signIn([this, board, score, game](bool ok) {
        if (!ok) return;
        json_t* body = json_pack("{s:I}", "score", static_cast<json_int_t>(score));
        if (!game.empty())
            json_object_set_new(body, "game", json_stringn(game.data(), game.size()));
        client_.call("POST", "/v1/players/{me}/scores/" + ServiceClient::escaped(board), body,
                     [](JsonValue) {});
    });
}

void ServicePlayServices::fetchBoard(const std::string& board,
                                     std::function<void(std::optional<BoardPage>)> done) {
    client_.signIn([this, board, done = std::move(done)](bool ok) {
        if (!ok) {
            done(std::nullopt);
            return;
        }
        // Shared by the three callbacks, which keep it alive until the last of them is gone,
        // whatever order they arrive in.
        auto parts = std::make_shared<PageParts>();
        parts->page.board = board;
        if (online_) parts->page.friendCode = client_.player()->friendCode;
        parts->done = done;
        const std::string me = client_.player()->id;
        const std::string b = ServiceClient::escaped(board);
        client_.call(
            "GET", "/v1/leaderboards/" + b + "?limit=10", nullptr, [parts, me](JsonValue answer) {
                if (answer)
                    parts->page.top = entriesOf(json_object_get(answer.get(), "entries"), me);
                parts->arrived(answer != nullptr);
            });
        client_.call(
            "GET", "/v1/leaderboards/" + b + "/players/{me}", nullptr, [parts](JsonValue answer) {
                // An answer without an entry object still counts as a success: the page goes out
                // with myRank and myBest untouched.
                json_t* entry = answer ? json_object_get(answer.get(), "entry") : nullptr;
                if (json_is_object(entry)) {
                    parts->page.myRank = json_integer_value(json_object_get(entry, "rank"));
                    parts->page.myBest = json_integer_value(json_object_get(entry, "score"));
                }
                parts->arrived(answer != nullptr);
            });
        client_.call("GET", "/v1/players/{me}/leaderboards/" + b + "/friends", nullptr,
                     [parts, me](JsonValue answer) {
                         if (answer)
                             parts->page.friends =
                                 entriesOf(json_object_get(answer.get(), "entries"), me);
                         parts->arrived(answer != nullptr);
                     });
    });
}

}  // namespace quorvex::desktop
