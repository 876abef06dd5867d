// The main menu's words follow the language: its cards' names and its best-score caption.
#include "data/LanguageManager.h"

// standard library
#include <string>

// game
#include "screens/MainTurnLayer.h"

// tests
#include "BoardFixture.h"

namespace quorvex::testing {
namespace {

// Compares the textures on the menu's three cards and caption with the pictures whose names carry
// the current language's suffix. launch() brings up the menu; after that a language change reaches
// the pictures through the notice event_languagelayer_set, so the test posts it after setLang and
// before it looks at them.
class LanguageMenuTest : public BoardTest {
  protected:
    MainTurnLayer& menu() { return HomeScene::instance()->mainLayer(); }
    // The pictures the three cards and the caption show, as resource names.
    void expectMenuPictures(const std::string& suffix) {
        const char* cards[] = {"UI_mainlayer_1/1player", "UI_mainlayer_1/hardmode2",
                               "UI_mainlayer_1/timeplay"};
        // For example, item 1 with "_ru" must show UI_mainlayer_1/hardmode2_ru.png.
        for (int i = 0; i < MainTurnLayer::kItemCount; ++i)
            EXPECT_EQ(menu().item(i)->texture(),
                      engine.textures().require(cards[i] + suffix + ".png"))
                << cards[i];
        EXPECT_EQ(menu().bestCaption()->texture(),
                  engine.textures().require("UI_mainlayer_1/best" + suffix + ".png"));
    }
};

TEST_F(LanguageMenuTest, APlayerOnARussianDeviceSeesTheMenuInRussian) {
    // Set before launch(), since the menu's first pictures follow the language that the first
    // launch takes from the device.
    engine.device().setLocale("ru_RU");
    launch();
    expectMenuPictures("_ru");
}

TEST_F(LanguageMenuTest, AChoiceInTheLanguageDialogRenamesTheMenuUnderTheSettingsScene) {
    launch();
    expectMenuPictures("");
    // English has no suffix and comes last, which shows that the plain pictures return after a
    // translated set.
    const std::pair<LanguageType, const char*> choices[] = {
        {1, "_cn"}, {19, "_zh"}, {7, "_ru"}, {0, ""}};
    for (const auto& [language, suffix] : choices) {
        SCOPED_TRACE(language);
        LanguageManager::setLang(language);
        engine.notices().post("event_languagelayer_set");  // as the dialog does after a choice
        expectMenuPictures(suffix);
    }
}

TEST_F(LanguageMenuTest, LocalizedPictureNamesKeepTheirFolderAndExtension) {
    launch();
    const std::pair<LanguageType, const char*> cases[] = {{0, "UI_mainlayer_1/best.png"},
                                                          {1, "UI_mainlayer_1/best_cn.png"},
                                                          {7, "UI_mainlayer_1/best_ru.png"},
                                                          {19, "UI_mainlayer_1/best_zh.png"}};
    for (const auto& [language, name] : cases) {
        LanguageManager::setLang(language);
        EXPECT_EQ(LanguageManager::getLocalizedPngName("UI_mainlayer_1/best.png"), name);
    }
    LanguageManager::setLang(7);
    // Without a dot there is no place to insert the suffix, so it goes on the end.
    EXPECT_EQ(LanguageManager::getLocalizedPngName("no_extension"), "no_extension_ru");
}

}  // namespace
}  // namespace quorvex::testing
