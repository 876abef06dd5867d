// Dealt games against both stores: a best is kept as verified only as a game the service dealt to
// that player, for that mode, played once, at a hand's pace within the real time since its deal.
// Every way around it is refused with its reason and counted; honest games of every mode stay.
#include <cstdint>
#include <set>
#include <string>
#include <vector>

// game and service
#include "core/GameRecordFile.h"
#include "core/Modes.h"
#include "server/FairPlay.h"
#include "server/ModelVerifier.h"
#include "server/Secrets.h"
#include "server/SqlConnection.h"

// tests
#include "RecordedGames.h"
#include "ServiceFixture.h"

namespace quorvex::server::testing {
namespace {

using model::Mode;

std::string boardOf(Mode mode) {
    return model::rulesOf(mode).leaderboard;
}

// Adds a real verifier to the fixture, and helpers that take a game from deal to report. The usual
// path is dealAndPlay, passTime so that the game could have been played, then send. The tests
// leave out or bend one of these steps to see it refused.
class FairPlayTest : public ServiceFixture {
  protected:
    // The fixture can reach this override only once the object is fully built. A call from the
    // base class's constructor would find the base version instead.
    const ScoreVerifier* verifier() const override { return &verifier_; }

    struct Dealt {
        std::string gameId;
        std::uint32_t seed = 0;
    };
    // Returns a value, so it cannot use ASSERT, which needs a void function. A refused deal is
    // recorded as a failure, and the test goes on with whatever the answer held.
    Dealt dealFor(const Player& player, Mode mode) const {
        const Answer answer = deal(player, model::modeName(mode));
        EXPECT_EQ(answer.status, 201) << answer.body;
        return {answer.text("deal", "game_id"),
                static_cast<std::uint32_t>(answer.number("deal", "seed"))};
    }
    // A game dealt to the player and played by the model, a move every 700 ms.
    RecordedGame dealAndPlay(const Player& player, Mode mode) const {
        const Dealt dealt = dealFor(player, mode);
        return playDealtGame(mode, dealt.seed, dealt.gameId);
    }

    // Builds the report by hand so that a test can send what an honest client would not. An empty
    // id or game leaves its member out: a score of 5 alone gives {"score": 5}. The game is
    // inserted as it is, without quotes, so it must already be JSON.
    static std::string body(long long score, const std::string& gameId, const std::string& game) {
        std::string text = "{\"score\": " + std::to_string(score);
        if (!gameId.empty()) text += ", \"game_id\": \"" + gameId + "\"";
        if (!game.empty()) text += ", \"game\": " + game;
        return text + "}";
    }
    // Reads the optional game id without testing it, so it is meant for dealt games, which carry
    // one.
    static std::string body(const RecordedGame& game) {
        return body(game.score, *game.record.gameId, game.json);
    }
    Answer send(const Player& player, const std::string& board, const std::string& text) const {
        return call("POST", "/v2/players/" + player.id + "/scores/" + board, text, player.token);
    }
    // The board follows from the mode in the record. When a test edits that mode, the board would
    // change with it, so such cases name the board themselves through the other overload.
    Answer send(const Player& player, const RecordedGame& game) const {
        return send(player, boardOf(game.record.mode), body(game));
    }
    long long refusedOf(const Player& player) const {
        return store().refusedReports(std::stoll(player.id));
    }

    // The game with its record changed, its text written again.
    static RecordedGame edited(RecordedGame game, const auto& edit) {
        // Works on its own copy, so the honest game stays usable. Only the record and its text
        // change: the score beside them stays, and a body made from the result still claims the
        // old score.
        edit(game.record);
        game.json = model::gameRecordJson(game.record);
        return game;
    }
    // The replay object with a member added (a member the record itself would not write).
    static std::string withMember(const std::string& json, const std::string& member) {
        // Cuts at the last closing brace and closes again behind the new member: {"a": 1} with
        // "b": 2 becomes {"a": 1, "b": 2}. The object must already have a member, or the comma
        // would stand first.
        return json.substr(0, json.rfind('}')) + ", " + member + "}";
    }

    // The fixture gets its address through verifier(). As a member of the derived class it is
    // destroyed before the members of ServiceFixture.
    ModelVerifier verifier_;
};

TEST_P(FairPlayTest, HonestGamesOfEveryModeAreKeptVerifiedWithTheirTimesChecked) {
    const Player ann = signIn("Ann");
    for (const Mode mode : {Mode::TimePlay, Mode::OnePlayer, Mode::HardMode}) {
        SCOPED_TRACE(model::modeName(mode));
        const RecordedGame game = dealAndPlay(ann, mode);
        // A game that scored nothing would make the later comparison of scores prove little.
        ASSERT_GT(game.score, 0);
        // Moves the service's clock and does not wait. Without it the report would arrive at the
        // moment of the deal and be refused as too fast, as the time-play case further down shows.
        passTime(endMs(game) + 1000);  // the game took its time
        const Answer answer = send(ann, game);
        ASSERT_EQ(answer.status, 200) << answer.body;
        EXPECT_EQ(answer.text("verification"), "verified");
        const Answer entry =
            call("GET", "/v1/leaderboards/" + boardOf(mode) + "/players/" + ann.id, "", ann.token);
        EXPECT_EQ(entry.number("entry", "score"), game.score);
        EXPECT_TRUE(json_is_true(entry.at("entry", "verified")));
    }
    EXPECT_EQ(refusedOf(ann), 0);
}

TEST_P(FairPlayTest, EveryWayAroundADealtGameIsRefusedWithItsReasonAndCounted) {
    const Player ann = signIn("Ann"), bea = signIn("Bea"), cy = signIn("Cy");
    // Cy's deal, made a deal's lifetime before the others: expired when they are reported.
    passTime(-kDealLifetimeMs);
    // Dealt while the clock is set back by one lifetime, which is then added again. Cy's deal has
    // used up its time before the others are even made, and their deals keep nearly all of theirs.
    const RecordedGame expired = dealAndPlay(cy, Mode::OnePlayer);
    passTime(kDealLifetimeMs);
    // Ann's verified game, which others try to use again.
    const RecordedGame kept = dealAndPlay(ann, Mode::OnePlayer);
    // This game has to be accepted first. The cases with a foreign and with a used deal both need
    // an id that has already been spent.
    passTime(endMs(kept) + 1000);
    ASSERT_EQ(send(ann, kept).text("verification"), "verified");
    // Ann's open deals: a one-player game and a time-play game, played honestly.
    const RecordedGame open = dealAndPlay(ann, Mode::OnePlayer);
    const RecordedGame timed = dealAndPlay(ann, Mode::TimePlay);
    // Both deals age together, so waiting for the longer game is enough for the two of them.
    passTime(std::max(endMs(open), endMs(timed)) + 1000);
    // A time-play game reported 10 s after its deal: its clock ran 120 s and more.
    const RecordedGame early = dealAndPlay(ann, Mode::TimePlay);
    // From here on the clock stands still. Every case below is judged at this moment: the open and
    // timed games are old enough, the early one is just 10 s old.
    passTime(10'000);
    // The best of 20 seeds that Ann chose herself, named as her deal.
    RecordedGame chosen = playDealtGame(Mode::OnePlayer, 1, *open.record.gameId);
    for (std::uint32_t seed = 2; seed <= 20; ++seed) {
        const RecordedGame other = playDealtGame(Mode::OnePlayer, seed, *open.record.gameId);
        // Keeps the highest score seen. A seed equal to the one really dealt is passed over, since
        // that game would be honest and not chosen.
        if (other.score > chosen.score && seed != open.record.seed) chosen = other;
    }
    // Makes an edit that puts move i at i times the step: 0 has all moves at once, 1 gives 0, 1, 2
    // ms and so on. The inner lambda copies the step because it is called after this one has
    // returned.
    const auto allAt = [](std::int64_t stepMs) {
        return [stepMs](model::GameRecord& r) {
            for (std::size_t i = 0; i < r.moves.size(); ++i)
                r.moves[i].timeMs = static_cast<std::int64_t>(i) * stepMs;
        };
    };
    const std::string openId = *open.record.gameId;
    struct Case {
        std::string what;
        // A reference, so the players must outlive the list. It also decides whose token is sent
        // and whose counter should rise.
        const Player& reporter;
        std::string board, body;
        int status;
        std::string code, reason;  // the reason: in the message
    };
    // Neighbouring cases differ by one detail to pin down one check. With board and record both
    // changed to time play, only the deal disagrees: deal_other_mode. With the record alone
    // changed, it contradicts the board: game_not_dealt. In the same way, a raised claim is caught
    // by comparing it with the record, but when the record is raised too, only replaying the moves
    // shows the true end.
    const std::vector<Case> cases = {
        {"time play at 0 ms", ann, boardOf(Mode::TimePlay), body(edited(timed, allAt(0))), 422,
         "game_too_fast", "faster than a hand"},
        {"moves 1 ms apart", ann, boardOf(Mode::OnePlayer), body(edited(open, allAt(1))), 422,
         "game_too_fast", "move 8 comes faster"},
        {"time play reported before its clock could run out", ann, boardOf(Mode::TimePlay),
         body(early), 422, "game_too_fast", "s old"},
        {"a one-player deal reported as time play", ann, boardOf(Mode::TimePlay),
         body(edited(open, [](model::GameRecord& r) { r.mode = Mode::TimePlay; })), 422,
         "deal_other_mode", ""},
        {"a one-player game relabelled in its record", ann, boardOf(Mode::OnePlayer),
         body(edited(open, [](model::GameRecord& r) { r.mode = Mode::HardMode; })), 422,
         "game_not_dealt", "mode"},
        {"another player's verified game", bea, boardOf(Mode::OnePlayer), body(kept), 422,
         "deal_foreign", ""},
        {"a verified game again", ann, boardOf(Mode::OnePlayer), body(kept), 422, "deal_used", ""},
        {"a seed of the player's choosing", ann, boardOf(Mode::OnePlayer), body(chosen), 422,
         "game_not_dealt", "seed"},
        {"an id never dealt", ann, boardOf(Mode::OnePlayer),
         body(open.score, "AAAAAAAAAAAAAAAAAAAAAA", open.json), 422, "deal_unknown", ""},
        {"no id", ann, boardOf(Mode::OnePlayer), body(open.score, "", open.json), 422,
         "deal_unknown", "games are dealt"},
        {"an expired deal", cy, boardOf(Mode::OnePlayer), body(expired), 422, "deal_expired", ""},
        {"draws_before in a version-3 game", ann, boardOf(Mode::OnePlayer),
         body(open.score, openId, withMember(open.json, R"("draws_before": 0)")), 422,
         "game_not_dealt", "draws_before"},
        {"draws_before in a version-2 game", ann, boardOf(Mode::OnePlayer),
         body(edited(open, [](model::GameRecord& r) { r.drawsBefore = 5; })), 422, "game_not_dealt",
         "version 3"},
        {"a resumed game", ann, boardOf(Mode::OnePlayer),
         body(edited(open,
                     [](model::GameRecord& r) {
                         // The start is an empty board, which might seem harmless, but a tray of
                         // the player's choosing comes with it. A dealt game begins from its seed
                         // alone, so a record with any start of its own is refused.
                         r.start = model::Position{};
                         r.start->cells.fill(model::kEmptyCell);
                         r.start->tray = {0x2000, 0x4000, 0x8000};
                     })),
         422, "game_not_dealt", ""},
        {"a report padded beyond the longest game", ann, boardOf(Mode::OnePlayer),
         body(open.score, openId,
              withMember(open.json, "\"padding\": \"" + std::string(kMostReportBytes, 'x') + "\"")),
         413, "report_too_large", "longest game"},
        {"a higher score than the game's", ann, boardOf(Mode::OnePlayer),
         body(open.score + 100, openId, open.json), 422, "game_refused", "claims another score"},
        {"a higher score claimed by the game too", ann, boardOf(Mode::OnePlayer),
         body(open.score + 100, openId,
              edited(open,
                     [&](model::GameRecord& r) {
                         // Raised by the same 100 as the claim outside, so the two agree with each
                         // other and the verifier has to play the moves to find the difference.
                         r.score = static_cast<std::uint32_t>(open.score + 100);
                     })
                  .json),
         422, "game_refused", "ends with"},
        {"the last move dropped", ann, boardOf(Mode::OnePlayer),
         body(edited(open, [](model::GameRecord& r) { r.moves.pop_back(); })), 422, "game_refused",
         "not ended"},
        {"a move moved", ann, boardOf(Mode::OnePlayer),
         body(edited(
             open, [](model::GameRecord& r) { r.moves[3].column = (r.moves[3].column + 5) % 10; })),
         422, "game_refused", ""},
        {"no game", ann, boardOf(Mode::OnePlayer), body(open.score, openId, ""), 422,
         "game_refused", "no game"},
        {"a game as a text", ann, boardOf(Mode::OnePlayer),
         body(open.score, openId, "\"" + std::string(50, 'x') + "\""), 422, "game_refused",
         "no game"},
        {"not a replay", ann, boardOf(Mode::OnePlayer),
         body(open.score, openId,
              R"({"version": 3, "mode": "one_player", "game_id": ")" + openId + R"(", "seed": )" +
                  std::to_string(open.record.seed) + R"(, "moves": "none"})"),
         422, "game_refused", "not a replay"},
    };
    // The cases run in turn against one service, and many name the same open deal. That works only
    // because a refusal does not use the deal up; otherwise the later ones would answer deal_used
    // in place of their own reason.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const Answer answer = send(c.reporter, c.board, c.body);
        EXPECT_EQ(answer.status, c.status) << answer.body.substr(0, 300);
        EXPECT_EQ(answer.errorCode(), c.code);
        EXPECT_NE(answer.text("error", "message").find(c.reason), std::string::npos)
            << answer.body.substr(0, 300);
    }
    // Each refusal must count exactly once, and for the one who reported: Bea's attempt with Ann's
    // game counts for Bea. The sum covers all kinds, the oversized report included, so a path that
    // refuses without counting would show as a lower number.
    EXPECT_EQ(refusedOf(ann) + refusedOf(bea) + refusedOf(cy),
              static_cast<long long>(cases.size()));
    // Nothing of it was kept: Ann's best is her verified game, Bea and Cy have none.
    const Answer top = call("GET", "/v1/leaderboards/" + boardOf(Mode::OnePlayer), "", ann.token);
    // Had any of the one-player cases been kept for Bea or Cy, the board would have more than one
    // entry.
    EXPECT_EQ(top.number("count"), 1);
    EXPECT_EQ(top.number("entries", 0, "score"), kept.score);
    // A refused report leaves its deal open: the honest games are kept now.
    for (const RecordedGame* game : {&open, &timed}) {
        // The same two games that were bent in the cases above are now sent unchanged. Their
        // success also proves that the refusals came from the changes and not from a fault in the
        // games.
        const Answer answer = send(ann, *game);
        EXPECT_EQ(answer.status, 200) << answer.body;
        EXPECT_EQ(answer.text("verification"), "verified");
    }
}

TEST_P(FairPlayTest, WhatIsStoredIsTheGameAsVerifiedAndNothingElse) {
    const Player ann = signIn("Ann");
    const RecordedGame game = dealAndPlay(ann, Mode::HardMode);
    passTime(endMs(game) + 1000);
    // Members the service ignores, and spaces, under the size limit.
    const std::string padded =
        withMember(game.json, "\"padding\": \"" + std::string(50'000, 'x') + "\"");
    // Built from the honest score and id, so the padding is the only unusual thing about the
    // report. It must be accepted, because unknown members are ignored as long as the whole stays
    // under the size limit.
    const std::string sent = body(game.score, *game.record.gameId, padded);
    ASSERT_EQ(send(ann, boardOf(Mode::HardMode), sent).status, 200);
    // No call used in these tests returns the stored report, so the test opens a second connection
    // to the same store. The service still has it open, and SQLite's write-ahead log lets one
    // connection read beside another that writes.
    const std::unique_ptr<SqlConnection> db =
        GetParam() == std::string("postgres")
            ? openPostgres(location())
            : openSqlite(location(), SqliteJournal::writeAheadLog);
    const SqlRows rows = db->run("SELECT report FROM scores WHERE board = $1",
                                 {std::string(boardOf(Mode::HardMode))});
    ASSERT_EQ(rows.size(), 1u);
    // The stored text equals the one written from the record, without the 50,000 characters of
    // padding. What a client adds therefore cannot end up in the store.
    EXPECT_EQ(rows[0][0].value_or(""), game.json);
}

TEST_P(FairPlayTest, ADealIsThePlayersOwnUnguessableAndBoundedPerMode) {
    const Player ann = signIn("Ann");
    std::set<std::string> ids;
    std::vector<Answer> deals;
    // The loop runs to the bound inclusive and so makes one deal more than may be open. The extra
    // one is still answered with 201: reaching the bound costs the oldest deal, not the new one.
    for (int i = 0; i <= kOpenDealsPerMode; ++i) {
        deals.push_back(deal(ann, "one_player"));
        const Answer& answer = deals.back();
        ASSERT_EQ(answer.status, 201) << answer.body;
        const std::string id = answer.text("deal", "game_id");
        EXPECT_EQ(id.size(), 22u);  // 128 random bits
        EXPECT_TRUE(model::isGameId(id)) << id;
        ids.insert(id);
        EXPECT_EQ(answer.text("deal", "mode"), "one_player");
        EXPECT_GE(answer.number("deal", "seed"), 0);
        // 4294967295 is the largest 32-bit unsigned number. The seed is read as a wider signed
        // value, so a large seed wrongly written as negative would fail the check before this one.
        EXPECT_LE(answer.number("deal", "seed"), 4294967295LL);
        // Exact equality is possible because the test moves the clock itself, and it stands still
        // between the deal and this line.
        EXPECT_EQ(answer.number("deal", "dealt_at_ms"), nowMs());
        EXPECT_EQ(answer.number("deal", "expires_at_ms"), nowMs() + kDealLifetimeMs);
    }
    // A set drops duplicates, so equal sizes mean that no id was dealt twice.
    EXPECT_EQ(ids.size(), deals.size());
    // Another mode's deals are bounded apart.
    ASSERT_EQ(deal(ann, "hard_mode").status, 201);
    // One hour gives every game of this test time to have been played, and is still within the
    // lifetime of the deals, as the reports below are accepted.
    passTime(3'600'000);
    // Hides the fixture's report inside this test: it plays the game of a given deal from its seed
    // and id and sends it with that game's own score.
    const auto report = [&](const Answer& dealt) {
        const RecordedGame game =
            playDealtGame(Mode::OnePlayer, static_cast<std::uint32_t>(dealt.number("deal", "seed")),
                          dealt.text("deal", "game_id"));
        return send(ann, game);
    };
    // The deal beyond the bound ended the oldest; the others are open.
    EXPECT_EQ(report(deals.front()).errorCode(), "deal_unknown");
    // Starts at 1 because the first deal is the one that was ended. All the rest must verify,
    // which also shows that the hard-mode deal did not push out a one-player deal.
    for (std::size_t i = 1; i < deals.size(); ++i)
        EXPECT_EQ(report(deals[i]).text("verification"), "verified") << "deal " << i;
}

// With a verifier the count kept is the smaller of the number reported and the deals made to that
// player. A claim above that is lowered and not refused.
TEST_P(FairPlayTest, TheGamesPlayedCountRisesByTheDealsMadeAtMost) {
    const Player ann = signIn("Ann");
    // Nothing has been dealt yet, so even the largest count comes out as 0.
    EXPECT_EQ(report(ann, kGamesPlayed, 2147483647).number("score"), 0);
    for (int i = 0; i < 3; ++i) dealFor(ann, Mode::OnePlayer);
    // After three deals, a report of 2 stays 2, and 2147483647 becomes 3. Sending the same again
    // gives 3 once more, so the reports themselves do not add up.
    EXPECT_EQ(report(ann, kGamesPlayed, 2).number("score"), 2);
    EXPECT_EQ(report(ann, kGamesPlayed, 2147483647).number("score"), 3);
    EXPECT_EQ(report(ann, kGamesPlayed, 2147483647).number("score"), 3);
    // Deals of every mode count together: three one-player deals and this one make 4. The games
    // need not be played or reported for that.
    dealFor(ann, Mode::TimePlay);
    EXPECT_EQ(report(ann, kGamesPlayed, 10).number("score"), 4);
    // Another player's deals do not count for Ann.
    const Player bea = signIn("Bea");
    dealFor(bea, Mode::OnePlayer);
    EXPECT_EQ(report(ann, kGamesPlayed, 10).number("score"), 4);
}

INSTANTIATE_TEST_SUITE_P(Stores, FairPlayTest, ::testing::ValuesIn(kStoreKinds));

// For tests and bots, which play faster than real time: the deal and whose it is are checked,
// the times are not.
class TrustedTimesTest : public FairPlayTest {
  protected:
    // Everything else comes from FairPlayTest, the verifier included, so only the checks on time
    // differ between the two suites.
    bool trustGameTimes() const override { return true; }
};

TEST_P(TrustedTimesTest, OnlyTheDealAndItsOwnerAreChecked) {
    const Player ann = signIn("Ann"), bea = signIn("Bea");
    RecordedGame game = dealAndPlay(ann, Mode::TimePlay);
    // Puts all moves at 0 ms, which the stricter service refuses as game_too_fast, and no time is
    // passed before the report. If it is kept, neither the pace nor the age of the deal was looked
    // at.
    game = edited(game, [](model::GameRecord& r) {
        for (model::RecordedMove& move : r.moves) move.timeMs = 0;
    });
    const Answer kept = send(ann, game);  // at once, all at 0 ms
    EXPECT_EQ(kept.text("verification"), "verified") << kept.body;
    // By now the deal is both used and not Bea's. The answer names the owner first, so a stranger
    // does not learn whether a deal has been spent.
    EXPECT_EQ(send(bea, game).errorCode(), "deal_foreign");
    EXPECT_EQ(send(ann, game).errorCode(), "deal_used");
}

// A derived suite needs its own instantiation. It runs just the tests written for
// TrustedTimesTest; those of FairPlayTest are not repeated with trusted times.
INSTANTIATE_TEST_SUITE_P(Stores, TrustedTimesTest, ::testing::ValuesIn(kStoreKinds));

// A service without a verifier (a game's own, on its device) keeps what it is told, unverified,
// and stores a game only in its canonical form.
using UnverifiedServiceTest = ServiceFixture;

TEST_P(UnverifiedServiceTest, KeepsScoresUnverifiedWithoutADeal) {
    // The count of 12 stands although no game was dealt, where the service with a verifier would
    // have lowered it to 0. Deals can still be asked for, so a client may use the same calls with
    // either service.
    const Player ann = signIn("Ann");
    EXPECT_EQ(report(ann, kOnePlayer, 900).text("verification"), "unverified");
    EXPECT_EQ(report(ann, kGamesPlayed, 12).number("score"), 12);
    EXPECT_EQ(deal(ann, "time_play").status, 201);
}

INSTANTIATE_TEST_SUITE_P(Stores, UnverifiedServiceTest, ::testing::ValuesIn(kStoreKinds));

// A store made before deals (its tables as the first release made them) opens, keeps its
// players and scores, and deals.
class StoreBeforeDealsTest : public ::testing::TestWithParam<const char*> {};

// Writes the old tables and one player by plain SQL, then opens the same place as a store and goes
// through the service. That order matters: opening the store first would create the current
// tables, and there would be nothing old to open.
TEST_P(StoreBeforeDealsTest, OpensKeepsWhatItHeldAndDeals) {
    const StorePlace place(GetParam());
    const bool sqlite = GetParam() == std::string("sqlite");
    // The two databases number new rows in different ways. In SQLite an INTEGER PRIMARY KEY is
    // filled in by itself, while PostgreSQL needs an identity column.
    const std::string id =
        sqlite ? "INTEGER PRIMARY KEY" : "BIGINT GENERATED BY DEFAULT AS IDENTITY PRIMARY KEY";
    const std::unique_ptr<SqlConnection> db =
        sqlite ? openSqlite(place.location(), SqliteJournal::writeAheadLog)
               : openPostgres(place.location());
    // This text is a fixed record of the old layout. It must not follow later changes to the
    // store's tables, or the test would stop proving that an old store can be opened.
    db->runScript(
        "CREATE TABLE players (id " + id +
        ", device_hash TEXT NOT NULL UNIQUE, token_hash TEXT NOT NULL UNIQUE, name TEXT NOT NULL,"
        " friend_code TEXT NOT NULL UNIQUE, portrait " +
        (sqlite ? "BLOB" : "BYTEA") +
        ", refused_reports BIGINT NOT NULL DEFAULT 0, created_at BIGINT NOT NULL);"
        "CREATE TABLE scores (board TEXT NOT NULL, player_id BIGINT NOT NULL REFERENCES"
        " players(id), score BIGINT NOT NULL, verified SMALLINT NOT NULL, report TEXT NOT NULL,"
        " achieved_at BIGINT NOT NULL, PRIMARY KEY (board, player_id));"
        "CREATE TABLE friends (player_id BIGINT NOT NULL REFERENCES players(id), friend_id BIGINT"
        " NOT NULL REFERENCES players(id), PRIMARY KEY (player_id, friend_id));"
        "CREATE TABLE posts (id " +
        id +
        ", author_id BIGINT NOT NULL REFERENCES players(id), kind TEXT NOT NULL, link TEXT NOT"
        " NULL, description TEXT NOT NULL, caption TEXT NOT NULL, message TEXT NOT NULL,"
        " action_type TEXT NOT NULL, created_at BIGINT NOT NULL);"
        "CREATE TABLE post_recipients (post_id BIGINT NOT NULL REFERENCES posts(id), player_id"
        " BIGINT NOT NULL REFERENCES players(id), PRIMARY KEY (player_id, post_id));");
    // Used twice: hashed into the old row here and sent in plain form at sign-in. The player is
    // found only if both lead to the same hash, so a change to secretHash would lock out existing
    // players and fail this test.
    const std::string key = "device-of-Ann-0123456789";
    db->run(
        "INSERT INTO players (device_hash, token_hash, name, friend_code, created_at)"
        " VALUES ($1, 'old', 'Ann', 'K7QX2M9A', 1)",
        {secretHash(key)});
    // Takes the player's id from the table itself, which holds a single row, so the test need not
    // assume which number the database gave.
    db->run(
        "INSERT INTO scores (board, player_id, score, verified, report, achieved_at)"
        " SELECT $1, id, 4210, 1, '{}', 1 FROM players",
        {std::string(boardOf(Mode::OnePlayer))});

    const std::unique_ptr<Store> store = openStore(place.location());
    const ModelVerifier verifier;
    // Declared after the store and the verifier it is given, so it is destroyed before them.
    const Service service(*store, verifier);
    // This suite does not build on ServiceFixture, so it makes its own requests and passes them
    // straight to the service. The authorization header is added only when there is a token, which
    // lets sign-in use the same helper.
    const auto call = [&](const std::string& method, const std::string& target,
                          const std::string& body, const std::string& token) {
        Request request{method, target, {}, body};
        if (!token.empty()) request.headers["authorization"] = "Bearer " + token;
        Response response = service.handle(request);
        return answerOf(response.status, std::move(response.body), true);
    };
    const Answer signIn = call("POST", "/v1/sign-in", "{\"device_key\": \"" + key + "\"}", "");
    // 200 and not 201: the old player was recognised by the key. A 201 would mean that a second,
    // empty player was made and Ann's score was out of her reach.
    ASSERT_EQ(signIn.status, 200) << signIn.body;
    const std::string ann = signIn.text("player", "id"), token = signIn.text("token");
    EXPECT_EQ(
        call("GET", "/v1/leaderboards/" + boardOf(Mode::OnePlayer) + "/players/" + ann, "", token)
            .number("entry", "score"),
        4210);
    // The old tables had no place for deals, so a 201 shows that opening the store added what they
    // need.
    EXPECT_EQ(
        call("POST", "/v2/players/" + ann + "/deals", R"({"mode": "hard_mode"})", token).status,
        201);
}

INSTANTIATE_TEST_SUITE_P(Stores, StoreBeforeDealsTest, ::testing::ValuesIn(kStoreKinds));

}  // namespace
}  // namespace quorvex::server::testing
