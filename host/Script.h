// Scripts that drive the game: parsed and checked whole before the first command runs.
#pragma once

// standard library
#include <istream>
#include <optional>
#include <string>
#include <vector>

namespace quorvex::desktop {

struct ScriptCommand {
    int line = 0;
    std::string name;             // wait, down, move, up, cancel, tap, drag, place, key, ...
    std::vector<double> numbers;  // numeric arguments
    std::string text;             // FILE, TEXT or the key name
};

// Reads one command per line; blank lines and lines starting with '#' are skipped. On a bad line
// returns nullopt with error naming the line.
std::optional<std::vector<ScriptCommand>> parseScript(std::istream& in, std::string& error);

}  // namespace quorvex::desktop
