// Each command's touches and frames, as a player's finger and the clock would give them.
#include "host/ScriptRunner.h"

// standard library
#include <cmath>
#include <cstdio>
#include <fstream>

// engine
#include "engine/app/Engine.h"

// game
#include "app/HostEntryPoints.h"

namespace quorvex::desktop {

namespace {
// Plays the commands in order through the engine's input, the host entry points and the hooks.
// Game time passes only in frames(), which steps the frame hook and notes when the stage has
// ended. That note is never cleared, so later frames do nothing and run() stops after the current
// command. execute() indexes the numbers unchecked and relies on the parser for their count.
constexpr int kTouchId = 0;
constexpr double kFrame = 1.0 / 60;

// Rounds to the nearest frame: 0.5 s is 30 frames, and 0.008 s is none.
int framesFor(double seconds) {
    return static_cast<int>(std::lround(seconds / kFrame));
}
kiln::InputRouter& input() {
    return kiln::Engine::get().input();
}
}  // namespace

bool ScriptRunner::frames(int count) {
    for (int i = 0; i < count && !ended_; ++i) {
        hooks_.stepFrame();
        ended_ = kiln::Engine::get().stage().hasEnded();
    }
    return !ended_;
}

ScriptRunner::Outcome ScriptRunner::run(const std::vector<ScriptCommand>& commands,
                                        std::string& error) {
    for (const ScriptCommand& c : commands) {
        if (c.name == "quit") return Outcome::Quit;
        if (!execute(c, error)) {
            error = "script line " + std::to_string(c.line) + ": " + error;
            return Outcome::Failed;
        }
        // A command cut short by the game's end still returns true, so the end is told apart from
        // a failure here.
        if (ended_) return Outcome::EngineEnded;
    }
    return Outcome::Finished;
}

bool ScriptRunner::execute(const ScriptCommand& c, std::string& error) {
    const auto& n = c.numbers;
    // Reads a pair, so i + 1 must exist too; drag uses 0 and 2 and needs four numbers.
    auto at = [&](std::size_t i) {
        return kiln::Point(static_cast<float>(n[i]), static_cast<float>(n[i + 1]));
    };
    if (c.name == "wait") {
        frames(framesFor(n[0]));
    } else if (c.name == "down") {
        input().touchBegan(kTouchId, at(0));
        frames(1);
    } else if (c.name == "move") {
        input().touchMoved(kTouchId, at(0));
        frames(1);
    } else if (c.name == "up") {
        input().touchEnded(kTouchId, at(0));
        frames(1);
    } else if (c.name == "cancel") {
        input().touchCancelled(kTouchId, at(0));
        frames(1);
    } else if (c.name == "tap") {
        input().touchBegan(kTouchId, at(0));
        // The frame between lets the game see the finger down. If the game ends in it, no release
        // is sent.
        if (!frames(1)) return true;
        input().touchEnded(kTouchId, at(0));
        frames(1);
    } else if (c.name == "drag") {
        kiln::Point from = at(0), to = at(2);
        input().touchBegan(kTouchId, from);
        // The finger rests for 15 frames before it moves.
        if (!frames(framesFor(0.25))) return true;
        // ten moves spread over 0.1 s of frames
        const int moveFrames = framesFor(0.1);
        int done = 0;
        for (int k = 1; k <= 10; ++k) {
            input().touchMoved(kTouchId, from + (to - from) * (static_cast<float>(k) / 10));
            // With 6 frames for 10 moves, due runs 0, 1, 1, 2, 3, 3, 4, 4, 5, 6, so some moves
            // share a frame. Multiplying before dividing makes the last one come out at exactly 6.
            int due = moveFrames * k / 10;
            if (!frames(due - done)) return true;
            done = due;
        }
        input().touchEnded(kTouchId, to);
        frames(1);
    } else if (c.name == "place") {
        error = "place: the board has no pieces yet";
        return false;
    } else if (c.name == "key") {
        // Press and release both arrive before the next frame is stepped.
        input().keyPressed(kiln::Key::Back);
        input().keyReleased(kiln::Key::Back);
        frames(1);
    } else if (c.name == "orientation") {
        // No frame is stepped here or in the other host calls below; time goes on with the next
        // command that steps one.
        host_entry::orientationChanged(static_cast<int>(n[0]));
    } else if (c.name == "signin") {
        host_entry::signInResult(static_cast<int>(n[0]));
    } else if (c.name == "reward") {
        host_entry::rewardedAdvertWatched(static_cast<int>(n[0]));
    } else if (c.name == "version") {
        host_entry::buildVersion(c.text);
    } else if (c.name == "background") {
        kiln::Engine::get().enterBackground();
    } else if (c.name == "foreground") {
        kiln::Engine::get().enterForeground();
    } else if (c.name == "screenshot") {
        if (!hooks_.screenshot(c.text)) {
            error = "screenshot: cannot write " + c.text;
            return false;
        }
    } else if (c.name == "dump") {
        std::string text = hooks_.dump();
        if (c.text == "-") {
            std::fwrite(text.data(), 1, text.size(), stdout);
            std::fflush(stdout);
        } else {
            std::ofstream out(c.text, std::ios::binary);
            out << text;
            // A failed open or write leaves the stream in a failed state, so this one test covers
            // opening, writing and flushing.
            if (!out.flush()) {
                error = "dump: cannot write " + c.text;
                return false;
            }
        }
    }
    return true;
}

}  // namespace quorvex::desktop
