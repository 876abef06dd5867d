// Two games, two processes, one online service: a score made in one is on the other's
// leaderboard screen and in its friend race. The test starts quorvex-server on a free port of
// 127.0.0.1 over a file of its own and stops it; the games are dealt by it and played by script
// or bot, faster than real time, so it trusts the games' times (--trust-game-times).
// standard library
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>
#include <algorithm>
#include <cctype>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <optional>
#include <string>
#include <vector>

// libraries
#include <gtest/gtest.h>
#include <jansson.h>

// game
#include "core/Modes.h"
#include "data/NonVolSettings.h"

// tests
#include "GreedyPlayer.h"
#include "ScenarioFixture.h"

namespace quorvex::testing {
namespace {

// quorvex-server on 127.0.0.1, port chosen by the system, until destroyed.
class ServerProcess {
  public:
    // trustGameTimes: the server checks the deal and its owner, not the times, for games played
    // faster than real time by script or bot.
    ServerProcess(const fs::path& db, bool trustGameTimes) {
        int out[2];
        if (pipe(out) != 0) return;
        pid_ = fork();
        if (pid_ == 0) {
            dup2(out[1], STDOUT_FILENO);
            close(out[0]);
            close(out[1]);
            execl(QX_SERVER_BINARY, QX_SERVER_BINARY, "--db", db.c_str(), "--listen", "127.0.0.1:0",
                  trustGameTimes ? "--trust-game-times" : static_cast<char*>(nullptr),
                  static_cast<char*>(nullptr));
            _exit(127);
        }
        close(out[1]);
        FILE* lines = fdopen(out[0], "r");
        char first[256] = {};
        if (lines && std::fgets(first, sizeof first, lines)) {
            const std::string line = first;
            const std::string lead = "listening on ";
            if (line.starts_with(lead))
                url_ = "http://" +
                       line.substr(lead.size(), line.find_last_not_of("\r\n") + 1 - lead.size());
        }
        if (lines) std::fclose(lines);
    }
    ~ServerProcess() {
        if (pid_ <= 0) return;
        kill(pid_, SIGTERM);
        int status = 0;
        waitpid(pid_, &status, 0);
    }
    const std::string& url() const { return url_; }

  private:
    pid_t pid_ = -1;
    std::string url_;
};

class OnlineTest : public ScenarioTest {
  protected:
    OnlineTest() : server(dir / "service.sqlite", true) {
        fs::create_directories(dir / "a");
        fs::create_directories(dir / "b");
    }
    // quorvex headless on a player's own data folder, with the service.
    Outcome game(const char* player, const std::string& script) {
        return quorvex("--headless --data '" + (dir / player).string() +
                           "' --lang en_US --seed 2024 --online " + server.url() + " --script -",
                       script);
    }
    // quorvex friend ... for a player.
    Outcome befriend(const char* player, const std::string& what) {
        return quorvex("--data '" + (dir / player).string() + "' --online " + server.url() +
                       " friend " + what);
    }
    // A dealt one-player game begun with the blind opening, its id and the greedy moves after it;
    // the game is stored, for the next launch to take up. Empty moves when it was not dealt.
    struct Begun {
        std::string gameId;
        std::vector<std::string> moves;
    };
    Begun beginDealtGame(const char* player) {
        Outcome begun = game(player, std::string("wait 0.5\ntap 540 726\nwait 0.5\n") +
                                         kBlindOpening + "wait 0.5\ndump -\n");
        EXPECT_EQ(begun.status, 0) << begun.err;
        std::vector<Json> dumps = parseDumps(begun.out);
        json_t* dealt = dumps.size() == 1 ? json_object_get(dumps[0].get(), "game") : nullptr;
        const char* id = json_string_value(json_object_get(dealt, "game_id"));
        if (!id) return {};
        return {id, greedyMovesAfterOpening(model::Mode::OnePlayer,
                                            static_cast<std::uint32_t>(json_integer_value(
                                                json_object_get(dealt, "seed"))))};
    }
    std::string codeOf(const char* player) {
        Outcome run = befriend(player, "code");
        EXPECT_EQ(run.status, 0) << run.err;
        return run.out.substr(0, run.out.find('\n'));
    }
    ServerProcess server;
};

// Returns the first entry with that name, borrowed from the dump, or null. A missing list counts
// as empty, since jansson gives a null array the size 0.
json_t* entryNamed(json_t* rows, const std::string& name) {
    for (std::size_t i = 0; i < json_array_size(rows); ++i)
        if (json_string_value(json_object_get(json_array_get(rows, i), "name")) == name)
            return json_array_get(rows, i);
    return nullptr;
}

TEST_F(OnlineTest, FriendAddRefusesWhatTheServiceRefusesSayingWhy) {
    ASSERT_FALSE(server.url().empty()) << "the server did not start";
    const std::string own = codeOf("a");
    struct Refused {
        std::string code, why;
    };
    // Two refusals with different reasons: the player's own code, and a code that belongs to
    // nobody. The message must repeat the code and contain the given word, while standard output
    // stays empty.
    for (const Refused& r : {Refused{own, "own"}, Refused{"ZZZZZZZZ", "code"}}) {
        Outcome run = befriend("a", "add " + r.code);
        EXPECT_EQ(run.status, 1) << r.code;
        EXPECT_NE(run.err.find("friend add '" + r.code + "': "), std::string::npos) << run.err;
        EXPECT_NE(run.err.find(r.why), std::string::npos) << run.err;
        EXPECT_TRUE(run.out.empty());
    }
    // The same command against a port where no service answers: the failure must name the address
    // that was tried.
    Outcome nowhere =
        quorvex("--data '" + (dir / "a").string() + "' --online http://127.0.0.1:9 friend code");
    EXPECT_EQ(nowhere.status, 1);
    EXPECT_NE(nowhere.err.find("cannot sign in with the service at http://127.0.0.1:9"),
              std::string::npos)
        << nowhere.err;
}

// A dealt one-player game begun in one launch, carried on in a second and finished in a third
// (each resuming the stored game with its record): the record keeps its game id, and the service
// keeps the best as verified.
TEST_F(OnlineTest, ADealtGameResumedTwiceIsVerified) {
    ASSERT_FALSE(server.url().empty()) << "the server did not start";
    const Begun begun = beginDealtGame("a");
    ASSERT_GT(begun.moves.size(), 4u) << "the game was dealt";
    const std::string& gameId = begun.gameId;
    const std::vector<std::string>& moves = begun.moves;

    const std::size_t half = moves.size() / 2;
    ASSERT_EQ(game("a", "wait 0.5\n" + joined(moves, 0, half)).status, 0);
    Outcome finished = game("a", "wait 0.5\n" + joined(moves, half, moves.size()) +
                                     "wait 3\npress Button_trophy\nwait 0.5\ndump -\n");
    ASSERT_EQ(finished.status, 0) << finished.err;
    std::vector<Json> dumps = parseDumps(finished.out);
    ASSERT_EQ(dumps.size(), 1u);
    json_t* end = json_object_get(dumps[0].get(), "game");
    ASSERT_TRUE(json_is_true(json_object_get(end, "fgameover"))) << "the game was finished";
    EXPECT_EQ(json_string_value(json_object_get(end, "game_id")), gameId);
    json_t* screen = json_object_get(dumps[0].get(), "leaderboard_screen");
    json_t* rows = json_object_get(screen, "rows");
    ASSERT_EQ(json_array_size(rows), 1u) << "the best was kept";
    json_t* mine = json_array_get(rows, 0);
    EXPECT_EQ(json_integer_value(json_object_get(mine, "score")),
              json_integer_value(json_object_get(end, "fgameEndScore")));
    EXPECT_TRUE(json_is_true(json_object_get(mine, "verified")));
    EXPECT_TRUE(json_is_null(json_object_get(screen, "unverified_best")));
}

// The bot's games, dealt by the service and played faster than real time: their bests are kept
// verified (the server trusts the game's times, as tests and bots ask it to).
TEST_F(OnlineTest, TheBotsDealtGamesAreVerified) {
    ASSERT_FALSE(server.url().empty()) << "the server did not start";
    Outcome bot = quorvex("--headless --data '" + (dir / "a").string() +
                          "' --lang en_US --seed 7 --autoplay 2 --online " + server.url());
    ASSERT_EQ(bot.status, 0) << bot.err;
    // "game 1: time play, ..." names the mode the bot played; its tab shows the bot's best.
    const std::string lead = "game 1: ";
    ASSERT_TRUE(bot.out.starts_with(lead)) << bot.out;
    std::string mode = bot.out.substr(lead.size(), bot.out.find(',') - lead.size());
    std::replace(mode.begin(), mode.end(), ' ', '_');
    Outcome looked = game("a", "wait 0.5\npress Button_leaderboard\nwait 0.5\npress Button_board_" +
                                   mode + "\nwait 0.5\ndump -\n");
    ASSERT_EQ(looked.status, 0) << looked.err;
    std::vector<Json> dumps = parseDumps(looked.out);
    ASSERT_EQ(dumps.size(), 1u);
    json_t* screen = json_object_get(dumps[0].get(), "leaderboard_screen");
    json_t* rows = json_object_get(screen, "rows");
    ASSERT_EQ(json_array_size(rows), 1u) << mode;
    EXPECT_TRUE(json_is_true(json_object_get(json_array_get(rows, 0), "verified"))) << mode;
    EXPECT_TRUE(json_is_null(json_object_get(screen, "unverified_best"))) << mode;
}

// A game stored as a settings record alone (one stored before games kept their records beside
// it) resumes, ends with a best that the device keeps, and goes to the service without a game to
// verify: the service keeps nothing, and the player sees no error. The stored board has two
// single holes in every column and row: the waiting single square fills one, and the lying domino
// left fits nowhere.
TEST_F(OnlineTest, AResumedGameWithoutItsRecordKeepsItsBestUnverifiedAndSaysNothing) {
    ASSERT_FALSE(server.url().empty()) << "the server did not start";
    const fs::path saved = dir / "settings.bin";
    ASSERT_EQ(game("a", "wait 0.2\n").status, 0);  // a settings record of this device to start from
    ASSERT_EQ(quorvex("--data '" + (dir / "a").string() + "' save export '" + saved.string() + "'")
                  .status,
              0);
    NonVolSettings record;
    {
        std::ifstream in(saved, std::ios::binary);
        in.read(reinterpret_cast<char*>(static_cast<NonVolRecord*>(&record)), sizeof(NonVolRecord));
        ASSERT_TRUE(in);
    }
    for (int column = 0; column < 10; ++column)
        for (int row = 0; row < 10; ++row)
            record.restoreGroupID[column * 10 + row] =
                row == column || row == (column + 5) % 10 ? kStoredEmptyCell : 0;
    record.groupBox[0] = static_cast<std::int32_t>(kStoredSlotBits[0]);      // a single square
    record.groupBox[1] = static_cast<std::int32_t>(kStoredSlotBits[1] + 1);  // a lying domino
    record.groupBox[2] = kEmptySlot;
    record.currentScores = 500;
    record.restoreGame = kGameStored;
    record.playType = kOnePlayer;
    record.gamePlayType = kOnePlayer + 1;
    record.crc = record.computeCrc();
    {
        std::ofstream out(saved, std::ios::binary | std::ios::trunc);
        out.write(reinterpret_cast<const char*>(static_cast<const NonVolRecord*>(&record)),
                  sizeof(NonVolRecord));
    }
    ASSERT_EQ(quorvex("--data '" + (dir / "a").string() + "' save import '" + saved.string() + "'")
                  .status,
              0);

    Outcome resumed =
        game("a", "wait 0.5\nplace 0 0 0\nwait 1\npress Button_trophy\nwait 0.5\ndump -\n");
    ASSERT_EQ(resumed.status, 0) << resumed.err;
    std::vector<Json> dumps = parseDumps(resumed.out);
    ASSERT_EQ(dumps.size(), 1u);
    json_t* dump = dumps[0].get();
    json_t* game = json_object_get(dump, "game");
    ASSERT_TRUE(json_is_true(json_object_get(game, "fgameover"))) << "the game was finished";
    EXPECT_EQ(json_integer_value(json_object_get(game, "fgameEndScore")), 501);
    EXPECT_EQ(json_integer_value(json_array_get(
                  json_object_get(json_object_get(dump, "settings"), "highestScores"), 1)),
              501)
        << "the device keeps the best";
    json_t* screen = json_object_get(dump, "leaderboard_screen");
    ASSERT_NE(screen, nullptr);
    EXPECT_EQ(json_array_size(json_object_get(screen, "rows")), 0u)
        << "the service kept no unverified score";
    EXPECT_EQ(json_integer_value(json_object_get(screen, "unverified_best")), 501)
        << "the device shows its own";
    EXPECT_EQ(json_array_size(json_object_get(dump, "toasts")), 0u) << "no error shown";
}

TEST_F(OnlineTest, AScoreMadeInOneGameIsOnTheOthersLeaderboardAndInItsFriendRace) {
    ASSERT_FALSE(server.url().empty()) << "the server did not start";
    const std::string codeA = codeOf("a"), codeB = codeOf("b");
    ASSERT_EQ(codeA.size(), 8u);
    ASSERT_NE(codeA, codeB);
    const std::string nameA = "Player " + codeA.substr(0, 4);  // a new player's name
    Outcome added = befriend("a", "add " + codeB);
    ASSERT_EQ(added.status, 0) << added.err;
    EXPECT_EQ(added.out, "friends with Player " + codeB.substr(0, 4) + "\n");

    const Begun begun = beginDealtGame("a");
    ASSERT_FALSE(begun.moves.empty()) << "the game was dealt";
    Outcome played =
        game("a", "wait 0.5\n" + joined(begun.moves, 0, begun.moves.size()) + "wait 3\ndump -\n");
    ASSERT_EQ(played.status, 0) << played.err;
    const json_int_t score = scoreOfOneDump(played.out);
    ASSERT_GT(score, 0);

    Outcome looked = game("b",
                          "wait 0.2\npress Button_leaderboard\nwait 0.5\ndump -\n"
                          "press Button_board_close\nwait 0.5\n"
                          "press Button_connect\nwait 0.5\n"
                          "tap 540 726\nwait 1\ndump -\n");
    ASSERT_EQ(looked.status, 0) << looked.err;
    std::vector<Json> dumps = parseDumps(looked.out);
    ASSERT_EQ(dumps.size(), 2u);

    json_t* screen = json_object_get(dumps[0].get(), "leaderboard_screen");
    ASSERT_NE(screen, nullptr);
    EXPECT_STREQ(json_string_value(json_object_get(screen, "status")), "shown");
    EXPECT_EQ(json_string_value(json_object_get(screen, "friend_code")), codeB)
        << "the code to give to friends";
    json_t* top = entryNamed(json_object_get(screen, "rows"), nameA);
    ASSERT_NE(top, nullptr) << "the other game's score is on the board";
    EXPECT_EQ(json_integer_value(json_object_get(top, "score")), score);
    EXPECT_EQ(json_integer_value(json_object_get(top, "rank")), 1);
    EXPECT_TRUE(json_is_false(json_object_get(top, "me")));
    EXPECT_TRUE(json_is_true(json_object_get(top, "verified"))) << "the game went with the score";
    json_t* friendEntry = entryNamed(json_object_get(screen, "friends"), nameA);
    ASSERT_NE(friendEntry, nullptr) << "and among the friends'";
    EXPECT_EQ(json_integer_value(json_object_get(friendEntry, "score")), score);

    json_t* social = json_object_get(dumps[1].get(), "social");
    EXPECT_TRUE(json_is_true(json_object_get(social, "open")));
    json_t* race = json_object_get(social, "race");
    EXPECT_TRUE(json_is_true(json_object_get(race, "visible")));
    EXPECT_EQ(json_array_size(json_object_get(race, "to_beat")), 1u)
        << "the friend to beat in the one-player game";
    EXPECT_EQ(json_string_value(json_object_get(race, "text")), std::to_string(score));
}

// --- befriending by touch ---------------------------------------------------------------------

// The names in a dump's friends screen.
std::vector<std::string> rowNames(json_t* dump) {
    std::vector<std::string> names;
    json_t* rows = json_object_get(json_object_get(dump, "facebook_screen"), "rows");
    for (std::size_t i = 0; i < json_array_size(rows); ++i)
        names.emplace_back(json_string_value(json_object_get(json_array_get(rows, i), "name")));
    return names;
}

std::string lastToast(json_t* dump) {
    json_t* toasts = json_object_get(dump, "toasts");
    const std::size_t n = json_array_size(toasts);
    return n ? json_string_value(json_object_get(json_array_get(toasts, n - 1), "text")) : "";
}

// A first run's login, which later runs on the data folder reopen.
constexpr const char* kLogIn = "wait 0.2\npress Button_connect\nwait 1\n";
// Opens the friends screen and its befriending dialog.
constexpr const char* kOpenFriendDialog =
    "wait 0.2\npress Button_avatar\nwait 1\npress Button_invite\nwait 0.5\n";

// A reads its code on the leaderboard screen's dialog; B types it into its own dialog's field, in
// lower case, and sends it with the keyboard's Enter; both then see each other on the friends
// screen.
TEST_F(OnlineTest, TwoPlayersBefriendByTypingTheCodeTheOtherReadsOnScreen) {
    ASSERT_FALSE(server.url().empty()) << "the server did not start";
    Outcome shown = game("a",
                         "wait 0.2\npress Button_connect\nwait 1\npress Button_leaderboard\n"
                         "wait 1\npress Button_board_add_friend\nwait 0.5\ndump -\n");
    ASSERT_EQ(shown.status, 0) << shown.err;
    std::vector<Json> dumpsA = parseDumps(shown.out);
    ASSERT_EQ(dumpsA.size(), 1u);
    const std::string code = json_string_value(
        json_object_get(json_object_get(dumpsA[0].get(), "social"), "friend_code"));
    ASSERT_EQ(code.size(), 8u);
    EXPECT_EQ(json_string_value(
                  json_object_get(json_object_get(dumpsA[0].get(), "friend_dialog"), "code")),
              code)
        << "the dialog shows the player's own code";
    std::string typed = code;
    for (char& c : typed) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));

    Outcome added = game("b", std::string(kLogIn) + kOpenFriendDialog +
                                  "press Field_friend_code\ntype " + typed +
                                  "\ndump -\nkey enter\nwait 1\ndump -\n"
                                  "press Button_friend_close\nwait 0.5\npress Button_back\n"
                                  "wait 1\npress Button_avatar\nwait 1\ndump -\n");
    ASSERT_EQ(added.status, 0) << added.err;
    std::vector<Json> dumpsB = parseDumps(added.out);
    ASSERT_EQ(dumpsB.size(), 3u);
    json_t* field = json_object_get(dumpsB[0].get(), "friend_dialog");
    EXPECT_EQ(json_string_value(json_object_get(field, "field")), code);
    EXPECT_TRUE(json_is_true(json_object_get(field, "focused")));
    EXPECT_EQ(lastToast(dumpsB[1].get()), "Friend added!");
    const std::string nameA = "Player " + code.substr(0, 4);
    const std::vector<std::string> namesB = rowNames(dumpsB[2].get());
    EXPECT_EQ(std::count(namesB.begin(), namesB.end(), nameA), 1);
    const std::string codeB = json_string_value(
        json_object_get(json_object_get(dumpsB[0].get(), "social"), "friend_code"));

    Outcome seen = game("a", "wait 0.2\npress Button_avatar\nwait 1\ndump -\n");
    ASSERT_EQ(seen.status, 0) << seen.err;
    std::vector<Json> again = parseDumps(seen.out);
    ASSERT_EQ(again.size(), 1u);
    const std::vector<std::string> names = rowNames(again[0].get());
    EXPECT_NE(std::find(names.begin(), names.end(), "Player " + codeB.substr(0, 4)), names.end())
        << "friendship goes both ways";
}

// The service's refusals reach the player in words; a code that is not one is never sent.
TEST_F(OnlineTest, ACodeTheServiceRefusesIsToldInWords) {
    ASSERT_FALSE(server.url().empty()) << "the server did not start";
    const std::string own = codeOf("a");
    ASSERT_EQ(game("a", kLogIn).status, 0);
    struct Refused {
        std::string typed, toast;
    };
    for (const Refused& r :
         {Refused{own, "That is your own code"}, Refused{"ZZZZZZZZ", "No player has that code"}}) {
        Outcome run = game("a", std::string(kOpenFriendDialog) + "press Field_friend_code\ntype " +
                                    r.typed + "\npress Button_add_friend\nwait 1\ndump -\n");
        ASSERT_EQ(run.status, 0) << run.err;
        std::vector<Json> dumps = parseDumps(run.out);
        ASSERT_EQ(dumps.size(), 1u);
        EXPECT_EQ(lastToast(dumps[0].get()), r.toast) << r.typed;
    }
    Outcome typing = game("a", std::string(kOpenFriendDialog) + "type K7QX\n");
    EXPECT_EQ(typing.status, 2) << "type with no field focused is a script error";
    EXPECT_NE(typing.err.find("type: no text field is focused"), std::string::npos) << typing.err;
}

}  // namespace
}  // namespace quorvex::testing
