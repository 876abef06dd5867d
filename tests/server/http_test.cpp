// quorvex-server as a process: its first line, requests over HTTP, what the HTTP layer refuses
// before the service sees it, and several processes over one PostgreSQL database.
#include <sys/wait.h>
#include <string>

// libraries
#include <gtest/gtest.h>

// tests
#include "RecordedGames.h"
#include "ServerProcess.h"
#include "StoreFixture.h"

namespace quorvex::server::testing {
namespace {

// Sends raw bytes and returns everything the server answers until it closes the connection.
std::string rawExchange(unsigned short port, const std::string& bytes) {
    boost::asio::io_context context;
    boost::asio::ip::tcp::socket socket(context);
    socket.connect({boost::asio::ip::make_address("127.0.0.1"), port});
    boost::asio::write(socket, boost::asio::buffer(bytes));
    std::string answer;
    boost::system::error_code error;
    char chunk[4096];
    while (std::size_t n = socket.read_some(boost::asio::buffer(chunk), error))
        answer.append(chunk, n);
    return answer;
}

// A one-player game dealt to the player over the connection and played by the model at once.
RecordedGame dealtGame(HttpClient& client, const std::string& id, const std::string& token) {
    const Answer dealt =
        client.send("POST", "/v2/players/" + id + "/deals", R"({"mode": "one_player"})", token);
    EXPECT_EQ(dealt.status, 201) << dealt.body;
    return playDealtGame(model::Mode::OnePlayer,
                         static_cast<std::uint32_t>(dealt.number("deal", "seed")),
                         dealt.text("deal", "game_id"));
}

std::string reportOf(const RecordedGame& game, long long score) {
    return "{\"score\": " + std::to_string(score) + ", \"game_id\": \"" + *game.record.gameId +
           "\", \"game\": " + game.json + "}";
}

class HttpTest : public ::testing::TestWithParam<const char*> {
  protected:
    StorePlace place_{GetParam()};
};

TEST_P(HttpTest, ThePlayerSignsInReportsAndReadsTheBoardOverOneConnection) {
    ServerProcess server(place_.location(), {"--trust-game-times"});  // the model plays at once
    EXPECT_EQ(server.firstLine(), "listening on 127.0.0.1:" + std::to_string(server.port()) + "\n");
    HttpClient client(server.port());
    const Answer signIn =
        client.send("POST", "/v1/sign-in", R"({"device_key": "0123456789abcdef"})");
    ASSERT_EQ(signIn.status, 201) << signIn.body;
    const std::string id = signIn.text("player", "id"), token = signIn.text("token");
    // The server verifies best scores: an edited one is refused, the true one kept.
    const RecordedGame game = dealtGame(client, id, token);
    const std::string scores = "/v2/players/" + id + "/scores/qvx_leaderboard_one_player";
    EXPECT_EQ(client.send("POST", scores, reportOf(game, 1), token).errorCode(), "game_refused");
    const Answer kept = client.send("POST", scores, reportOf(game, game.score), token);
    EXPECT_EQ(kept.text("verification"), "verified") << kept.body;
    const Answer top = client.send("GET", "/v1/leaderboards/qvx_leaderboard_one_player", "", token);
    EXPECT_EQ(top.number("entries", 0, "score"), game.score);
    EXPECT_EQ(client.send("GET", "/v1/players/" + id, "", "nope").errorCode(), "bad_token");
    EXPECT_EQ(WEXITSTATUS(server.stop(SIGTERM)), 0);  // a clean stop
}

// By default a game is timed against the server's clock: the model's game, played in no time,
// is refused; the option that lets tests and bots through is named in the help.
TEST_P(HttpTest, TheServerTimesGamesUnlessToldToTrustThem) {
    ServerProcess server(place_.location());
    HttpClient client(server.port());
    const Answer signIn =
        client.send("POST", "/v1/sign-in", R"({"device_key": "0123456789abcdef"})");
    const std::string id = signIn.text("player", "id"), token = signIn.text("token");
    const RecordedGame game = dealtGame(client, id, token);
    EXPECT_EQ(client
                  .send("POST", "/v2/players/" + id + "/scores/qvx_leaderboard_one_player",
                        reportOf(game, game.score), token)
                  .errorCode(),
              "game_too_fast");
}

TEST_P(HttpTest, BrokenRequestsAndHugeBodiesAreRefusedBeforeTheServiceReadsThem) {
    ServerProcess server(place_.location());
    // A body announced at 1 GB: refused on its headers, nothing of it is sent.
    std::string answer = rawExchange(server.port(),
                                     "POST /v1/sign-in HTTP/1.1\r\nHost: x\r\n"
                                     "Content-Length: 1000000000\r\n\r\n");
    EXPECT_NE(answer.find("HTTP/1.1 413"), std::string::npos) << answer;
    EXPECT_NE(answer.find("\"body_too_large\""), std::string::npos) << answer;

    answer = rawExchange(server.port(), "NOT HTTP AT ALL\r\n\r\n");
    EXPECT_NE(answer.find("HTTP/1.1 400"), std::string::npos) << answer;
    EXPECT_NE(answer.find("\"bad_request\""), std::string::npos) << answer;

    answer = rawExchange(server.port(), "GET /v1/leaderboards/x HTTP/1.1\r\nHost: x\r\n" +
                                            std::string(20000, 'X') + ": y\r\n\r\n");
    EXPECT_NE(answer.find("HTTP/1.1 400"), std::string::npos) << answer.substr(0, 200);

    // The server still serves.
    HttpClient client(server.port());
    EXPECT_EQ(client.send("GET", "/v1/nothing").errorCode(), "not_found");
}

INSTANTIATE_TEST_SUITE_P(Stores, HttpTest, ::testing::ValuesIn(kStoreKinds));

TEST(HttpProcesses, TwoServersOverOnePostgresDatabaseShareEverything) {
    StorePlace place("postgres");
    ServerProcess first(place.location(), {"--trust-game-times"}),
        second(place.location(), {"--trust-game-times"});
    HttpClient a(first.port()), b(second.port());
    const Answer ann = a.send("POST", "/v1/sign-in", R"({"device_key": "ann-0123456789abcdef"})");
    const Answer bea = b.send("POST", "/v1/sign-in", R"({"device_key": "bea-0123456789abcdef"})");
    const std::string annId = ann.text("player", "id"), annToken = ann.text("token");
    // Ann's token works on the other process; so do her friends and scores.
    EXPECT_EQ(b.send("POST", "/v1/players/" + annId + "/friends",
                     "{\"code\": \"" + bea.text("player", "friend_code") + "\"}", annToken)
                  .status,
              201);
    const RecordedGame game = dealtGame(a, annId, annToken);  // dealt by one, reported to the other
    b.send("POST", "/v2/players/" + annId + "/scores/qvx_leaderboard_one_player",
           reportOf(game, game.score), annToken);
    const Answer friends = a.send("GET", "/v1/players/" + bea.text("player", "id") + "/friends", "",
                                  bea.text("token"));
    EXPECT_EQ(friends.number("friends", 0, "best"), game.score) << friends.body;
}

TEST(HttpProcesses, BadOptionsAndAnUnreachableStoreStopTheServerWithAMessage) {
    const auto run = [](const std::string& arguments) {
        const std::string command = std::string(QX_SERVER_BINARY) + " " + arguments + " 2>&1";
        FILE* pipe = popen(command.c_str(), "r");
        std::string output;
        char chunk[512];
        while (std::size_t n = fread(chunk, 1, sizeof chunk, pipe)) output.append(chunk, n);
        return std::pair{WEXITSTATUS(pclose(pipe)), output};
    };
    auto [status, output] = run("--listen 127.0.0.1:0");
    EXPECT_EQ(status, 2);
    EXPECT_NE(output.find("usage: quorvex-server"), std::string::npos);
    std::tie(status, output) = run("--help");
    EXPECT_EQ(status, 0);
    EXPECT_NE(output.find("--trust-game-times"), std::string::npos) << output;
    std::tie(status, output) = run("--db x.db --threads");
    EXPECT_EQ(status, 2);
    std::tie(status, output) = run("--db x.db --listen 127.0.0.1:99999");
    EXPECT_EQ(status, 2);
    std::tie(status, output) =
        run("--db 'postgresql:///none?host=/nonexistent-folder' --listen 127.0.0.1:0");
    EXPECT_EQ(status, 1);
    EXPECT_NE(output.find("quorvex-server: PostgreSQL:"), std::string::npos) << output;
}

}  // namespace
}  // namespace quorvex::server::testing
