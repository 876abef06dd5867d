// Each bridge message by its method name; those the desktop has nothing for (advertisements) are
// only kept.
#include "host/run/DesktopHostChannel.h"

// standard library
#include <cstdio>
#include <cstdlib>
#include <memory>

// libraries
#include <jansson.h>

// engine
#include "engine/app/Engine.h"

// game
#include "app/HostEntryPoints.h"
#include "data/NonVolSettings.h"
#include "screens/LeaderboardScreen.h"
#include "services/AndroidGPG.h"

namespace quorvex::desktop {

namespace {

// Turns the game's JSON messages into desktop actions. receive stores the raw text, parses it and
// acts on three method names; a message with another name just stays in the list. A sign-in takes
// one of two paths: the play services answer through a callback, while a fixed answer is only
// counted and waits for deliverAnswers. scoreReported skips the message list and hands the score
// to the play services.
struct Message {
    std::string method;
    JsonValue root;
    std::string param(const char* key) const {
        const char* v = json_string_value(
            json_object_get(json_object_get(root.get(), "calling_method_params"), key));
        return v ? v : "";
    }
};

Message parse(const std::string& text) {
    // Malformed text gives a null root, which jansson's getters accept, so method ends up empty
    // and matches no branch in receive.
    Message m{"", JsonValue(json_loads(text.c_str(), 0, nullptr))};
    const char* name = json_string_value(json_object_get(m.root.get(), "calling_method_name"));
    m.method = name ? name : "";
    return m;
}

}  // namespace

void DesktopHostChannel::receive(const std::string& text) {
    if (settings_.logMessages) std::fprintf(stderr, "host: %s\n", text.c_str());
    messages_.push_back(text);
    const Message message = parse(text);
    if (message.method == "NDKlogin") {
        // With SignInAnswer::None neither branch runs, and the game's request stays unanswered.
        if (settings_.signIn == SignInAnswer::Service)
            services_.signIn([](bool ok) { host_entry::signInResult(ok ? 1 : 0); });
        else if (settings_.signIn != SignInAnswer::None)
            ++pendingSignIns_;
    } else if (message.method == "NDKshowLeaderboard") {
        LeaderboardScreen::open(services_, tabOfPlayType(NonVolSettings::getInstance()->playType));
    } else if (message.method == "NDKrateapp") {
        kiln::Engine::get().device().openUrl(kProjectPage);
    }
}

void DesktopHostChannel::scoreReported(const ScoreReport& report) {
    // A report without a mode is a plain count. With one, bestGame may also write the replay to
    // disk before the score is sent, and may return nothing.
    if (report.mode)
        services_.reportBest(report.board, report.score,
                             recorder_.bestGame(*report.mode, report.score, report.game));
    else
        services_.reportCount(report.board, report.score);
}

bool DesktopHostChannel::deliverAnswers() {
    // Taken before the loop drains the counter: two requests under --signin fail give two results
    // of 0 and true, and the next call returns false.
    const bool any = pendingSignIns_ > 0;
    for (; pendingSignIns_ > 0; --pendingSignIns_)
        host_entry::signInResult(settings_.signIn == SignInAnswer::Ok ? 1 : 0);
    return any;
}

}  // namespace quorvex::desktop
