// The local social network through the quorvex binary: hostile network files, and a whole session
// with an example network (login, the friends screen, a taunt, a race, a share).
#include <filesystem>
#include <fstream>
#include <iterator>
#include <set>
#include <string>
#include <vector>

// libraries
#include <gtest/gtest.h>
#include <jansson.h>

// tests
#include "ScenarioFixture.h"

namespace {

using namespace quorvex::testing;

// Runs the quorvex binary headless on a network description and a script of waits, presses and
// taps, then judges it from outside: by exit status, error text, dumped JSON and the files it
// leaves. The fixture writes the network file beside copies of the example pictures, or a test
// names a ready example. Each run within a test uses the same data folder, so a later run is a
// relaunch that finds what the earlier one stored.
const fs::path kNetworks = fs::path(QX_TEST_DIR) / "host" / "networks";

class SocialNetworkTest : public ScenarioTest {
  protected:
    // Writes a network file next to a copy of the example pictures.
    fs::path network(const std::string& json) {
        fs::create_directories(dir / "net");
        // A test may call this many times, so pictures already copied are skipped; without that
        // option the second copy would fail. They sit beside the network file because its picture
        // paths, such as pics/ann.png, are relative to it.
        fs::copy(kNetworks / "pics", dir / "net" / "pics",
                 fs::copy_options::recursive | fs::copy_options::skip_existing);
        const fs::path file = dir / "net" / "network.json";
        // Binary mode keeps odd bytes as given. The temporary stream closes at the end of the
        // statement, so the file is complete before the binary reads it.
        std::ofstream(file, std::ios::binary) << json;
        return file;
    }
    Outcome run(const fs::path& file, const std::string& script, const std::string& extra = "") {
        // The quotes keep a path with spaces together as one argument.
        return quorvex(headless("--social '" + file.string() + "' " + extra), script);
    }
    // Every file under the test's folder, relative to it.
    std::set<std::string> filesUnder() const {
        std::set<std::string> files;
        // Directories are left out, so a new but empty folder does not count as something written.
        for (const auto& entry : fs::recursive_directory_iterator(dir))
            if (!entry.is_directory()) files.insert(fs::relative(entry.path(), dir).string());
        return files;
    }
};

// A player and one friend, with the given member text spliced into the friend.
std::string withFriend(const std::string& friendMembers) {
    // The text goes between the friend's braces, so it is a list of members without braces of its
    // own. The player is p1, which is why a friend called p1 counts as a repeat.
    return R"({"player": {"id": "p1", "name": "Ann", "score": 10, "picture": "pics/ann.png"},
               "friends": [{)" +
           friendMembers + R"(}], "answers": {"default": {"delay": 0}}})";
}

TEST_F(SocialNetworkTest, ABadFileStopsTheLaunchNamingTheFileAndTheField) {
    const struct {
        const char* label;
        std::string json;
        // A piece of text the error output must contain. Where the JSON itself is fine it is the
        // path of the bad member, such as friends[0].score. Where the reader gives up, as on an
        // integer above 9223372036854775807 or on broken UTF-8, there is no member to name and
        // only the line is expected.
        const char* field;
    } cases[] = {
        {"empty", "", "network.json: is empty, not a social network"},
        {"truncated", R"({"player": {"id": "p1", "name": "Ann", "sco)", "line 1"},
        {"not an object", "[1, 2]", "(top)"},
        {"no player", R"({"friends": []})", "player: is missing"},
        {"no identifier", R"({"player": {"name": "Ann", "score": 1}})", "player.id: is missing"},
        {"empty identifier", R"({"player": {"id": "", "name": "Ann", "score": 1}})",
         "player.id: is empty"},
        {"score as text", withFriend(R"("id": "f1", "name": "Bo", "score": "12")"),
         "friends[0].score: wants an integer"},
        {"score beyond 64 bits",
         withFriend(R"("id": "f1", "name": "Bo", "score": 99999999999999999999)"), "line"},
        {"invalid UTF-8 in a name",
         withFriend("\"id\": \"f1\", \"name\": \"B\xff\xfe\", \"score\": 1"), "line"},
        {"missing picture",
         withFriend(R"("id": "f1", "name": "Bo", "score": 1, "picture": "pics/none.png")"),
         "friends[0].picture: cannot read"},
        {"picture that is no PNG",
         withFriend(R"("id": "f1", "name": "Bo", "score": 1, "picture": "network.json")"),
         "friends[0].picture"},
        {"repeated identifier", withFriend(R"("id": "p1", "name": "Bo", "score": 1)"),
         "friends[0].id: repeats"},
        {"unknown login result",
         R"({"player": {"id": "p1", "name": "A", "score": 1}, "login": {"result": "maybe"}})",
         "login.result"},
        {"unknown kind of request",
         R"({"player": {"id": "p1", "name": "A", "score": 1}, "answers": {"shares": {}}})",
         "answers.shares"},
        {"negative delay",
         R"({"player": {"id": "p1", "name": "A", "score": 1},
              "answers": {"feed": {"delay": -1}}})",
         "answers.feed.delay"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.label);
        const fs::path file = network(c.json);
        Outcome outcome = run(file, "wait 0.1\ndump -\n");
        EXPECT_EQ(outcome.status, 2);
        EXPECT_NE(outcome.err.find(file.string()), std::string::npos) << outcome.err;
        EXPECT_NE(outcome.err.find(c.field), std::string::npos) << outcome.err;
        // The script's dump goes to standard output, so an empty output shows that the launch
        // stopped before the script.
        EXPECT_TRUE(outcome.out.empty()) << "nothing ran";
    }
    // One check after the loop covers all the cases, since they share this folder.
    EXPECT_FALSE(fs::exists(dir / "data" / "store.sqlite")) << "nothing was stored";
}

TEST_F(SocialNetworkTest, HostileIdentifiersNamesAndScoresWriteNothingOutsideThePictureFolder) {
    // 10000 bytes is far more than common file systems allow in one file name, so the identifier
    // cannot serve as the name unchanged.
    const std::string longId(10000, 'x'), longName(5000, 'n');
    const fs::path file =
        network(R"({"player": {"id": "../../../escape", "name": ")" + longName +
                R"(", "first_name": "Ann", "score": 3000000000, "picture": "pics/ann.png"},
            "friends": [{"id": "/tmp/absolute", "name": "Bo", "score": -40, "picture": "pics/bea.png"},
                        {"id": "nul\u0000byte", "name": "Cy", "score": 5, "picture": "pics/cal.png"},
                        {"id": ")" +
                longId + R"(", "name": "Di", "score": 7, "picture": "pics/dan.png"},
                        {"id": "..", "name": "Ed", "first_name": ")" +
                longName +
                R"(", "score": 8, "picture": "pics/eve.png"}],
            "answers": {"default": {"delay": 0}}})");
    // Taken after the network file and its pictures are in place, so that only what the run adds
    // is judged.
    const std::set<std::string> before = filesUnder();
    // The friends screen is opened, left and opened again. The dump comes while it is open,
    // because the rows checked below belong to it.
    Outcome outcome =
        run(file,
            "wait 0.5\npress Button_connect\nwait 0.5\npress Button_avatar\nwait 0.5\n"
            "press Button_back\nwait 1\npress Button_avatar\nwait 1\ndump -\n");
    ASSERT_EQ(outcome.status, 0) << outcome.err;

    std::set<std::string> pictures;
    for (const std::string& f : filesUnder()) {
        // The script and the captured error output belong to the test harness, not to the game.
        if (before.contains(f) || f == "script.txt" || f == "stderr.txt") continue;
        // rfind with position 0 can match only at the start, so this asks whether the path begins
        // with data/.
        EXPECT_EQ(f.rfind("data/", 0), 0u) << f << " lies outside the data folder";
        if (f.rfind("data/facebook-images/", 0) == 0) pictures.insert(f);
    }
    EXPECT_EQ(pictures.size(), 5u) << "one picture per user, none overwriting another";
    // Joining a folder and an absolute path with the filesystem library yields the absolute path
    // alone, so an identifier used unchanged would have put its picture here.
    EXPECT_FALSE(fs::exists("/tmp/absolute.png"));

    // An identifier with a NUL byte comes back escaped, which only a reader that allows it takes.
    json_error_t error;
    Json dump(json_loads(outcome.out.c_str(), JSON_ALLOW_NUL, &error));
    ASSERT_TRUE(dump) << error.text;
    // json_object_get only lends its result: these pointers are good as long as dump lives and are
    // not released here.
    json_t* settings = json_object_get(dump.get(), "settings");
    // The network's 3000000000 does not fit a signed 32-bit score and ends at the limit,
    // 2147483647.
    EXPECT_EQ(json_integer_value(json_array_get(json_object_get(settings, "highestScores"), 1)),
              2147483647)
        << "a network score above the record's range is kept as its highest";
    json_t* rows = json_object_get(json_object_get(dump.get(), "facebook_screen"), "rows");
    // The player has a row too, next to the four friends. With 3000000000 against 8, 7, 5 and -40
    // the player comes first, under the first name because the full one has 5000 bytes.
    ASSERT_EQ(json_array_size(rows), 5u);
    EXPECT_EQ(json_string_value(json_object_get(json_array_get(rows, 0), "name")),
              std::string("Ann"));
}

TEST_F(SocialNetworkTest, WithoutANetworkTheConnectButtonStaysAndNothingIsWritten) {
    Outcome outcome = quorvex(headless(), "wait 0.5\npress Button_connect\nwait 1\ndump -\n");
    ASSERT_EQ(outcome.status, 0) << outcome.err;
    std::vector<Json> dumps = parseDumps(outcome.out);
    ASSERT_EQ(dumps.size(), 1u);
    json_t* social = json_object_get(dumps[0].get(), "social");
    EXPECT_TRUE(json_is_false(json_object_get(social, "open")));
    // json_is_null is false for a missing member, so the dump has to carry the player as an
    // explicit null.
    EXPECT_TRUE(json_is_null(json_object_get(social, "player")));
    EXPECT_TRUE(json_is_true(
        json_object_get(widgetsOf(dumps[0].get(), "MainTurnLayer")["Button_connect"], "visible")));
    EXPECT_FALSE(fs::exists(dir / "data" / "social-network.json"));
}

// The example network's player (40) has friends at 900, 250, 120 and 20; the seeded game of the
// one-player scenario reaches 322, so it passes 120 and 250 and not 900.
TEST_F(SocialNetworkTest, ASessionLogsInTauntsRacesPastTwoFriendsAndSharesTheBestScore) {
    std::ifstream game(fs::path(QX_TEST_DIR) / "host" / "scenarios" / "one_player.txt");
    ASSERT_TRUE(game);
    const std::string moves(std::istreambuf_iterator<char>(game), {});
    // Three dumps are taken: the friends screen after the login, the end of the game, and the
    // state after the share. The tap on the first row sends the taunt.
    const std::string script =
        "wait 0.5\npress Button_connect\nwait 1\n"
        "press Button_avatar\nwait 1\n"
        "dump -\n"
        // the table's first row: the best friend, at the top of the screen
        "tap 400 1660\nwait 0.5\n"
        "press Button_back\nwait 1\n" +
        moves +
        "wait 2\ndump -\n"
        "press Button_share\nwait 1\ndump -\n";
    // The fixed seed deals the same pieces every time, which the recorded moves need in order to
    // reach 322.
    Outcome outcome = quorvex(
        headless("--seed 2024 --social '" + (kNetworks / "race.json").string() + "'"), script);
    ASSERT_EQ(outcome.status, 0) << outcome.err;
    std::vector<Json> dumps = parseDumps(outcome.out);
    ASSERT_EQ(dumps.size(), 3u);

    json_t* screen = json_object_get(dumps[0].get(), "facebook_screen");
    ASSERT_TRUE(json_is_object(screen));
    EXPECT_EQ(json_string_value(json_object_get(screen, "greeting")), std::string("Ann Lee"));
    EXPECT_TRUE(json_is_true(json_object_get(screen, "avatar_visible")));
    json_t* rows = json_object_get(screen, "rows");
    ASSERT_EQ(json_array_size(rows), 5u) << "the login brought the friends";
    EXPECT_EQ(json_string_value(json_object_get(json_array_get(rows, 0), "name")),
              std::string("Bea"))
        << "a name of 21 bytes or more gives way to the first name";
    for (const char* name : {"Button_share", "Button_invite", "Button_logout", "Button_back"})
        EXPECT_EQ(widgetsOf(dumps[0].get(), "FacebookLayer").count(name), 1u) << name;

    json_t* end = dumps[1].get();
    json_t* race = json_object_get(json_object_get(end, "social"), "race");
    EXPECT_TRUE(json_is_true(json_object_get(race, "visible")));
    // No trophy yet, because the friend at 900 is still ahead.
    EXPECT_TRUE(json_is_false(json_object_get(race, "trophy_visible")));
    EXPECT_EQ(json_string_value(json_object_get(race, "id")), std::string("f1"));
    EXPECT_EQ(json_string_value(json_object_get(race, "text")), std::string("900"));
    json_t* toBeat = json_object_get(race, "to_beat");
    ASSERT_EQ(json_array_size(toBeat), 1u) << "Dan and Cal were passed";
    json_t* sounds = json_object_get(end, "sounds");
    int overtakes = 0;
    for (std::size_t k = 0; k < json_array_size(sounds); ++k)
        overtakes += std::string(json_string_value(json_array_get(sounds, k))) ==
                     "cartoon-sounds-xylophone-gliss-up-03.mp3";
    // One sound for passing 120 and one for 250. The friend at 20 was below the player's 40 from
    // the start and is never overtaken.
    EXPECT_EQ(overtakes, 2);
    json_t* posted = json_object_get(json_object_get(end, "social"), "posted_scores");
    ASSERT_GE(json_array_size(posted), 1u) << "the new best went to the network";
    // How many posts a game makes is left open; only the last one must equal the final score.
    EXPECT_EQ(json_integer_value(json_array_get(posted, json_array_size(posted) - 1)),
              json_integer_value(json_object_get(json_object_get(end, "game"), "fcurScore")));

    json_t* dialogs = json_object_get(json_object_get(dumps[2].get(), "social"), "dialogs");
    // Dialogs are listed in the order they were sent, the taunt before the game and the share
    // after it.
    ASSERT_EQ(json_array_size(dialogs), 2u);
    json_t* taunt = json_array_get(dialogs, 0);
    EXPECT_EQ(json_string_value(json_object_get(taunt, "kind")), std::string("request"));
    EXPECT_EQ(json_string_value(json_object_get(json_object_get(taunt, "params"), "recipient")),
              std::string("f1"));
    EXPECT_EQ(json_string_value(json_object_get(json_object_get(taunt, "params"), "message")),
              std::string("I will beat you soon!"));
    json_t* share = json_array_get(dialogs, 1);
    EXPECT_EQ(json_string_value(json_object_get(share, "kind")), std::string("share"));
    // Read from the dump at the end of the game, so the share text and the relaunch below are held
    // to the score really reached.
    const std::string best = std::to_string(
        json_integer_value(json_object_get(json_object_get(end, "game"), "fcurScore")));
    EXPECT_EQ(json_string_value(json_object_get(json_object_get(share, "params"), "description")),
              "Best score is " + best);
    // Other toasts may have come earlier, so only the newest is checked.
    json_t* toasts = json_object_get(dumps[2].get(), "toasts");
    EXPECT_EQ(json_string_value(
                  json_object_get(json_array_get(toasts, json_array_size(toasts) - 1), "text")),
              std::string("Share Succeed!"));

    // The network remembers: a relaunch sees the posted best as the player's network score.
    Outcome again = quorvex(headless("--social '" + (kNetworks / "race.json").string() + "'"),
                            "wait 1\ndump -\n");
    ASSERT_EQ(again.status, 0) << again.err;
    std::vector<Json> later = parseDumps(again.out);
    ASSERT_EQ(later.size(), 1u);
    json_t* social = json_object_get(later[0].get(), "social");
    EXPECT_TRUE(json_is_true(json_object_get(social, "open"))) << "the login stays open";
    json_t* player = json_object_get(social, "player");
    EXPECT_EQ(std::to_string(json_integer_value(json_object_get(player, "score"))), best);
    EXPECT_EQ(json_array_size(json_object_get(social, "dialogs")), 2u);
}

}  // namespace
