// quorvex replay and the bot's recorded games: every game the bot plays replays through the model
// to the bot's score; a move that cannot be played exits 1 naming it; a file that is not a game,
// or a bad command line, exits 2.
// standard library
#include <algorithm>
#include <filesystem>
#include <fstream>
#include <regex>
#include <set>
#include <string>

// libraries
#include <gtest/gtest.h>

// tests
#include "ScenarioFixture.h"

namespace quorvex::testing {
namespace {

// Checks the binary's replay command from both sides: games the bot records must replay to the
// figures it printed, and bad moves, false claims, unreadable files and bad arguments must end in
// the right exit status. Game files come from an autoplay run or from write, which puts literal
// text into the fixture's dir and returns the path. That path goes to replay, which runs the
// command on it, and the tests then search standard output for JSON fragments and standard error
// for messages.
class ReplayTest : public ScenarioTest {
  protected:
    fs::path write(const std::string& name, const std::string& text) {
        const fs::path file = dir / name;
        std::ofstream(file) << text;
        return file;
    }
    Outcome replay(const fs::path& file) { return quorvex("replay '" + file.string() + "'"); }
};

TEST_F(ReplayTest, EveryGameTheBotRecordsReplaysToItsScore) {
    const fs::path games = dir / "games";
    const Outcome bot = quorvex(data() + " --headless --autoplay 9 --seed 31 --record-games '" +
                                games.string() + "'");
    ASSERT_EQ(bot.status, 0) << bot.err;
    // The groups are game number, mode, move count and score. The number also names the recorded
    // file, so game 3 is read from game-3.json.
    const std::regex line(
        R"(game (\d+): (time play|one player|hard mode), (\d+) moves, score (\d+),)");
    int replayed = 0;
    std::set<std::string> modes;
    for (auto it = std::sregex_iterator(bot.out.begin(), bot.out.end(), line);
         it != std::sregex_iterator(); ++it, ++replayed) {
        const std::smatch& m = *it;
        const Outcome run = replay(games / ("game-" + m[1].str() + ".json"));
        ASSERT_EQ(run.status, 0) << m.str() << "\n" << run.err;
        // The bot prints the mode with spaces, the replay with underscores: "time play" is looked
        // up as "time_play".
        std::string mode = m[2].str();
        std::replace(mode.begin(), mode.end(), ' ', '_');
        modes.insert(mode);
        EXPECT_NE(run.out.find("\"mode\":\"" + mode + "\""), std::string::npos) << run.out;
        // The closing comma pins the whole number: without it a score of 12 would also be found in
        // 120.
        EXPECT_NE(run.out.find("\"score\":" + m[4].str() + ","), std::string::npos)
            << m.str() << "\n"
            << run.out;
        EXPECT_NE(run.out.find("\"moves\":" + m[3].str() + ","), std::string::npos) << run.out;
    }
    // If the bot's report no longer matched the pattern, the loop would run zero times and check
    // nothing; this count catches that.
    EXPECT_EQ(replayed, 9);
    EXPECT_EQ(modes.size(), 3u) << "the seed should give games of every mode";
}

TEST_F(ReplayTest, AMoveThatCannotBePlayedExitsOneAndIsNamed) {
    // Seed 1's first delivery, whatever it is, never fits twice on the same cell.
    const fs::path file = write("twice.json", R"({"mode": "one_player", "seed": 1, "moves": [
        {"slot": 0, "column": 4, "row": 4, "time_ms": 0},
        {"slot": 1, "column": 4, "row": 4, "time_ms": 500}]})");
    const Outcome run = replay(file);
    EXPECT_EQ(run.status, 1);
    EXPECT_NE(run.err.find("move 2 (slot 1, column 4, row 4, at 500 ms) cannot be played: the "
                           "piece does not fit there"),
              std::string::npos)
        << run.err;
    // Moves are numbered from 1, so the refused one is 2, while the count of moves played stays at
    // the 1 before it.
    EXPECT_NE(run.out.find("\"refused\":{\"move\":2,"), std::string::npos) << run.out;
    EXPECT_NE(run.out.find("\"moves\":1,"), std::string::npos) << run.out;
}

// With no moves the replay scores 0, so the claim of 5 is wrong whatever pieces the seed deals.
TEST_F(ReplayTest, AClaimedScoreThatIsNotTheReplaysExitsOne) {
    const fs::path file = write("claim.json", R"({"mode": "hard_mode", "seed": 8, "moves": [],
        "score": 5})");
    const Outcome run = replay(file);
    EXPECT_EQ(run.status, 1);
    EXPECT_NE(run.err.find("claims a score of 5, its replay gives 0"), std::string::npos)
        << run.err;
}

TEST_F(ReplayTest, AFileThatIsNotAGameOrABadCommandLineExitsTwo) {
    // The calls to write run while this table is built, so their files exist before the first
    // command. In the last case a plain file takes the name the games folder would need.
    const struct {
        std::string args, message;
    } cases[] = {
        {"replay", "replay wants one FILE"},
        {"replay a b", "replay wants one FILE"},
        {"replay '" + (dir / "missing.json").string() + "'", "cannot read it"},
        {"replay '" + dir.string() + "'", "cannot read it"},
        {"replay '" + write("text.json", "moves: none").string() + "'", "not a game: not JSON"},
        {"replay '" + write("nomode.json", R"({"seed": 1, "moves": []})").string() + "'",
         "not a game: \"mode\""},
        {"--headless --record-games x", "--record-games goes with --autoplay N"},
        {"--headless --autoplay 1 --record-games '" + write("file", "").string() + "'",
         "cannot create the folder"},
    };
    for (const auto& c : cases) {
        const Outcome run = quorvex(c.args);
        EXPECT_EQ(run.status, 2) << c.args << "\n" << run.err;
        EXPECT_NE(run.err.find(c.message), std::string::npos) << c.args << "\n" << run.err;
        EXPECT_EQ(run.out, "") << c.args;
    }
}

}  // namespace
}  // namespace quorvex::testing
