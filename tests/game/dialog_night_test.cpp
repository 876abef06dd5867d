// The board's dialogs in the theme in effect: the pause and the result dialogs show a black veil
// and their night panels at night, white ones by day, and the pause dialog follows its own switch.
// standard library
#include <string>

// engine
#include "engine/ui/ImageView.h"

// tests
#include "BoardFixture.h"

namespace quorvex::testing {
namespace {

struct ThemeCase {
    const char* name;
    bool night;
    kiln::Rgb veil;
    const char* pausePanel;
    const char* resultPanel;
};

class DialogThemeTest : public BoardSessionTest {
  protected:
    static std::string pictureOf(const kiln::ImageView* image) { return image->texture()->name(); }
    // The pause dialog's panel hangs under its home button.
    static std::string pausePanel() {
        kiln::Widget* home = dialogWidget(GameOptionLayer::sharedSettingsLayer(), "Button_home");
        return pictureOf(kiln::childImage(home, "Image_panel"));
    }
};

class DialogTheme : public DialogThemeTest, public ::testing::WithParamInterface<ThemeCase> {};

TEST_P(DialogTheme, TheDialogsOverTheBoardWearTheTheme) {
    const ThemeCase& c = GetParam();
    launch();
    record().setdarkBright(c.night ? 1 : 0);
    start(kOnePlayer);

    tapPause();
    seconds(0.7);
    const GameOptionLayer* pause = GameOptionLayer::sharedSettingsLayer();
    ASSERT_NE(pause, nullptr);
    EXPECT_EQ(pause->color(), c.veil);
    EXPECT_EQ(pausePanel(), c.pausePanel);
    tapAt(kVeil);
    seconds(0.4);

    endByBlockedBoard();
    seconds(0.7);
    GameOverLayer* result = GameOverLayer::sharedSettingsLayer();
    ASSERT_NE(result, nullptr);
    EXPECT_EQ(result->color(), c.veil);
    EXPECT_EQ(pictureOf(static_cast<kiln::ImageView*>(dialogWidget(result, "Image_scorebg"))),
              c.resultPanel);
    // The best's grey reads on its panel: dark on the white one, light on the night one.
    const kiln::Rgb best = result->bestLabel()->textColor();
    EXPECT_EQ(best.r > 128, c.night);
}

INSTANTIATE_TEST_SUITE_P(Board, DialogTheme,
                         ::testing::Values(ThemeCase{"Day", false, kiln::colors::white,
                                                     "UI_gameoptionlayer_1/panel.png",
                                                     "UI_gameoverlayer_1/scorebg.png"},
                                           ThemeCase{"Night", true, kiln::colors::black,
                                                     "UI_gameoptionlayer_1/panel_dark.png",
                                                     "UI_gameoverlayer_1/scorebg_dark.png"}),
                         [](const auto& test) { return std::string(test.param.name); });

// The switch in the pause dialog turns the dialog itself at once, both ways.
TEST_F(DialogThemeTest, ThePauseDialogFollowsItsOwnThemeSwitch) {
    launch();
    start(kOnePlayer);
    tapPause();
    seconds(0.7);
    GameOptionLayer* pause = GameOptionLayer::sharedSettingsLayer();
    ASSERT_NE(pause, nullptr);
    tapWidget(dialogWidget(pause, "Button_bright"));
    EXPECT_EQ(record().darkBright, 1);
    EXPECT_EQ(pause->color(), kiln::colors::black);
    EXPECT_EQ(pausePanel(), "UI_gameoptionlayer_1/panel_dark.png");
    tapWidget(dialogWidget(pause, "Button_dark"));
    EXPECT_EQ(record().darkBright, 0);
    EXPECT_EQ(pause->color(), kiln::colors::white);
    EXPECT_EQ(pausePanel(), "UI_gameoptionlayer_1/panel.png");
}

}  // namespace
}  // namespace quorvex::testing
