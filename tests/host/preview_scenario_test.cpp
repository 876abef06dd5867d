// The dump's drop preview through the runner: a stored game resumed on a board with a row and a
// column one or two cells short, its pieces held over the board by touches without letting go.
// standard library
#include <cstring>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

// game
#include "data/NonVolSettings.h"

// tests
#include "ScenarioFixture.h"

namespace quorvex::testing {
namespace {

// Row 0 full but for columns 4 and 5; column 5 full above row 0.
bool occupied(int column, int row) {
    return row == 0 ? column != 4 && column != 5 : column == 5;
}

class PreviewScenario : public ScenarioTest {
  protected:
    // Stores an unfinished one-player game on that board with a lying domino, a single square and
    // a lying bar of five waiting, as the game would have saved it.
    void storeGame() {
        ASSERT_EQ(quorvex(headless(), "wait 0\n").status, 0);
        const fs::path file = dir / "record.bin";
        ASSERT_EQ(quorvex(data() + " save export '" + file.string() + "'").status, 0);
        const std::string bytes = contentOf(file);
        ASSERT_EQ(bytes.size(), sizeof(NonVolRecord));
        NonVolSettings record;
        std::memcpy(static_cast<NonVolRecord*>(&record), bytes.data(), bytes.size());
        record.setPlayType(kOnePlayer);
        record.setGamePlayType(kOnePlayer);
        record.setRestoreGame(kGameStored);
        const int offers[3] = {1, 0, 17};
        for (int slot = 0; slot < 3; ++slot)
            record.setGroupBox(slot, offers[slot] + static_cast<int>(kStoredSlotBits[slot]));
        for (int i = 0; i < 100; ++i)
            record.setRestoreGroupID(i, occupied(i / 10, i % 10) ? 0 : kStoredEmptyCell);
        record.crc = record.computeCrc();
        std::ofstream(file, std::ios::binary | std::ios::trunc)
            .write(reinterpret_cast<const char*>(static_cast<NonVolRecord*>(&record)),
                   sizeof(NonVolRecord));
        ASSERT_EQ(quorvex(data() + " save import '" + file.string() + "'").status, 0);
    }
    // Where the finger goes so that a held piece's reference square is over a cell, from the
    // layout metrics of a dump.
    static std::string fingerAt(json_t* dump, int column, int row) {
        json_t* m = json_object_get(dump, "metrics");
        const double box = number(m, "fdynBoxWidth");
        const double x = number(m, "fdynScreenGap") + 0.5 * box + column * (box + 2);
        const double y = number(m, "fdynPosY") + row * (box + 2) - number(m, "fjumpY");
        std::ostringstream out;
        out << x << ' ' << y;
        return out.str();
    }
    static std::string slot(json_t* dump, int k) {
        json_t* point = json_array_get(json_object_get(dump, "slots"), static_cast<std::size_t>(k));
        std::ostringstream out;
        out << json_number_value(json_array_get(point, 0)) << ' '
            << json_number_value(json_array_get(point, 1));
        return out.str();
    }
    static std::string previewOf(json_t* dump) {
        char* text = json_dumps(json_object_get(dump, "preview"), JSON_COMPACT | JSON_ENCODE_ANY);
        std::string result = text ? text : "(missing)";
        std::free(text);
        return result;
    }
};

TEST_F(PreviewScenario, TheDumpGivesTheCellsAndLinesOfTheHeldPieceOrNull) {
    storeGame();
    Outcome first = quorvex(headless(), "dump -\n");
    ASSERT_EQ(first.status, 0) << first.err;
    Json resumed(parseJson(first.out));
    ASSERT_NE(resumed, nullptr);
    ASSERT_EQ(json_integer_value(json_array_get(json_object_get(resumed.get(), "board"), 0)),
              0x1000 + 0)
        << "the stored game is on the board";
    json_t* d = resumed.get();

    const std::string script =
        // the domino: a row and a column crossing, off the board, back, let go elsewhere
        "down " + slot(d, 0) + "\nwait 0.25\nmove " + fingerAt(d, 4, 0) + "\ndump -\n" + "move " +
        fingerAt(d, 9, 3) + "\ndump -\n" +            // would stick out on the right
        "move " + fingerAt(d, 4, 3) + "\ndump -\n" +  // its right square on column 5
        "move " + fingerAt(d, 2, 3) + "\ndump -\n" + "up " + fingerAt(d, 2, 3) + "\ndump -\n" +
        // the single square completes column 5 alone; the lying bar of five row 0 with it
        "down " + slot(d, 1) + "\nwait 0.25\nmove " + fingerAt(d, 5, 0) + "\ndump -\n" + "cancel " +
        fingerAt(d, 5, 0) + "\n" + "down " + slot(d, 2) + "\nwait 0.25\nmove " + fingerAt(d, 4, 1) +
        "\ndump -\nquit\n";
    Outcome run = quorvex(headless(), script);
    ASSERT_EQ(run.status, 0) << run.err;
    const std::vector<Json> dumps = parseDumps(run.out);
    ASSERT_EQ(dumps.size(), 7u);
    EXPECT_EQ(previewOf(resumed.get()), "null") << "nothing is held";
    EXPECT_EQ(previewOf(dumps[0].get()), R"({"cells":[40,50],"rows":[0],"columns":[5]})");
    EXPECT_EQ(previewOf(dumps[1].get()), "null") << "no fit";
    EXPECT_EQ(previewOf(dumps[2].get()), "null") << "over an occupied cell of column 5";
    EXPECT_EQ(previewOf(dumps[3].get()), R"({"cells":[23,33],"rows":[],"columns":[]})");
    EXPECT_EQ(previewOf(dumps[4].get()), "null") << "let go: placed";
    EXPECT_EQ(json_integer_value(json_array_get(json_object_get(dumps[4].get(), "board"), 23)),
              0x1000 + 1);
    EXPECT_EQ(previewOf(dumps[5].get()), R"({"cells":[50],"rows":[],"columns":[5]})");
    EXPECT_EQ(previewOf(dumps[6].get()), "null")
        << "the bar of five over row 1 sticks into column 5";
}

}  // namespace
}  // namespace quorvex::testing
