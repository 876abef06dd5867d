// Bad input through the quorvex binary, as a new user would give it: each mistake at the command
// line or in a script gets one clear line and a non-zero status, never a crash, a hang or a
// silent success.
// standard library
#include <sys/stat.h>
#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <optional>
#include <sstream>
#include <string>
#include <vector>

// libraries
#include <gtest/gtest.h>

// tests
#include "ScenarioFixture.h"

namespace {

using namespace quorvex::testing;

// Sets or removes environment variables for one run of the binary, and puts them back after.
class EnvironmentFor {
  public:
    // The name is kept as a bare pointer, in the saved list as well, so it must outlive the
    // EnvironmentFor that uses it; the string literals in the table below do.
    struct Variable {
        const char* name;
        std::optional<std::string> value;  // nullopt: unset
    };
    // Each old value is copied into saved_ before set() runs, because the text getenv points at
    // may change or go once setenv or unsetenv touches the same name. A list must not name a
    // variable twice: the second entry would save the first one's temporary value as the old one.
    explicit EnvironmentFor(const std::vector<Variable>& variables) {
        for (const Variable& v : variables) {
            const char* old = std::getenv(v.name);
            // An unset variable is saved as nullopt and an empty one as "", so the destructor can
            // tell whether to remove the name or set it to nothing.
            saved_.push_back({v.name, old ? std::optional<std::string>(old) : std::nullopt});
            set(v);
        }
    }
    // Restoring in the destructor means that the old values come back at the end of the scope
    // however it is left, so one case's settings do not leak into the next.
    ~EnvironmentFor() {
        for (const Variable& v : saved_) set(v);
    }
    // A copy would hold the same saved values and write them back a second time, perhaps over a
    // newer setting.
    EnvironmentFor(const EnvironmentFor&) = delete;
    EnvironmentFor& operator=(const EnvironmentFor&) = delete;

  private:
    // This changes the test process's own environment, which the shell started by popen inherits
    // and hands on to the binary. The 1 makes setenv replace a value that is already there.
    static void set(const Variable& v) {
        v.value ? setenv(v.name, v.value->c_str(), 1) : unsetenv(v.name);
    }
    std::vector<Variable> saved_;
};

// One row of the table: how to start the binary, what to feed it, and what must come back. A row
// that leaves out the environment runs with the test's own.
struct BadInput {
    const char* label;
    // The fixture adds its redirections of standard input and standard error after these words, so
    // a row may redirect standard output itself, as "--help > /dev/full" does.
    std::string args;     // after the binary, shell-quoted, redirections of standard output too
    std::string script;   // standard input
    // The exact code is compared, not just zero against non-zero: importing a folder must give 1,
    // exporting to no name 2.
    int status;           // 0 for input that looks odd but is right
    // This is matched as a part of a line, so a row can leave out the temporary folder's path,
    // which differs from run to run.
    std::string message;  // what the one error line says; "" when there must be none
    std::vector<EnvironmentFor::Variable> environment = {};
};

// Counts lines, not hits: a line that holds the part twice adds one.
int linesHolding(const std::string& text, const std::string& part) {
    std::istringstream lines(text);
    int count = 0;
    for (std::string line; std::getline(lines, line);) count += line.find(part) != line.npos;
    return count;
}

// The newline is not counted, and empty text gives 0.
std::size_t longestLine(const std::string& text) {
    std::istringstream lines(text);
    std::size_t longest = 0;
    for (std::string line; std::getline(lines, line);) longest = std::max(longest, line.size());
    return longest;
}

TEST_F(ScenarioTest, BadInputGetsOneClearLineAndAFailingStatus) {
    // Quotes the path for the shell, so a name passed here must not hold a single quote itself.
    // The file need not exist: "missing/journal" is never created.
    auto path = [this](const std::string& name) { return "'" + (dir / name).string() + "'"; };
    fs::create_directories(dir / "folder");
    // Opening a pipe for reading blocks until somebody opens it for writing, and nobody does here.
    // A reader that opened it without first looking at its kind would wait forever.
    ASSERT_EQ(mkfifo((dir / "pipe").c_str(), 0600), 0);
    std::ofstream(dir / "file") << "not a folder";
    // 8 GB that take no room on the disk: read whole, they would fill the memory.
    std::ofstream(dir / "huge").close();
    // The braces make the 8 a 64-bit value before the shift: 8 << 30 is 8589934592, which does not
    // fit an int.
    fs::resize_file(dir / "huge", std::uintmax_t{8} << 30);
    std::ofstream(dir / "empty").close();
    // A replay that is sound JSON but whose first move starts with -1, so the refusal has to come
    // from reading the moves and not from the JSON parser.
    std::ofstream(dir / "minus") << R"({"version": 2, "mode": "one_player", "seed": 1, )"
                                 << R"("moves": "-1,0,0,0"})";
    // The game's pictures with a pipe in place of one that the main menu shows at launch.
    fs::copy(QX_ASSET_DIR, dir / "assets", fs::copy_options::recursive);
    const fs::path picture = dir / "assets" / "UI_layers" / "UI_mainlayer_1" / "1player.png";
    // mkfifo fails when the name is already taken, so the copied picture has to go first. Only the
    // copy in the test's folder is changed.
    fs::remove(picture);
    ASSERT_EQ(mkfifo(picture.c_str(), 0600), 0);

    const std::string noDisplay = "quorvex: no display to open a window on";
    // headless() already passes "--script -", so the rows that add a second --script expect the
    // later one to count. The files made above are shared by the rows and stay in place
    // throughout.
    const std::vector<BadInput> cases = {
        // the command line
        {"save import of a folder", data() + " save import " + path("folder"), "", 1,
         "is a folder, not a file"},
        {"save import of a pipe", data() + " save import " + path("pipe"), "", 1,
         "is not a regular file"},
        {"save export to no name", data() + " save export ''", "", 2,
         "save export needs a file name"},
        {"empty data folder", "--headless --data '' --script -", "", 2,
         "--data needs a value, got an empty one"},
        {"data folder that is a file", "--headless --data " + path("file"), "", 2,
         "it is not a folder"},
        {"an option taken for a value", "--headless --data --seed 4", "", 2,
         "--data needs a value, got the option '--seed'"},
        {"script that is a folder", headless() + " --script " + path("folder"), "", 2,
         "is a folder, not a file"},
        {"script that is a device", headless() + " --script /dev/zero", "", 2,
         "'/dev/zero': is not a regular file"},
        {"social network that is a pipe", headless("--social " + path("pipe")), "", 2,
         "pipe: is not a regular file"},
        {"save journal that is a pipe", headless("--save-journal " + path("pipe")), "", 2,
         "pipe': not a regular file"},
        {"save journal in a folder that is missing",
         headless("--save-journal " + path("missing/journal")), "", 2,
         "journal': No such file or directory"},
        {"frame too small to lay out", headless("--frame 1x1"), "", 2,
         "--frame wants WxH, each side 240 to 16384 pixels, got '1x1'"},
        {"locale tag with a blank", headless("--lang 'en US'"), "", 2, "--lang wants a locale tag"},
        {"help to a full disk", "--help > /dev/full", "", 1,
         "cannot write to standard output: No space left on device"},
        {"window with no display",
         data() + " --script -",
         "key back\n",
         1,
         noDisplay,
         {{"DISPLAY", std::nullopt},
          {"WAYLAND_DISPLAY", std::nullopt},
          {"SDL_VIDEODRIVER", std::nullopt}}},
        {"window on a display that does not answer",
         data() + " --script -",
         "key back\n",
         1,
         "quorvex: no display to open a window on",
         // the X libraries keep memory that the leak check cannot name when the display fails
         {{"DISPLAY", ":4095"},
          {"WAYLAND_DISPLAY", std::nullopt},
          {"SDL_VIDEODRIVER", std::nullopt},
          {"ASAN_OPTIONS", "detect_leaks=0"}}},
        {"pipe in place of a picture",
         headless(),
         "dump -\n",
         1,
         "missing or broken picture \"UI_mainlayer_1/1player.png\"",
         {{"QUORVEX_ASSETS", (dir / "assets").string()}}},
        // files read from outside: each has a limit of its kind, said before it is read
        {"replay of a huge file", "replay " + path("huge"), "", 2,
         "huge': cannot read it: is 8 GB, more than the 4 MB such a file may hold"},
        {"save import of a huge file", data() + " save import " + path("huge"), "", 1,
         "is 8 GB, more than the 1020 bytes such a file may hold"},
        {"social network that is huge", headless("--social " + path("huge")), "", 2,
         "huge: is 8 GB, more than the 1 MB such a file may hold"},
        {"script that is huge", headless() + " --script " + path("huge"), "", 2,
         "huge': is 8 GB, more than the 4 MB such a file may hold"},
        {"replay of an empty file", "replay " + path("empty"), "", 2,
         "empty': not a game: not JSON: it is empty"},
        {"replay with a minus before a slot", "replay " + path("minus"), "", 2,
         "not a game: move 1: not four whole numbers"},
        {"friend code that is not text",
         "--online http://127.0.0.1:1 friend add \"$(printf '\\377')\"", "", 2,
         "friend add wants a friend code, got '\\xff', which is not text"},
        // the script
        {"wait that overflows the frame count", headless(), "wait 1e9\n", 2,
         "script line 1: wait wants at most 86400 seconds (a day)"},
        {"one number wanted", headless(), "wait\n", 2, "script line 1: wait takes 1 number, got 0"},
        {"the smallest whole number", headless(), "orientation -2147483648\ndump -\n", 0, ""},
        {"a whole number too large", headless(), "signin 2147483648\n", 2,
         "script line 1: signin: '2147483648' is not in -2147483648 to 2147483647"},
        {"byte-order mark at the top", headless(), "\xEF\xBB\xBFwait 0\ndump -\n", 0, ""},
        {"version that is not UTF-8", headless(), "version 1.\xff\n", 2,
         "script line 1: is not UTF-8 text (byte 11 is '\\xff')"},
        {"control character in a name", headless(), "press Button\x1b[2J\n", 2,
         "script line 1: holds a control character (byte 13 is '\\x1b')"},
        {"touch beyond any screen", headless(), "tap 1e300 10\n", 2,
         "script line 1: tap: 1e+300 is not a coordinate"},
        {"long bad word", headless(), "tap " + std::string(5000, '7') + "x 1\n", 2,
         "'... (5001 bytes) is not a number"},
        {"bad line of 10 MB", headless(), std::string(10'000'000, 'x') + "\n", 2,
         "script line 1: is longer than 65536 bytes"},
        {"dump to a full disk", headless() + " > /dev/full", "dump -\n", 1,
         "script line 1: dump: cannot write to standard output: No space left on device"},
        {"dump to a closed standard output", headless() + " >&-", "dump -\n", 1,
         "script line 1: dump: cannot write to standard output"},
    };
    for (const BadInput& c : cases) {
        SCOPED_TRACE(c.label);
        // Each row starts with no data folder at all, not even the empty one the fixture made, so
        // nothing stored by an earlier row can sway the result.
        fs::remove_all(dir / "data");
        // Declared outside the block so that the result outlives the changed environment, which is
        // put back before the checks below.
        std::optional<Outcome> run;
        {
            EnvironmentFor environment(c.environment);
            run = quorvex(c.args, c.script);
        }
        // A crash fails here too: the fixture reports -1 when the shell itself ends by a signal,
        // and a shell that outlives the binary exits with a code above 128, while the rows expect
        // 0 to 2.
        EXPECT_EQ(run->status, c.status) << run->err;
        if (c.message.empty()) {
            // Rows without a message forbid only lines holding "quorvex:"; other text on standard
            // error does not fail them.
            EXPECT_EQ(linesHolding(run->err, "quorvex:"), 0) << run->err;
        } else {
            // Exactly one line must match, so a message printed twice fails just as a missing one
            // does.
            EXPECT_EQ(linesHolding(run->err, c.message), 1) << run->err;
        }
        // Checked for each row, but it bites on the long ones: the bad word of 5000 sevens and an
        // x is 5001 bytes, and must be cut short in the message.
        EXPECT_LT(longestLine(run->err), 400u) << "the input is not echoed whole";
    }
}

}  // namespace
