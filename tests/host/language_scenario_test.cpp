// Scenarios of the languages through the quorvex binary: the language dialog opened from the
// settings scene, a choice kept across a relaunch, and the device language changed while running.
// standard library
#include <string>
#include <vector>

// tests
#include "ScenarioFixture.h"

namespace quorvex::testing {
namespace {

class LanguageScenarioTest : public ScenarioTest {
  protected:
    std::string headlessOn(const std::string& locale) {
        return "--headless " + data() + " --lang " + locale + " --script -";
    }
    // The script lines that open the settings scene and tap its language row, found where the
    // scene shows it on this device.
    std::string openLanguageDialog(const std::string& locale) {
        Outcome probe =
            quorvex(headlessOn(locale), "wait 1\npress Button_settings\nwait 1\ndump -\n");
        std::vector<Json> dumps = parseDumps(probe.out);
        if (dumps.empty()) return "";
        json_t* rows = json_object_get(
            json_object_get(json_object_get(dumps[0].get(), "settings_scene"), "tables"),
            "settings");
        for (std::size_t k = 0; k < json_array_size(rows); ++k) {
            json_t* row = json_array_get(rows, k);
            const char* icon = json_string_value(json_object_get(row, "icon"));
            if (icon && std::string(icon).rfind("Language/", 0) == 0)
                return "wait 1\npress Button_settings\nwait 1\ntap " +
                       std::to_string(number(row, "x")) + " " + std::to_string(number(row, "y")) +
                       "\nwait 0.6\n";
        }
        ADD_FAILURE() << "no language row in the settings scene:\n" << probe.out;
        return "";
    }
    static json_t* buttons(json_t* dump) {
        return json_object_get(json_object_get(dump, "language_dialog"), "buttons");
    }
    static int languageType(json_t* dump) {
        return static_cast<int>(
            json_integer_value(json_object_get(json_object_get(dump, "settings"), "languageType")));
    }
    static bool dialogOpen(json_t* dump) {
        json_t* dialogs = json_object_get(dump, "dialogs");
        for (std::size_t k = 0; k < json_array_size(dialogs); ++k)
            if (std::string(json_string_value(json_array_get(dialogs, k))) == "LanguageLayer")
                return true;
        return false;
    }
};

TEST_F(LanguageScenarioTest, RussianChosenInTheDialogRetitlesTheSceneLastsHomeAndAcrossARelaunch) {
    const std::string open = openLanguageDialog("en_US");
    ASSERT_FALSE(open.empty());
    Outcome run = quorvex(headlessOn("en_US"), open +
                                                   "dump -\npress Button_language_7\nwait 0.3\n"
                                                   "dump -\npress Button_home\nwait 0.5\ndump -\n");
    ASSERT_EQ(run.status, 0) << run.err;
    std::vector<Json> dumps = parseDumps(run.out);
    ASSERT_EQ(dumps.size(), 3u);

    // The grid at 1080 x 1920: four languages in a row, the automatic button centred below.
    json_t* grid = buttons(dumps[0].get());
    ASSERT_EQ(json_array_size(grid), 5u) << run.out;
    struct Expected {
        int id;
        double x, y;
        const char* title;
    };
    const Expected expected[] = {{0, 161.37, 1200, ""},
                                 {1, 413.79, 1200, ""},
                                 {7, 666.21, 1200, ""},
                                 {19, 918.63, 1200, ""},
                                 {20, 540, 989.06, "Auto"}};
    for (std::size_t i = 0; i < 5; ++i) {
        SCOPED_TRACE(i);
        json_t* b = json_array_get(grid, i);
        EXPECT_EQ(json_integer_value(json_object_get(b, "id")), expected[i].id);
        EXPECT_NEAR(number(b, "x"), expected[i].x, 0.01);
        EXPECT_NEAR(number(b, "y"), expected[i].y, 0.01);
        EXPECT_NEAR(number(b, "scale"), 0.18 * 1.40625, 1e-6);
        EXPECT_STREQ(json_string_value(json_object_get(b, "title")), expected[i].title);
    }

    json_t* after = dumps[1].get();
    EXPECT_EQ(languageType(after), 7);
    EXPECT_FALSE(dialogOpen(after));
    EXPECT_EQ(json_object_get(after, "language_dialog"), nullptr);
    EXPECT_STREQ(
        json_string_value(json_object_get(json_object_get(after, "settings_scene"), "title")),
        "Настройки");

    EXPECT_STREQ(json_string_value(json_object_get(dumps[2].get(), "scene")), "HomeScene");
    EXPECT_EQ(languageType(dumps[2].get()), 7);

    // A relaunch reads Russian back, and the dialog's automatic button then has room for its
    // two-line title.
    Outcome again = quorvex(headlessOn("en_US"), open + "dump -\n");
    ASSERT_EQ(again.status, 0) << again.err;
    std::vector<Json> relaunched = parseDumps(again.out);
    ASSERT_EQ(relaunched.size(), 1u);
    EXPECT_EQ(languageType(relaunched[0].get()), 7);
    json_t* automatic = json_array_get(buttons(relaunched[0].get()), 4);
    EXPECT_NEAR(number(automatic, "scale"), 1.5 * 0.18 * 1.40625, 1e-6);
    EXPECT_STREQ(json_string_value(json_object_get(automatic, "title")),
                 "aвтоматический \nвыбор языка");
}

// As on a phone whose language is changed in its settings while the game runs: the automatic
// choice stores the device's language of that moment.
TEST_F(LanguageScenarioTest, TheAutomaticChoiceStoresTheDeviceLanguageOfThatMoment) {
    const std::string open = openLanguageDialog("fr_FR");
    ASSERT_FALSE(open.empty());
    Outcome run = quorvex(headlessOn("fr_FR"), "dump -\ndevice-language zh_Hant_TW\n" + open +
                                                   "press Button_language_20\nwait 0.3\ndump -\n");
    ASSERT_EQ(run.status, 0) << run.err;
    std::vector<Json> dumps = parseDumps(run.out);
    ASSERT_EQ(dumps.size(), 2u);
    EXPECT_EQ(languageType(dumps[0].get()), 2) << "a French device's first launch stores French";
    EXPECT_EQ(languageType(dumps[1].get()), 19);
    EXPECT_STREQ(json_string_value(
                     json_object_get(json_object_get(dumps[1].get(), "settings_scene"), "title")),
                 "設定");
}

// A tag is checked before anything runs, as --lang checks its own.
TEST_F(LanguageScenarioTest, DeviceLanguageWantsALocaleTag) {
    for (const char* line : {"device-language", "device-language en US", "device-language ru;RU"}) {
        SCOPED_TRACE(line);
        Outcome run = quorvex(headlessOn("en_US"), std::string("dump -\n") + line + "\n");
        EXPECT_EQ(run.status, 2);
        EXPECT_NE(run.err.find("script line 2"), std::string::npos) << run.err;
        EXPECT_TRUE(run.out.empty()) << "nothing ran";
    }
}

}  // namespace
}  // namespace quorvex::testing
