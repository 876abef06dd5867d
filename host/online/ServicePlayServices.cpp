// A board's page is three requests; the page is whole when all three have answered.
#include "host/online/ServicePlayServices.h"

// standard library
#include <cstdint>
#include <limits>
#include <memory>
#include <optional>
#include <string_view>
#include <utility>

// game
#include "core/GameRecordFile.h"

namespace quorvex::desktop {

namespace {

// What a board's answer may hold: the service keeps scores within an int32 and ranks from 1; a
// page shows at most kTopRows of the top and kMostFriends friends. An answer outside these is not
// the service's and is refused whole.
constexpr int kTopRows = 10;
constexpr std::size_t kMostFriends = 1000;
constexpr json_int_t kMostScore = std::numeric_limits<std::int32_t>::max();

// Both bounds are inclusive. A missing value, a string or a real such as 5.0 is refused, not
// converted.
std::optional<std::int64_t> integerIn(json_t* value, json_int_t low, json_int_t high) {
    if (!json_is_integer(value)) return std::nullopt;
    const json_int_t n = json_integer_value(value);
    if (n < low || n > high) return std::nullopt;
    return n;
}

std::optional<std::int64_t> rankOf(json_t* entry) {
    return integerIn(json_object_get(entry, "rank"), 1, std::numeric_limits<json_int_t>::max());
}
std::optional<std::int64_t> scoreOf(json_t* entry) {
    return integerIn(json_object_get(entry, "score"), 0, kMostScore);
}

// Rank and score are required, the player is not: an entry without a usable player is kept, with
// its name and me left at their defaults. Anything but a JSON true counts as not verified.
std::optional<BoardEntry> entryOf(json_t* entry, const std::string& myId) {
    BoardEntry e;
    const std::optional<std::int64_t> rank = rankOf(entry), score = scoreOf(entry);
    if (!rank || !score) return std::nullopt;
    e.rank = *rank;
    e.score = *score;
    e.verified = json_is_true(json_object_get(entry, "verified"));
    if (auto player = playerOf(json_object_get(entry, "player"))) {
        e.name = player->name;
        e.me = player->id == myId;
    }
    return e;
}

// Strict about the whole list: one bad entry refuses all of it, and 11 entries where 10 are
// allowed are refused, not cut. An empty array is valid and gives an empty list, which is distinct
// from nothing.
std::optional<std::vector<BoardEntry>> entriesOf(json_t* array, const std::string& myId,
                                                 std::size_t most) {
    if (!json_is_array(array) || json_array_size(array) > most) return std::nullopt;
    std::vector<BoardEntry> entries;
    for (std::size_t i = 0; i < json_array_size(array); ++i) {
        std::optional<BoardEntry> entry = entryOf(json_array_get(array, i), myId);
        if (!entry) return std::nullopt;
        entries.push_back(std::move(*entry));
    }
    return entries;
}

// The three answers of one page as they arrive; the page goes out with the last.
struct PageParts {
    BoardPage page;
    // Must equal the number of requests fetchBoard() sends, each of which calls arrived() exactly
    // once. With fewer calls the page would never go out.
    int missing = 3;
    bool failed = false;
    std::function<void(std::optional<BoardPage>)> done;

    // Store a part's data in page before calling this, as the last call moves the page away. With
    // answers good, failed, good, missing goes 3, 2, 1, 0 and done gets nothing, but only after
    // the third.
    void arrived(bool ok) {
        failed = failed || !ok;
        if (--missing == 0) done(failed ? std::nullopt : std::optional(std::move(page)));
    }
};

}  // namespace

void ServicePlayServices::signIn(std::function<void(bool)> done) {
    client_.signIn([this, done = std::move(done)](bool ok) {
        // fill() asks only for modes with no deal held or asked for, so signing in repeatedly does
        // not ask twice.
        if (ok && deals_) deals_->fill();
        if (done) done(ok);
    });
}

void ServicePlayServices::send(const std::string& board, json_t* body, ServiceAnswer answered) {
    // The shared pointer owns the body while the sign-in is pending: a std::function needs
    // copyable captures, and the body must be released if the sign-in fails. In that case answered
    // is never run.
    std::shared_ptr<json_t> kept(body, json_decref);
    client_.signIn([this, board, kept, answered](bool ok) {
        if (ok)
            client_.send("POST", "/v2/players/{me}/scores/" + ServiceClient::escaped(board),
                         json_incref(kept.get()), answered);
    });
}

void ServicePlayServices::reportBest(const std::string& board, std::uint32_t score,
                                     const std::optional<model::GameRecord>& game) {
    if (!online()) {
        // The in-process service verifies nothing: the score is the player's own.
        send(board, json_pack("{s:I}", "score", static_cast<json_int_t>(score)),
             [](std::optional<ServiceResponse>) {});
        return;
    }
    // Without a dealt game's id there is nothing the service could check, so the score is kept on
    // the device only and no request is made.
    if (!game || !game->gameId) {
        unverified_->keep(board, score);
        return;
    }
    // "o" hands the game's value over to body, so it is not released separately.
    json_t* body = json_pack("{s:I,s:s,s:o}", "score", static_cast<json_int_t>(score), "game_id",
                             game->gameId->c_str(), "game", model::gameRecordValue(*game));
    send(board, body, [this, board, score](std::optional<ServiceResponse> answer) {
        // With no answer, the device's unverified best stays as it was; statuses other than 200
        // and 422 change nothing either.
        if (!answer) return;
        // A body that does not parse gives a null verdict, which the getters below accept: a 200
        // then confirms nothing, and a 422 counts as a refusal without a code.
        JsonValue verdict(json_loadb(answer->body.data(), answer->body.size(), 0, nullptr));
        if (answer->status == 200) {
            const char* verification =
                json_string_value(json_object_get(verdict.get(), "verification"));
            // All three must hold: kept is true, a verification text is there, and it says
            // "verified". The null test has to come before the string_view, which cannot be built
            // from null.
            if (json_is_true(json_object_get(verdict.get(), "kept")) && verification &&
                std::string_view(verification) == "verified")
                unverified_->verified(board, score);
        } else if (answer->status == 422) {
            // Refused; a best the service kept already (reported again after a sign-in) is not
            // one the device keeps besides.
            const char* code =
                json_string_value(json_object_get(json_object_get(verdict.get(), "error"), "code"));
            if (!code || std::string_view(code) != "deal_used") unverified_->keep(board, score);
        }
    });
}

// A count travels under the same "score" key, online or not, without a game and with its answer
// ignored.
void ServicePlayServices::reportCount(const std::string& board, std::uint32_t count) {
    send(board, json_pack("{s:I}", "score", static_cast<json_int_t>(count)),
         [](std::optional<ServiceResponse>) {});
}

void ServicePlayServices::fetchBoard(const std::string& board,
                                     std::function<void(std::optional<BoardPage>)> done) {
    client_.signIn([this, board, done = std::move(done)](bool ok) {
        if (!ok) {
            done(std::nullopt);
            return;
        }
        // Shared by the three callbacks below, whichever order they answer in, and freed with the
        // last of them. The fields set here must be filled before the first request, since a call
        // without a sign-in answers at once.
        auto parts = std::make_shared<PageParts>();
        parts->page.board = board;
        if (online()) parts->page.friendCode = client_.player()->friendCode;
        if (online()) {
            if (const auto best = unverified_->best(board)) parts->page.unverifiedBest = *best;
        } else {
            parts->page.ownScoresOnly = true;
        }
        parts->done = done;
        // Copied, so that rows are matched against the player who asked, even if the client's
        // player changes before the answers come.
        const std::string me = client_.player()->id;
        const std::string b = ServiceClient::escaped(board);
        client_.call("GET", "/v1/leaderboards/" + b + "?limit=" + std::to_string(kTopRows), nullptr,
                     [parts, me](JsonValue answer) {
                         auto top = answer ? entriesOf(json_object_get(answer.get(), "entries"), me,
                                                       kTopRows)
                                           : std::nullopt;
                         if (top) parts->page.top = std::move(*top);
                         // Moving the list out leaves the optional engaged, so has_value() still
                         // tells whether the answer was accepted.
                         parts->arrived(top.has_value());
                     });
        client_.call("GET", "/v1/leaderboards/" + b + "/players/{me}", nullptr,
                     [parts](JsonValue answer) {
                         json_t* entry = answer ? json_object_get(answer.get(), "entry") : nullptr;
                         bool whole = answer != nullptr;
                         // An answer without an entry object is whole: the player has no score on
                         // this board, and myRank and myBest stay empty. An entry that is there
                         // must be valid, so rank 0 with score 50 fails the page.
                         if (json_is_object(entry)) {
                             parts->page.myRank = rankOf(entry);
                             parts->page.myBest = scoreOf(entry);
                             whole = parts->page.myRank && parts->page.myBest;
                         }
                         parts->arrived(whole);
                     });
        client_.call("GET", "/v1/players/{me}/leaderboards/" + b + "/friends", nullptr,
                     [parts, me](JsonValue answer) {
                         auto friends = answer ? entriesOf(json_object_get(answer.get(), "entries"),
                                                           me, kMostFriends)
                                               : std::nullopt;
                         if (friends) parts->page.friends = std::move(*friends);
                         // A player without friends sends an empty array, which passes; a missing
                         // or refused list fails the page.
                         parts->arrived(friends.has_value());
                     });
    });
}

}  // namespace quorvex::desktop
