// Requests to the host activity: named messages with text parameters, sent as one JSON text each.
#pragma once

// standard library
#include <cstdint>
#include <optional>
#include <string>
#include <utility>
#include <vector>

// game
#include "core/GameRecord.h"

namespace quorvex {

// A score report as values: the leaderboard, the mode whose best it is (none for a count, or for a
// board no mode has), the score, and the record of the game that made it (none for a count, or for
// a best reported again).
struct ScoreReport {
    const char* board;
    std::optional<model::Mode> mode;
    std::uint32_t score;
    const model::GameRecord* game;
};

// Where messages go: the host's one receiver. The desktop host and a phone host implement it.
class HostChannel {
  public:
    virtual ~HostChannel() = default;
    virtual void receive(const std::string& message) = 0;
    // A host that reports scores itself takes them as values, besides the message that names
    // them to a phone host.
    virtual void scoreReported(const ScoreReport& report) { (void)report; }
};

class HostBridge {
  public:
    using Params = std::vector<std::pair<std::string, std::string>>;
    static constexpr const char* kCallbackGroup = "SelectorWorld";

    static void setChannel(HostChannel* channel);
    // Registers a do-nothing callback under the method name, then sends the message. A message
    // with an empty method name, or text that is not valid UTF-8, is not sent.
    static void send(const std::string& method, const Params& params);
    // Hands the report's values to the channel.
    static void reportScore(const ScoreReport& report);
    // The wire form: compact JSON, escaped to ASCII; empty when it cannot be encoded.
    static std::string encode(const std::string& method, const Params& params);
    // Registrations in the group, and the distinct method names they are kept under.
    static std::size_t callbackCount(const std::string& group);
    static std::size_t callbackMethodCount(const std::string& group);
};

}  // namespace quorvex
