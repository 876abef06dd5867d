// Two games, two processes, one online service: a score made in one is on the other's
// leaderboard screen and in its friend race. The test starts quorvex-server on a free port of
// 127.0.0.1 over a file of its own and stops it.
// standard library
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <optional>
#include <string>
#include <vector>

// libraries
#include <gtest/gtest.h>
#include <jansson.h>

// host
#include "host/ServiceClient.h"
#include "host/ServiceConnection.h"

// tests
#include "ScenarioFixture.h"

namespace quorvex::testing {
namespace {

using desktop::HttpConnection;
using desktop::JsonValue;
using desktop::ServiceClient;

// quorvex-server on 127.0.0.1, port chosen by the system, until destroyed.
class ServerProcess {
  public:
    explicit ServerProcess(const fs::path& db) {
        int out[2];
        if (pipe(out) != 0) return;
        pid_ = fork();
        if (pid_ == 0) {
            dup2(out[1], STDOUT_FILENO);
            close(out[0]);
            close(out[1]);
            execl(QX_SERVER_BINARY, QX_SERVER_BINARY, "--db", db.c_str(), "--listen", "127.0.0.1:0",
                  static_cast<char*>(nullptr));
            _exit(127);
        }
        close(out[1]);
        FILE* lines = fdopen(out[0], "r");
        char first[256] = {};
        if (lines && std::fgets(first, sizeof first, lines)) {
            const std::string line = first;
            const std::string lead = "listening on ";
            if (line.starts_with(lead))
                url_ = "http://" +
                       line.substr(lead.size(), line.find_last_not_of("\r\n") + 1 - lead.size());
        }
        if (lines) std::fclose(lines);
    }
    ~ServerProcess() {
        if (pid_ <= 0) return;
        kill(pid_, SIGTERM);
        int status = 0;
        waitpid(pid_, &status, 0);
    }
    const std::string& url() const { return url_; }

  private:
    pid_t pid_ = -1;
    std::string url_;
};

// The test's own hands on the service, with the device key a game keeps in its data folder.
class Hands {
  public:
    Hands(const std::string& url, const fs::path& data) : connection_(url, {}) {
        for (const auto& entry : fs::directory_iterator(data / "service-keys"))
            if (entry.path().extension() == ".key") client_.emplace(connection_, entry.path());
    }
    bool signIn() {
        bool ok = false;
        if (!client_) return false;
        client_->signIn([&](bool answer) { ok = answer; });
        settle();
        return ok;
    }
    JsonValue call(const std::string& method, const std::string& target, json_t* body) {
        JsonValue answer;
        client_->call(method, target, body, [&](JsonValue a) { answer = std::move(a); });
        settle();
        return answer;
    }
    const desktop::ServicePlayer& player() const { return *client_->player(); }

  private:
    void settle() {
        connection_.settle();
        connection_.deliverAnswers();
    }
    HttpConnection connection_;
    std::optional<ServiceClient> client_;
};

class OnlineTest : public ScenarioTest {
  protected:
    OnlineTest() : server(dir / "service.sqlite") {
        fs::create_directories(dir / "a");
        fs::create_directories(dir / "b");
    }
    // quorvex headless on a player's own data folder, with the service.
    Outcome game(const char* player, const std::string& script) {
        return quorvex("--headless --data '" + (dir / player).string() +
                           "' --lang en_US --seed 2024 --online " + server.url() + " --script -",
                       script);
    }
    ServerProcess server;
};

std::string scenario(const char* name) {
    std::ifstream file(fs::path(QX_TEST_DIR) / "host" / "scenarios" / name);
    return {std::istreambuf_iterator<char>(file), {}};
}

json_t* entryNamed(json_t* rows, const std::string& name) {
    for (std::size_t i = 0; i < json_array_size(rows); ++i)
        if (json_string_value(json_object_get(json_array_get(rows, i), "name")) == name)
            return json_array_get(rows, i);
    return nullptr;
}

TEST_F(OnlineTest, AScoreMadeInOneGameIsOnTheOthersLeaderboardAndInItsFriendRace) {
    ASSERT_FALSE(server.url().empty()) << "the server did not start";
    for (const char* player : {"a", "b"}) {
        Outcome first = game(player, "wait 0.2\n");  // each signs in: a new player
        ASSERT_EQ(first.status, 0) << first.err;
    }
    Hands a(server.url(), dir / "a"), b(server.url(), dir / "b");
    ASSERT_TRUE(a.signIn());
    ASSERT_TRUE(b.signIn());
    ASSERT_NE(a.player().id, b.player().id);
    ASSERT_TRUE(a.call("POST", "/v1/players/{me}/friends",
                       json_pack("{s:s}", "code", b.player().friendCode.c_str())));

    Outcome played = game("a", scenario("one_player.txt") + "dump -\n");
    ASSERT_EQ(played.status, 0) << played.err;
    std::vector<Json> end = parseDumps(played.out);
    ASSERT_EQ(end.size(), 1u);
    const json_int_t score =
        json_integer_value(json_object_get(json_object_get(end[0].get(), "game"), "fcurScore"));
    ASSERT_GT(score, 0);

    Outcome looked = game("b",
                          "wait 0.2\npress Button_leaderboard\nwait 0.5\ndump -\n"
                          "press Button_board_close\nwait 0.5\n"
                          "press Button_connect\nwait 0.5\n"
                          "tap 540 726\nwait 1\ndump -\n");
    ASSERT_EQ(looked.status, 0) << looked.err;
    std::vector<Json> dumps = parseDumps(looked.out);
    ASSERT_EQ(dumps.size(), 2u);

    json_t* screen = json_object_get(dumps[0].get(), "leaderboard_screen");
    ASSERT_NE(screen, nullptr);
    EXPECT_STREQ(json_string_value(json_object_get(screen, "status")), "shown");
    json_t* top = entryNamed(json_object_get(screen, "rows"), a.player().name);
    ASSERT_NE(top, nullptr) << "the other game's score is on the board";
    EXPECT_EQ(json_integer_value(json_object_get(top, "score")), score);
    EXPECT_EQ(json_integer_value(json_object_get(top, "rank")), 1);
    EXPECT_TRUE(json_is_false(json_object_get(top, "me")));
    json_t* friendEntry = entryNamed(json_object_get(screen, "friends"), a.player().name);
    ASSERT_NE(friendEntry, nullptr) << "and among the friends'";
    EXPECT_EQ(json_integer_value(json_object_get(friendEntry, "score")), score);

    json_t* social = json_object_get(dumps[1].get(), "social");
    EXPECT_TRUE(json_is_true(json_object_get(social, "open")));
    json_t* race = json_object_get(social, "race");
    EXPECT_TRUE(json_is_true(json_object_get(race, "visible")));
    EXPECT_STREQ(json_string_value(json_object_get(race, "id")), a.player().id.c_str())
        << "the friend to beat in the one-player game";
    EXPECT_EQ(json_string_value(json_object_get(race, "text")), std::to_string(score));
}

}  // namespace
}  // namespace quorvex::testing
