// Command-line parsing with a clear message for every mistake.
#include "host/Options.h"

// standard library
#include <charconv>
#include <cstring>
#include <string_view>

namespace quorvex::desktop {

// Reads the argument list from left to right into one Options value. Options that take a value
// fetch it through a shared lambda, and the first mistake ends the parse with nullopt and a
// message in error. Help, version and save return at once, while headless is only noted and
// becomes the mode after the loop.
const char* const kUsage =
    "usage: quorvex [options]               play in a window\n"
    "       quorvex --headless [options]    no window, no audio device; run the script, then exit\n"
    "       quorvex [--data DIR] save export FILE    copy the stored settings record to FILE\n"
    "       quorvex [--data DIR] save import FILE    store FILE under the settings record's key\n"
    "options:\n"
    "  --frame WxH       frame size in pixels (window default 540x960, headless default "
    "1080x1920)\n"
    "  --data DIR        folder of the key-value store and downloaded pictures\n"
    "  --seed N          seed the platform random source\n"
    "  --lang TAG        the device language as a locale tag (en_US, de_DE, zh_CN, zh_Hant_TW, "
    "ru_RU ...)\n"
    "  --script FILE     run the script in FILE (- for standard input)\n"
    "  --signin ok|fail  how the host answers a sign-in request (default: no answer)\n"
    "  --gpu             draw the window with the GPU (default: the lighter software renderer)\n"
    "  --help, --version\n";

namespace {
// The whole text has to be the number: "12a" stops at the a and fails, and so do an empty text, a
// leading plus and a value too large for T.
template <class T>
bool parseNumber(std::string_view text, T& out) {
    auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), out);
    return ec == std::errc() && end == text.data() + text.size();
}

// Splits at the first x, so "540x960" gives 540 and 960, while "540x960x2" fails because "960x2"
// is not a number. Each side may be 1 to 16384. The width may already be stored when the height
// fails, so the caller must drop o on false.
bool parseFrame(std::string_view text, Options& o) {
    auto x = text.find('x');
    if (x == std::string_view::npos) return false;
    return parseNumber(text.substr(0, x), o.frameWidth) &&
           parseNumber(text.substr(x + 1), o.frameHeight) && o.frameWidth > 0 &&
           o.frameHeight > 0 && o.frameWidth <= 16384 && o.frameHeight <= 16384;
}
}  // namespace

std::optional<Options> parseOptions(int argc, const char* const* argv, std::string& error) {
    Options o;
    bool headless = false;
    for (int i = 1; i < argc; ++i) {
        std::string_view arg = argv[i];
        // Captures i by reference: the ++i consumes the value, so that the loop does not read it
        // again as an option. The next argument is taken whatever it looks like, which lets a lone
        // - reach --script.
        auto value = [&](const char* name) -> const char* {
            if (i + 1 >= argc) {
                error = std::string(name) + " needs a value";
                return nullptr;
            }
            return argv[++i];
        };
        if (arg == "--help") {
            o.mode = Options::Mode::Help;
            return o;
        } else if (arg == "--version") {
            o.mode = Options::Mode::Version;
            return o;
        } else if (arg == "--headless") {
            headless = true;
        } else if (arg == "--frame") {
            const char* v = value("--frame");
            if (!v) return std::nullopt;
            if (!parseFrame(v, o)) {
                error = "--frame wants WxH with positive numbers, got '" + std::string(v) + "'";
                return std::nullopt;
            }
        } else if (arg == "--data") {
            const char* v = value("--data");
            if (!v) return std::nullopt;
            o.dataDir = v;
        } else if (arg == "--seed") {
            const char* v = value("--seed");
            // The 32-bit unsigned type sets the limits: 4294967296 overflows and is refused, and
            // so is -1, since from_chars takes a minus sign only for signed types.
            std::uint32_t seed = 0;
            if (!v) return std::nullopt;
            if (!parseNumber(std::string_view(v), seed)) {
                error = "--seed wants a number from 0 to 4294967295, got '" + std::string(v) + "'";
                return std::nullopt;
            }
            o.seed = seed;
        } else if (arg == "--lang") {
            const char* v = value("--lang");
            if (!v) return std::nullopt;
            o.lang = v;
        } else if (arg == "--script") {
            const char* v = value("--script");
            if (!v) return std::nullopt;
            o.script = v;
        } else if (arg == "--signin") {
            const char* v = value("--signin");
            if (!v) return std::nullopt;
            if (std::strcmp(v, "ok") != 0 && std::strcmp(v, "fail") != 0) {
                error = "--signin wants ok or fail, got '" + std::string(v) + "'";
                return std::nullopt;
            }
            // Only ok and fail get this far, so anything but ok is fail and stores false, a real
            // answer unlike the option being left out.
            o.signIn = std::strcmp(v, "ok") == 0;
        } else if (arg == "--gpu") {
            o.gpu = true;
        } else if (arg == "save") {
            // Exactly two arguments must follow. In "quorvex --data d save export f" save is
            // argument 3 and argc is 6, which fits; one more word at the end is refused. Options
            // given before save are kept in o.
            if (i + 2 >= argc || argc != i + 3) {
                error = "save wants 'export FILE' or 'import FILE' at the end of the command line";
                return std::nullopt;
            }
            std::string_view verb = argv[i + 1];
            if (verb != "export" && verb != "import") {
                error = "save wants export or import, got '" + std::string(verb) + "'";
                return std::nullopt;
            }
            o.mode = verb == "export" ? Options::Mode::SaveExport : Options::Mode::SaveImport;
            o.saveFile = argv[i + 2];
            return o;
        } else {
            error = "unknown option '" + std::string(arg) + "'";
            return std::nullopt;
        }
    }
    // Set last, so a save, --help or --version anywhere after --headless keeps its own mode.
    if (headless) o.mode = Options::Mode::Headless;
    return o;
}

}  // namespace quorvex::desktop
