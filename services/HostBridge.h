// Requests to the host activity: named messages with text parameters, sent as one JSON text each.
#pragma once

// standard library
#include <string>
#include <utility>
#include <vector>

namespace quorvex {

// Where messages go: the host's one receiver. The desktop host and a phone host implement it.
class HostChannel {
  public:
    virtual ~HostChannel() = default;
    virtual void receive(const std::string& message) = 0;
};

class HostBridge {
  public:
    using Params = std::vector<std::pair<std::string, std::string>>;
    static constexpr const char* kCallbackGroup = "SelectorWorld";

    static void setChannel(HostChannel* channel);
    // Registers a do-nothing callback under the method name, then sends the message. A message
    // with an empty method name, or text that is not valid UTF-8, is not sent.
    static void send(const std::string& method, const Params& params);
    // The wire form: compact JSON, escaped to ASCII; empty when it cannot be encoded.
    static std::string encode(const std::string& method, const Params& params);
    // Registrations in the group, and the distinct method names they are kept under.
    static std::size_t callbackCount(const std::string& group);
    static std::size_t callbackMethodCount(const std::string& group);
};

}  // namespace quorvex
