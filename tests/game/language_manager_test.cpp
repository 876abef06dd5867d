// The language in effect from the device and the stored choice, and the four languages' texts:
// every text present, with its placeholders, and drawable in its language's font.
#include "data/LanguageManager.h"

// standard library
#include <algorithm>
#include <array>
#include <optional>
#include <string>
#include <vector>

// engine
#include "engine/scene/FontResolver.h"
#include "engine/scene/TextLayout.h"

// game
#include "data/NonVolSettings.h"
#include "data/PlayTexts.h"

// tests
#include "GameFixture.h"

namespace quorvex::testing {
namespace {

// Drives the language lookup with pairs of device locale and player's choice and compares the
// texts, font and picture names that come out. Two values are kept apart throughout: getLang gives
// the code the record holds, while the texts, font and picture follow the language it resolves to.
// freshRecordOn puts a test back to a first launch, and the last test walks the texts in each of
// the four languages, using the English run as the model for placeholders.
constexpr LanguageType kEnglish = 0, kSimplified = 1, kFrench = 2, kGerman = 4, kRussian = 7,
                       kTraditional = 19, kAuto = LanguageManager::kAutomatic;

class LanguageManagerTest : public GameTest {
  protected:
    LanguageManagerTest() { useGameAssets(); }
    // A first launch on a device set to locale: the record's defaults.
    void freshRecordOn(const std::string& locale) {
        engine.device().setLocale(locale);
        // With the stored record gone, read() falls back to the defaults and takes the language
        // from the locale set just before. A loop that reuses one fixture depends on it; otherwise
        // the previous case's choice would be loaded again.
        store().remove(NonVolSettings::kStoreKey);
        NonVolSettings::getInstance()->read();
    }
    // Returned as a std::string so that EXPECT_EQ compares the characters and not the addresses.
    static std::string text(LANG_KEY_ENUM key) { return LanguageManager::getStrByKey(key); }
};

// One case: the device, what the player did, and what every getter and the store then show.
struct LanguageCase {
    const char* label;
    const char* deviceLocale;
    std::optional<LanguageType> chosen;  // setLang's argument; none: the first launch's default
    LanguageType expectedGetLang;        // the record's languageType, in memory and stored
    const char* settingsText;            // key 20
    const char* languageName;            // key 1
    const char* font;
    const char* picture;
};

// A first launch stores the device's own code even where no texts exist for it: de_DE stores 4 and
// reads English. setLang resolves before it stores, so automatic on fr_FR gives 0, and German
// chosen over a Russian default also gives 0.
const LanguageCase kCases[] = {
    {"German device, first launch: stores German, reads English", "de_DE", std::nullopt, kGerman,
     "Settings", "American", "Marker Felt.ttf", "Language/txt_America_en.png"},
    {"French device, first launch: stores French, reads English", "fr_FR", std::nullopt, kFrench,
     "Settings", "American", "Marker Felt.ttf", "Language/txt_America_en.png"},
    {"Russian device, first launch", "ru_RU", std::nullopt, kRussian, "Настройки", "Русский",
     "IntourisTiqua.ttf", "Language/txt_Russia_ru.png"},
    {"automatic on a traditional Chinese device stores 19", "zh_Hant_TW", kAuto, kTraditional,
     "設定", "台灣", "arial.ttf", "Language/txt_Taiwan_zh.png"},
    {"automatic on a simplified Chinese device stores 1", "zh_CN", kAuto, kSimplified, "设定",
     "中国", "arial.ttf", "Language/txt_China_cn.png"},
    {"automatic on a Japanese device stores English", "ja_JP", kAuto, kEnglish, "Settings",
     "American", "Marker Felt.ttf", "Language/txt_America_en.png"},
    {"automatic on a French device stores English", "fr_FR", kAuto, kEnglish, "Settings",
     "American", "Marker Felt.ttf", "Language/txt_America_en.png"},
    {"Russian chosen on an English device", "en_US", kRussian, kRussian, "Настройки", "Русский",
     "IntourisTiqua.ttf", "Language/txt_Russia_ru.png"},
    {"simplified Chinese chosen on a Russian device", "ru_RU", kSimplified, kSimplified, "设定",
     "中国", "arial.ttf", "Language/txt_China_cn.png"},
    {"traditional Chinese chosen", "en_US", kTraditional, kTraditional, "設定", "台灣", "arial.ttf",
     "Language/txt_Taiwan_zh.png"},
    {"English chosen on a Russian device", "ru_RU", kEnglish, kEnglish, "Settings", "American",
     "Marker Felt.ttf", "Language/txt_America_en.png"},
    {"an unsupported language chosen stores English", "ru_RU", kGerman, kEnglish, "Settings",
     "American", "Marker Felt.ttf", "Language/txt_America_en.png"},
};

TEST_F(LanguageManagerTest, TheDeviceAndTheChoiceDecideTextsFontPictureAndStoredValue) {
    for (const LanguageCase& c : kCases) {
        SCOPED_TRACE(c.label);
        freshRecordOn(c.deviceLocale);
        if (c.chosen) {
            LanguageManager::setLang(*c.chosen);
            // setLang writes the record itself, so the store is already up to date without a call
            // to write().
            EXPECT_FALSE(NonVolSettings::getInstance()->isDirty()) << "written at once";
            EXPECT_EQ(storedRecord(store()).languageType, c.expectedGetLang);
        }
        EXPECT_EQ(LanguageManager::getLang(), c.expectedGetLang);
        EXPECT_EQ(text(LANG_SETTINGS), c.settingsText);
        EXPECT_STREQ(LanguageManager::getLangName(), c.languageName);
        EXPECT_STREQ(LanguageManager::getFont(), c.font);
        EXPECT_EQ(LanguageManager::getPngName(), c.picture);
    }
}

// A record that holds "automatic" (never stored by a choice, but possible in any record) follows
// the device at every lookup, as a phone's language settings change it.
TEST_F(LanguageManagerTest, AStoredAutomaticFollowsTheDeviceAtEveryLookup) {
    freshRecordOn("ru_RU");
    // The plain setter is used because setLang would resolve automatic to a real code first, and
    // the record would no longer follow the device.
    NonVolSettings::getInstance()->setLanguageType(kAuto);
    EXPECT_EQ(LanguageManager::getLangType(), kRussian);
    EXPECT_EQ(text(LANG_THANKS), "Спасибо");
    engine.device().setLocale("zh_Hant_HK");
    EXPECT_EQ(LanguageManager::getLangType(), kTraditional);
    EXPECT_EQ(text(LANG_THANKS), "感謝");
    engine.device().setLocale("de_DE");
    EXPECT_EQ(LanguageManager::getLangType(), kEnglish);
    EXPECT_EQ(text(LANG_THANKS), "Thanks");
    EXPECT_EQ(LanguageManager::getLang(), kAuto);
}

TEST_F(LanguageManagerTest, KeysOutsideOneToSixtySixGiveNoTextInEveryLanguage) {
    freshRecordOn("en_US");
    // A key with a text comes first; without it, tables that answered -NA- to everything would
    // pass the loop below.
    EXPECT_EQ(text(LANG_SEARCH_KEYWORD), "Search keyword here");
    for (LanguageType language : {kEnglish, kSimplified, kRussian, kTraditional}) {
        LanguageManager::setLang(language);
        for (int key : {-1, 0, 67, 68, 1 << 20}) {
            SCOPED_TRACE(::testing::Message() << "language " << language << ", key " << key);
            EXPECT_EQ(text(static_cast<LANG_KEY_ENUM>(key)), "-NA-");
        }
    }
}

TEST_F(LanguageManagerTest, PictureNamesByCode) {
    freshRecordOn("en_US");
    // With a code passed in, one that has no picture of its own, such as 21, gets the automatic
    // picture. The call without an argument uses the language in effect, so a stored German gives
    // the English picture instead.
    const std::pair<LanguageType, const char*> cases[] = {
        {kEnglish, "Language/txt_America_en.png"}, {kSimplified, "Language/txt_China_cn.png"},
        {kRussian, "Language/txt_Russia_ru.png"},  {kTraditional, "Language/txt_Taiwan_zh.png"},
        {kAuto, "Language/txt_Auto.png"},          {21, "Language/txt_Auto.png"},
        {1000, "Language/txt_Auto.png"},
    };
    for (const auto& [code, picture] : cases) EXPECT_EQ(LanguageManager::getPngName(code), picture);
    // Results are values: an earlier one survives a later call.
    const std::string first = LanguageManager::getPngName(kRussian);
    LanguageManager::getPngName(kAuto);
    EXPECT_EQ(first, "Language/txt_Russia_ru.png");
}

TEST_F(LanguageManagerTest, SupportedLanguagesAreTheDialogsFiveInOrder) {
    // The order matters, not just the contents: it is that of the dialog's buttons, where index 2
    // is Russian and index 4 automatic.
    EXPECT_EQ(LanguageManager::SUPPORT_LANG,
              (std::array<LanguageType, 5>{kEnglish, kSimplified, kRussian, kTraditional, kAuto}));
    for (LanguageType code : LanguageManager::SUPPORT_LANG)
        EXPECT_TRUE(LanguageManager::IsSupportedLang(code)) << code;
    // French and German can be in a record after a first launch and still count as unsupported. 8
    // and 18 lie next to the supported 7 and 19.
    for (LanguageType code : {-1, kFrench, kGerman, 8, 18, 21})
        EXPECT_FALSE(LanguageManager::IsSupportedLang(code)) << code;
}

// The printf directives of a text, in order ("%d", "%s", ...; "%%" is none).
std::vector<std::string> directives(std::string_view text) {
    std::vector<std::string> found;
    // Going on from i + 2 steps over both characters of a pair, so in "100%% of %d" the second %
    // does not start a directive and the result is just "%d".
    for (std::size_t i = text.find('%'); i != std::string_view::npos; i = text.find('%', i + 2)) {
        // A % that ends the text has no letter after it and is left out, and i + 2 is then past
        // the end, where find gives npos.
        if (i + 1 < text.size() && text[i + 1] != '%') found.emplace_back(text.substr(i, 2));
    }
    return found;
}

// Every text of the string tables and of the play texts, in every language: present, with the
// English text's placeholders, and drawable in the language's font.
TEST_F(LanguageManagerTest, EveryTextIsPresentKeepsItsPlaceholdersAndHasGlyphsInItsFont) {
    freshRecordOn("en_US");
    // Texts are looked up in the language set at the time of the call, so the list has to be made
    // again after each setLang. Its order is fixed, string tables first, which lets index i name
    // the same text in every language.
    const auto allTexts = [] {
        std::vector<std::string> texts;
        for (int key = LANG_NAME; key < LANG_END; ++key)
            texts.emplace_back(text(static_cast<LANG_KEY_ENUM>(key)));
        for (int key = 0; key < static_cast<int>(PlayText::Count); ++key)
            texts.emplace_back(playText(static_cast<PlayText>(key)));
        return texts;
    };
    const std::vector<std::string> english = allTexts();
    kiln::FontResolver& fonts = kiln::FontResolver::shared();
    for (LanguageType language : {kEnglish, kSimplified, kRussian, kTraditional}) {
        LanguageManager::setLang(language);
        const kiln::FontChain chain = fonts.resolve(LanguageManager::getFont(), engine.files());
        const std::vector<std::string> texts = allTexts();
        for (std::size_t i = 0; i < texts.size(); ++i) {
            const std::string& t = texts[i];
            SCOPED_TRACE(::testing::Message()
                         << "language " << language << ", text " << i << ": \"" << t << "\"");
            EXPECT_FALSE(t.empty());
            EXPECT_EQ(directives(t), directives(english[i]));
            for (const kiln::Utf8Char& ch : kiln::decodeUtf8(t)) {
                if (ch.codepoint == U'\n') continue;
                // One file of the chain that has the glyph is enough, so a character missing from
                // the first font may still pass.
                const bool drawn = std::any_of(
                    chain.files.begin(), chain.files.end(),
                    [&](const auto& file) { return fonts.providesGlyph(file, ch.codepoint); });
                EXPECT_TRUE(drawn)
                    << "no glyph for U+" << std::hex << static_cast<unsigned>(ch.codepoint);
            }
        }
    }
}

}  // namespace
}  // namespace quorvex::testing
