// The script grammar: a command word, then numbers or one text argument as its verb wants.
#include "host/Script.h"

// standard library
#include <algorithm>
#include <charconv>
#include <cmath>
#include <sstream>

namespace quorvex::desktop {

namespace {

// Turns script text into checked commands. parseScript cuts each line into a word and a rest,
// checkCommand finds the word's verb, and readArguments fills numbers or text as that verb asks. A
// problem travels up as a string, empty meaning none, and parseScript puts the line number before
// it. The first problem discards the commands read so far.
const ScriptVerb* findVerb(const std::string& name) {
    std::span<const ScriptVerb> verbs = scriptVerbs();
    auto it = std::find_if(verbs.begin(), verbs.end(),
                           [&](const ScriptVerb& v) { return name == v.name; });
    return it == verbs.end() ? nullptr : &*it;
}

// from_chars also reads "inf" and "nan", hence the test for a finite value.
bool parseNumber(const std::string& word, double& out) {
    auto [end, ec] = std::from_chars(word.data(), word.data() + word.size(), out);
    return ec == std::errc() && end == word.data() + word.size() && std::isfinite(out);
}

// Fills the command's arguments from the rest of its line; the problem, or "".
std::string readArguments(ScriptCommand& c, const std::string& rest) {
    const ScriptVerb& v = *c.verb;
    std::istringstream words(rest);
    std::vector<std::string> args;
    for (std::string w; words >> w;) args.push_back(w);
    switch (v.args) {
        case ScriptVerb::Args::None:
            if (!args.empty()) return c.name + " takes no arguments";
            return {};
        case ScriptVerb::Args::OptionalText:
            c.text = rest;
            return {};
        case ScriptVerb::Args::Text:
            if (rest.empty()) return c.name + " needs an argument";
            c.text = rest;
            return {};
        case ScriptVerb::Args::Numbers:
        case ScriptVerb::Args::WholeNumbers:
            if (args.size() != v.count)
                return c.name + " takes " + std::to_string(v.count) + " numbers, got " +
                       std::to_string(args.size());
            for (const std::string& a : args) {
                double n = 0;
                if (!parseNumber(a, n)) return c.name + ": '" + a + "' is not a number";
                // The value is tested, not the spelling: 2.0 and 2e3 pass, 2.5 does not. The bound
                // keeps the number within a 32-bit int.
                if (v.args == ScriptVerb::Args::WholeNumbers &&
                    (n != std::floor(n) || std::fabs(n) > 2147483647.0))
                    return c.name + ": '" + a + "' is not a whole number";
                c.numbers.push_back(n);
            }
            return {};
    }
    return {};
}

// rest: the line after the command word and one space.
std::string checkCommand(ScriptCommand& c, std::string rest) {
    // The pointer leads into the table behind scriptVerbs(), which must outlive the commands.
    c.verb = findVerb(c.name);
    if (!c.verb) return "unknown command '" + c.name + "'";
    // an optional text is kept as it stands, possibly empty; other arguments lose outer blanks
    if (c.verb->args != ScriptVerb::Args::OptionalText) {
        // Both searches fail together on a blank rest, so testing a is enough.
        std::size_t a = rest.find_first_not_of(" \t"), b = rest.find_last_not_of(" \t");
        rest = a == std::string::npos ? "" : rest.substr(a, b - a + 1);
    }
    if (std::string problem = readArguments(c, rest); !problem.empty()) return problem;
    // The verb's own check runs last, when the arguments are already filled in.
    return c.verb->check ? c.verb->check(c) : std::string();
}

}  // namespace

std::optional<std::vector<ScriptCommand>> parseScript(std::istream& in, std::string& error) {
    std::vector<ScriptCommand> commands;
    std::string line;
    for (int number = 1; std::getline(in, line); ++number) {
        // getline leaves the carriage return of a CRLF line, which would otherwise end up in the
        // last argument.
        if (!line.empty() && line.back() == '\r') line.pop_back();
        std::size_t start = line.find_first_not_of(" \t");
        if (start == std::string::npos || line[start] == '#') continue;
        std::size_t end = line.find_first_of(" \t", start);
        ScriptCommand c;
        c.line = number;
        // For "  wait 0.5" start is 2 and end is 6, giving "wait" and "0.5". With no blank after
        // the word, end is npos and substr stops at the line's end.
        c.name = line.substr(start, end - start);
        std::string rest = end == std::string::npos ? "" : line.substr(end + 1);
        if (std::string problem = checkCommand(c, std::move(rest)); !problem.empty()) {
            error = "script line " + std::to_string(number) + ": " + problem;
            return std::nullopt;
        }
        commands.push_back(std::move(c));
    }
    return commands;
}

}  // namespace quorvex::desktop
