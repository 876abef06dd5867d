// Every asset the game asks for by name is packaged and loads: pictures, fonts, sounds, layouts.
// standard library
#include <cstdlib>
#include <string>
#include <vector>

// engine
#include "engine/io/sdl/MixerSoundPlayer.h"
#include "engine/scene/BitmapLabel.h"
#include "engine/scene/FontResolver.h"
#include "engine/ui/Layout.h"

// tests
#include "GameFixture.h"

namespace quorvex::testing {
namespace {

// Names are relative to the search paths set by useGameAssets(), so a folder prefix is part of the
// name and fb-default.png appears both with and without one. 3xl.png and 5xl.png end in a letter l
// and are separate entries from 3x1.png and 5x1.png, which end in the digit one. The list is kept
// by hand: a picture the game starts to use is covered only once it is added here.
const std::vector<std::string> kPictures = {
    "1x1bg.png",
    "1x1bg_dark.png",
    "1x1.png",
    "2x1.png",
    "2x2.png",
    "3xl.png",
    "3x1.png",
    "5xl.png",
    "3x3.png",
    "4x1.png",
    "5x1.png",
    "UI_mainlayer_1/1player.png",
    "UI_mainlayer_1/hardmode2.png",
    "UI_mainlayer_1/timeplay.png",
    "UI_mainlayer_1/trophy.png",
    "UI_mainlayer_1/leaderboard.png",
    "UI_mainlayer_1/leaderboard_unlogin.png",
    "UI_mainlayer_1/fbconnect.png",
    "UI_mainlayer_1/BtnInfo.png",
    "UI_gamelayer_1/empty_info.png",
    "UI_gameoverlayer_1/result_line.png",
    "UI_gamelayer_1/hand.png",
    "UI_facebooklayer_1/fb-default.png",
    "UI_facebooklayer_1/fbshare.jpg",
    "UI_facebooklayer_1/fbinvite.png",
    "UI_facebooklayer_1/fblogout.png",
    "UI_facebooklayer_1/arrow_down.png",
    "UI_facebooklayer_1/fb-friends.png",
    "UI_facebooklayer_1/fb-friends_pressed.png",
    "fb-default.png",
    "info-box.png",
    "CombineScene/bright.png",
    "CombineScene/dark.png",
    "CombineScene/cell_morefun.png",
    "CombineScene/cell_morefun_sel.png",
    "CombineScene/cell_settings.png",
    "CombineScene/cell_settings_sel.png",
    "CombineScene/home.png",
    "CombineScene/switch0.png",
    "CombineScene/switch1.png",
    "CombineScene/tableselect0.png",
    "CombineScene/tableselect1.png",
    "CombineScene/morefun_0.png",
    "CombineScene/morefun_1.png",
    "CombineScene/morefun_2.png",
    "CombineScene/morefun_3.png",
    "Language/txt_America_en.png",
    "Language/txt_China_cn.png",
    "Language/txt_Russia_ru.png",
    "Language/txt_Taiwan_zh.png",
    "Language/txt_Auto.png",
};

// Repeats the strings of the sound constants in BoardFixture.h and SocialFixture.h, which are not
// included here, so a renamed sound has to change in both places.
const std::vector<std::string> kSounds = {
    "computer-mouse-click-01.mp3",
    "fishing-pole-whoosh-soft-01.mp3",
    "cartoon-sounds-slide-whistle-down-fast-01.mp3",
    "cartoon-sounds-piano-gliss-up-01.mp3",
    "cartoon-sounds-piano-gliss-down-01.mp3",
    "magic-chime-01.mp3",
    "cartoon-sounds-xylophone-gliss-up-03.mp3",
    "comical-sounds-comic-bang-01.mp3",
    "cartoon-sounds-slide-whistle-down-slow-01.mp3",
};

// Names are grouped by the helper that looks them up: childButton, childImage or childWidget.
struct LayoutCase {
    std::string file;
    std::vector<std::string> buttons, images, widgets;
};

// The lists are filled by position, so an empty {} has to stay where a layout has no names of that
// kind; without it the labels of the first layout would be looked up as images.
const std::vector<LayoutCase> kLayouts = {
    {"UI_gamelayer_1/UI_gamelayer_1.json",
     {"Button_pause", "Button_trophy"},
     {},
     {"AtlasLabel_current_score", "AtlasLabel_highest_score"}},
    {"UI_gameoptionlayer_1/UI_gameoptionlayer_1.json",
     {"Button_resume", "Button_home", "Button_home_disable", "Button_bright", "Button_dark",
      "Button_voice_on", "Button_voice_off"},
     {},
     {}},
    {"UI_gameoverlayer_1/UI_gameoverlayer_1.json",
     {"Button_restart", "Button_home", "Button_trophy", "Button_share"},
     {"Image_scorebg", "Image_newbest"},
     {"AtlasLabel_score", "Label_title", "Label_best", "Label_newbest"}},
};

// The search paths are set without launching the game, so these tests exercise the loaders alone.
class AssetsTest : public GameTest {
  protected:
    AssetsTest() { useGameAssets(); }
};

TEST_F(AssetsTest, EveryPictureDecodes) {
    for (const std::string& name : kPictures) {
        kiln::Texture* texture = engine.textures().find(name);
        // Stops the test at the first missing picture, because the next line reads through the
        // pointer.
        ASSERT_NE(texture, nullptr) << name;
        EXPECT_GT(texture->width(), 0) << name;
    }
    // These three names are also in kPictures, so the loop above has already shown that find()
    // returns a texture for them. The one-cell and three-by-three pieces share one picture size
    // with the empty cell.
    for (const char* square : {"1x1.png", "3x3.png", "1x1bg.png"}) {
        EXPECT_EQ(engine.textures().find(square)->width(), 104) << square;
        EXPECT_EQ(engine.textures().find(square)->height(), 104) << square;
    }
}

TEST_F(AssetsTest, EveryBitmapFontParsesWithItsDigits) {
    for (const char* font : {"timeplay.fnt", "1player.fnt", "2player.fnt"}) {
        // Covers each digit and the colon, the characters that a clock text such as 2:00 is made
        // of.
        kiln::BitmapLabel* label = kiln::BitmapLabel::create("0123456789:", font);
        EXPECT_GT(label->contentSize().width, 0) << font;
        label->setText("2:00");
        EXPECT_GT(label->contentSize().height, 0) << font;
    }
}

// The code points of a UTF-8 text that is known to be valid.
std::vector<char32_t> codePoints(const std::string& utf8) {
    std::vector<char32_t> points;
    for (std::size_t i = 0; i < utf8.size();) {
        // Where char is signed, bytes from 0x80 up would be negative and pass as one-byte
        // characters without this cast.
        unsigned char c = static_cast<unsigned char>(utf8[i]);
        // The lead byte tells the length, and the mask below keeps its payload bits. For 简, stored
        // as E7 AE 80, the length is 3 and the mask 0x3F >> 2 = 0x0F leaves 7; adding six bits
        // from each following byte gives 0x1EE, then 0x7B80. Nothing checks for a stray or cut-off
        // sequence, hence the need for valid text.
        int length = c < 0x80 ? 1 : c < 0xE0 ? 2 : c < 0xF0 ? 3 : 4;
        char32_t point = length == 1 ? c : c & (0x3F >> (length - 1));
        for (int k = 1; k < length; ++k)
            point = (point << 6) | (static_cast<unsigned char>(utf8[i + k]) & 0x3F);
        points.push_back(point);
        i += static_cast<std::size_t>(length);
    }
    return points;
}

TEST_F(AssetsTest, EveryFontNameResolvesToFontsWithTheGlyphsOfTheFourLanguages) {
    kiln::FontResolver& fonts = kiln::FontResolver::shared();
    for (const char* font :
         {"Arial", "arial.ttf", "Marker Felt.ttf", "IntourisTiqua.ttf", "Optima-BoldItalic"}) {
        kiln::FontChain chain = fonts.resolve(font, engine.files());
        // With no files in the chain, every character below would fail as well, so the test ends
        // here with one message.
        ASSERT_FALSE(chain.files.empty()) << font;
        // The slash in the last text is the full-width one, U+FF0F, so a font that has only the
        // ASCII slash does not satisfy it.
        for (const std::string text :
             {"English", "简体中文", "繁體中文", "Русский", "Day／Night"}) {
            for (char32_t point : codePoints(text)) {
                // One file of the chain is enough for a character; the name's first font need not
                // have it. The search stops asking once a file has provided the glyph.
                bool provided = false;
                for (const auto& file : chain.files)
                    provided = provided || fonts.providesGlyph(file, point);
                // The cast is needed because C++20 does not allow a char32_t to be written to a
                // narrow stream; as an unsigned number it prints in hex.
                EXPECT_TRUE(provided)
                    << font << ": U+" << std::hex << static_cast<unsigned>(point) << " in " << text;
            }
        }
    }
}

TEST_F(AssetsTest, EverySoundDecodes) {
    // Has to come before the player is made, since SDL picks its audio driver when audio is
    // opened. The dummy driver lets the test run on a machine without a sound device.
    setenv("SDL_AUDIODRIVER", "dummy", 1);
    // The real player is used here, as the recorder of the other tests only lists names and would
    // accept a file that cannot be decoded.
    kiln::MixerSoundPlayer player(engine.files());
    for (const std::string& sound : kSounds) EXPECT_NE(player.play(sound), 0u) << sound;
    // The sounds were started one after another without waiting for any to end.
    player.stopAll();
}

TEST_F(AssetsTest, EveryLayoutNamesTheWidgetsTheScreensLookUp) {
    for (const LayoutCase& layout : kLayouts) {
        kiln::Widget* root = kiln::loadLayout(layout.file);
        // The checks in these loops do not stop the test, so one run reports each missing widget
        // of each layout.
        for (const std::string& name : layout.buttons)
            EXPECT_NE(kiln::childButton(root, name), nullptr);
        for (const std::string& name : layout.images)
            EXPECT_NE(kiln::childImage(root, name), nullptr);
        for (const std::string& name : layout.widgets)
            EXPECT_NE(kiln::childWidget(root, name), nullptr);
    }
}

}  // namespace
}  // namespace quorvex::testing
