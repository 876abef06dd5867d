// The host bridge's wire form and its send rules.
#include "services/HostBridge.h"

// standard library
#include <string>
#include <vector>

// libraries
#include <gtest/gtest.h>

namespace quorvex {
namespace {

struct Recorder : HostChannel {
    void receive(const std::string& m) override { messages.push_back(m); }
    std::vector<std::string> messages;
};

TEST(HostBridge, MessagesAreCompactAsciiJsonWithNameAndStringParameters) {
    EXPECT_EQ(HostBridge::encode("NDKupdateLeaderboard", {{"NDKupdateLeaderboard_id", "board-1"},
                                                          {"NDKupdateLeaderboard_score", "1234"}}),
              R"({"calling_method_name":"NDKupdateLeaderboard","calling_method_params":)"
              R"({"NDKupdateLeaderboard_id":"board-1","NDKupdateLeaderboard_score":"1234"}})");
    EXPECT_EQ(
        HostBridge::encode("m", {{"k", "Grüße \"quoted\" 最高"}}),
        R"({"calling_method_name":"m","calling_method_params":{"k":"Gr\u00FC\u00DFe \"quoted\" \u6700\u9AD8"}})");
    EXPECT_EQ(HostBridge::encode("m", {}),
              R"({"calling_method_name":"m","calling_method_params":{}})");
    // A zero byte inside a text is carried like any other character, never cuts the text short.
    using namespace std::string_literals;
    EXPECT_EQ(
        HostBridge::encode("m\0n"s, {{"k\0ey"s, "a\0b"s}}),
        R"({"calling_method_name":"m\u0000n","calling_method_params":{"k\u0000ey":"a\u0000b"}})");
}

TEST(HostBridge, EverySendRegistersACallbackButEmptyNamesAndBadTextAreNotSent) {
    Recorder host;
    HostBridge::setChannel(&host);
    std::size_t before = HostBridge::callbackCount(HostBridge::kCallbackGroup);
    HostBridge::send("NDKrateapp", {{"NDKrateapp_key", "NDKrateapp"}});
    HostBridge::send("", {{"k", "v"}});
    HostBridge::send("m", {{"k", "\xff\xfe not utf-8"}});
    HostBridge::send("\xff\xfe not utf-8", {{"k", "v"}});  // and nothing of it is kept (leak check)
    HostBridge::setChannel(nullptr);
    ASSERT_EQ(host.messages.size(), 1u);
    EXPECT_EQ(
        host.messages[0],
        R"({"calling_method_name":"NDKrateapp","calling_method_params":{"NDKrateapp_key":"NDKrateapp"}})");
    EXPECT_EQ(HostBridge::callbackCount(HostBridge::kCallbackGroup), before + 4);
}

// A long session sends the same few methods many thousands of times: the registrations are
// counted, and what is kept does not grow with them.
TEST(HostBridge, RegistrationsOfOneMethodPileUpWithoutGrowingWhatIsKept) {
    HostBridge::send("NDKshowBanner", {});
    const std::size_t before = HostBridge::callbackCount(HostBridge::kCallbackGroup);
    const std::size_t methods = HostBridge::callbackMethodCount(HostBridge::kCallbackGroup);
    for (int i = 0; i < 10'000; ++i) HostBridge::send("NDKshowBanner", {});
    EXPECT_EQ(HostBridge::callbackCount(HostBridge::kCallbackGroup), before + 10'000);
    EXPECT_EQ(HostBridge::callbackMethodCount(HostBridge::kCallbackGroup), methods);
}

}  // namespace
}  // namespace quorvex
