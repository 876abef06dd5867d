// Command-line parsing with a clear message for every mistake.
#include "host/run/Options.h"

// standard library
#include <charconv>
#include <string_view>

// host
#include "host/online/ServiceConnection.h"
#include "host/outside/OutsideText.h"

namespace quorvex::desktop {

// Turns the command line into an Options value, or into nullopt with a one-line message.
// parseOptions walks the arguments once from left to right; an option that takes a value fetches
// it through a shared lambda that also moves the index on, and small helpers read numbers and
// frame sizes. --help, --version and the replay, save and friend commands return from inside the
// loop, so the checks between options that follow it apply only to runs that play the game. Those
// checks wait for the end so that the options may come in any order.
const char* const kUsage =
    "usage: quorvex [options]               play in a window\n"
    "       quorvex --headless [options]    no window, no audio device; run the script, then exit\n"
    "       quorvex [--data DIR] save export FILE    copy the stored settings record to FILE\n"
    "       quorvex [--data DIR] save import FILE    store FILE under the settings record's key\n"
    "       quorvex replay FILE             replay a recorded game through the game model, print "
    "its end as JSON\n"
    "       quorvex [--data DIR] --online URL friend code        print the player's friend code\n"
    "       quorvex [--data DIR] --online URL friend add CODE    befriend the player of CODE\n"
    "options:\n"
    "  --frame WxH       frame size in pixels, each side 240 to 16384 (window default 540x960, "
    "headless default 1080x1920)\n"
    "  --data DIR        folder of the key-value store and downloaded pictures\n"
    "  --seed N          seed the platform random source\n"
    "  --lang TAG        the device language as a locale tag (en_US, de_DE, zh_CN, zh_Hant_TW, "
    "ru_RU ...)\n"
    "  --script FILE     run the script in FILE (- for standard input)\n"
    "  --signin ok|fail|none  how the host answers a sign-in request (default: the play "
    "services)\n"
    "  --social FILE     the local social network the desktop kit talks to (default: none, no "
    "account)\n"
    "  --autoplay N      headless: a bot plays N whole games through the real input path\n"
    "  --chaos           with --autoplay: mix in what real players do wrong\n"
    "  --record-games DIR  with --autoplay: write each game as a replay file into DIR\n"
    "  --save-journal FILE  append every settings record saved, as a line of hex, to FILE\n"
    "  --online URL      the play services and the social kit talk to the service at URL "
    "(default: in-process, over the data folder)\n"
    "  --log host        host messages also on standard error\n"
    "  --gpu             draw the window with the GPU (default: the lighter software renderer)\n"
    "  --help, --version\n";

namespace {
// Accepts text only when all of it is the number: "12a" stops at the a and fails, as do an empty
// text, a leading space or plus sign, and a value too large for T. For an unsigned T a minus sign
// fails too. out may already be changed when this returns false, as with "12a", which leaves 12 in
// it.
template <class T>
bool parseNumber(std::string_view text, T& out) {
    auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), out);
    return ec == std::errc() && end == text.data() + text.size();
}

// The smallest frame whose board still has cells of some pixels (below it the layout's scales
// turn negative), and the largest any screen has.
constexpr int kSmallestFrameSide = 240, kLargestFrameSide = 16384;

// Splits at the first x: "1080x1920" gives 1080 and 1920, while "1x2x3" fails because "2x3" is not
// a whole number. The sides are written into o before their range is checked, so a caller must
// discard o on false, as parseOptions does.
bool parseFrame(std::string_view text, Options& o) {
    auto x = text.find('x');
    if (x == std::string_view::npos) return false;
    // Both limits are themselves allowed: 240x240 passes and 239x240 does not.
    auto inRange = [](int side) { return side >= kSmallestFrameSide && side <= kLargestFrameSide; };
    return parseNumber(text.substr(0, x), o.frameWidth) &&
           parseNumber(text.substr(x + 1), o.frameHeight) && inRange(o.frameWidth) &&
           inRange(o.frameHeight);
}

}  // namespace

// Arguments are judged in order, and the first mistake ends the parse: "--help --bogus" shows the
// help, "--bogus --help" is an error. An option given twice keeps its last value. Nothing is kept
// between calls, which the web page relies on when it tries its options pair by pair and then
// parses the accepted ones together.
std::optional<Options> parseOptions(int argc, const char* const* argv, std::string& error) {
    Options o;
    bool headless = false;
    // argv[0] is the program's name, so parsing starts at 1.
    for (int i = 1; i < argc; ++i) {
        std::string_view arg = argv[i];
        // An empty value, or the next option taken for one, is a mistake rather than a choice.
        auto value = [&](const char* name) -> const char* {
            // Checked before the index moves, so an option at the very end never reads past argc.
            if (i + 1 >= argc) {
                error = std::string(name) + " needs a value";
                return nullptr;
            }
            // Moves the loop's own index, so the loop does not take the value for an option next
            // time round.
            std::string_view v = argv[++i];
            // Only a double dash is refused, which lets "-" through as the script name for
            // standard input. A negative number also passes here and is left to the option's own
            // check.
            if (v.empty() || v.starts_with("--")) {
                error = std::string(name) + " needs a value, got " +
                        (v.empty() ? "an empty one" : "the option " + inQuotes(v));
                return nullptr;
            }
            // Points into argv, so the value stays valid as long as argv does; null is kept for
            // the error already set.
            return argv[i];
        };
        if (arg == "--help") {
            o.mode = Options::Mode::Help;
            return o;
        } else if (arg == "--version") {
            o.mode = Options::Mode::Version;
            return o;
        } else if (arg == "--headless") {
            // Only noted here; the mode is set after the loop, so a replay, save or friend command
            // further along keeps its own mode.
            headless = true;
        } else if (arg == "--frame") {
            const char* v = value("--frame");
            if (!v) return std::nullopt;
            if (!parseFrame(v, o)) {
                error = "--frame wants WxH, each side 240 to 16384 pixels, got " + inQuotes(v);
                return std::nullopt;
            }
        } else if (arg == "--data") {
            const char* v = value("--data");
            if (!v) return std::nullopt;
            o.dataDir = v;
        } else if (arg == "--seed") {
            const char* v = value("--seed");
            std::uint32_t seed = 0;
            if (!v) return std::nullopt;
            // The range comes from the type: 4294967295 fits 32 bits, 4294967296 overflows and is
            // refused.
            if (!parseNumber(std::string_view(v), seed)) {
                error = "--seed wants a number from 0 to 4294967295, got " + inQuotes(v);
                return std::nullopt;
            }
            // The option is an optional, so a seed of 0 is a real choice and differs from giving
            // none.
            o.seed = seed;
        } else if (arg == "--lang") {
            const char* v = value("--lang");
            if (!v) return std::nullopt;
            if (!isLocaleTag(v)) {
                error = "--lang wants a locale tag such as en_US or zh_Hant_TW, got " + inQuotes(v);
                return std::nullopt;
            }
            o.lang = v;
        } else if (arg == "--script") {
            const char* v = value("--script");
            if (!v) return std::nullopt;
            o.script = v;
        } else if (arg == "--signin") {
            const char* v = value("--signin");
            if (!v) return std::nullopt;
            const std::string_view answer = v;
            // The three words cover the fixed answers and silence; the play services have no word
            // of their own and are chosen by leaving the option out.
            if (answer == "ok") {
                o.signIn = SignInAnswer::Ok;
            } else if (answer == "fail") {
                o.signIn = SignInAnswer::Fail;
            } else if (answer == "none") {
                o.signIn = SignInAnswer::None;
            } else {
                error = "--signin wants ok, fail or none, got " + inQuotes(v);
                return std::nullopt;
            }
        } else if (arg == "--online") {
            const char* v = value("--online");
            if (!v) return std::nullopt;
            // The checker returns its complaint as text, empty when the URL will do, and the text
            // is fitted into the message here.
            if (std::string problem = serviceUrlProblem(v); !problem.empty()) {
                error = "--online " + problem + ", got " + inQuotes(v);
                return std::nullopt;
            }
            o.online = v;
        } else if (arg == "--log") {
            const char* v = value("--log");
            if (!v) return std::nullopt;
            if (std::string_view(v) != "host") {
                error = "--log wants host, got " + inQuotes(v);
                return std::nullopt;
            }
            o.logHost = true;
        } else if (arg == "--social") {
            const char* v = value("--social");
            if (!v) return std::nullopt;
            o.socialNetwork = v;
        } else if (arg == "--autoplay") {
            const char* v = value("--autoplay");
            if (!v) return std::nullopt;
            // 0 is refused because it stands for no autoplay in Options; "-3" reads as a number
            // and fails on the second test.
            if (!parseNumber(std::string_view(v), o.autoplay) || o.autoplay < 1) {
                error = "--autoplay wants a number of games of 1 or more, got " + inQuotes(v);
                return std::nullopt;
            }
        } else if (arg == "--save-journal") {
            const char* v = value("--save-journal");
            if (!v) return std::nullopt;
            o.saveJournal = v;
        } else if (arg == "--record-games") {
            const char* v = value("--record-games");
            if (!v) return std::nullopt;
            o.recordGames = v;
        } else if (arg == "--chaos") {
            o.chaos = true;
        } else if (arg == "--gpu") {
            o.gpu = true;
        } else if (arg == "replay") {
            // FILE must be the last argument: "quorvex replay a.json" has argc 3 and i 1, so 3
            // equals i + 2, while anything after the file is an error. The count is tested first,
            // so argv[i + 1] is known to exist when it is read.
            if (argc != i + 2 || *argv[i + 1] == '\0') {
                error = "replay wants one FILE, the recorded game, at the end of the command line";
                return std::nullopt;
            }
            o.mode = Options::Mode::Replay;
            o.saveFile = argv[i + 1];
            return o;
        } else if (arg == "save") {
            // Exactly two arguments must follow: in "quorvex --data d save export f" i is 3 and
            // argc is 6. Past this check argv[i + 1] and argv[i + 2] can be read freely.
            if (i + 2 >= argc || argc != i + 3) {
                error = "save wants 'export FILE' or 'import FILE' at the end of the command line";
                return std::nullopt;
            }
            std::string_view verb = argv[i + 1];
            if (verb != "export" && verb != "import") {
                error = "save wants export or import, got " + inQuotes(verb);
                return std::nullopt;
            }
            if (*argv[i + 2] == '\0') {
                error = "save " + std::string(verb) + " needs a file name, got an empty one";
                return std::nullopt;
            }
            o.mode = verb == "export" ? Options::Mode::SaveExport : Options::Mode::SaveImport;
            o.saveFile = argv[i + 2];
            return o;
        } else if (arg == "friend") {
            // The count comes first in both conditions and guards the indexing after it. An empty
            // CODE makes add false, so it gets the general message below.
            const bool code = argc == i + 2 && std::string_view(argv[i + 1]) == "code";
            const bool add =
                argc == i + 3 && std::string_view(argv[i + 1]) == "add" && *argv[i + 2];
            if (!code && !add) {
                error = "friend wants 'code' or 'add CODE' at the end of the command line";
                return std::nullopt;
            }
            o.mode = code ? Options::Mode::FriendCode : Options::Mode::AddFriend;
            if (add) o.friendCode = argv[i + 2];
            // npos means that no unreadable byte was found.
            if (add && firstUnreadableByte(o.friendCode) != std::string::npos) {
                error = "friend add wants a friend code, got " + inQuotes(o.friendCode) +
                        ", which is not text";
                return std::nullopt;
            }
            // Since friend must end the command line, an --online that counts has already been
            // read by now.
            if (o.online.empty()) {
                error = "friend needs the service: --online URL before it";
                return std::nullopt;
            }
            return o;
        } else {
            error = "unknown option " + inQuotes(arg);
            return std::nullopt;
        }
    }
    // Replaces the default Window mode; only command lines without a command of their own get this
    // far.
    if (headless) o.mode = Options::Mode::Headless;
    // Tested after the loop, so "--autoplay 3 --headless" is as good as the reverse order.
    if (o.autoplay && !headless) {
        error = "--autoplay plays headless only: add --headless";
        return std::nullopt;
    }
    // autoplay is 0 unless the option was given, so it serves as a flag here and in the checks
    // below.
    if (!o.recordGames.empty() && !o.autoplay) {
        error = "--record-games goes with --autoplay N";
        return std::nullopt;
    }
    if (o.chaos && !o.autoplay) {
        error = "--chaos goes with --autoplay N";
        return std::nullopt;
    }
    // Both would drive the same headless run, so one has to be chosen.
    if (o.autoplay && !o.script.empty()) {
        error = "--autoplay and --script cannot be used together";
        return std::nullopt;
    }
    return o;
}

}  // namespace quorvex::desktop
