// Locale tags to language codes, the locale taken from the environment, and opening URLs.
#include "engine/app/Device.h"

// standard library
#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <optional>
#include <set>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

// test framework
#include <gtest/gtest.h>

// tests
#include "TestSupport.h"

namespace fs = std::filesystem;

namespace {

using kiln::testing::ScopedEnv;

// Checks how a device turns locale tags into language codes, where it takes its locale from, and
// how it opens URLs. Tables drive the locale tests, with environment variables set through a
// scoped helper that puts the old values back. The URL tests first swap in an opener that records
// its input, then let the system opener search a PATH that the test controls.
struct LocaleCase {
    const char* tag;
    int code;
};

TEST(Device, LanguageCodeForLocaleTags) {
    // Case is ignored, dash and underscore both separate, and an encoding or modifier is dropped.
    // For Chinese the script outranks the region: zh_HK gives 19 but zh_Hans_HK gives 1, and
    // zh-Hant-CN gives 19. A tag without a known language gives 0, the same as English.
    const LocaleCase cases[] = {
        {"en_US", 0},        {"en", 0},          {"en_GB.UTF-8", 0},
        {"de_DE.UTF-8", 4},  {"de_AT@euro", 4},  {"fr_FR", 2},
        {"fr-CA", 2},        {"ru_RU", 7},       {"ru_UA.KOI8-U", 7},
        {"RU", 7},           {"zh_CN", 1},       {"zh", 1},
        {"zh_SG.GB2312", 1}, {"zh-Hans", 1},     {"zh_Hans_HK", 1},
        {"zh_Hant_TW", 19},  {"zh-Hant", 19},    {"zh-Hant-CN", 19},
        {"ZH-hant", 19},     {"zh_TW", 19},      {"zh_TW.Big5", 19},
        {"zh_HK.UTF-8", 19}, {"zh-MO", 19},      {"C", 0},
        {"C.UTF-8", 0},      {"POSIX", 0},       {"", 0},
        {"xx_YY", 0},        {"sr_RS@latin", 0}, {"_", 0},
        {"-Hant", 0},        {"es_ES", 3},       {"ja_JP.UTF-8", 8},
        {"pt_BR", 6},        {"in_ID", 17},      {"id_ID", 17},
    };
    for (const auto& c : cases)
        EXPECT_EQ(kiln::Device::languageCodeForLocale(c.tag), c.code) << "tag \"" << c.tag << '"';
}

TEST(Device, EveryKnownLanguageHasItsOwnCodeBelowTwenty) {
    // Chinese appears twice because its two scripts have separate codes. Twenty tags fill the
    // codes 0 to 19, so another language also needs a higher bound below.
    const char* oneTagPerLanguage[] = {"en", "zh_CN", "zh_TW", "fr", "es", "de", "it",
                                       "pt", "ru",    "ja",    "ko", "nl", "pl", "tr",
                                       "uk", "ar",    "sv",    "vi", "id", "th"};
    std::set<int> codes;
    for (const char* tag : oneTagPerLanguage) {
        const int code = kiln::Device::languageCodeForLocale(tag);
        EXPECT_LT(code, 20) << tag;
        EXPECT_TRUE(codes.insert(code).second) << tag << " shares code " << code;
    }
}

struct EnvironmentCase {
    // In these three fields null unsets the variable, while an empty text sets it to nothing; both
    // must fall through to the next variable.
    const char* lcAll;
    const char* lcMessages;
    const char* lang;
    const char* locale;
};

TEST(Device, LocaleComesFromLcAllThenLcMessagesThenLang) {
    const EnvironmentCase cases[] = {
        {nullptr, nullptr, "ru_RU.UTF-8", "ru_RU.UTF-8"},
        {nullptr, "zh_TW", "ru_RU.UTF-8", "zh_TW"},
        {"de_DE", "zh_TW", "ru_RU.UTF-8", "de_DE"},
        {"", "", "fr_FR", "fr_FR"},  // empty variables do not count
        {nullptr, nullptr, nullptr, ""},
    };
    for (const auto& c : cases) {
        ScopedEnv all("LC_ALL", c.lcAll), messages("LC_MESSAGES", c.lcMessages),
            lang("LANG", c.lang);
        // Built after the three variables are set, so that it finds them in place; they are
        // restored at the end of each round.
        kiln::Device device;
        EXPECT_EQ(device.locale(), c.locale);
        EXPECT_EQ(device.languageCode(), kiln::Device::languageCodeForLocale(c.locale));
    }
}

TEST(Device, SetLocaleChangesTheLanguageCode) {
    kiln::Device device;
    device.setLocale("zh_Hant_TW");
    EXPECT_EQ(device.locale(), "zh_Hant_TW");
    EXPECT_EQ(device.languageCode(), 19);
    device.setLocale("ru_RU");
    // A code kept from the first tag would still be 19 here.
    EXPECT_EQ(device.languageCode(), 7);
}

TEST(Device, DesktopBuildReportsLinuxUnlessToldOtherwise) {
    kiln::Device device;
    EXPECT_EQ(device.platform(), kiln::Platform::Linux);
    device.setPlatform(kiln::Platform::Android);
    EXPECT_EQ(device.platform(), kiln::Platform::Android);
}

// A device whose URL opener records what it is given.
class DeviceUrlTest : public ::testing::Test {
  protected:
    DeviceUrlTest() {
        device.setUrlOpener([this](std::string_view url) {
            // Copied into a string, because the view need not outlive the call.
            opened.emplace_back(url);
            return openerSucceeds;
        });
    }

    kiln::Device device;
    std::vector<std::string> opened;
    bool openerSucceeds = true;
};

TEST_F(DeviceUrlTest, RefusesUnsafeUrlsWithoutCallingTheOpener) {
    // Empty text, a leading dash, which a command could take for an option, and control characters
    // are refused. The last entry gives its length, 20 + 2 = 22, because without it the text would
    // end at the zero byte and look like an acceptable URL.
    const std::string refused[] = {"",
                                   "-",
                                   "--help",
                                   "-https://example.org",
                                   "https://example.org/a\nb",
                                   "https://example.org/\r",
                                   "https://example.org/\ta",
                                   "https://example.org/\x7f",
                                   std::string("https://example.org/\0x", 22)};
    ::testing::internal::CaptureStderr();
    for (const auto& url : refused) EXPECT_FALSE(device.openUrl(url)) << url;
    const std::string errors = ::testing::internal::GetCapturedStderr();
    EXPECT_TRUE(opened.empty());
    EXPECT_NE(errors.find("not opening a URL"), std::string::npos);
}

TEST_F(DeviceUrlTest, OpenerReceivesTheUrlUnchangedAndDecidesTheResult) {
    // Spaces, quotes, shell characters and a two-byte UTF-8 letter must all arrive as they are.
    const std::string url = "https://example.org/app?id=1&x=a b;c$(d)'e\"-f\xc3\xa9";
    EXPECT_TRUE(device.openUrl(url));
    openerSucceeds = false;
    EXPECT_FALSE(device.openUrl("mailto:someone@example.org"));
    // The second URL is recorded too: the opener was called, and only its answer made the result
    // false.
    EXPECT_EQ(opened, (std::vector<std::string>{url, "mailto:someone@example.org"}));
}

// The system opener starts "xdg-open" from PATH; a stand-in script records its arguments.
TEST(DeviceSystemOpener, PassesTheUrlAsOneArgumentWithoutAShell) {
    // The process id keeps test processes running at the same time out of each other's folder.
    const fs::path dir = fs::temp_directory_path() / ("kiln-device-" + std::to_string(getpid()));
    fs::create_directories(dir);
    const fs::path record = dir / "arguments";
    {
        // The block closes the script before it is started; Linux refuses to execute a file that
        // is still open for writing.
        std::ofstream script(dir / "xdg-open");
        // Writes the argument count and the first argument to a side file, then renames it, so
        // that the record is complete as soon as it exists. The mv command needs its full path
        // because PATH will hold only this folder.
        script << "#!/bin/sh\n"
               << "printf '%s\\n' \"$#\" \"$1\" > '" << record.string() << ".part'\n"
               << "/bin/mv '" << record.string() << ".part' '" << record.string() << "'\n";
    }
    fs::permissions(dir / "xdg-open", fs::perms::owner_all);
    ScopedEnv path("PATH", dir.c_str());

    // A shell would split this at the semicolon and run touch, which would create the file
    // "injected".
    const std::string url =
        "https://example.org/a b;touch " + (dir / "injected").string() + "&x=$(id)|`id`";
    kiln::Device device;
    ASSERT_TRUE(device.openUrl(url));

    // The script runs in the background; give it ample time on a loaded machine.
    for (int i = 0; i < 1000 && !fs::exists(record); ++i)
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    // If the record has not appeared after 1000 waits of 10 ms, this reads nothing and the
    // comparison fails.
    std::ifstream in(record);
    std::stringstream arguments;
    arguments << in.rdbuf();
    EXPECT_EQ(arguments.str(), "1\n" + url + "\n");
    EXPECT_FALSE(fs::exists(dir / "injected"));
    fs::remove_all(dir);
}

TEST(DeviceSystemOpener, MissingOpenerIsReportedAndFails) {
    ScopedEnv path("PATH", "/nonexistent-kiln-path");
    kiln::Device device;
    ::testing::internal::CaptureStderr();
    // The failed start must show in the result of the call itself, not only in the message.
    EXPECT_FALSE(device.openUrl("https://example.org"));
    EXPECT_NE(::testing::internal::GetCapturedStderr().find("cannot start xdg-open"),
              std::string::npos);
}

}  // namespace
