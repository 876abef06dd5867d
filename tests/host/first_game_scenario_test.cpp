// The first game's hint across real launches of the binary on one data folder: shown until a
// piece is placed, never after, and read from the dump with the flag stored beside the record.
// standard library
#include <string>

// tests
#include "ScenarioFixture.h"

namespace quorvex::testing {
namespace {

// The carousel's front card (one player) at the default headless frame, and the way back home to
// a new game (the card asks about the unfinished game first).
constexpr const char* kStartGame = "wait 0.5\ntap 540 726\nwait 1\n";
constexpr const char* kNewGameFromTheBoard =
    "press Button_pause\nwait 0.7\npress Button_home\nwait 0.7\ntap 540 726\nwait 0.7\n"
    "press Button_newgame\nwait 1\n";

class FirstGameScenario : public ScenarioTest {
  protected:
    // One launch on the folder's data: the script, then a dump.
    Json launchAndDump(const std::string& script) {
        Outcome run = quorvex(headless("--seed 5"), script + "dump -\n");
        EXPECT_EQ(run.status, 0) << run.err;
        std::vector<Json> dumps = parseDumps(run.out);
        return dumps.size() == 1 ? std::move(dumps[0]) : Json(json_object());
    }
    static json_t* hint(const Json& dump) { return json_object_get(dump.get(), "first_game_hint"); }
    static bool seen(const Json& dump) {
        return json_is_true(json_object_get(dump.get(), "first_game_seen"));
    }
};

TEST_F(FirstGameScenario, TheHintComesBackUntilAPieceIsPlacedAndNeverAfter) {
    const Json first = launchAndDump(kStartGame);
    ASSERT_TRUE(json_is_object(hint(first)));
    EXPECT_STREQ(json_string_value(json_object_get(hint(first), "text")),
                 "Drag a piece onto the board");
    EXPECT_FALSE(seen(first));
    EXPECT_TRUE(json_is_array(json_object_get(first.get(), "rewards")));

    const Json again = launchAndDump(kStartGame);  // the player placed nothing
    ASSERT_TRUE(json_is_object(hint(again)));
    EXPECT_FALSE(seen(again));
    const json_int_t slot = json_integer_value(json_object_get(hint(again), "slot"));
    const json_int_t cell =
        json_integer_value(json_array_get(json_object_get(hint(again), "cells"), 0));

    const Json placed =
        launchAndDump(std::string(kStartGame) + "place " + std::to_string(slot) + " " +
                      std::to_string(cell / 10) + " " + std::to_string(cell % 10) + "\nwait 0.5\n");
    EXPECT_TRUE(json_is_null(hint(placed)));
    EXPECT_TRUE(seen(placed));
    EXPECT_EQ(std::string(json_string_value(json_object_get(placed.get(), "stored_record"))).size(),
              2u * 1020)
        << "the record keeps its size";

    // The next launch resumes the game on the board, and a new game from there leaves no game
    // stored: the launch after opens on the menu.
    const std::string newGames[] = {"wait 0.5\n" + std::string(kNewGameFromTheBoard), kStartGame};
    for (const std::string& script : newGames) {
        const Json later = launchAndDump(script);
        EXPECT_EQ(json_integer_value(json_object_get(later.get(), "screen")), 1) << "on the board";
        EXPECT_TRUE(json_is_null(hint(later))) << script;
        EXPECT_TRUE(seen(later));
    }
}

}  // namespace
}  // namespace quorvex::testing
