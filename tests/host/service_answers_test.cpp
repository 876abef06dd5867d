// What the online service says, as the client takes it: names and codes that reach the terminal
// or the screen are cleaned, boards beyond what the service can hold are refused, and a device
// key that cannot be kept makes no new player at every launch. A stand-in service answers.
// standard library
#include <sys/stat.h>
#include <filesystem>
#include <string>
#include <vector>

// libraries
#include <gtest/gtest.h>

// tests
#include "FakeService.h"
#include "ScenarioFixture.h"

namespace quorvex::testing {
namespace {

// A terminal's clear-screen and set-title sequences, and a line break.
const std::string kHostileName = R"(\u001b[2J\u001b]0;owned\u0007\r\nAnn)";
// The JSON parser turns the escapes into five control characters: ESC, ESC, BEL, CR and LF. Each
// becomes one question mark, and the printable rest of the sequences, such as [2J, stays.
const std::string kHostileNameCleaned = "?[2J?]0;owned???Ann";

// The service's answers by request, the player's name, code and boards as the test makes them.
struct Answers {
    // These are pasted into the JSON as they stand, so name and code must be valid inside a JSON
    // string, escapes included, while top and mine must each be a whole JSON value.
    std::string name = "Ann", code = "ABCDEFGH";
    std::string top = R"([{"rank": 1, "score": 50, "player": {"id": "17", "name": "Ann"}}])";
    std::string mine = R"({"rank": 1, "score": 50})";

    // The first match wins, so narrow requests are tested before broad ones. The POST that adds a
    // friend also contains "/friends" and would otherwise get the empty list.
    std::string operator()(const FakeRequest& r) const {
        const auto has = [&](const char* part) { return r.line.find(part) != std::string::npos; };
        // The id 17 given here is the one the player paths below are matched against.
        if (has("POST /v1/sign-in"))
            return FakeService::ok(R"({"token": "t", "permissions": [], "player": {"id": "17", )"
                                   R"("name": ")" +
                                   name + R"(", "friend_code": ")" + code + R"("}})");
        if (has("POST /v1/players/17/friends"))
            return FakeService::ok(R"({"friend": {"player": {"id": "18", "name": ")" + name +
                                   R"("}}})");
        // The space after 17 is the one that ends the path in the request line, so longer paths
        // such as /players/17/friends don't match. A leaderboard path ending this way must be
        // caught before the general leaderboard answer.
        if (has("/players/17 ")) return FakeService::ok(R"({"entry": )" + mine + "}");
        if (has("/friends")) return FakeService::ok(R"({"entries": []})");
        if (has("GET /v1/leaderboards/")) return FakeService::ok(R"({"entries": )" + top + "}");
        // The zero length and the closed connection tell the client at once that no body follows.
        return "HTTP/1.1 404 Not Found\r\ncontent-length: 0\r\nconnection: close\r\n\r\n";
    }
};

class ServiceAnswers : public ScenarioTest {
  protected:
    Outcome friendCommand(const FakeService& service, const std::string& command) {
        return quorvex(data() + " --online " + service.url() + " friend " + command);
    }
};

TEST_F(ServiceAnswers, NamesAndCodesArePrintedCleanOrNotAtAll) {
    struct Case {
        const char* label;
        Answers answers;
        std::string command;
        int status;
        std::string out;  // standard output, whole
    };
    Answers hostileName, hostileCode;
    hostileName.name = kHostileName;
    // Once decoded this is ESC, "[2J", CR and LF. Unlike a name, a code like this isn't printed
    // with question marks: the command fails and standard output stays empty.
    hostileCode.code = R"(\u001b[2J\r\n)";
    const std::vector<Case> cases = {
        {"a friend's name", hostileName, "add ABCDEFGH", 0,
         "friends with " + kHostileNameCleaned + "\n"},
        {"the player's friend code", hostileCode, "code", 1, ""},
        {"a good code", Answers{}, "code", 0, "ABCDEFGH\n"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.label);
        FakeService service(c.answers);
        const Outcome run = friendCommand(service, c.command);
        EXPECT_EQ(run.status, c.status) << run.err;
        // Comparing the whole output also catches a stray byte or an extra line, which a search
        // for the name would miss.
        EXPECT_EQ(run.out, c.out);
        // The line feed isn't in this set, because ordinary messages may end their lines with it.
        EXPECT_EQ(run.err.find_first_of("\x1b\x07\r"), std::string::npos) << run.err;
    }
}

TEST_F(ServiceAnswers, ABoardBeyondWhatTheServiceHoldsIsRefused) {
    std::string rows;
    // Ranks count up from 1 and every score is 10, so no rank or score here is out of range by
    // itself.
    for (int i = 1; i <= 11'999; ++i)
        rows += std::string(rows.empty() ? "" : ",") + R"({"rank": )" + std::to_string(i) +
                R"(, "score": 10, "player": {"id": "1", "name": "x"}})";
    struct Case {
        const char* label;
        std::string top, mine;
        const char* status;
    };
    // In each refused case one of the two answers is plain, so the other one causes the refusal.
    // 2^40 cut to 32 bits would be 0, which could pass for a real score. The last case runs the
    // same steps with ordinary answers, showing that "unreachable" comes from the data and not
    // from the setup.
    const std::vector<Case> cases = {
        {"11,999 rows", "[" + rows + "]", R"({"rank": 1, "score": 10})", "unreachable"},
        {"a score of 2^40", R"([{"rank": 1, "score": 1099511627776, "player": {"id": "1"}}])",
         R"({"rank": 1, "score": 10})", "unreachable"},
        {"a rank of -5", R"([{"rank": -5, "score": 10, "player": {"id": "1"}}])",
         R"({"rank": 1, "score": 10})", "unreachable"},
        {"the player's own rank of 0", "[]", R"({"rank": 0, "score": 10})", "unreachable"},
        {"a board as the service gives it", Answers{}.top, Answers{}.mine, "shown"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.label);
        Answers answers;
        answers.top = c.top;
        answers.mine = c.mine;
        FakeService service(answers);
        const Outcome run = quorvex(
            "--headless --lang en_US " + data() + " --online " + service.url() + " --script -",
            "wait 0.2\npress Button_leaderboard\nwait 0.5\ndump -\n");
        // A refused board doesn't fail the run; it shows only in the screen's status.
        ASSERT_EQ(run.status, 0) << run.err;
        std::vector<Json> dumps = parseDumps(run.out);
        ASSERT_EQ(dumps.size(), 1u);
        json_t* screen = json_object_get(dumps[0].get(), "leaderboard_screen");
        EXPECT_STREQ(json_string_value(json_object_get(screen, "status")), c.status);
    }
}

TEST_F(ServiceAnswers, TheNameOnTheBoardIsCleaned) {
    Answers answers;
    // Only the board's row carries the hostile name; sign-in still answers with Ann.
    answers.top =
        R"([{"rank": 1, "score": 50, "player": {"id": "17", "name": ")" + kHostileName + R"("}}])";
    FakeService service(answers);
    const Outcome run =
        quorvex("--headless --lang en_US " + data() + " --online " + service.url() + " --script -",
                "wait 0.2\npress Button_leaderboard\nwait 0.5\ndump -\n");
    ASSERT_EQ(run.status, 0) << run.err;
    std::vector<Json> dumps = parseDumps(run.out);
    ASSERT_EQ(dumps.size(), 1u);
    json_t* rows = json_object_get(json_object_get(dumps[0].get(), "leaderboard_screen"), "rows");
    ASSERT_EQ(json_array_size(rows), 1u);
    EXPECT_STREQ(json_string_value(json_object_get(json_array_get(rows, 0), "name")),
                 kHostileNameCleaned.c_str());
}

// Every launch on a folder that cannot keep a new key would sign in as a new player.
TEST_F(ServiceAnswers, ADeviceKeyThatCannotBeKeptIsSaidOnceAndNeverSent) {
    // One service takes the requests of both halves of the test, so the count at the end relies on
    // the first half having sent none.
    FakeService service{Answers{}};
    const fs::path keys = dir / "data" / "service-keys";
    fs::create_directories(keys);
    // A folder the key cannot be written into; as root, the binary runs without the
    // capability to write anywhere.
    fs::permissions(keys, fs::perms::owner_read | fs::perms::owner_exec);
    // Root passes over permission bits by capability. Taking these two out of the bounding set
    // keeps the binary from regaining them when it is executed, so the folder's mode binds it too.
    launcher = geteuid() == 0 ? "setpriv --bounding-set -dac_override,-dac_read_search " : "";
    for (int launch = 0; launch < 3; ++launch) {
        const Outcome run = friendCommand(service, "code");
        EXPECT_EQ(run.status, 1) << run.err;
        EXPECT_NE(run.err.find("the player's online identity cannot be kept"), std::string::npos)
            << run.err;
        EXPECT_EQ(run.out, "");
    }
    EXPECT_TRUE(service.requests().empty()) << "no sign-in, no new player";

    // The checks above don't stop the test when they fail, so the folder becomes writable again
    // either way.
    fs::permissions(keys, fs::perms::owner_all);
    launcher.clear();
    std::vector<std::string> signIns;
    for (int launch = 0; launch < 3; ++launch) EXPECT_EQ(friendCommand(service, "code").status, 0);
    // Every request is collected, whatever its path, so a count of three also shows that each
    // launch sent its sign-in and nothing else.
    for (const FakeRequest& r : service.requests()) signIns.push_back(r.body);
    ASSERT_EQ(signIns.size(), 3u);
    EXPECT_EQ(signIns[0], signIns[1]) << "one key, kept";
    EXPECT_EQ(signIns[1], signIns[2]);
    std::vector<fs::path> kept;
    for (const auto& entry : fs::directory_iterator(keys)) kept.push_back(entry.path());
    ASSERT_EQ(kept.size(), 1u) << "the key of the service's URL, no temporary file";
    struct stat key {};
    ASSERT_EQ(stat(kept[0].c_str(), &key), 0);
    // The mask drops the file type bits that st_mode also holds, leaving the permissions to
    // compare.
    EXPECT_EQ(key.st_mode & 0777, 0600u) << "readable by its owner alone";
}

}  // namespace
}  // namespace quorvex::testing
