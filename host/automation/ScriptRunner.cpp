// The command table, and each command's touches and frames as a player's finger and the clock
// would give them.
#include "host/automation/ScriptRunner.h"

// standard library
#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <optional>

// engine
#include "engine/app/Engine.h"
#include "engine/io/Files.h"

// game
#include "app/HostEntryPoints.h"
#include "core/BoardRules.h"
#include "screens/GameData.h"
#include "screens/board/GameLayer.h"

// host
#include "host/automation/NamedWidgets.h"
#include "host/outside/OutsideText.h"
#include "host/outside/StandardStreams.h"

namespace quorvex::desktop {

namespace {
// Plays a parsed script against the running game. scriptVerbs() ties each command word to the form
// of its arguments, an optional check and a handler; the checks run while the script is parsed, so
// handlers read their numbers and keys without testing them again. run() calls the handlers in
// order, and those that act as a finger or a keyboard feed the input router and step frames
// through frames(). Two members carry the result back: ended_ when the stage has ended, stopped_
// when a handler called stop(). run() looks at both after each command.
constexpr int kTouchId = 0;
constexpr double kFrame = 1.0 / 60;
constexpr double kPickUpSeconds = 0.25;  // a finger rests this long before it drags

// Rounds to the nearest frame, so a quotient a hair under a whole number does not lose one: 0.25 s
// gives 15 frames. A wait of 0.005 s is 0.3 of a frame and gives none.
int framesFor(double seconds) {
    return static_cast<int>(std::lround(seconds / kFrame));
}
kiln::InputRouter& input() {
    return kiln::Engine::get().input();
}
// i is the index of the x value, with y right after it. The command's entry in the table must ask
// for at least i + 2 numbers.
kiln::Point pointAt(const ScriptCommand& c, std::size_t i) {
    return {static_cast<float>(c.numbers[i]), static_cast<float>(c.numbers[i + 1])};
}

// --- argument rules checked at parse time --------------------------------------------------------

// A day of frames still fits the frame counter many times over.
constexpr double kLongestWait = 86400;
// Far beyond any screen, well inside what a touch's float coordinates hold.
constexpr double kFarthestCoordinate = 1e6;

// At the upper limit the count is 86400 * 60 = 5184000 frames, which framesFor() can return as an
// int. The message spells the limit out, so it has to change together with kLongestWait.
std::string waitSeconds(const ScriptCommand& c) {
    if (c.numbers[0] < 0) return "wait wants seconds of 0 or more";
    if (c.numbers[0] > kLongestWait) return "wait wants at most 86400 seconds (a day)";
    return "";
}

// Serves commands with one point and with two alike, since it goes through whatever numbers were
// parsed.
std::string coordinates(const ScriptCommand& c) {
    for (double v : c.numbers)
        if (std::fabs(v) > kFarthestCoordinate) {
            // The longest text %g can give here, with a value such as -1.79769e+308, comes to 52
            // characters and fits.
            char text[64];
            std::snprintf(text, sizeof text, "%g is not a coordinate in -%g to %g", v,
                          kFarthestCoordinate, kFarthestCoordinate);
            return c.name + ": " + text;
        }
    return "";
}

// The keys a script presses, by name.
std::optional<kiln::Key> keyNamed(const std::string& name) {
    if (name == "back") return kiln::Key::Back;
    if (name == "enter") return kiln::Key::Enter;
    if (name == "backspace") return kiln::Key::Backspace;
    return std::nullopt;
}

// Asks keyNamed() itself, so a name accepted here is one that key() can look up and dereference
// without a test.
std::string knownKey(const ScriptCommand& c) {
    return keyNamed(c.text) ? ""
                            : "key knows 'back', 'enter' and 'backspace', got " + inQuotes(c.text);
}

std::string localeTag(const ScriptCommand& c) {
    return isLocaleTag(c.text)
               ? ""
               : "device-language wants a locale tag such as en_US or zh_Hant_TW, got " +
                     inQuotes(c.text);
}

std::string onTheBoard(const ScriptCommand& c) {
    struct Range {
        const char* what;
        int last;
    };
    // In the order the arguments are written: slot, column, row. There must be no more entries
    // than the numbers the table asks for, as the loop indexes both by i.
    const Range ranges[] = {
        {"slot", 2}, {"column", rules::kColumns - 1}, {"row", rules::kRows - 1}};
    for (std::size_t i = 0; i < std::size(ranges); ++i) {
        const double v = c.numbers[i];
        if (v < 0 || v > ranges[i].last)
            return "place: " + std::string(ranges[i].what) + " " +
                   std::to_string(static_cast<long>(v)) + " is not in 0 to " +
                   std::to_string(ranges[i].last);
    }
    return "";
}

}  // namespace

// The array is static because parsed commands keep pointers to its entries in ScriptCommand::verb,
// and run() follows them long after parsing.
std::span<const ScriptVerb> scriptVerbs() {
    using A = ScriptVerb::Args;
    using R = ScriptRunner;
    // The columns are the word, the argument form, the count of numbers, the check and the
    // handler. The count matters for the two number forms alone, hence 0 elsewhere. A check runs
    // after the count has been verified, so it may index that many numbers.
    static const ScriptVerb verbs[] = {
        {"wait", A::Numbers, 1, waitSeconds, &R::wait},
        {"down", A::Numbers, 2, coordinates, &R::down},
        {"move", A::Numbers, 2, coordinates, &R::move},
        {"up", A::Numbers, 2, coordinates, &R::up},
        {"cancel", A::Numbers, 2, coordinates, &R::cancel},
        {"tap", A::Numbers, 2, coordinates, &R::tap},
        {"drag", A::Numbers, 4, coordinates, &R::drag},
        {"place", A::WholeNumbers, 3, onTheBoard, &R::place},
        {"press", A::Text, 0, nullptr, &R::press},
        {"key", A::Text, 0, knownKey, &R::key},
        {"type", A::OptionalText, 0, nullptr, &R::type},
        {"orientation", A::WholeNumbers, 1, nullptr, &R::orientation},
        {"signin", A::WholeNumbers, 1, nullptr, &R::signin},
        {"reward", A::WholeNumbers, 1, nullptr, &R::reward},
        {"version", A::OptionalText, 0, nullptr, &R::version},
        {"device-language", A::Text, 0, localeTag, &R::deviceLanguage},
        {"background", A::None, 0, nullptr, &R::background},
        {"foreground", A::None, 0, nullptr, &R::foreground},
        {"screenshot", A::Text, 0, nullptr, &R::screenshot},
        {"dump", A::Text, 0, nullptr, &R::dump},
        {"quit", A::None, 0, nullptr, &R::quit},
    };
    return verbs;
}

// --- running -------------------------------------------------------------------------------------

ScriptRunner::Outcome ScriptRunner::run(const std::vector<ScriptCommand>& commands,
                                        std::string& error) {
    for (const ScriptCommand& c : commands) {
        (this->*c.verb->run)(c);
        // Looked at before ended_, so a command that called stop() reports its own outcome even if
        // the engine ended during it. error is written for the two failing outcomes and left
        // untouched by Quit.
        if (stopped_) {
            if (*stopped_ == Outcome::Failed || *stopped_ == Outcome::ScriptError)
                error = "script line " + std::to_string(c.line) + ": " + error_;
            return *stopped_;
        }
        // This holds for the last command too: a script whose final frames end the engine gives
        // EngineEnded, not Finished.
        if (ended_) return Outcome::EngineEnded;
    }
    return Outcome::Finished;
}

// Stops stepping as soon as the stage has ended and then returns false, which tells a handler to
// drop the rest of its gesture. A count of 0 steps nothing and just reports the state.
bool ScriptRunner::frames(int count) {
    for (int i = 0; i < count && !ended_; ++i) {
        hooks_.stepFrame();
        ended_ = kiln::Engine::get().stage().hasEnded();
    }
    return !ended_;
}

// Records the outcome without leaving the handler, so a handler with work left must return by
// itself. run() picks the outcome up afterwards and adds the line number to the message.
void ScriptRunner::stop(Outcome outcome, std::string message) {
    stopped_ = outcome;
    error_ = std::move(message);
}

// The touch goes in first and one frame follows, so the game has run on it before the next
// command. All touches share kTouchId, which lets separate down, move and up commands form one
// gesture.
void ScriptRunner::touchPhase(void (kiln::InputRouter::*phase)(int, kiln::Point), kiln::Point at) {
    (input().*phase)(kTouchId, at);
    frames(1);
}

// Press and release are a frame apart, so a tap takes two frames. If the engine ends in the first,
// the release is not sent.
void ScriptRunner::tapAt(kiln::Point at) {
    input().touchBegan(kTouchId, at);
    if (!frames(1)) return;
    input().touchEnded(kTouchId, at);
    frames(1);
}

// --- touches -------------------------------------------------------------------------------------

void ScriptRunner::wait(const ScriptCommand& c) {
    frames(framesFor(c.numbers[0]));
}

void ScriptRunner::down(const ScriptCommand& c) {
    touchPhase(&kiln::InputRouter::touchBegan, pointAt(c, 0));
}

void ScriptRunner::move(const ScriptCommand& c) {
    touchPhase(&kiln::InputRouter::touchMoved, pointAt(c, 0));
}

void ScriptRunner::up(const ScriptCommand& c) {
    touchPhase(&kiln::InputRouter::touchEnded, pointAt(c, 0));
}

void ScriptRunner::cancel(const ScriptCommand& c) {
    touchPhase(&kiln::InputRouter::touchCancelled, pointAt(c, 0));
}

void ScriptRunner::tap(const ScriptCommand& c) {
    tapAt(pointAt(c, 0));
}

void ScriptRunner::drag(const ScriptCommand& c) {
    const kiln::Point from = pointAt(c, 0), to = pointAt(c, 2);
    input().touchBegan(kTouchId, from);
    if (!frames(framesFor(kPickUpSeconds))) return;
    // ten moves spread over 0.1 s of frames
    const int moveFrames = framesFor(0.1);
    // Ten moves share six frames, and integer division spreads them: due runs 0, 1, 1, 2, 3, 3, 4,
    // 4, 5, 6. Where it does not grow, frames(0) steps nothing and the next move falls into the
    // same frame. Counting against a running total makes the sum exactly moveFrames, which
    // rounding each step by itself would not.
    int done = 0;
    for (int k = 1; k <= 10; ++k) {
        input().touchMoved(kTouchId, from + (to - from) * (static_cast<float>(k) / 10));
        int due = moveFrames * k / 10;
        if (!frames(due - done)) return;
        done = due;
    }
    input().touchEnded(kTouchId, to);
    frames(1);
}

// The finger picks the piece up at its slot and lets go where the piece, drawn fjumpY above the
// finger, has its reference square on the cell's centre.
std::optional<PlacePath> placePath(int slot, int column, int row, std::string& problem) {
    // Cells are laid out column by column, so column 2, row 3 is at 2 * kRows + 3. The caller must
    // pass a slot, column and row within range; for the place command onTheBoard() has seen to
    // that.
    BlockBtn* cell = GameLayer::_bgBtn[column * rules::kRows + row];
    if (!GameLayer::_layer || !cell) {
        problem = "place: there is no board yet";
        return std::nullopt;
    }
    const auto& waiting = GameLayer::fgroupBoxeslist;
    // The slot is read out of each waiting code, since a piece's position in the list need not be
    // its slot number.
    if (std::none_of(waiting.begin(), waiting.end(),
                     [slot](unsigned code) { return rules::slotOf(code) == slot; })) {
        problem = "place: no piece waits in slot " + std::to_string(slot);
        return std::nullopt;
    }
    // The pieces live in the board layer's space, which a landscape view scales and shifts: the
    // finger's offset is taken there, then the point goes back to the world.
    const kiln::Node* board = GameLayer::_layer;
    const kiln::Point from = board->convertToWorldSpace(GameLayer::fslotPoint[slot]);
    const kiln::Size cellSize = cell->contentSize();
    // The cell's centre goes through world space into the layer's space, because fjumpY is a
    // distance in the layer's units.
    const kiln::Point cellCentre = board->convertToNodeSpace(
        cell->convertToWorldSpace({cellSize.width / 2, cellSize.height / 2}));
    // The finger must end below the cell by the height at which the piece floats above it. With
    // fjumpY at 100 and the cell's centre at y 400, the finger goes to y 300 in the layer, and a
    // layer drawn at half scale turns that offset into 50 in the world.
    return PlacePath{from,
                     board->convertToWorldSpace(cellCentre - kiln::Point(0, GameData::fjumpY))};
}

void ScriptRunner::place(const ScriptCommand& c) {
    std::string problem;
    const std::optional<PlacePath> path =
        placePath(static_cast<int>(c.numbers[0]), static_cast<int>(c.numbers[1]),
                  static_cast<int>(c.numbers[2]), problem);
    // Whether a slot is filled depends on the game so far, so this can't be caught while parsing
    // and ends the script here instead.
    if (!path) return stop(Outcome::ScriptError, problem);
    input().touchBegan(kTouchId, path->from);
    if (!frames(framesFor(kPickUpSeconds))) return;
    // A single jump is enough, unlike drag's ten moves, but it gets a frame of its own before the
    // finger lifts. The whole command takes 15 + 1 + 1 = 17 frames.
    input().touchMoved(kTouchId, path->to);
    if (!frames(1)) return;
    input().touchEnded(kTouchId, path->to);
    frames(1);
}

void ScriptRunner::press(const ScriptCommand& c) {
    std::optional<NamedWidget> target = topmostVisibleWidget(c.text);
    if (!target)
        return stop(Outcome::ScriptError, "press: no visible widget named " + inQuotes(c.text));
    // Sent as a touch at the widget's centre and not as a call on the widget, so it takes the same
    // route as a finger. A disabled widget gets the tap as well.
    tapAt(target->centre);
}

void ScriptRunner::key(const ScriptCommand& c) {
    // The dereference relies on knownKey() having refused other names at parse time. Press and
    // release then fall within the same frame.
    const kiln::Key key = *keyNamed(c.text);
    input().keyPressed(key);
    input().keyReleased(key);
    frames(1);
}

// Text as the keyboard types it, into the focused field; a script error without one, since the
// text would go nowhere.
void ScriptRunner::type(const ScriptCommand& c) {
    if (!input().textFocus())
        return stop(Outcome::ScriptError, "type: no text field is focused (press one first)");
    // The text arrives as it was written, outer blanks included, and may be empty.
    input().textTyped(c.text);
    frames(1);
}

// --- host entry points and lifecycle -------------------------------------------------------------

void ScriptRunner::orientation(const ScriptCommand& c) {
    // Neither this nor the commands after it, down to foreground, step a frame themselves. A
    // script that needs the game to run on the change has to follow with a wait.
    host_entry::orientationChanged(static_cast<int>(c.numbers[0]));
}

void ScriptRunner::signin(const ScriptCommand& c) {
    host_entry::signInResult(static_cast<int>(c.numbers[0]));
}

void ScriptRunner::reward(const ScriptCommand& c) {
    host_entry::rewardedAdvertWatched(static_cast<int>(c.numbers[0]));
}

void ScriptRunner::version(const ScriptCommand& c) {
    host_entry::buildVersion(c.text);
}

// As a phone's settings would: the next lookup of the device language sees the new one.
void ScriptRunner::deviceLanguage(const ScriptCommand& c) {
    kiln::Engine::get().device().setLocale(c.text);
}

void ScriptRunner::background(const ScriptCommand&) {
    kiln::Engine::get().enterBackground();
}

void ScriptRunner::foreground(const ScriptCommand&) {
    kiln::Engine::get().enterForeground();
}

// --- output --------------------------------------------------------------------------------------

void ScriptRunner::screenshot(const ScriptCommand& c) {
    // An output that can't be written is Failed and not ScriptError, as the script itself asked
    // for nothing impossible.
    if (!hooks_.screenshot(c.text))
        stop(Outcome::Failed, "screenshot: cannot write " + inQuotes(c.text));
}

void ScriptRunner::dump(const ScriptCommand& c) {
    std::string text = hooks_.dump();
    if (c.text == "-") {
        if (std::string problem; !writeStandardOutput(text, problem))
            stop(Outcome::Failed, "dump: cannot write to standard output: " + problem);
        return;
    }
    // This is a view into text and no copy, so text has to stay alive and unchanged until the
    // write returns.
    const auto* bytes = reinterpret_cast<const std::uint8_t*>(text.data());
    if (std::string problem; !kiln::writeWholeFile(c.text, {bytes, text.size()}, problem))
        stop(Outcome::Failed, "dump: cannot write " + inQuotes(c.text) + ": " + problem);
}

void ScriptRunner::quit(const ScriptCommand&) {
    // Carries no message; run() returns right after this command and the rest of the script is not
    // played.
    stop(Outcome::Quit);
}

}  // namespace quorvex::desktop
