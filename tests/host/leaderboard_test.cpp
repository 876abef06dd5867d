// The desktop's play services through the binary: sign-in at launch, the leaderboard screen over
// the service inside the game, the trophies, the rating page, the friends button without a
// network, host messages on standard error, and an online service that cannot be reached.
// standard library
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

// libraries
#include <gtest/gtest.h>
#include <jansson.h>

// tests
#include "ScenarioFixture.h"

namespace quorvex::testing {
namespace {

// Launches the game headless with short command scripts and checks the state it dumps as JSON,
// along with its exit status and standard error. A test builds a script, runs one or more
// processes, parses the dumps in script order and reads them through small helpers that turn a
// missing value into false or an empty string. What one launch leaves in the data folder can be
// there for the next, which is how a finished game reaches a later leaderboard. Scenario files are
// put in front of further commands, so their text must end in a newline.
std::string scenario(const char* name) {
    std::ifstream file(fs::path(QX_TEST_DIR) / "host" / "scenarios" / name);
    EXPECT_TRUE(file) << name;
    return {std::istreambuf_iterator<char>(file), {}};
}

// The result is borrowed from the dump and is null when the dump has no such screen, which is how
// the tests tell a closed screen from an open one.
json_t* leaderboard(json_t* dump) {
    return json_object_get(dump, "leaderboard_screen");
}

// A null widget or a missing "visible" key also gives false, because jansson's lookups accept
// null. A false result therefore covers both a hidden widget and an absent one.
bool shown(json_t* widget) {
    return json_is_true(json_object_get(widget, "visible"));
}

// Gives "" for a missing key or a value that is not a string, so EXPECT_STREQ prints a plain
// mismatch. The pointer belongs to the object and must not outlive its dump.
const char* text(json_t* object, const char* key) {
    const char* value = json_string_value(json_object_get(object, key));
    return value ? value : "";
}

class LeaderboardTest : public ScenarioTest {};

// The two launches are mirror images: with an answer the leaderboard button shows and the sign-in
// button does not, and with --signin none the two change places.
TEST_F(LeaderboardTest, TheHostSignsInAtLaunchUnlessToldNotToAnswer) {
    Outcome run = quorvex(headless(), "wait 0.1\ndump -\n");
    ASSERT_EQ(run.status, 0) << run.err;
    std::vector<Json> dumps = parseDumps(run.out);
    ASSERT_EQ(dumps.size(), 1u);
    auto menu = widgetsOf(dumps[0].get(), "MainTurnLayer");
    EXPECT_TRUE(shown(menu["Button_leaderboard"]));
    EXPECT_FALSE(shown(menu["Button_signin"]));
    // Exactly one call: a repeated sign-in request during the launch would fail here as much as a
    // missing one.
    EXPECT_EQ(hostCalls(dumps[0].get(), "NDKlogin"), 1);
    // the device's key to its player on the service is a secret of its owner's
    EXPECT_EQ(fs::status(dir / "data" / "service-keys" / "in-process.key").permissions(),
              fs::perms::owner_read | fs::perms::owner_write);

    run = quorvex(headless("--signin none"), "wait 0.1\ndump -\n");
    ASSERT_EQ(run.status, 0) << run.err;
    dumps = parseDumps(run.out);
    ASSERT_EQ(dumps.size(), 1u);
    // The earlier widgets were read from the dumps just replaced, so they have to be looked up
    // again before the next checks.
    menu = widgetsOf(dumps[0].get(), "MainTurnLayer");
    EXPECT_FALSE(shown(menu["Button_leaderboard"]));
    EXPECT_TRUE(shown(menu["Button_signin"]));
}

// Offline, the service inside the game keeps the player's own scores: a finished game is on the
// one-player board and the games-played board, across launches.
TEST_F(LeaderboardTest, TheLeaderboardScreenShowsTheOwnScoresOfTheServiceInsideTheGame) {
    // The first process plays the game to its end and exits; the second one below has to find the
    // score in what was stored.
    Outcome game = quorvex(headless("--seed 2024"), scenario("one_player.txt") + "dump -\n");
    ASSERT_EQ(game.status, 0) << game.err;
    const json_int_t score = scoreOfOneDump(game.out);
    // jansson reads a missing integer as 0, so a score above 0 is needed for the later comparisons
    // with it to prove anything.
    ASSERT_GT(score, 0);

    // The four dumps are, in order: the board first opened, the games-played board, the screen
    // closed by its button, and the screen opened again and closed by the back key.
    Outcome run = quorvex(headless(),
                          "wait 0.2\npress Button_leaderboard\nwait 0.5\ndump -\n"
                          "press Button_board_games_played\nwait 0.2\ndump -\n"
                          "press Button_board_close\nwait 0.5\ndump -\n"
                          "press Button_leaderboard\nwait 0.5\nkey back\nwait 0.5\ndump -\n");
    ASSERT_EQ(run.status, 0) << run.err;
    std::vector<Json> dumps = parseDumps(run.out);
    ASSERT_EQ(dumps.size(), 4u) << "the back key closed the screen and did not end the game";
    json_t* best = leaderboard(dumps[0].get());
    ASSERT_NE(best, nullptr);
    EXPECT_STREQ(text(best, "board"), "qvx_leaderboard_one_player") << "the carousel's front mode";
    EXPECT_STREQ(text(best, "status"), "shown");
    EXPECT_STREQ(text(best, "friend_code"), "") << "a code is for the online service";
    // One finished game gives one row, so the player's own entry must be row 0 with rank 1.
    json_t* rows = json_object_get(best, "rows");
    ASSERT_EQ(json_array_size(rows), 1u);
    json_t* mine = json_array_get(rows, 0);
    EXPECT_EQ(json_integer_value(json_object_get(mine, "rank")), 1);
    EXPECT_EQ(json_integer_value(json_object_get(mine, "score")), score);
    EXPECT_TRUE(json_is_true(json_object_get(mine, "me")));
    EXPECT_EQ(json_integer_value(json_object_get(best, "my_rank")), 1);
    EXPECT_EQ(json_integer_value(json_object_get(best, "my_best")), score);
    auto widgets = widgetsOf(dumps[0].get(), "LeaderboardScreen");
    for (const char* name :
         {"Button_board_one_player", "Button_board_hard_mode", "Button_board_time_play",
          "Button_board_games_played", "Button_board_close"})
        EXPECT_TRUE(shown(widgets[name])) << name;

    // This board counts games instead of points, so its best is 1 whatever the score was.
    json_t* games = leaderboard(dumps[1].get());
    ASSERT_NE(games, nullptr);
    EXPECT_STREQ(text(games, "board"), "qvx_leaderboard_games_played");
    EXPECT_EQ(json_integer_value(json_object_get(games, "my_best")), 1) << "one game finished";

    EXPECT_EQ(leaderboard(dumps[2].get()), nullptr) << "closed";
    EXPECT_TRUE(widgetsOf(dumps[2].get(), "LeaderboardScreen").empty());
    EXPECT_EQ(leaderboard(dumps[3].get()), nullptr) << "closed by the back key";
}

// A landscape window shows the screen whole: its tabs and its close button lie inside the view,
// whether it opened upright and turned or opened turned.
TEST_F(LeaderboardTest, InALandscapeWindowEveryButtonOfTheScreenIsInView) {
    Outcome run = quorvex(headless("--frame 1280x800"),
                          "wait 0.2\npress Button_leaderboard\nwait 0.5\norientation 3\nwait 0.1\n"
                          "dump -\npress Button_board_close\nwait 0.5\npress Button_leaderboard\n"
                          "wait 0.5\ndump -\n");
    ASSERT_EQ(run.status, 0) << run.err;
    std::vector<Json> dumps = parseDumps(run.out);
    ASSERT_EQ(dumps.size(), 2u);
    for (const Json& dump : dumps) {
        json_t* design = json_object_get(dump.get(), "design");
        const double width = json_number_value(json_array_get(design, 0));
        const double height = json_number_value(json_array_get(design, 1));
        ASSERT_GT(width, height) << "landscape";
        auto widgets = widgetsOf(dump.get(), "LeaderboardScreen");
        ASSERT_EQ(widgets.size(), 5u);
        for (const auto& [name, widget] : widgets) {
            auto number = [&](const char* key) {
                return json_number_value(json_object_get(widget, key));
            };
            const double x = number("x"), y = number("y"), w = number("w"), h = number("h");
            EXPECT_TRUE(x - w / 2 >= 0 && x + w / 2 <= width && y - h / 2 >= 0 &&
                        y + h / 2 <= height)
                << name << " at " << x << ", " << y << " in " << width << " x " << height;
        }
    }
}

// The game-over dialog's trophy and the board's open the screen on the mode in play; the board's
// pauses first, so that a finished game shows its dialog again and time play's clock waits.
TEST_F(LeaderboardTest, TheTrophiesOpenTheBoardOfTheModeInPlay) {
    Outcome run = quorvex(headless("--seed 2024"),
                          scenario("hard_mode.txt") +
                              "wait 1\npress Button_trophy\nwait 0.5\ndump -\n"
                              "press Button_board_close\nwait 0.5\ndump -\n"
                              "tap 60 60\nwait 0.5\npress Button_trophy\nwait 0.5\ndump -\n");
    ASSERT_EQ(run.status, 0) << run.err;
    std::vector<Json> dumps = parseDumps(run.out);
    ASSERT_EQ(dumps.size(), 3u);
    for (const Json* dump : {&dumps[0], &dumps[2]}) {
        json_t* screen = leaderboard(dump->get());
        ASSERT_NE(screen, nullptr);
        EXPECT_STREQ(text(screen, "board"), "qvx_leaderboard_hard_mode");
    }
    // The result stays under the leaderboards: their close comes back to it, not to the board.
    for (const Json& dump : dumps) {
        json_t* dialogs = json_object_get(dump.get(), "dialogs");
        ASSERT_EQ(json_array_size(dialogs), 1u);
        EXPECT_STREQ(json_string_value(json_array_get(dialogs, 0)), "GameOverLayer");
    }
    EXPECT_EQ(leaderboard(dumps[1].get()), nullptr);
    json_t* frozen = json_object_get(dumps[1].get(), "frozen_board");
    EXPECT_TRUE(!frozen || json_is_null(frozen)) << "the result, not the dimmed board";
    EXPECT_TRUE(shown(widgetsOf(dumps[1].get(), "GameOverLayer")["Button_restart"]));

    // time play: the carousel's left card, then the board's trophy
    run = quorvex(headless("--seed 2024"),
                  "wait 0.2\ndrag 400 1000 700 1000\nwait 0.5\ntap 540 726\nwait 1\n"
                  "press Button_trophy\nwait 0.5\ndump -\nwait 3\ndump -\n");
    ASSERT_EQ(run.status, 0) << run.err;
    dumps = parseDumps(run.out);
    ASSERT_EQ(dumps.size(), 2u);
    EXPECT_STREQ(text(leaderboard(dumps[0].get()), "board"), "qvx_leaderboard_time_play");
    auto clock = [](json_t* dump) {
        return json_integer_value(json_object_get(json_object_get(dump, "game"), "ftimeplay_time"));
    };
    EXPECT_EQ(clock(dumps[0].get()), clock(dumps[1].get())) << "the clock waits";
}

TEST_F(LeaderboardTest, RateOpensTheProjectsPage) {
    Outcome run = quorvex(headless(), "wait 0.1\npress Button_rate\ndump -\n");
    ASSERT_EQ(run.status, 0) << run.err;
    std::vector<Json> dumps = parseDumps(run.out);
    ASSERT_EQ(dumps.size(), 1u);
    // The dump lists the addresses the game asked to open, so the press can be checked without a
    // browser.
    json_t* urls = json_object_get(dumps[0].get(), "opened_urls");
    ASSERT_EQ(json_array_size(urls), 1u);
    EXPECT_STREQ(json_string_value(json_array_get(urls, 0)), "https://quorvex.app");
}

// A locale for --lang and the exact toast expected in it.
struct Spoken {
    const char* lang;
    const char* toast;
};

TEST_F(LeaderboardTest, TheFriendsButtonWithoutANetworkSaysSoInTheLanguage) {
    const Spoken cases[] = {
        {"en_US", "Friends are only in the online game"},
        {"zh_CN", "好友功能仅在联网游戏中提供"},
        {"ru_RU", "Друзья есть только в онлайн-игре"},
        {"zh_Hant_TW", "好友功能僅在連線遊戲中提供"},
    };
    for (const Spoken& c : cases) {
        // a data folder each: the first launch stores the device's language as the player's
        const fs::path data = dir / c.lang;
        Outcome run =
            quorvex("--headless --data '" + data.string() + "' --lang " + c.lang + " --script -",
                    "wait 0.1\npress Button_connect\nwait 0.1\ndump -\n");
        ASSERT_EQ(run.status, 0) << run.err;
        std::vector<Json> dumps = parseDumps(run.out);
        ASSERT_EQ(dumps.size(), 1u);
        json_t* toasts = json_object_get(dumps[0].get(), "toasts");
        ASSERT_EQ(json_array_size(toasts), 1u) << c.lang;
        const std::string toast = text(json_array_get(toasts, 0), "text");
        EXPECT_EQ(toast, c.toast);
        EXPECT_EQ(toast.find("--"), std::string::npos) << "words for players, no command line";
    }
}

// The sign-in call is counted in the dump with and without the option, so logging may change what
// is printed but not what the game does.
TEST_F(LeaderboardTest, HostMessagesReachStandardErrorOnlyWithLogHost) {
    for (bool logged : {false, true}) {
        Outcome run = quorvex(headless(logged ? "--log host" : ""), "wait 0.1\ndump -\n");
        ASSERT_EQ(run.status, 0) << run.err;
        std::vector<Json> dumps = parseDumps(run.out);
        ASSERT_EQ(dumps.size(), 1u);
        EXPECT_EQ(hostCalls(dumps[0].get(), "NDKlogin"), 1);
        // Comparing the search result with the flag checks both directions: the message must be
        // there with --log host and absent without it.
        EXPECT_EQ(run.err.find(R"(host: {"calling_method_name":"NDKlogin")") != std::string::npos,
                  logged)
            << run.err;
    }
}

// Nothing listens on the port: sign-in fails, the screen says so, the friends login fails with
// a toast, and the run ends without waiting for anything.
TEST_F(LeaderboardTest, AnUnreachableServiceIsAFailedSignInAndAToastNeverAHang) {
    // The first dump shows the menu after the failed friends login. The second comes after a whole
    // game played on the same run, which shows that the failure does not stop play.
    Outcome run =
        quorvex(headless("--online http://127.0.0.1:9 --seed 2024"),
                "wait 0.2\npress Button_connect\nwait 0.2\ndump -\n" + scenario("one_player.txt") +
                    "wait 1\npress Button_trophy\nwait 0.5\ndump -\n");
    ASSERT_EQ(run.status, 0) << run.err;
    std::vector<Json> dumps = parseDumps(run.out);
    ASSERT_EQ(dumps.size(), 2u);
    auto menu = widgetsOf(dumps[0].get(), "MainTurnLayer");
    EXPECT_TRUE(shown(menu["Button_signin"]));
    EXPECT_FALSE(shown(menu["Button_leaderboard"]));
    json_t* toasts = json_object_get(dumps[0].get(), "toasts");
    // The sign-in at launch fails too, so a count of one means that failure adds no toast of its
    // own to the dump.
    ASSERT_EQ(json_array_size(toasts), 1u);
    EXPECT_STREQ(text(json_array_get(toasts, 0), "text"), "Internet connection failed!");
    // Unlike a plain test for not true, json_is_false fails when the key is missing, so the dump
    // must really report the state.
    EXPECT_TRUE(json_is_false(json_object_get(json_object_get(dumps[0].get(), "social"), "open")));
    json_t* screen = leaderboard(dumps[1].get());
    ASSERT_NE(screen, nullptr);
    // The screen still opens without the service and reports the failure in its status, where a
    // working one says "shown".
    EXPECT_STREQ(text(screen, "status"), "unreachable");
}

}  // namespace
}  // namespace quorvex::testing
