// The device the application runs on: its language, its platform, and handing URLs to the system.
#pragma once

// standard library
#include <functional>
#include <string>
#include <string_view>

namespace kiln {

// Engine language codes, 0 to 19; other numbers are free for the application's own meanings.
namespace language {
inline constexpr int english = 0;
inline constexpr int chineseSimplified = 1;
inline constexpr int french = 2;
inline constexpr int spanish = 3;
inline constexpr int german = 4;
inline constexpr int italian = 5;
inline constexpr int portuguese = 6;
inline constexpr int russian = 7;
inline constexpr int japanese = 8;
inline constexpr int korean = 9;
inline constexpr int dutch = 10;
inline constexpr int polish = 11;
inline constexpr int turkish = 12;
inline constexpr int ukrainian = 13;
inline constexpr int arabic = 14;
inline constexpr int swedish = 15;
inline constexpr int vietnamese = 16;
inline constexpr int indonesian = 17;
inline constexpr int thai = 18;
inline constexpr int chineseTraditional = 19;
}  // namespace language

enum class Platform { Linux, Android, Ios, Windows, Mac };

class Device {
  public:
    using UrlOpener = std::function<bool(std::string_view url)>;
    using ClipboardWriter = std::function<bool(std::string_view text)>;

    Device();  // locale from LC_ALL, else LC_MESSAGES, else LANG

    // Language code for a locale tag such as "en_US", "de_DE.UTF-8", "zh_Hant_TW" or "zh-Hant".
    // Chinese is traditional (19) with the script "Hant", simplified (1) with "Hans"; without a
    // script, Taiwan, Hong Kong and Macau give traditional, since that is what people there read.
    // Unknown languages, "C", "POSIX" and "" give English.
    static int languageCodeForLocale(std::string_view tag);

    void setLocale(std::string tag) { locale_ = std::move(tag); }
    const std::string& locale() const { return locale_; }
    int languageCode() const { return languageCodeForLocale(locale_); }

    // The platform this build targets; hosts and tests may pretend to be another.
    Platform platform() const { return platform_; }
    void setPlatform(Platform platform) { platform_ = platform; }

    // Hands a URL to the system's opener (xdg-open, started without a shell, the URL one
    // argument). Refuses an empty URL, one starting with '-' and one with control characters.
    // Returns whether the URL was handed over.
    bool openUrl(std::string_view url);
    // Replaces the system opener, for headless runs and tests; an empty one restores it.
    void setUrlOpener(UrlOpener opener) { opener_ = std::move(opener); }

    // Puts text on the system's clipboard through the platform's writer (the window's or the
    // page's). Returns whether the platform took it: without a writer (headless) nothing is copied.
    bool copyText(std::string_view text) const { return clipboard_ && clipboard_(text); }
    void setClipboardWriter(ClipboardWriter writer) { clipboard_ = std::move(writer); }

  private:
    std::string locale_;
    Platform platform_;
    UrlOpener opener_;
    ClipboardWriter clipboard_;
};

}  // namespace kiln
