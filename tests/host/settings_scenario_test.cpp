// The settings scene through the quorvex binary: from the main menu through every tab, the
// thanks links, the language dialog and Russian, home again, and a relaunch that keeps Russian.
// standard library
#include <string>
#include <vector>

// tests
#include "ScenarioFixture.h"

namespace quorvex::testing {
namespace {

// Launches the program with a script of waits, presses, taps and dumps, then checks the JSON it
// prints. run() expects exit status 0 and returns the parsed dumps in script order; the free
// helpers dig a table, its row texts or the pager offset out of one dump. A first launch measures
// where the rows sit, a second walks the pages with those positions, and a third shows what was
// stored. The launches share one data folder, so their order matters: the second one changes the
// language.
class SettingsScenarioTest : public ScenarioTest {
  protected:
    // The dumps of a script run on the shared data folder.
    std::vector<Json> run(const std::string& script) {
        Outcome outcome = quorvex(headless(), script);
        EXPECT_EQ(outcome.status, 0) << outcome.err;
        return parseDumps(outcome.out);
    }
};

// A missing scene marks the test as failed but does not stop it: null is returned, and jansson's
// getters answer null when given null. The result is borrowed from the dump, so the owning Json
// must outlive it.
json_t* settingsScene(json_t* dump) {
    json_t* scene = json_object_get(dump, "settings_scene");
    EXPECT_NE(scene, nullptr) << "the settings scene runs";
    return scene;
}

std::string text(json_t* object, const char* key) {
    // jansson gives null for an absent key or a value that is not a string, and a std::string must
    // not be built from null.
    const char* value = json_string_value(json_object_get(object, key));
    return value ? value : "";
}

// The rows of one of the scene's tables.
json_t* rows(json_t* dump, const char* table) {
    return json_object_get(json_object_get(settingsScene(dump), "tables"), table);
}

std::vector<std::string> rowTexts(json_t* dump, const char* table) {
    std::vector<std::string> texts;
    json_t* list = rows(dump, table);
    for (std::size_t i = 0; i < json_array_size(list); ++i)
        texts.push_back(text(json_array_get(list, i), "text"));
    return texts;
}

// A tap on a row where the dump shows it.
std::string tapRow(json_t* dump, const char* table, std::size_t row) {
    json_t* entry = json_array_get(rows(dump, table), row);
    // The newline ends the command, so that results can be joined straight into a longer script.
    return "tap " + std::to_string(number(entry, "x")) + " " + std::to_string(number(entry, "y")) +
           "\n";
}

double pagerX(json_t* dump) {
    return json_number_value(
        json_array_get(json_object_get(settingsScene(dump), "pager_offset"), 0));
}

TEST_F(SettingsScenarioTest, FromTheMenuThroughEveryTabToRussianAndHomeAndRussianAfterARelaunch) {
    // Where the rows sit on their pages, as the scene shows them.
    const std::vector<Json> where =
        run("wait 0.5\npress Button_settings\nwait 0.3\ndump -\n"
            "press Button_tab_thanks\nwait 0.2\ndump -\n");
    ASSERT_EQ(where.size(), 2u);
    json_t* settingsPage = where[0].get();
    json_t* thanksPage = where[1].get();

    // Taps go by position, so each group follows the press that shows its page: thanks rows after
    // the thanks tab, the settings row after the return to the settings tab.
    const std::vector<Json> dumps =
        run("wait 0.5\npress Button_settings\nwait 0.3\ndump -\n"
            "press Button_tab_morefun\nwait 0.2\ndump -\n"
            "press Button_tab_thanks\nwait 0.2\n" +
            tapRow(thanksPage, "thanks", 0) + tapRow(thanksPage, "thanks", 1) +
            tapRow(thanksPage, "thanks", 3) +
            "dump -\n"
            "press Button_tab_settings\nwait 0.2\n" +
            tapRow(settingsPage, "settings", 2) +
            "wait 0.7\ndump -\n"
            "press Button_language_7\nwait 0.3\ndump -\n"
            "press Button_home\nwait 0.2\ndump -\n");
    ASSERT_EQ(dumps.size(), 6u);

    json_t* opened = dumps[0].get();
    EXPECT_EQ(text(opened, "scene"), "CombineScene");
    EXPECT_EQ(number(opened, "screen"), 2);
    EXPECT_EQ(number(settingsScene(opened), "page"), 0);
    EXPECT_EQ(text(settingsScene(opened), "title"), "Settings");
    EXPECT_EQ(pagerX(opened), 0);
    EXPECT_EQ(
        rowTexts(opened, "settings"),
        (std::vector<std::string>{"Voice", "Day／Night", "American", "Restore Scores", "Rate us"}));
    EXPECT_EQ(rowTexts(opened, "morefun").size(), 4u);
    EXPECT_EQ(rowTexts(opened, "thanks").size(), 4u);
    // Compared with the bundle version in the same dump, so a new version number needs no change
    // here.
    EXPECT_EQ(rowTexts(opened, "thanks")[3],
              text(json_object_get(opened, "metrics"), "fCFBundleVersion"))
        << "the version row";
    EXPECT_TRUE(widgetsOf(opened, "CombineScene").contains("Button_home"));

    json_t* moreFun = dumps[1].get();
    EXPECT_EQ(number(settingsScene(moreFun), "page"), 1);
    EXPECT_EQ(text(settingsScene(moreFun), "title"), "More Fun");
    // The pager's offset goes negative as pages advance: -1051.875 on page 1 gives a width of
    // 1051.875, and page 2 must then sit at -2103.75.
    const double pageWidth = -pagerX(moreFun);
    EXPECT_DOUBLE_EQ(pageWidth, 1051.875);
    json_t* app = json_array_get(rows(moreFun, "morefun"), 0);
    EXPECT_TRUE(json_is_true(json_object_get(app, "icon_visible")));

    json_t* thanks = dumps[2].get();
    EXPECT_EQ(number(settingsScene(thanks), "page"), 2);
    EXPECT_EQ(text(settingsScene(thanks), "title"), "Thanks");
    EXPECT_DOUBLE_EQ(pagerX(thanks), -2 * pageWidth);
    // Rows 0, 1 and 3 were tapped; row 3 is the version row and adds no address.
    json_t* urls = json_object_get(thanks, "opened_urls");
    ASSERT_EQ(json_array_size(urls), 2u) << "the first two rows open their pages, the last none";
    for (std::size_t i = 0; i < 2; ++i)
        EXPECT_EQ(std::string(json_string_value(json_array_get(urls, i))).rfind("https://", 0), 0u);

    // Row 2, which read "American", opened this dialog. The 7 in Button_language_7 is the
    // language's type, as languageType shows below, and not a position among the five buttons.
    json_t* dialog = dumps[3].get();
    EXPECT_EQ(number(settingsScene(dialog), "page"), 0);
    EXPECT_EQ(
        json_array_size(json_object_get(json_object_get(dialog, "language_dialog"), "buttons")),
        5u);

    json_t* russian = dumps[4].get();
    EXPECT_EQ(text(settingsScene(russian), "title"), "Настройки");
    EXPECT_EQ(rowTexts(russian, "settings")[0], "Голос");
    EXPECT_EQ(rowTexts(russian, "settings")[2], "Русский");
    EXPECT_EQ(number(json_object_get(russian, "settings"), "languageType"), 7);
    EXPECT_FALSE(json_is_true(json_object_get(json_object_get(russian, "settings"), "dirty")))
        << "stored at once";

    json_t* home = dumps[5].get();
    EXPECT_EQ(text(home, "scene"), "HomeScene");
    EXPECT_EQ(number(home, "screen"), 0);
    // Looked up directly, because settingsScene() would count the absence expected here as a
    // failure.
    EXPECT_EQ(json_object_get(home, "settings_scene"), nullptr);

    const std::vector<Json> relaunched = run("wait 0.5\npress Button_settings\nwait 0.3\ndump -\n");
    ASSERT_EQ(relaunched.size(), 1u);
    EXPECT_EQ(text(settingsScene(relaunched[0].get()), "title"), "Настройки");
    // The slash is the full-width character, as in the English row; an ASCII slash would not
    // match.
    EXPECT_EQ(rowTexts(relaunched[0].get(), "settings")[1], "Денём／Ночь");
}

}  // namespace
}  // namespace quorvex::testing
