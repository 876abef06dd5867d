// The service over a fresh store of the test's kind (SQLite or PostgreSQL), called as the HTTP
// listener and the game's in-process client call it, and players signed in through it.
#pragma once

// standard library
#include <memory>
#include <string>

// libraries
#include <gtest/gtest.h>

// service
#include "server/Json.h"
#include "server/ScoreVerifier.h"
#include "server/Service.h"
#include "server/Store.h"

// tests
#include "Answer.h"
#include "StoreFixture.h"

namespace quorvex::server::testing {

// Filled by signIn from the sign-in answer. The id goes into request paths and the token into the
// authorization header, so both must come from the same sign-in.
struct Player {
    std::string id, token, code, name;
};

class ServiceFixture : public ::testing::TestWithParam<const char*> {
  protected:
    // GoogleTest runs this after construction, so the verifier() and trustGameTimes() overrides of
    // a derived fixture take effect here.
    void SetUp() override {
        place_ = std::make_unique<StorePlace>(GetParam());
        store_ = openStore(place_->location());
        const ScoreVerifier* checks = verifier();
        // The clock lambda reads nowMs_ each time it is called, so passTime also moves time for a
        // service already built. Without a verifier, neither this clock nor trustGameTimes() is
        // used.
        service_ = checks ? std::make_unique<Service>(
                                *store_, *checks,
                                FairPlayOptions{trustGameTimes(), [this] { return nowMs_; }})
                          : std::make_unique<Service>(*store_);
    }

    // The verifier the service runs with; none by default (scores kept unverified).
    virtual const ScoreVerifier* verifier() const { return nullptr; }
    virtual bool trustGameTimes() const { return false; }

    // The service's clock, which the test moves.
    void passTime(std::int64_t ms) { nowMs_ += ms; }
    std::int64_t nowMs() const { return nowMs_; }

    Answer call(const std::string& method, const std::string& target, const std::string& body = "",
                const std::string& token = "") const {
        Request request{method, target, {}, body};
        // The header name is written in lower case. An empty token leaves the header out
        // altogether, which makes the call anonymous.
        if (!token.empty()) request.headers["authorization"] = "Bearer " + token;
        Response response = service_->handle(request);
        return answerOf(response.status, std::move(response.body),
                        response.contentType == "application/json");
    }

    Player signIn(const std::string& name, const std::string& deviceKey = "") const {
        // Without a key, the name decides it: "Ann" gives "device-of-Ann-0123456789", so signing
        // in twice under one name sends the same key.
        const std::string key = deviceKey.empty() ? "device-of-" + name + "-0123456789" : deviceKey;
        Json body(json_pack("{s:s, s:s}", "device_key", key.c_str(), "name", name.c_str()));
        const Answer answer = call("POST", "/v1/sign-in", dumpJson(body.get()));
        // EXPECT lets the function go on to its return, so after a failed sign-in the fields
        // missing from the answer hold "<not a text>".
        EXPECT_TRUE(answer.status == 201 || answer.status == 200) << answer.body;
        return {answer.text("player", "id"), answer.text("token"),
                answer.text("player", "friend_code"), answer.text("player", "name")};
    }

    Answer report(const Player& player, const std::string& board, long long score) const {
        return call("POST", "/v2/players/" + player.id + "/scores/" + board,
                    "{\"score\": " + std::to_string(score) + "}", player.token);
    }

    // The mode is pasted into the JSON unescaped, so a quote or backslash in it changes the body.
    Answer deal(const Player& player, const std::string& mode) const {
        return call("POST", "/v2/players/" + player.id + "/deals", "{\"mode\": \"" + mode + "\"}",
                    player.token);
    }

    Store& store() const { return *store_; }
    const std::string& location() const { return place_->location(); }

    static constexpr const char* kOnePlayer = "qvx_leaderboard_one_player";
    static constexpr const char* kGamesPlayed = "qvx_leaderboard_games_played";

  private:
    std::int64_t nowMs_ = 1'800'000'000'000;  // early 2027
    // Members are destroyed in reverse order: the service, then the store it uses, then the place
    // holding the data. Keep this order.
    std::unique_ptr<StorePlace> place_;
    std::unique_ptr<Store> store_;
    std::unique_ptr<Service> service_;
};

}  // namespace quorvex::server::testing
