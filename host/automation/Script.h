// Scripts that drive the game: parsed and checked whole before the first command runs.
#pragma once

// standard library
#include <cstddef>
#include <istream>
#include <optional>
#include <span>
#include <string>
#include <vector>

namespace quorvex::desktop {

class ScriptRunner;
struct ScriptVerb;

struct ScriptCommand {
    int line = 0;
    std::string name;                  // wait, down, move, up, cancel, tap, drag, place, key, ...
    std::vector<double> numbers;       // numeric arguments
    std::string text;                  // FILE, TEXT, NAME or the key name
    const ScriptVerb* verb = nullptr;  // the table entry of name
};

// One command of the script language: its word, how its arguments are written, and what running
// it does. The one table of them lives beside the runner's handlers.
struct ScriptVerb {
    enum class Args { None, Numbers, WholeNumbers, Text, OptionalText };

    const char* name = "";
    Args args = Args::None;
    std::size_t count = 0;  // numbers wanted
    // Further rules for the parsed arguments: the problem, or "" when there is none.
    std::string (*check)(const ScriptCommand&) = nullptr;
    void (ScriptRunner::*run)(const ScriptCommand&) = nullptr;
};

// Every command the language knows (defined with the runner, host/automation/ScriptRunner.cpp).
std::span<const ScriptVerb> scriptVerbs();

// Reads one command per line; blank lines and lines starting with '#' are skipped, and so is a
// UTF-8 byte-order mark at the very start. A line must be UTF-8 text without control characters
// and at most kLongestScriptLine bytes long. On a bad line returns nullopt with error naming the
// line; a stream that fails to read is an error too, never a shorter script.
inline constexpr std::size_t kLongestScriptLine = 65536;
std::optional<std::vector<ScriptCommand>> parseScript(std::istream& in, std::string& error);

// The script named on the command line: the file at path ("-": standard input; "": no script at
// all). A folder, or a file that cannot be read to its end, is an error that names it.
std::optional<std::vector<ScriptCommand>> loadScript(const std::string& path, std::string& error);

}  // namespace quorvex::desktop
