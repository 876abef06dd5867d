// Scenarios through the quorvex binary: options, scripts, the state dump, save tools, relaunch.
// standard library
#include <sys/wait.h>
#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <map>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

// libraries
#include <gtest/gtest.h>
#include <jansson.h>
#include <zlib.h>

// game
#include "core/BoardRules.h"

// tests
#include "ScenarioFixture.h"

namespace {

using namespace quorvex::testing;

// Runs the quorvex binary with options and short scripts and judges it by exit status, standard
// error and the JSON state that "dump -" prints. Launches within a test share the fixture's data
// folder, so a record saved by one is what the next launch or a save command finds. A single dump
// goes through parseJson and is released by hand; several in one output go through parseDumps,
// whose Json owners must outlive the pointers taken from them. In these tests status 1 means a
// file or record failed, 2 a command line or script that cannot be carried out.
TEST_F(ScenarioTest, HelpVersionAndABadCommandLine) {
    Outcome help = quorvex("--help");
    EXPECT_EQ(help.status, 0);
    EXPECT_NE(help.out.find("--headless"), std::string::npos);
    Outcome version = quorvex("--version");
    EXPECT_EQ(version.status, 0);
    // Searching backwards from position 0 can match only at the start, so this is a prefix test.
    EXPECT_EQ(version.out.rfind("quorvex ", 0), 0u);
    Outcome bad = quorvex("--frame 12");
    EXPECT_EQ(bad.status, 2);
    EXPECT_NE(bad.err.find("--frame"), std::string::npos);
}

TEST_F(ScenarioTest, ABadScriptStopsBeforeAnythingRunsAndNamesTheLine) {
    Outcome run = quorvex(headless(), "wait 1\ndump -\ntap 1\n");
    EXPECT_EQ(run.status, 2);
    EXPECT_NE(run.err.find("script line 3"), std::string::npos) << run.err;
    EXPECT_TRUE(run.out.empty()) << "nothing ran";
}

TEST_F(ScenarioTest, TheDumpDescribesAFreshLaunch) {
    Outcome run = quorvex(headless(), "wait 0.1\ndump -\n");
    ASSERT_EQ(run.status, 0) << run.err;
    json_t* root = parseJson(run.out);
    ASSERT_NE(root, nullptr);
    EXPECT_EQ(json_integer_value(json_object_get(root, "screen")), 0);
    EXPECT_STREQ(json_string_value(json_object_get(root, "scene")), "HomeScene");
    json_t* design = json_object_get(root, "design");
    ASSERT_TRUE(json_is_array(design)) << "the host's first orientation call sets it";
    // Jansson's json_real_value gives 0 for an integer node, so this also requires the size to be
    // dumped as a real number.
    EXPECT_EQ(json_real_value(json_array_get(design, 0)), 1080);
    json_t* metrics = json_object_get(root, "metrics");
    EXPECT_NEAR(json_real_value(json_object_get(metrics, "fdynBoxWidth")), 100.2, 1e-4);
    EXPECT_STRNE(json_string_value(json_object_get(metrics, "fCFBundleVersion")), "");
    json_t* settings = json_object_get(root, "settings");
    EXPECT_EQ(json_integer_value(json_object_get(settings, "version")), 0x1002);
    EXPECT_EQ(json_array_size(json_object_get(settings, "restoreGroupID")), 100u);
    EXPECT_EQ(json_is_false(json_object_get(settings, "dirty")), true);
    // The record is dumped as hex, two digits a byte: 1020 bytes make 2040 characters.
    EXPECT_EQ(std::string(json_string_value(json_object_get(root, "stored_record"))).size(), 2040u);
    json_t* board = json_object_get(root, "board");
    ASSERT_EQ(json_array_size(board), 100u) << "the board is built with the home scene";
    EXPECT_EQ(json_integer_value(json_array_get(board, 99)), 20);
    EXPECT_EQ(json_integer_value(json_object_get(json_object_get(root, "menu"), "front")), 1);
    for (const char* field :
         {"tray", "slots", "dialogs", "host_messages", "sounds", "toasts", "widgets"})
        EXPECT_TRUE(json_is_array(json_object_get(root, field))) << field;
    // The nodes fetched above are borrowed from root: they are not released one by one, and none
    // may be used after this.
    json_decref(root);
}

TEST_F(ScenarioTest, HostEntryPointsFromTheScript) {
    Outcome run =
        quorvex(headless(), "orientation 3\nversion 9.9 beta\nsignin 1\nreward 0\ndump -\n");
    ASSERT_EQ(run.status, 0) << run.err;
    json_t* root = parseJson(run.out);
    ASSERT_NE(root, nullptr);
    json_t* frame = json_object_get(root, "frame");
    // Orientation 3 is landscape, so the long side, 1920, becomes the width.
    EXPECT_EQ(json_real_value(json_array_get(frame, 0)), 1920);
    EXPECT_STREQ(
        json_string_value(json_object_get(json_object_get(root, "metrics"), "fCFBundleVersion")),
        "9.9 beta");
    json_decref(root);
}

// Returns the record's hex text, or an empty string when the dump does not parse or holds no such
// string. The text is copied before the tree is released. Callers compare it with a value already
// known to be 2040 characters long, or with a journal line, so an empty result does not pass for a
// record.
std::string storedRecordOf(const std::string& dump) {
    json_t* root = parseJson(dump);
    if (!root) return "";
    json_t* record = json_object_get(root, "stored_record");
    std::string hex = json_is_string(record) ? json_string_value(record) : "";
    json_decref(root);
    return hex;
}

// A file that cannot be opened reads as an empty string, so callers check the size or the number
// of lines before relying on the content.
std::string readFile(const fs::path& file) {
    std::ifstream in(file, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
}

TEST_F(ScenarioTest, TheRecordSurvivesRelaunchesAndSaveToolsRoundTrip) {
    // first launch on an empty folder: a sealed 1020-byte record
    Outcome first = quorvex(headless(), "dump -\n");
    ASSERT_EQ(first.status, 0) << first.err;
    const std::string created = storedRecordOf(first.out);
    ASSERT_EQ(created.size(), 2040u);
    EXPECT_EQ(created.substr(0, 8), "02100000") << "version 0x1002, little-endian";

    // a second launch keeps it byte for byte
    Outcome second = quorvex(headless(), "dump -\n");
    EXPECT_EQ(storedRecordOf(second.out), created);

    // export, then import the same bytes: nothing changes
    const fs::path exported = dir / "rec.bin";
    ASSERT_EQ(quorvex(data() + " save export '" + exported.string() + "'").status, 0);
    std::string bytes = readFile(exported);
    ASSERT_EQ(bytes.size(), 1020u);
    ASSERT_EQ(quorvex(data() + " save import '" + exported.string() + "'").status, 0);
    EXPECT_EQ(storedRecordOf(quorvex(headless(), "dump -\n").out), created);

    // the back key on the menu ends the run at once
    Outcome back = quorvex(headless(), "key back\ndump -\n");
    // Leaving by the back key is a normal end, hence status 0 although the dump after it was not
    // reached.
    EXPECT_EQ(back.status, 0) << back.err;
    EXPECT_TRUE(back.out.empty()) << "the script stops when the game ends";

    // Nothing creates the folder "empty", so there is no record to export, and the command must
    // say so instead of writing a file.
    Outcome exportMissing = quorvex("--data '" + (dir / "empty").string() + "' save export '" +
                                    (dir / "x").string() + "'");
    EXPECT_EQ(exportMissing.status, 1);
    EXPECT_NE(exportMissing.err.find("no settings record"), std::string::npos);
}

TEST_F(ScenarioTest, TheSaveJournalHoldsEverySavedRecordInOrderAcrossLaunches) {
    const fs::path journal = dir / "journal.txt";
    const std::string withJournal = "--save-journal '" + journal.string() + "'";
    // Reads the journal afresh at each call, one record in hex per line, so its content after the
    // first launch can be compared with that after the second.
    auto journalLines = [&] {
        std::vector<std::string> lines;
        std::istringstream in(readFile(journal));
        for (std::string line; std::getline(in, line);) lines.push_back(line);
        return lines;
    };

    Outcome fresh = quorvex(headless(withJournal), "dump -\n");
    ASSERT_EQ(fresh.status, 0) << fresh.err;
    std::vector<std::string> launched = journalLines();
    ASSERT_FALSE(launched.empty()) << "the first launch saves the fresh record";
    // The newest journal line and the record in the dump must agree, which ties the journal to
    // what is really stored.
    EXPECT_EQ(launched.back(), storedRecordOf(fresh.out));

    // one player, one piece placed: the score of its squares is saved, and saved last
    Outcome played = quorvex(headless("--seed 7 " + withJournal),
                             "tap 540 726\nwait 0.5\nplace 0 4 0\nwait 2\ndump -\n");
    ASSERT_EQ(played.status, 0) << played.err;
    std::vector<std::string> lines = journalLines();
    // This must stop the test when lines are missing: the std::equal below reads as many entries
    // from lines as launched holds and would run past the end of a shorter list.
    ASSERT_GT(lines.size(), launched.size() + 1) << "appended to, never cut";
    EXPECT_TRUE(std::equal(launched.begin(), launched.end(), lines.begin()));
    for (const std::string& line : lines) EXPECT_EQ(line.size(), 2040u) << line;
    EXPECT_EQ(lines.back(), storedRecordOf(played.out));
    // Two hex digits make a byte, so characters 48 to 55 are the four bytes from offset 24.
    EXPECT_NE(lines.back().substr(48, 8), "00000000") << "the placed squares' score";
}

// Writes a best score into an exported record and seals it again with its CRC rule.
std::string withBestScore(std::string record, int playType, std::uint32_t score,
                          std::uint32_t crcFill) {
    // Writes a 32-bit value with its lowest byte first, whatever the byte order of the host: 500,
    // or 0x1F4, becomes F4 01 00 00.
    auto put = [&record](std::size_t offset, std::uint32_t v) {
        for (int k = 0; k < 4; ++k) record[offset + k] = static_cast<char>((v >> (8 * k)) & 0xFF);
    };
    // The scores are four-byte values from offset 8, indexed by play type, so play type 1 is
    // written at byte 12.
    put(8 + 4 * static_cast<std::size_t>(playType), score);
    // The CRC runs over all 1020 bytes, its own field included, so the field must hold the fill
    // value while the sum is taken. Only then does the result overwrite the fill. The score has to
    // be in place before this, or the seal would not cover it.
    put(204, crcFill);
    put(204,
        static_cast<std::uint32_t>(crc32(0, reinterpret_cast<const Bytef*>(record.data()), 1020)));
    return record;
}

TEST_F(ScenarioTest, TheHostAnswersSignInAsToldAndTheMenuReportsTheBestScores) {
    // This launch is only there to create a record; without one the export below would fail with
    // status 1.
    ASSERT_EQ(quorvex(headless(), "wait 0\n").status, 0);
    ASSERT_EQ(quorvex(data() + " save export '" + (dir / "rec.bin").string() + "'").status, 0);
    std::string record = withBestScore(readFile(dir / "rec.bin"), 1, 500, 0xC0DEC0DE);
    // The temporary stream closes at the end of this statement, so the bytes are in the file
    // before the import reads it.
    std::ofstream(dir / "best.bin", std::ios::binary) << record;
    ASSERT_EQ(quorvex(data() + " save import '" + (dir / "best.bin").string() + "'").status, 0);

    for (const char* answer : {"ok", "fail"}) {
        Outcome run = quorvex(headless(std::string("--signin ") + answer), "wait 0.1\ndump -\n");
        ASSERT_EQ(run.status, 0) << run.err;
        json_t* root = parseJson(run.out);
        ASSERT_NE(root, nullptr);
        // The messages are joined into one string, so the checks depend neither on their order nor
        // on how many others the host received.
        json_t* messages = json_object_get(root, "host_messages");
        std::string all;
        for (std::size_t k = 0; k < json_array_size(messages); ++k)
            all += json_string_value(json_array_get(messages, k));
        EXPECT_NE(all.find("NDKlogin"), std::string::npos) << answer;
        // Both sides are truth values: with "ok" the 500 must have been reported, with "fail" it
        // must be absent. The best score in the settings is 500 either way, so the sign-in answer
        // alone makes the difference.
        EXPECT_EQ(all.find(R"("NDKupdateLeaderboard_score":"500")") != std::string::npos,
                  std::string(answer) == "ok")
            << answer << ": " << all;
        json_t* best = json_object_get(json_object_get(root, "settings"), "highestScores");
        EXPECT_EQ(json_integer_value(json_array_get(best, 1)), 500);
        json_decref(root);
    }
}

// Each script ends with a newline because the test appends a dump line to it, and the message
// carries the line number counted from 1.
struct Refusal {
    const char* script;
    const char* message;
};

TEST_F(ScenarioTest, ACommandTheGameCannotCarryOutStopsWithStatus2NamingTheLine) {
    const Refusal cases[] = {
        {"press Button_nothing\n",
         "script line 1: press: no visible widget named 'Button_nothing'"},
        // the board's button is in the tree and visible, but its screen is moved off the screen
        {"wait 0.1\npress Button_pause\n",
         "script line 2: press: no visible widget named 'Button_pause'"},
        // hidden until the player has signed in
        {"press Button_leaderboard\n",
         "script line 1: press: no visible widget named 'Button_leaderboard'"},
        {"place 0 4 0\n", "script line 1: place: no piece waits in slot 0"},
    };
    for (const Refusal& c : cases) {
        // Signing in would show the leaderboard button and spoil the third case, so the host is
        // told not to. The appended dump is a tripwire: any output means the script ran on after
        // the refusal.
        Outcome run = quorvex(headless("--signin none"), std::string(c.script) + "dump -\n");
        EXPECT_EQ(run.status, 2) << c.script;
        EXPECT_NE(run.err.find(c.message), std::string::npos) << run.err;
        EXPECT_TRUE(run.out.empty()) << "the script stopped there: " << c.script;
    }
}

TEST_F(ScenarioTest, AFileThatCannotBeWrittenStopsWithStatus1NamingTheLine) {
    // The folder "missing" does not exist, so the file cannot be created there. Unlike a refused
    // game command, which gives status 2, this gives 1.
    const std::string nowhere = (dir / "missing" / "state.json").string();
    Outcome run = quorvex(headless(), "wait 0\ndump " + nowhere + "\ndump -\n");
    EXPECT_EQ(run.status, 1);
    EXPECT_NE(run.err.find("script line 2: dump: cannot write '" + nowhere + "'"),
              std::string::npos)
        << run.err;
    EXPECT_TRUE(run.out.empty());
}

TEST_F(ScenarioTest, SwipeTheCarouselStartAModeAndKeepTheModeAcrossARelaunch) {
    // at 1080 x 1920 the front card is centred near (540, 726); a right swipe brings time play
    Outcome run =
        quorvex(headless(), "drag 400 1000 700 1000\nwait 0.5\ndump -\ntap 540 726\ndump -\n");
    ASSERT_EQ(run.status, 0) << run.err;
    // Both dumps arrive in one output. A closing brace alone at the start of a line ends the outer
    // object, since nested ones are indented; adding 3 steps over the newline, the brace and the
    // newline, so the second dump begins exactly at split.
    std::size_t split = run.out.find("\n}\n") + 3;
    json_t* afterSwipe = parseJson(run.out.substr(0, split));
    json_t* afterTap = parseJson(run.out.substr(split));
    ASSERT_NE(afterSwipe, nullptr);
    ASSERT_NE(afterTap, nullptr);
    // Card 0 is time play. Bringing it to the front already changes the play type in the settings,
    // while the screen stays 0 until the card is tapped.
    EXPECT_EQ(json_integer_value(json_object_get(json_object_get(afterSwipe, "menu"), "front")), 0);
    EXPECT_EQ(
        json_integer_value(json_object_get(json_object_get(afterSwipe, "settings"), "playType")),
        0);
    EXPECT_STREQ(
        json_string_value(json_object_get(json_object_get(afterSwipe, "menu"), "best_label")), "0");
    EXPECT_EQ(json_integer_value(json_object_get(afterSwipe, "screen")), 0);
    EXPECT_EQ(json_integer_value(json_object_get(afterTap, "screen")), 1)
        << "the front card started its mode";
    EXPECT_EQ(
        json_integer_value(json_object_get(json_object_get(afterTap, "settings"), "playType")), 0);
    json_decref(afterSwipe);
    json_decref(afterTap);

    // The dump has to come before the back key, which ends the run and drops the rest of the
    // script.
    Outcome relaunch = quorvex(headless(), "dump -\nkey back\n");
    ASSERT_EQ(relaunch.status, 0) << relaunch.err;
    json_t* root = parseJson(relaunch.out);
    ASSERT_NE(root, nullptr);
    EXPECT_EQ(json_integer_value(json_object_get(json_object_get(root, "settings"), "playType")), 1)
        << "the carousel starts with one player in front and stores it";
    json_decref(root);
}

TEST_F(ScenarioTest, TheDumpListsTheMainMenusNamedButtonsWhereTheyAreDrawn) {
    Outcome run = quorvex(headless("--signin none"), "wait 0.1\ndump -\n");
    ASSERT_EQ(run.status, 0) << run.err;
    std::vector<Json> dumps = parseDumps(run.out);
    ASSERT_EQ(dumps.size(), 1u);
    // The map holds pointers into dumps[0], so dumps has to stay alive as long as menu is used.
    auto menu = widgetsOf(dumps[0].get(), "MainTurnLayer");
    std::vector<std::string> names;
    for (const auto& [name, w] : menu) names.push_back(name);
    // The names come out in the map's alphabetical order, which says nothing about how the buttons
    // are placed or drawn.
    EXPECT_EQ(names,
              (std::vector<std::string>{"Button_avatar", "Button_connect", "Button_leaderboard",
                                        "Button_rate", "Button_settings", "Button_signin"}));
    // The bounds are loose on purpose of shape: each button must be larger than a speck, smaller
    // than the screen and positioned inside it. Exact places are checked below for some of them.
    for (const auto& [name, w] : menu) {
        EXPECT_GT(number(w, "w"), 20) << name;
        EXPECT_LT(number(w, "w"), 1080) << name;
        EXPECT_GT(number(w, "h"), 20) << name;
        EXPECT_LT(number(w, "h"), 1920) << name;
        EXPECT_GT(number(w, "x"), 0) << name;
        EXPECT_LT(number(w, "x"), 1080) << name;
        EXPECT_GT(number(w, "y"), 0) << name;
        EXPECT_LT(number(w, "y"), 1920) << name;
    }
    // Stops here when the count is off, because looking up a missing name with [] below would add
    // a null entry instead of failing.
    ASSERT_EQ(menu.size(), 6u);
    // at 1080 x 1920 the menu puts rate at (W/2, 0.9 H), sign-in and settings at 0.4 W and 0.6 W
    EXPECT_NEAR(number(menu["Button_rate"], "x"), 540, 0.5);
    // With W = 1080 and H = 1920, 0.9 H is 1728, 0.4 W is 432 and 0.6 W is 648.
    EXPECT_NEAR(number(menu["Button_rate"], "y"), 1728, 0.5);
    EXPECT_NEAR(number(menu["Button_signin"], "x"), 432, 0.5);
    EXPECT_NEAR(number(menu["Button_settings"], "x"), 648, 0.5);
    EXPECT_NEAR(number(menu["Button_settings"], "y"), number(menu["Button_signin"], "y"), 0.5);
    // before any sign-in: the sign-in and connect buttons stand where leaderboard and avatar hide
    for (const char* name : {"Button_signin", "Button_connect", "Button_rate", "Button_settings"}) {
        EXPECT_TRUE(json_is_true(json_object_get(menu[name], "visible"))) << name;
        EXPECT_TRUE(json_is_true(json_object_get(menu[name], "enabled"))) << name;
    }
    for (const char* name : {"Button_leaderboard", "Button_avatar"}) {
        EXPECT_TRUE(json_is_false(json_object_get(menu[name], "visible"))) << name;
        EXPECT_TRUE(json_is_false(json_object_get(menu[name], "enabled"))) << name;
    }
    EXPECT_EQ(widgetsOf(dumps[0].get(), "GameLayer").count("Button_pause"), 1u)
        << "the board's widgets are listed while the board is off screen";
}

TEST_F(ScenarioTest, PressTapsTheNamedButtonAsAFingerWould) {
    Outcome run = quorvex(headless(), "wait 0.1\npress Button_rate\ndump -\n");
    ASSERT_EQ(run.status, 0) << run.err;
    std::vector<Json> dumps = parseDumps(run.out);
    ASSERT_EQ(dumps.size(), 1u);
    // A press is a finger going down and up; a button that answered both would be counted twice
    // here.
    EXPECT_EQ(hostCalls(dumps[0].get(), "NDKrateapp"), 1) << "one tap, one request";
}

TEST_F(ScenarioTest, OnePlayerFromTheMenuThenPlaceAPieceOnTheBoard) {
    // the front card starts one player; place drops slot 0's piece with its reference square on
    // column 4, row 0, where every piece fits on an empty board
    Outcome run = quorvex(headless("--seed 7"),
                          "tap 540 726\nwait 0.5\ndump -\nplace 0 4 0\ndump -\nwait 2\ndump -\n"
                          "place 0 4 5\n");
    EXPECT_EQ(run.status, 2) << "slot 0 waits for the next delivery: " << run.err;
    EXPECT_NE(run.err.find("script line 8: place: no piece waits in slot 0"), std::string::npos)
        << run.err;
    std::vector<Json> dumps = parseDumps(run.out);
    ASSERT_EQ(dumps.size(), 3u);
    json_t* started = dumps[0].get();
    json_t* placed = dumps[1].get();
    json_t* settled = dumps[2].get();

    EXPECT_EQ(json_integer_value(json_object_get(started, "screen")), 1);
    json_t* board = json_object_get(started, "board");
    ASSERT_EQ(json_array_size(board), 100u);
    for (std::size_t i = 0; i < 100; ++i)
        EXPECT_EQ(json_integer_value(json_array_get(board, i)), 20) << "cell " << i;
    json_t* tray = json_object_get(started, "tray");
    ASSERT_EQ(json_array_size(tray), 3u);
    for (std::size_t slot = 0; slot < 3; ++slot) {
        // A tray code carries the piece id in its low byte and the slot's bits above it, so the
        // two masks check each half apart. Ids run from 0 to 18.
        const auto code = static_cast<unsigned>(json_integer_value(json_array_get(tray, slot)));
        EXPECT_EQ(code & ~0xFFu, quorvex::rules::kSlotBits[slot]) << "slot " << slot;
        EXPECT_LT(code & 0xFFu, 19u) << "slot " << slot;
    }
    json_t* slots = json_object_get(started, "slots");
    ASSERT_EQ(json_array_size(slots), 3u);
    EXPECT_NEAR(json_real_value(json_array_get(json_array_get(slots, 1), 0)), 540, 0.5)
        << "the middle slot is centred";
    EXPECT_EQ(json_string_value(json_object_get(json_object_get(started, "game"), "score_label")),
              std::string("0"));

    // The id is taken from the dump before the move, since the piece has left the tray in the one
    // after it.
    const int id = static_cast<int>(json_integer_value(json_array_get(tray, 0)) & 0xFF);
    const int squares = quorvex::rules::squareCount(id);
    ASSERT_GT(squares, 1) << "seed 7 deals a piece of several squares first";
    board = json_object_get(placed, "board");
    int filled = 0;
    // An occupied cell has bit 0x1000 set; an empty one holds 20, which is 0x14 and lacks that
    // bit, so this counts only placed squares.
    for (std::size_t i = 0; i < json_array_size(board); ++i)
        filled += (json_integer_value(json_array_get(board, i)) & 0x1000) != 0;
    EXPECT_EQ(filled, squares);
    // Cells are stored column by column, ten rows each: column 4, row 0 is 4 * 10 + 0 = 40.
    EXPECT_EQ(json_integer_value(json_array_get(board, 40)), 0x1000 + id)
        << "the reference square lies on column 4, row 0";
    json_t* left = json_object_get(placed, "tray");
    ASSERT_EQ(json_array_size(left), 2u);
    // The tray closes up after a move: the pieces of slots 1 and 2 are now entries 0 and 1. Their
    // codes are unchanged, so the slot bits, not the position in the list, tell which slot a piece
    // waits in.
    EXPECT_TRUE(json_equal(json_array_get(left, 0), json_array_get(tray, 1)));
    EXPECT_TRUE(json_equal(json_array_get(left, 1), json_array_get(tray, 2)));
    json_t* game = json_object_get(placed, "game");
    // The final score is set at once, one point a square, while the label is still climbing. After
    // the two seconds before the third dump, label and current score have both caught up.
    EXPECT_EQ(json_integer_value(json_object_get(game, "fgameEndScore")), squares);
    const int shown = std::stoi(json_string_value(json_object_get(game, "score_label")));
    EXPECT_LT(shown, squares) << "the score label counts up";

    game = json_object_get(settled, "game");
    EXPECT_EQ(json_string_value(json_object_get(game, "score_label")), std::to_string(squares));
    EXPECT_EQ(json_integer_value(json_object_get(game, "fcurScore")), squares);
}

TEST_F(ScenarioTest, PlaceAimsThroughTheLandscapeView) {
    // in landscape the board layer is scaled and shifted; the finger's offset above the piece
    // must be taken in the board's space or the piece lands rows away from the cell
    Outcome run = quorvex(headless("--seed 7"),
                          "tap 540 726\nwait 0.5\norientation 3\nwait 0.5\ndump -\nplace 0 4 0\n"
                          "dump -\n");
    ASSERT_EQ(run.status, 0) << run.err;
    std::vector<Json> dumps = parseDumps(run.out);
    ASSERT_EQ(dumps.size(), 2u);
    // The seed and the opening tap are those of the portrait test, but the id is read from the
    // dump, so the check does not depend on which piece is dealt.
    const int id = static_cast<int>(
        json_integer_value(json_array_get(json_object_get(dumps[0].get(), "tray"), 0)) & 0xFF);
    EXPECT_EQ(json_integer_value(json_array_get(json_object_get(dumps[1].get(), "board"), 40)),
              0x1000 + id)
        << "the reference square lies on column 4, row 0";
}

// One finished game and what it should leave behind. The script only fits the seed it was made
// with: under another, different pieces would be dealt and its moves would no longer suit them.
struct WholeGame {
    const char* script;  // in tests/host/scenarios, made by generate.py with seed 2024
    // 0 is time play, 1 one player and 2 hard mode.
    int playType;
    int bestSlot;       // the best-score slot of the mode
    int restoreGame;    // 1: nothing to resume after a finished game
    const char* title;  // why the game ended
};

// Joins the fixture that runs the binary with gtest's parameter interface, so one test body can
// call both quorvex and GetParam.
class WholeGameScript : public ScenarioTest, public ::testing::WithParamInterface<WholeGame> {};

TEST_P(WholeGameScript, EndsInTheGameOverDialogRecordedOnce) {
    const WholeGame& g = GetParam();
    std::ifstream file(fs::path(QX_TEST_DIR) / "host" / "scenarios" / g.script);
    // Without this a missing script would read as empty text, and the run would fail later for
    // reasons that hide the cause.
    ASSERT_TRUE(file) << g.script;
    std::string script(std::istreambuf_iterator<char>(file), {});
    // The result, then the board once the result's veil is tapped, then the result again after
    // a tap on the middle of the board.
    Outcome run =
        quorvex(headless("--seed 2024"),
                script + "dump -\ntap 5 5\nwait 0.5\ndump -\ntap 540 960\nwait 0.7\ndump -\n");
    ASSERT_EQ(run.status, 0) << run.err;
    std::vector<Json> dumps = parseDumps(run.out);
    ASSERT_EQ(dumps.size(), 3u);
    json_t* end = dumps[0].get();
    json_t* dialogs = json_object_get(end, "dialogs");
    ASSERT_EQ(json_array_size(dialogs), 1u);
    EXPECT_EQ(json_string_value(json_array_get(dialogs, 0)), std::string("GameOverLayer"));
    json_t* game = json_object_get(end, "game");
    EXPECT_TRUE(json_is_true(json_object_get(game, "fgameover")));
    // The score is taken from the finished game instead of being written into the table; label,
    // best score and dialog must then all agree with it.
    const json_int_t score = json_integer_value(json_object_get(game, "fcurScore"));
    EXPECT_GT(score, 0);
    EXPECT_EQ(json_string_value(json_object_get(game, "score_label")), std::to_string(score));
    json_t* settings = json_object_get(end, "settings");
    EXPECT_EQ(json_integer_value(json_object_get(settings, "playType")), g.playType);
    EXPECT_EQ(json_integer_value(json_object_get(settings, "playTimes")), 1);
    EXPECT_EQ(json_integer_value(json_object_get(settings, "restoreGame")), g.restoreGame);
    EXPECT_EQ(
        json_integer_value(json_array_get(json_object_get(settings, "highestScores"), g.bestSlot)),
        score)
        << "a first game's score is the best";
    EXPECT_EQ(hostCalls(end, "NDKupdateLeaderboard"), 2) << "games played and the mode's best";

    json_t* result = json_object_get(end, "game_over_dialog");
    EXPECT_EQ(json_string_value(json_object_get(result, "title")), std::string(g.title));
    EXPECT_EQ(json_string_value(json_object_get(result, "best")), "Best: " + std::to_string(score));
    EXPECT_TRUE(json_is_true(json_object_get(result, "new_best")));
    // Jansson returns null for an absent key, so the dump must leave frozen_board out while the
    // result is showing.
    EXPECT_EQ(json_object_get(end, "frozen_board"), nullptr) << "not under the result";
    EXPECT_EQ(json_string_value(json_object_get(game, "best_label")), std::to_string(score));

    json_t* frozen = dumps[1].get();
    EXPECT_EQ(json_array_size(json_object_get(frozen, "dialogs")), 0u);
    EXPECT_EQ(json_object_get(frozen, "game_over_dialog"), nullptr);
    EXPECT_EQ(json_string_value(json_object_get(json_object_get(frozen, "frozen_board"), "line")),
              std::string("Game over – tap to see your result"));

    json_t* again = dumps[2].get();
    EXPECT_EQ(json_object_get(again, "frozen_board"), nullptr);
    // json_equal compares the whole objects, so title, best score and new-best mark must all be as
    // they were. A second evaluation against the stored best could have changed the mark.
    EXPECT_TRUE(json_equal(json_object_get(again, "game_over_dialog"), result))
        << "the same result";
    // Still 1 after the result was closed and reopened: showing it again does not count another
    // game.
    EXPECT_EQ(json_integer_value(json_object_get(json_object_get(again, "settings"), "playTimes")),
              1);
}

INSTANTIATE_TEST_SUITE_P(Modes, WholeGameScript,
                         ::testing::Values(WholeGame{"one_player.txt", 1, 1, 1, "No more moves"},
                                           WholeGame{"hard_mode.txt", 2, 2, 1, "No more moves"},
                                           WholeGame{"time_play.txt", 0, 0, 1, "Time's up"}),
                         [](const auto& test) {
                             // Test names may not contain a dot and must differ within the suite,
                             // so the name is made from the script's: "one_player.txt" is cut to
                             // "one_player" and then becomes "oneplayer".
                             std::string name = test.param.script;
                             name = name.substr(0, name.find('.'));
                             std::erase(name, '_');
                             return name;
                         });

}  // namespace
