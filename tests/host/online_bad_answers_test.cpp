// A service that answers nonsense is one that cannot be reached: the game signs in to nothing,
// says so when the player logs in, and goes on. A stand-in service gives each kind of nonsense to
// every request.
// standard library
#include <string>
#include <vector>

// libraries
#include <gtest/gtest.h>
#include <jansson.h>

// tests
#include "FakeService.h"
#include "ScenarioFixture.h"

namespace quorvex::testing {
namespace {

// The answer is the complete raw response, status line included; the name marks the case in
// failure messages.
struct Nonsense {
    const char* name;
    std::string answer;
};

class BadAnswers : public ScenarioTest {};

TEST_F(BadAnswers, AServiceThatAnswersNonsenseIsOneThatCannotBeReached) {
    const Nonsense cases[] = {
        {"not HTTP", "\x01\x02 nothing of the kind\r\n\r\n"},
        {"a body that is not JSON", FakeService::ok("<html>hello</html>")},
        {"JSON of the wrong kinds",
         FakeService::ok(R"({"token": 5, "player": {"id": 17}, "permissions": 3})")},
        {"a sign-in without a token",
         FakeService::ok(R"({"player": {"id": "17", "name": "Ann"}})")},
        {"a body far beyond any answer", FakeService::ok(std::string(5 * 1024 * 1024, '['))},
        {"an error status", "HTTP/1.1 503 Service Unavailable\r\ncontent-length: 0\r\n\r\n"},
    };
    for (const Nonsense& c : cases) {
        FakeService server([&c](const FakeRequest&) { return c.answer; });
        ASSERT_FALSE(server.url().empty());
        const fs::path data = dir / std::to_string(&c - cases);
        Outcome run = quorvex("--headless --lang en_US --data '" + data.string() + "' --online " +
                                  server.url() + " --script -",
                              "wait 0.2\npress Button_connect\nwait 0.2\ndump -\n");
        ASSERT_EQ(run.status, 0) << c.name << ": " << run.err;
        std::vector<Json> dumps = parseDumps(run.out);
        ASSERT_EQ(dumps.size(), 1u) << c.name;
        auto menu = widgetsOf(dumps[0].get(), "MainTurnLayer");
        EXPECT_TRUE(json_is_true(json_object_get(menu["Button_signin"], "visible"))) << c.name;
        EXPECT_TRUE(
            json_is_false(json_object_get(json_object_get(dumps[0].get(), "social"), "open")))
            << c.name;
        json_t* toasts = json_object_get(dumps[0].get(), "toasts");
        ASSERT_EQ(json_array_size(toasts), 1u) << c.name;
        EXPECT_STREQ(json_string_value(json_object_get(json_array_get(toasts, 0), "text")),
                     "Internet connection failed!")
            << c.name;
    }
}

}  // namespace
}  // namespace quorvex::testing
