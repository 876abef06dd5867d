// The script grammar: a command word, then numbers or one text argument as the command needs.
#include "host/Script.h"

// standard library
#include <charconv>
#include <cmath>
#include <map>
#include <sstream>

namespace quorvex::desktop {

namespace {

enum class Args { None, Numbers, Text, OptionalText };

struct Grammar {
    Args kind;
    std::size_t count = 0;  // numbers wanted
    bool integers = false;
};

const std::map<std::string, Grammar>& grammar() {
    static const std::map<std::string, Grammar> table = {
        {"wait", {Args::Numbers, 1}},
        {"down", {Args::Numbers, 2}},
        {"move", {Args::Numbers, 2}},
        {"up", {Args::Numbers, 2}},
        {"cancel", {Args::Numbers, 2}},
        {"tap", {Args::Numbers, 2}},
        {"drag", {Args::Numbers, 4}},
        {"place", {Args::Numbers, 3, true}},
        {"key", {Args::Text}},
        {"orientation", {Args::Numbers, 1, true}},
        {"signin", {Args::Numbers, 1, true}},
        {"reward", {Args::Numbers, 1, true}},
        {"version", {Args::OptionalText}},
        {"background", {Args::None}},
        {"foreground", {Args::None}},
        {"screenshot", {Args::Text}},
        {"dump", {Args::Text}},
        {"quit", {Args::None}},
    };
    return table;
}

bool parseNumber(const std::string& word, double& out) {
    auto [end, ec] = std::from_chars(word.data(), word.data() + word.size(), out);
    return ec == std::errc() && end == word.data() + word.size() && std::isfinite(out);
}

std::string checkCommand(ScriptCommand& c, const std::string& rest) {
    auto it = grammar().find(c.name);
    if (it == grammar().end()) return "unknown command '" + c.name + "'";
    const Grammar& g = it->second;
    std::istringstream words(rest);
    std::vector<std::string> args;
    for (std::string w; words >> w;) args.push_back(w);
    switch (g.kind) {
        case Args::None:
            if (!args.empty()) return c.name + " takes no arguments";
            return {};
        case Args::OptionalText:
            c.text = rest;
            return {};
        case Args::Text:
            if (rest.empty()) return c.name + " needs an argument";
            c.text = rest;
            if (c.name == "key" && c.text != "back")
                return "key knows only 'back', got '" + c.text + "'";
            return {};
        case Args::Numbers:
            if (args.size() != g.count)
                return c.name + " takes " + std::to_string(g.count) + " numbers, got " +
                       std::to_string(args.size());
            for (const std::string& a : args) {
                double v = 0;
                if (!parseNumber(a, v)) return c.name + ": '" + a + "' is not a number";
                if (g.integers && (v != std::floor(v) || std::fabs(v) > 2147483647.0))
                    return c.name + ": '" + a + "' is not a whole number";
                c.numbers.push_back(v);
            }
            if (c.name == "wait" && c.numbers[0] < 0) return "wait wants seconds of 0 or more";
            return {};
    }
    return {};
}

}  // namespace

std::optional<std::vector<ScriptCommand>> parseScript(std::istream& in, std::string& error) {
    std::vector<ScriptCommand> commands;
    std::string line;
    for (int number = 1; std::getline(in, line); ++number) {
        if (!line.empty() && line.back() == '\r') line.pop_back();
        std::size_t start = line.find_first_not_of(" \t");
        if (start == std::string::npos || line[start] == '#') continue;
        std::size_t end = line.find_first_of(" \t", start);
        ScriptCommand c;
        c.line = number;
        c.name = line.substr(start, end - start);
        // the rest of the line after one space ("version" keeps it as it is, possibly empty)
        std::string rest = end == std::string::npos ? "" : line.substr(end + 1);
        if (c.name != "version") {
            std::size_t a = rest.find_first_not_of(" \t"), b = rest.find_last_not_of(" \t");
            rest = a == std::string::npos ? "" : rest.substr(a, b - a + 1);
        }
        if (std::string problem = checkCommand(c, rest); !problem.empty()) {
            error = "script line " + std::to_string(number) + ": " + problem;
            return std::nullopt;
        }
        commands.push_back(std::move(c));
    }
    return commands;
}

}  // namespace quorvex::desktop
