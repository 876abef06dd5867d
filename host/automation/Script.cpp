// The script grammar: a command word, then numbers or one text argument as its verb wants.
#include "host/automation/Script.h"

// standard library
#include <algorithm>
#include <cerrno>
#include <charconv>
#include <climits>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <iostream>
#include <sstream>

// engine
#include "engine/io/Files.h"

// host
#include "host/outside/OutsideFiles.h"
#include "host/outside/OutsideText.h"

namespace quorvex::desktop {

namespace {

const ScriptVerb* findVerb(const std::string& name) {
    std::span<const ScriptVerb> verbs = scriptVerbs();
    auto it = std::find_if(verbs.begin(), verbs.end(),
                           [&](const ScriptVerb& v) { return name == v.name; });
    return it == verbs.end() ? nullptr : &*it;
}

bool parseNumber(const std::string& word, double& out) {
#if defined(__cpp_lib_to_chars)
    auto [end, ec] = std::from_chars(word.data(), word.data() + word.size(), out);
    const bool whole = ec == std::errc() && end == word.data() + word.size();
#else
    // A standard library without from_chars for floating point (the browser build's): strtod,
    // held to the same plain decimal form (no sign '+', no hexadecimal) in the "C" locale.
    const bool plain = !word.empty() && word[0] != '+' && word.find_first_of("xX") == word.npos;
    char* end = nullptr;
    errno = 0;
    out = plain ? std::strtod(word.c_str(), &end) : 0;
    const bool whole = plain && errno == 0 && end == word.c_str() + word.size();
#endif
    return whole && std::isfinite(out);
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
                return c.name + " takes " + std::to_string(v.count) +
                       (v.count == 1 ? " number" : " numbers") + ", got " +
                       std::to_string(args.size());
            for (const std::string& a : args) {
                double n = 0;
                if (!parseNumber(a, n)) return c.name + ": " + inQuotes(a) + " is not a number";
                if (v.args == ScriptVerb::Args::WholeNumbers) {
                    if (n != std::floor(n))
                        return c.name + ": " + inQuotes(a) + " is not a whole number";
                    if (n < INT_MIN || n > INT_MAX)
                        return c.name + ": " + inQuotes(a) + " is not in " +
                               std::to_string(INT_MIN) + " to " + std::to_string(INT_MAX);
                }
                c.numbers.push_back(n);
            }
            return {};
    }
    return {};
}

// rest: the line after the command word and one space.
std::string checkCommand(ScriptCommand& c, std::string rest) {
    c.verb = findVerb(c.name);
    if (!c.verb) return "unknown command " + inQuotes(c.name);
    // an optional text is kept as it stands, possibly empty; other arguments lose outer blanks
    if (c.verb->args != ScriptVerb::Args::OptionalText) {
        std::size_t a = rest.find_first_not_of(" \t"), b = rest.find_last_not_of(" \t");
        rest = a == std::string::npos ? "" : rest.substr(a, b - a + 1);
    }
    if (std::string problem = readArguments(c, rest); !problem.empty()) return problem;
    return c.verb->check ? c.verb->check(c) : std::string();
}

}  // namespace

namespace {

enum class LineRead { Line, End, TooLong };

// std::getline with a limit, so that a file that never ends its line (a device, a binary file)
// is refused at kLongestScriptLine bytes instead of filling memory.
LineRead readLine(std::istream& in, std::string& line) {
    line.clear();
    for (char c; in.get(c);) {
        if (c == '\n') return LineRead::Line;
        if (line.size() == kLongestScriptLine) return LineRead::TooLong;
        line.push_back(c);
    }
    return line.empty() ? LineRead::End : LineRead::Line;
}

// "" when the command line is text the commands can take.
std::string textProblem(const std::string& line) {
    const std::size_t at = firstUnreadableByte(line);
    if (at == std::string::npos) return {};
    const bool control = static_cast<unsigned char>(line[at]) < 0x80;
    return std::string(control ? "holds a control character" : "is not UTF-8 text") + " (byte " +
           std::to_string(at + 1) + " is " + inQuotes(line.substr(at, 1)) + ")";
}

// source: how a read error names the script.
std::optional<std::vector<ScriptCommand>> parseLines(std::istream& in, std::string& error,
                                                     const std::string& source) {
    constexpr std::string_view kByteOrderMark = "\xEF\xBB\xBF";
    std::vector<ScriptCommand> commands;
    std::string line;
    auto bad = [&](int number, const std::string& problem) {
        error = "script line " + std::to_string(number) + ": " + problem;
        return std::nullopt;
    };
    for (int number = 1;; ++number) {
        errno = 0;
        const LineRead read = readLine(in, line);
        if (in.bad()) {
            error = "cannot read " + source + ": " +
                    (errno ? std::strerror(errno) : "the stream failed");
            return std::nullopt;
        }
        if (read == LineRead::End) break;
        if (read == LineRead::TooLong)
            return bad(number, "is longer than " + std::to_string(kLongestScriptLine) + " bytes");
        if (number == 1 && line.starts_with(kByteOrderMark)) line.erase(0, kByteOrderMark.size());
        if (!line.empty() && line.back() == '\r') line.pop_back();
        std::size_t start = line.find_first_not_of(" \t");
        if (start == std::string::npos || line[start] == '#') continue;
        if (std::string problem = textProblem(line); !problem.empty()) return bad(number, problem);
        std::size_t end = line.find_first_of(" \t", start);
        ScriptCommand c;
        c.line = number;
        c.name = line.substr(start, end - start);
        std::string rest = end == std::string::npos ? "" : line.substr(end + 1);
        if (std::string problem = checkCommand(c, std::move(rest)); !problem.empty())
            return bad(number, problem);
        commands.push_back(std::move(c));
    }
    return commands;
}

}  // namespace

std::optional<std::vector<ScriptCommand>> parseScript(std::istream& in, std::string& error) {
    return parseLines(in, error, "the script");
}

std::optional<std::vector<ScriptCommand>> loadScript(const std::string& path, std::string& error) {
    if (path.empty()) return std::vector<ScriptCommand>{};
    if (path == "-") {
        // Standard input reads through C stdio, which reports a read error (a folder, a closed
        // stream) as the end of the input: the script would look empty.
        const std::string source = "the script from standard input";
        std::optional<std::vector<ScriptCommand>> script = parseLines(std::cin, error, source);
        if (script && std::ferror(stdin)) {
            error = "cannot read " + source + ": " + std::strerror(errno);
            return std::nullopt;
        }
        return script;
    }
    const std::string source = "the script " + inQuotes(path);
    std::string problem;
    std::optional<std::string> text = kiln::readRegularText(path, kScriptLimit, problem);
    if (!text) {
        error = "cannot read " + source + ": " + problem;
        return std::nullopt;
    }
    std::istringstream in(std::move(*text));
    return parseLines(in, error, source);
}

}  // namespace quorvex::desktop
