// The question of an unfinished game through the binary, as scripts meet it: the dump names the
// dialog, its words and its two buttons, which press reaches; Continue brings the same board back.
// standard library
#include <string>
#include <vector>

// libraries
#include <gtest/gtest.h>
#include <jansson.h>

// tests
#include "ScenarioFixture.h"

namespace quorvex::testing {
namespace {

// One player from the carousel's front card (default headless frame), two moves of the seed's
// game, and back home by the pause dialog.
constexpr const char* kTwoMovesThenHome =
    "wait 0.5\ntap 540 726\nwait 0.5\nplace 0 1 0\nwait 0.5\nplace 1 0 1\nwait 0.5\ndump -\n"
    "press Button_pause\nwait 0.7\npress Button_home\nwait 0.7\ntap 540 726\nwait 0.7\ndump -\n";

class ResumeQuestionScenario : public ScenarioTest {};

TEST_F(ResumeQuestionScenario, ScriptsPressContinueOrNewGameByName) {
    for (const char* answer : {"Button_continue", "Button_newgame"}) {
        SCOPED_TRACE(answer);
        fs::remove_all(dir / "data");  // a new player each time
        fs::create_directories(dir / "data");
        Outcome run = quorvex(headless("--seed 2024"), std::string(kTwoMovesThenHome) + "press " +
                                                           answer + "\nwait 0.5\ndump -\n");
        ASSERT_EQ(run.status, 0) << run.err;
        std::vector<Json> dumps = parseDumps(run.out);
        ASSERT_EQ(dumps.size(), 3u);
        json_t* asked = dumps[1].get();
        EXPECT_EQ(json_integer_value(json_object_get(asked, "screen")), 0) << "on the menu";
        json_t* dialogs = json_object_get(asked, "dialogs");
        ASSERT_EQ(json_array_size(dialogs), 1u);
        EXPECT_STREQ(json_string_value(json_array_get(dialogs, 0)), "ResumeGameLayer");
        json_t* words = json_object_get(asked, "resume_dialog");
        EXPECT_STREQ(json_string_value(json_object_get(words, "title")), "Unfinished game");
        EXPECT_STREQ(json_string_value(json_object_get(words, "continue")), "Continue");
        EXPECT_STREQ(json_string_value(json_object_get(words, "new_game")), "New game");
        auto widgets = widgetsOf(asked, "ResumeGameLayer");
        for (const char* name : {"Button_continue", "Button_newgame"})
            EXPECT_TRUE(json_is_true(json_object_get(widgets[name], "visible"))) << name;

        json_t* after = dumps[2].get();
        EXPECT_EQ(json_integer_value(json_object_get(after, "screen")), 1) << "on the board";
        const bool same =
            json_equal(json_object_get(after, "board"), json_object_get(dumps[0].get(), "board"));
        EXPECT_EQ(same, std::string(answer) == "Button_continue") << "the board left, or a new one";
    }
}

// Held sideways, the question shows whole: its panel and both buttons inside the wide view.
TEST_F(ResumeQuestionScenario, FitsALandscapeView) {
    Outcome run = quorvex(headless("--seed 2024"),
                          std::string(kTwoMovesThenHome) + "orientation 3\nwait 0.5\ndump -\n");
    ASSERT_EQ(run.status, 0) << run.err;
    std::vector<Json> dumps = parseDumps(run.out);
    ASSERT_EQ(dumps.size(), 3u);
    json_t* sideways = dumps[2].get();
    json_t* design = json_object_get(sideways, "design");
    const double width = json_number_value(json_array_get(design, 0));
    const double height = json_number_value(json_array_get(design, 1));
    ASSERT_GT(width, height) << "landscape";
    auto widgets = widgetsOf(sideways, "ResumeGameLayer");
    for (const char* name : {"Image_panel", "Button_continue", "Button_newgame"}) {
        json_t* w = widgets[name];
        ASSERT_NE(w, nullptr) << name;
        const double x = json_number_value(json_object_get(w, "x"));
        const double y = json_number_value(json_object_get(w, "y"));
        const double halfW = json_number_value(json_object_get(w, "w")) / 2;
        const double halfH = json_number_value(json_object_get(w, "h")) / 2;
        EXPECT_TRUE(x - halfW >= 0 && x + halfW <= width && y - halfH >= 0 && y + halfH <= height)
            << name << " at " << x << ", " << y;
    }
}

}  // namespace
}  // namespace quorvex::testing
