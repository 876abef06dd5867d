// The four languages the game speaks: which one is in effect, storing a choice, and the texts,
// fonts and language pictures of the language in effect.
#pragma once

// standard library
#include <array>
#include <cstddef>
#include <string>
#include <string_view>

namespace quorvex {

// A language code: the engine's language codes, plus LanguageManager::kAutomatic.
using LanguageType = int;

// Keys of the string tables. 0 and 67 are end markers that are never returned; the reserved
// keys have slots in every table that nothing looks up.
enum LANG_KEY_ENUM : int {
    LANG_START = 0,
    LANG_NAME = 1,  // the language's own name
    LANG_AUTO = 2,  // title of the automatic choice
    LANG_MESSAGE = 3,
    LANG_WARNING = 4,
    LANG_ALERT = 5,
    LANG_ERROR = 6,
    LANG_YES = 7,
    LANG_NO = 8,
    LANG_OK = 9,
    LANG_DISK_FULL = 10,  // a slot the original tables kept free: the settings cannot be saved
    LANG_RESERVED_11 = 11,
    LANG_EXIT_QUESTION = 12,
    LANG_CONFIRM = 13,
    LANG_SELECT_VOWEL = 14,
    LANG_EXPLAIN = 15,
    LANG_RESERVED_16 = 16,
    LANG_BEGIN = 17,
    LANG_ALMOST_THERE = 18,
    LANG_COMPLETED = 19,
    LANG_SETTINGS = 20,
    LANG_MORE_FUN = 21,
    LANG_THANKS = 22,
    LANG_RESERVED_23 = 23,
    LANG_UPDATED = 24,
    LANG_GAME_CENTER_LOGIN = 25,
    LANG_CONNECTING = 26,
    LANG_RESERVED_27 = 27,
    LANG_RESERVED_28 = 28,
    LANG_CHECK_NETWORK = 29,
    LANG_HOW_TO = 30,
    LANG_MY_PHRASES_1 = 31,
    LANG_MY_PHRASES_2 = 32,
    LANG_MY_PHRASES_3 = 33,
    LANG_VOICE = 34,
    LANG_DAY_NIGHT = 35,
    LANG_RESERVED_36 = 36,
    LANG_RESERVED_37 = 37,
    LANG_LANGUAGE = 38,
    LANG_DASHES = 39,
    LANG_RESTORE_SCORES = 40,
    LANG_RATE_US = 41,
    LANG_PHRASES_TRADITIONAL = 42,
    LANG_PHRASES_SIMPLIFIED = 43,
    LANG_LOADING = 44,
    LANG_FINISHED = 45,
    LANG_LOGIN_FB_FIRST = 46,
    LANG_SHARE_SUCCEED = 47,
    LANG_SHARE_FAILED = 48,
    LANG_NO_PERMISSION_GET_SCORES = 49,
    LANG_NO_PERMISSION_POST_SCORES = 50,
    LANG_INTERNET_FAILED = 51,
    LANG_INVITE_SENT = 52,
    LANG_INVITE_FAILED = 53,
    LANG_BEST_SCORE_IS = 54,  // %d: the score
    LANG_TAUNT_UNBEATABLE = 55,
    LANG_TAUNT_I_WIN = 56,
    LANG_TAUNT_BEAT_YOU_SOON = 57,
    LANG_OUT_OF_HEARTS = 58,
    LANG_HEARTS_PLUS_ONE = 59,
    LANG_WATCH_ADS = 60,
    LANG_NO_REWARDS = 61,
    LANG_AT_LEAST_PHRASES = 62,  // %d: the number of phrases
    LANG_EXP = 63,               // %d: the experience points
    LANG_YOUR_ANSWER = 64,
    LANG_RESET_ALL = 65,
    LANG_SEARCH_KEYWORD = 66,
    LANG_END = 67,
};

class LanguageManager {
  public:
    static constexpr LanguageType kAutomatic = 20;  // follow the device
    static constexpr LanguageType kEnglish = 0;
    static constexpr LanguageType kSimplified = 1;  // simplified Chinese
    static constexpr LanguageType kRussian = 7;
    static constexpr LanguageType kTraditional = 19;  // traditional Chinese
    static constexpr int kTableSize = 68;             // keys 0 to 67, end markers included
    static constexpr const char* kNoText = "-NA-";    // the text of a key outside 1 to 66

    // The languages the game offers, in the order the language dialog shows them.
    static constexpr int MAX_SUPPORT_LANG = 5;
    static constexpr std::array<LanguageType, MAX_SUPPORT_LANG> SUPPORT_LANG{
        kEnglish, kSimplified, kRussian, kTraditional, kAutomatic};

    // The stored languageType, as it is, supported or not.
    static LanguageType getLang();
    // The language in effect: the stored one, the device's when that is kAutomatic, and English
    // when the result is not supported. Computed afresh at every call.
    static LanguageType getLangType();
    static bool IsSupportedLang(LanguageType code);
    // The column of the language in effect in our own four-language tables, which list their
    // texts as English, simplified Chinese, Russian, traditional Chinese: 0 to 3.
    static std::size_t textColumn();
    // Stores a choice and writes the settings record at once. kAutomatic stores the device's
    // language of this moment; an unsupported language stores English.
    static void setLang(LanguageType code);

    // The text for key in the language in effect, kNoText for a key outside 1 to 66. Texts are
    // UTF-8 with static storage; some hold a line break or a %d placeholder.
    static const char* getStrByKey(LANG_KEY_ENUM key);
    // The font file name of the language in effect, for labels.
    static const char* getFont();
    // "Language/txt_" + the picture of the language in effect, or of code (kAutomatic and any
    // code above 19 give the automatic choice's picture).
    static std::string getPngName();
    static std::string getPngName(LanguageType code);
    // The language's own name in its own script: key LANG_NAME of the language in effect.
    static const char* getLangName();
    // A picture with words in it, in the language in effect: "dir/name.png" is English and
    // "dir/name_cn.png", "dir/name_zh.png" and "dir/name_ru.png" the other three.
    static std::string getLocalizedPngName(std::string_view englishName);
};

}  // namespace quorvex
