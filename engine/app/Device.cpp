// Locale tags to language codes, the build's platform, and URLs opened through posix_spawnp.
#include "engine/app/Device.h"

// engine
#include "engine/base/Log.h"

// standard library
#include <algorithm>
#include <array>
#include <cctype>
#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <string>
#include <thread>
#include <utility>
#include <vector>

// system
#include <spawn.h>
#include <sys/wait.h>
#ifdef __EMSCRIPTEN__
#include <emscripten/emscripten.h>
#endif

// Turns a locale tag into an engine language code and hands URLs to xdg-open or, in a page, to a
// new tab. The locale starts from the environment and can be replaced; its code is worked out
// afresh on each request. The tag is cut into lower-case subtags, the first is looked up in a
// table, and Chinese is decided by the later ones. A URL passes the same checks whether a
// replacement opener or the system's receives it.
extern char** environ;

namespace kiln {

namespace {

// A target that defines none of the three macros, a browser build included, counts as Linux.
constexpr Platform kBuildPlatform =
#if defined(__ANDROID__)
    Platform::Android;
#elif defined(_WIN32)
    Platform::Windows;
#elif defined(__APPLE__)
    Platform::Mac;
#else
    Platform::Linux;
#endif

struct LanguageName {
    std::string_view subtag;  // ISO 639-1, lower case
    int code;
};

// Chinese is absent because languageCodeForLocale branches off before the lookup. Indonesian has
// two rows: "in" is its older code, which some systems still report.
constexpr std::array kLanguages{
    LanguageName{"en", language::english},    LanguageName{"fr", language::french},
    LanguageName{"es", language::spanish},    LanguageName{"de", language::german},
    LanguageName{"it", language::italian},    LanguageName{"pt", language::portuguese},
    LanguageName{"ru", language::russian},    LanguageName{"ja", language::japanese},
    LanguageName{"ko", language::korean},     LanguageName{"nl", language::dutch},
    LanguageName{"pl", language::polish},     LanguageName{"tr", language::turkish},
    LanguageName{"uk", language::ukrainian},  LanguageName{"ar", language::arabic},
    LanguageName{"sv", language::swedish},    LanguageName{"vi", language::vietnamese},
    LanguageName{"id", language::indonesian}, LanguageName{"in", language::indonesian},
    LanguageName{"th", language::thai},
};

// Regions whose Chinese is written in traditional characters.
constexpr std::array<std::string_view, 3> kTraditionalRegions{"tw", "hk", "mo"};

// The cast to unsigned char matters: std::tolower is undefined for the negative values that
// non-ASCII bytes can have as plain char.
std::string lowered(std::string_view text) {
    std::string result(text);
    for (char& c : result) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return result;
}

// Subtags of "ll[_-]Ssss[_-]RR", lower-cased, without a codeset (".UTF-8") or modifier ("@euro").
std::vector<std::string> subtags(std::string_view tag) {
    tag = tag.substr(0, tag.find_first_of(".@"));
    std::vector<std::string> parts;
    while (!tag.empty()) {
        // Without a separator find_first_of gives npos, which is cut down to the rest of the tag.
        const auto end = std::min(tag.find_first_of("_-"), tag.size());
        parts.push_back(lowered(tag.substr(0, end)));
        // Skips the separator too, but never past the end, which remove_prefix does not allow. For
        // "zh-Hant" the first pass removes 3 characters; in the second, end is 4 and min(5, 4)
        // empties the tag.
        tag.remove_prefix(std::min(end + 1, tag.size()));
    }
    return parts;
}

// Two passes, so that a script anywhere in the tag outranks a region: "zh_Hans_HK" is simplified
// although "hk" is in the list, while "zh_HK" is traditional. Both start at 1 because parts[0] is
// "zh".
int chineseCode(const std::vector<std::string>& parts) {
    for (std::size_t i = 1; i < parts.size(); ++i) {
        if (parts[i] == "hant") return language::chineseTraditional;
        if (parts[i] == "hans") return language::chineseSimplified;
    }
    for (std::size_t i = 1; i < parts.size(); ++i)
        if (std::find(kTraditionalRegions.begin(), kTraditionalRegions.end(), parts[i]) !=
            kTraditionalRegions.end())
            return language::chineseTraditional;
    return language::chineseSimplified;
}

// A variable set to nothing counts as unset: with LC_ALL="" and only LANG="fr_FR.UTF-8" besides,
// the result is LANG's value.
std::string localeFromEnvironment() {
    for (const char* name : {"LC_ALL", "LC_MESSAGES", "LANG"})
        if (const char* value = std::getenv(name); value && *value) return value;
    return {};
}

bool hasControlCharacter(std::string_view text) {
    return std::any_of(text.begin(), text.end(), [](char c) {
        // As a signed char, a UTF-8 byte such as 0xC3 would be negative, fall below 0x20 and pass
        // for a control character.
        const auto byte = static_cast<unsigned char>(c);
        return byte < 0x20 || byte == 0x7f;
    });
}

// Starts xdg-open on the URL (a page opens a new tab instead) and reaps it in the background, so
// that a browser that stays in the foreground of xdg-open never holds up the application.
bool openWithSystem(std::string_view url) {
#ifdef __EMSCRIPTEN__
    // In a page, a link opens in a new tab that cannot reach back into the game's page.
    const std::string link(url);
    EM_ASM({ window.open(UTF8ToString($0), "_blank", "noopener"); }, link.c_str());
    return true;
#else
    std::string program = "xdg-open";
    // The copy ends in a null and is writable; a string_view promises neither, and argv needs
    // both.
    std::string argument(url);
    char* argv[] = {program.data(), argument.data(), nullptr};
    pid_t child = 0;
    // posix_spawnp returns the error number itself, so errno is not consulted.
    if (const int error = posix_spawnp(&child, program.c_str(), nullptr, nullptr, argv, environ)) {
        logMessage("cannot start " + program + ": " + std::strerror(error));
        return false;
    }
    // Without waitpid the finished child would stay a zombie. The pid is captured by value because
    // this function returns while the thread still waits.
    std::thread([child] {
        int status = 0;
        while (waitpid(child, &status, 0) < 0 && errno == EINTR) {
        }
    }).detach();
    // True means that the process started; its exit status is dropped.
    return true;
#endif
}

}  // namespace

Device::Device() : locale_(localeFromEnvironment()), platform_(kBuildPlatform) {}

int Device::languageCodeForLocale(std::string_view tag) {
    const auto parts = subtags(tag);
    if (parts.empty()) return language::english;
    if (parts[0] == "zh") return chineseCode(parts);
    const auto known =
        std::find_if(kLanguages.begin(), kLanguages.end(),
                     [&](const LanguageName& name) { return name.subtag == parts[0]; });
    return known != kLanguages.end() ? known->code : language::english;
}

bool Device::openUrl(std::string_view url) {
    // The empty check comes first because front() needs a character. A leading '-' would reach
    // xdg-open as an option instead of a URL.
    const char* refusal = url.empty()                ? "it is empty"
                          : url.front() == '-'       ? "it starts with '-'"
                          : hasControlCharacter(url) ? "it contains control characters"
                                                     : nullptr;
    if (refusal) {
        logMessage(std::string("not opening a URL because ") + refusal);
        return false;
    }
    return opener_ ? opener_(url) : openWithSystem(url);
}

}  // namespace kiln
