// Dealt games as the game meets them, against a stand-in service that deals the scenarios' seed:
// a held deal starts the game and is replaced, the best goes to /v2 naming its game; with no
// deal the game plays on a local seed and its best stays on the device, unverified, never sent.
// standard library
#include <filesystem>
#include <fstream>
#include <iterator>
#include <mutex>
#include <string>
#include <vector>

// libraries
#include <gtest/gtest.h>
#include <jansson.h>

// host
#include "host/online/UnverifiedBests.h"

// game
#include "core/GameRecordFile.h"

// tests
#include "FakeService.h"
#include "GreedyPlayer.h"
#include "ScenarioFixture.h"

namespace quorvex::testing {
namespace {

constexpr std::uint32_t kScenarioSeed = 2024;  // the seed the scenarios were made for

std::string notFound() {
    return "HTTP/1.1 404 Not Found\r\ncontent-length: 0\r\nconnection: close\r\n\r\n";
}

// Player 17's service; deals go out as "deal-1", "deal-2" ... of the scenarios' seed, living
// lifetimeMs, or none.
struct DealingService {
    bool deals = true;
    long long lifetimeMs = 7 * 24 * 3600 * 1000LL;
    const char* mode = nullptr;  // the mode the deals name; null: the one asked for
    const char* idPrefix = "deal-";
    std::uint32_t seed = kScenarioSeed;
    const char* refusal = nullptr;  // the code a best's report is refused with; null: verified
    int refusedSignIns = 0;         // the first sign-ins answered as a service that is away
    std::shared_ptr<int> signIns = std::make_shared<int>(0);
    std::shared_ptr<int> dealt = std::make_shared<int>(0);
    std::shared_ptr<std::mutex> lock = std::make_shared<std::mutex>();

    std::string operator()(const FakeRequest& r) const {
        const auto has = [&](const char* part) { return r.line.find(part) != std::string::npos; };
        if (has("POST /v1/sign-in") && ++*signIns <= refusedSignIns)
            return "HTTP/1.1 503 Unavailable\r\ncontent-length: 0\r\n\r\n";
        if (has("POST /v1/sign-in"))
            return FakeService::ok(R"({"token": "t", "permissions": [], "player": )"
                                   R"({"id": "17", "name": "Ann", "friend_code": "ABCDEFGH"}})");
        if (has("POST /v2/players/17/deals")) {
            if (!deals) return "HTTP/1.1 503 Unavailable\r\ncontent-length: 0\r\n\r\n";
            Json body(json_loads(r.body.c_str(), 0, nullptr));
            const char* asked = json_string_value(json_object_get(body.get(), "mode"));
            const char* named = mode ? mode : asked;
            std::lock_guard hold(*lock);
            return FakeService::ok(std::string(R"({"deal": {"game_id": ")") + idPrefix +
                                   std::to_string(++*dealt) + R"(", "mode": ")" +
                                   (named ? named : "") + R"(", "seed": )" + std::to_string(seed) +
                                   R"(, "dealt_at_ms": 1000, "expires_at_ms": )" +
                                   std::to_string(1000 + lifetimeMs) + "}}");
        }
        if (has("POST /v2/players/17/scores/qvx_leaderboard_games_played") || !refusal)
            if (has("POST /v2/players/17/scores/"))
                return FakeService::ok(R"({"kept": true, "verification": "verified"})");
        if (has("POST /v2/players/17/scores/")) {
            const std::string body =
                std::string(R"({"error": {"code": ")") + refusal + R"(", "message": "no"}})";
            return "HTTP/1.1 422 Unprocessable Entity\r\ncontent-type: application/json\r\n"
                   "content-length: " +
                   std::to_string(body.size()) + "\r\nconnection: close\r\n\r\n" + body;
        }
        if (has("/players/17 ")) return FakeService::ok(R"({"entry": null})");
        if (has("/friends")) return FakeService::ok(R"({"entries": []})");
        if (has("GET /v1/leaderboards/")) return FakeService::ok(R"({"entries": []})");
        return notFound();
    }
};

std::string scenario(const char* name) {
    std::ifstream file(fs::path(QX_TEST_DIR) / "host" / "scenarios" / name);
    return {std::istreambuf_iterator<char>(file), {}};
}

// The requests whose first line holds part.
std::vector<FakeRequest> requestsTo(const FakeService& service, const std::string& part) {
    std::vector<FakeRequest> found;
    for (const FakeRequest& r : service.requests())
        if (r.line.find(part) != std::string::npos) found.push_back(r);
    return found;
}

class DealtGames : public ScenarioTest {
  protected:
    Outcome play(const FakeService& service, const std::string& script) {
        return quorvex("--headless --lang en_US --seed 2024 --data '" + (dir / "data").string() +
                           "' --online " + service.url() + " --script -",
                       script);
    }
    static constexpr const char* kOpenBoard = "wait 1\npress Button_trophy\nwait 0.5\ndump -\n";
};

TEST_F(DealtGames, AHeldDealStartsTheGameIsReplacedAndItsBestGoesWithItsId) {
    FakeService service{DealingService{}};
    ASSERT_FALSE(service.url().empty());
    Outcome run = play(service, scenario("one_player.txt") + kOpenBoard);
    ASSERT_EQ(run.status, 0) << run.err;
    std::vector<Json> dumps = parseDumps(run.out);
    ASSERT_EQ(dumps.size(), 1u);
    json_t* game = json_object_get(dumps[0].get(), "game");
    ASSERT_TRUE(json_is_true(json_object_get(game, "fgameover"))) << "the scenario played whole";
    EXPECT_EQ(json_integer_value(json_object_get(game, "seed")), kScenarioSeed);
    EXPECT_EQ(json_integer_value(json_object_get(game, "draws_before")), 0);
    const char* id = json_string_value(json_object_get(game, "game_id"));
    ASSERT_NE(id, nullptr) << "the game was dealt";

    std::vector<std::string> asked;
    for (const FakeRequest& r : requestsTo(service, "POST /v2/players/17/deals")) {
        Json body(json_loads(r.body.c_str(), 0, nullptr));
        asked.push_back(json_string_value(json_object_get(body.get(), "mode")));
    }
    ASSERT_EQ(asked.size(), 4u) << "one per mode at sign-in, then the one taken replaced";
    EXPECT_EQ(std::vector(asked.begin(), asked.begin() + 3),
              (std::vector<std::string>{"time_play", "one_player", "hard_mode"}));
    EXPECT_EQ(asked[3], "one_player");

    const auto best = requestsTo(service, "POST /v2/players/17/scores/qvx_leaderboard_one_player");
    ASSERT_EQ(best.size(), 1u);
    Json report(json_loads(best[0].body.c_str(), 0, nullptr));
    EXPECT_EQ(json_integer_value(json_object_get(report.get(), "score")),
              json_integer_value(json_object_get(game, "fgameEndScore")));
    EXPECT_STREQ(json_string_value(json_object_get(report.get(), "game_id")), id);
    json_t* record = json_object_get(report.get(), "game");
    ASSERT_TRUE(json_is_object(record)) << best[0].body;
    EXPECT_EQ(json_integer_value(json_object_get(record, "version")), 3);
    EXPECT_STREQ(json_string_value(json_object_get(record, "game_id")), id);
    EXPECT_EQ(json_integer_value(json_object_get(record, "seed")), kScenarioSeed);
    EXPECT_EQ(requestsTo(service, "/v1/players/17/scores").size(), 0u) << "no report goes to /v1";
    const auto count =
        requestsTo(service, "POST /v2/players/17/scores/qvx_leaderboard_games_played");
    ASSERT_EQ(count.size(), 1u);
    EXPECT_EQ(count[0].body, R"({"score":1})");

    json_t* screen = json_object_get(dumps[0].get(), "leaderboard_screen");
    EXPECT_TRUE(json_is_null(json_object_get(screen, "unverified_best")));
    EXPECT_TRUE(json_is_false(json_object_get(screen, "own_scores_only")));
}

struct NoDeal {
    const char* name;
    DealingService answers;
};

// No deal held for the mode (the service deals nothing, its deal has run out, names another mode
// or has an id that cannot be one): the game starts at once on the run's own seed, and its best is
// the device's unverified one, shown so and never sent; the count still goes.
TEST_F(DealtGames, WithoutADealTheGamePlaysOnALocalSeedAndItsBestStaysOnTheDevice) {
    const NoDeal cases[] = {
        {"no deal", DealingService{.deals = false}},
        {"an expired deal", DealingService{.lifetimeMs = 0}},
        {"another mode's deal", DealingService{.mode = "hard_mode"}},
        {"an id that cannot be a game's", DealingService{.idPrefix = "../deal?"}},
    };
    for (const NoDeal& c : cases) {
        fs::remove_all(dir / "data");
        FakeService service{c.answers};
        ASSERT_FALSE(service.url().empty());
        Outcome run = play(service, scenario("one_player.txt") + kOpenBoard);
        ASSERT_EQ(run.status, 0) << c.name << ": " << run.err;
        std::vector<Json> dumps = parseDumps(run.out);
        ASSERT_EQ(dumps.size(), 1u) << c.name;
        json_t* game = json_object_get(dumps[0].get(), "game");
        ASSERT_TRUE(json_is_true(json_object_get(game, "fgameover"))) << c.name;
        EXPECT_TRUE(json_is_null(json_object_get(game, "game_id"))) << c.name;
        EXPECT_EQ(requestsTo(service, "/scores/qvx_leaderboard_one_player").size(), 0u)
            << c.name << ": an unverified best is never sent";
        EXPECT_EQ(
            requestsTo(service, "POST /v2/players/17/scores/qvx_leaderboard_games_played").size(),
            1u)
            << c.name;
        json_t* screen = json_object_get(dumps[0].get(), "leaderboard_screen");
        ASSERT_NE(screen, nullptr) << c.name;
        EXPECT_EQ(json_integer_value(json_object_get(screen, "unverified_best")),
                  json_integer_value(json_object_get(game, "fgameEndScore")))
            << c.name;
    }
}

// The service away at the launch's sign-in: the first game plays on a local seed, and taking
// no deal asks again, so that the next game is dealt.
TEST_F(DealtGames, AGameBegunWhileTheServiceWasAwayGetsTheNextOneDealt) {
    FakeService service{DealingService{.refusedSignIns = 1}};
    ASSERT_FALSE(service.url().empty());
    Outcome run = play(service, scenario("one_player.txt") +
                                    "wait 1\ndump -\npress Button_restart\nwait 1\ndump -\n");
    ASSERT_EQ(run.status, 0) << run.err;
    std::vector<Json> dumps = parseDumps(run.out);
    ASSERT_EQ(dumps.size(), 2u);
    json_t* first = json_object_get(dumps[0].get(), "game");
    ASSERT_TRUE(json_is_true(json_object_get(first, "fgameover")));
    EXPECT_TRUE(json_is_null(json_object_get(first, "game_id")));
    json_t* next = json_object_get(dumps[1].get(), "game");
    EXPECT_TRUE(json_is_false(json_object_get(next, "fgameover")));
    EXPECT_TRUE(json_is_string(json_object_get(next, "game_id"))) << "the next game was dealt";
}

// A dealt game begun in one launch, carried on in a second and finished in a third: each resumes
// the stored record, which keeps its game id, and the best goes with a record that replays from
// the deal's seed to the reported score.
TEST_F(DealtGames, AResumedDealtGameKeepsItsIdAndItsReportReplays) {
    FakeService service{DealingService{.seed = 90210}};
    ASSERT_FALSE(service.url().empty());
    Outcome begun = play(service, std::string("wait 0.5\ntap 540 726\nwait 0.5\n") + kBlindOpening +
                                      "wait 0.5\ndump -\n");
    ASSERT_EQ(begun.status, 0) << begun.err;
    std::vector<Json> dumps = parseDumps(begun.out);
    ASSERT_EQ(dumps.size(), 1u);
    json_t* dealt = json_object_get(dumps[0].get(), "game");
    ASSERT_EQ(json_integer_value(json_object_get(dealt, "seed")), 90210);
    const std::string id = json_string_value(json_object_get(dealt, "game_id"));
    const auto moves = greedyMovesAfterOpening(model::Mode::OnePlayer, 90210);
    ASSERT_GT(moves.size(), 4u);

    const std::size_t half = moves.size() / 2;
    ASSERT_EQ(play(service, "wait 0.5\n" + joined(moves, 0, half)).status, 0);
    Outcome finished =
        play(service, "wait 0.5\n" + joined(moves, half, moves.size()) + "wait 3\ndump -\n");
    ASSERT_EQ(finished.status, 0) << finished.err;
    dumps = parseDumps(finished.out);
    ASSERT_EQ(dumps.size(), 1u);
    json_t* end = json_object_get(dumps[0].get(), "game");
    ASSERT_TRUE(json_is_true(json_object_get(end, "fgameover"))) << "the game was finished";
    EXPECT_EQ(json_string_value(json_object_get(end, "game_id")), id);

    const auto best = requestsTo(service, "POST /v2/players/17/scores/qvx_leaderboard_one_player");
    ASSERT_EQ(best.size(), 1u);
    Json report(json_loads(best[0].body.c_str(), 0, nullptr));
    EXPECT_EQ(json_string_value(json_object_get(report.get(), "game_id")), id);
    std::string error;
    const auto record = model::readGameRecord(json_object_get(report.get(), "game"), error);
    ASSERT_TRUE(record) << error;
    EXPECT_EQ(record->gameId, id);
    EXPECT_EQ(record->seed, 90210u);
    EXPECT_EQ(record->moves.size(), moves.size() + 1) << "the opening and the moves after it";
    const model::Replay replayed = model::replay(*record);
    ASSERT_TRUE(replayed.replayed());
    EXPECT_TRUE(replayed.game->over());
    EXPECT_EQ(
        replayed.game->score(),
        static_cast<std::uint32_t>(json_integer_value(json_object_get(end, "fgameEndScore"))));
}

// A dealt best the service refuses stays on the device as unverified, unless the refusal says
// the service kept it already (a best reported again after a sign-in).
TEST_F(DealtGames, ARefusedDealtBestIsKeptUnverifiedUnlessTheServiceHasIt) {
    struct Refused {
        const char* code;
        bool keptOnTheDevice;
    };
    for (const Refused& c : {Refused{"deal_expired", true}, Refused{"game_too_fast", true},
                             Refused{"deal_used", false}}) {
        fs::remove_all(dir / "data");
        FakeService service{DealingService{.refusal = c.code}};
        ASSERT_FALSE(service.url().empty());
        Outcome run = play(service, scenario("one_player.txt") + kOpenBoard);
        ASSERT_EQ(run.status, 0) << c.code << ": " << run.err;
        std::vector<Json> dumps = parseDumps(run.out);
        ASSERT_EQ(dumps.size(), 1u) << c.code;
        json_t* game = json_object_get(dumps[0].get(), "game");
        ASSERT_TRUE(json_is_string(json_object_get(game, "game_id"))) << c.code;
        json_t* best = json_object_get(json_object_get(dumps[0].get(), "leaderboard_screen"),
                                       "unverified_best");
        if (c.keptOnTheDevice)
            EXPECT_EQ(json_integer_value(best),
                      json_integer_value(json_object_get(game, "fgameEndScore")))
                << c.code;
        else
            EXPECT_TRUE(json_is_null(best)) << c.code;
    }
}

// Without --online the in-process service deals nothing and says its scores stay on the device.
TEST_F(DealtGames, TheInProcessServiceSaysItsScoresStayOnTheDevice) {
    Outcome run = quorvex(
        "--headless --lang en_US --seed 2024 --data '" + (dir / "data").string() + "' --script -",
        scenario("one_player.txt") + kOpenBoard);
    ASSERT_EQ(run.status, 0) << run.err;
    std::vector<Json> dumps = parseDumps(run.out);
    ASSERT_EQ(dumps.size(), 1u);
    EXPECT_TRUE(json_is_null(json_object_get(json_object_get(dumps[0].get(), "game"), "game_id")));
    json_t* screen = json_object_get(dumps[0].get(), "leaderboard_screen");
    EXPECT_TRUE(json_is_true(json_object_get(screen, "own_scores_only")));
    EXPECT_EQ(json_array_size(json_object_get(screen, "rows")), 1u) << "the player's own score";
}

// The device's unverified bests: the highest kept, a verified best at least as high replaces it,
// a lower one does not, and a damaged file holds none.
TEST(UnverifiedBests, KeepTheHighestUntilAVerifiedBestReachesIt) {
    const fs::path file = fs::path(::testing::TempDir()) / "unverified-bests-test.json";
    fs::remove(file);
    {
        desktop::UnverifiedBests bests(file);
        bests.keep("one", 300);
        bests.keep("one", 200);
        bests.keep("hard", 50);
        bests.verified("one", 299);
        bests.verified("hard", 50);
    }
    desktop::UnverifiedBests reread(file);
    EXPECT_EQ(reread.best("one"), 300u);
    EXPECT_EQ(reread.best("hard"), std::nullopt);
    std::ofstream(file) << "{\"one\": \"lots\", \"hard\": -4";
    EXPECT_EQ(desktop::UnverifiedBests(file).best("one"), std::nullopt);
    fs::remove(file);
}

}  // namespace
}  // namespace quorvex::testing
