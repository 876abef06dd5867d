// The online API, run against both stores: players, reports, ranks, friends, the friend race,
// posts, and every way a request can be refused.
#include <cctype>
#include <string>
#include <vector>

// tests
#include "ServiceFixture.h"

namespace quorvex::server::testing {
namespace {

using ApiTest = ServiceFixture;

// --- players ---------------------------------------------------------------------------------

TEST_P(ApiTest, SignInCreatesAPlayerAndFindsItAgainWithANewToken) {
    // Sign-in is the one call here that carries no token. It names only a device key, and the 201
    // says that a player was made for that key. No name is sent, so the reply must show the
    // default one.
    const Answer first = call("POST", "/v1/sign-in", R"({"device_key": "0123456789abcdef"})");
    ASSERT_EQ(first.status, 201) << first.body;
    EXPECT_TRUE(json_is_true(first.at("created")));
    const std::string code = first.text("player", "friend_code");
    EXPECT_EQ(code.size(), 8u);
    // The default name is "Player " and the first four characters of the friend code, so a code
    // such as K7QX2M9A gives "Player K7QX".
    EXPECT_EQ(first.text("player", "name"), "Player " + code.substr(0, 4));
    EXPECT_EQ(first.text("token").size(), 64u);
    EXPECT_EQ(first.text("permissions", 2), "publish_actions");

    // The same key with another name must find the first player: status 200 in place of 201,
    // created false, the same id. A name in a sign-in counts only when the player is being made.
    // Afterwards it changes by PUT on the name.
    const Answer again =
        call("POST", "/v1/sign-in", R"({"device_key": "0123456789abcdef", "name": "Other"})");
    ASSERT_EQ(again.status, 200) << again.body;
    EXPECT_TRUE(json_is_false(again.at("created")));
    EXPECT_EQ(again.text("player", "id"), first.text("player", "id"));
    EXPECT_EQ(again.text("player", "name"), first.text("player", "name"));  // not renamed
    // Every sign-in here yields a different token and ends the one before it, which the next two
    // requests prove. A test that signs the same device in twice must go on with the newer token,
    // or it gets bad_token.
    EXPECT_NE(again.text("token"), first.text("token"));

    const std::string me = "/v1/players/" + first.text("player", "id");
    EXPECT_EQ(call("GET", me, "", first.text("token")).errorCode(), "bad_token");
    EXPECT_EQ(call("GET", me, "", again.text("token")).status, 200);

    const Answer other = call("POST", "/v1/sign-in", R"({"device_key": "fedcba9876543210"})");
    EXPECT_NE(other.text("player", "id"), first.text("player", "id"));
    EXPECT_NE(other.text("player", "friend_code"), code);
}

// Each name goes out as raw JSON text, so the escapes are decoded by the service and not by the
// compiler. Control characters are dropped, spaces at both ends are trimmed, and what is left must
// hold 1 to 32 characters.
TEST_P(ApiTest, NamesAreCleanedAndLimited) {
    const Player ann = signIn("Ann");
    struct Case {
        std::string json;  // the name as a JSON text
        int status;
        std::string stored;
    };
    // In the second case U+0007 and U+001B go and the outer spaces are trimmed, leaving "Bea
    // Moreno[31m": only the escape character itself is a control, its printable tail stays. U+007F
    // and U+0080 to U+009F go too. 32 digits pass and 33 do not. The Chinese name passes although
    // its UTF-8 form takes far more than 32 bytes, so the limit counts characters and not bytes.
    const std::vector<Case> cases = {
        {R"("  Bea \u0007Moreno\u0000 ")", 400, ""},  // NUL cannot come through JSON
        {R"("  Bea \u0007Moreno\u001b[31m ")", 200, "Bea Moreno[31m"},
        {R"("Zoë \u0085\u009f\u007fKim")", 200, "Zoë Kim"},
        {R"("\u0001\u0002\t\n")", 400, ""},
        {R"("   ")", 400, ""},
        {R"("Robert'); DROP TABLE players;--")", 200, "Robert'); DROP TABLE players;--"},
        {R"("12345678901234567890123456789012")", 200, "12345678901234567890123456789012"},
        {R"("123456789012345678901234567890123")", 400, ""},
        {R"("\ud800")", 400, ""},  // a lone surrogate is not text
        {R"("名字名字名字名字名字名字名字名字名字名字名字名字名字名字名字名字")", 200,
         "名字名字名字名字名字名字名字名字名字名字名字名字名字名字名字名字"},
        {"12", 400, ""},
    };
    // All cases rename the same player one after another, so each accepted name replaces the one
    // before it, and no case may depend on a fresh player.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.json);
        const Answer answer =
            call("PUT", "/v1/players/" + ann.id + "/name", "{\"name\": " + c.json + "}", ann.token);
        ASSERT_EQ(answer.status, c.status) << answer.body;
        if (c.status == 200) {
            EXPECT_EQ(answer.text("player", "name"), c.stored);
            // The reply to the PUT could merely echo the cleaned name. Reading the player again
            // proves that the cleaned form is also what was stored.
            EXPECT_EQ(call("GET", "/v1/players/" + ann.id, "", ann.token).text("player", "name"),
                      c.stored);
        }
    }
    // The players' table survived the name that looks like SQL.
    EXPECT_EQ(signIn("Bea").name, "Bea");
}

// --- reports and ranks -----------------------------------------------------------------------

TEST_P(ApiTest, ALowerScoreKeepsTheBestAndTheCountFollowsTheLatest) {
    // This runs without a verifier, so scores are taken without a game and marked unverified. On a
    // score board "score" is the best so far, "reported" is what was just sent, and "kept" tells
    // whether the report became the best.
    const Player ann = signIn("Ann");
    Answer answer = report(ann, kOnePlayer, 500);
    EXPECT_EQ(answer.number("score"), 500);
    EXPECT_TRUE(json_is_true(answer.at("kept")));
    EXPECT_EQ(answer.text("verification"), "unverified");

    // 300 after 500 is answered as a success and not as an error: the reply repeats 300 as
    // reported, still gives 500 as the score, and says that it was not kept. One point more than
    // the best, 501, is enough to replace it.
    answer = report(ann, kOnePlayer, 300);
    EXPECT_EQ(answer.number("reported"), 300);
    EXPECT_EQ(answer.number("score"), 500);
    EXPECT_TRUE(json_is_false(answer.at("kept")));
    EXPECT_EQ(report(ann, kOnePlayer, 501).number("score"), 501);

    // The games-played board holds a count and not a best, so the lower report wins when it is the
    // later one: 7, then 3, leaves 3.
    EXPECT_EQ(report(ann, kGamesPlayed, 7).number("score"), 7);
    EXPECT_EQ(report(ann, kGamesPlayed, 3).number("score"), 3);

    const std::string entry = "/v1/leaderboards/" + std::string(kOnePlayer) + "/players/" + ann.id;
    answer = call("GET", entry, "", ann.token);
    EXPECT_EQ(answer.number("entry", "score"), 501);
    EXPECT_EQ(answer.number("entry", "rank"), 1);
    EXPECT_TRUE(json_is_false(answer.at("entry", "verified")));
    // Boards keep apart: hard mode has no entry for Ann.
    answer =
        call("GET", "/v1/leaderboards/qvx_leaderboard_hard_mode/players/" + ann.id, "", ann.token);
    // A board that the player never reported to answers with a null entry and not with an error,
    // so a caller has to test for null before reading a score or a rank.
    EXPECT_TRUE(json_is_null(answer.at("entry"))) << answer.body;
}

// A rank is one more than the number of strictly higher scores. Ann with 900 has nobody above her
// and is 1, the three at 500 have one above them and are 2, and Dan at 200 has four above him and
// is 5. Ranks 3 and 4 are not given out.
TEST_P(ApiTest, EqualScoresShareARankAndTheEarlierComesFirst) {
    const std::vector<std::pair<std::string, int>> scores = {
        {"Cid", 500}, {"Ann", 900}, {"Bea", 500}, {"Dan", 200}, {"Eve", 500}};
    // Kept in the order of the scores list, so players[0] is Cid, whose token reads the boards
    // below, and players[2] is Bea. The order of reporting also decides the order among equals:
    // Cid, Bea, Eve.
    std::vector<Player> players;
    for (const auto& [name, score] : scores) {
        players.push_back(signIn(name));
        report(players.back(), kOnePlayer, score);
    }
    const Answer top =
        call("GET", "/v1/leaderboards/qvx_leaderboard_one_player?limit=10", "", players[0].token);
    ASSERT_EQ(top.status, 200) << top.body;
    EXPECT_EQ(top.number("count"), 5);
    const std::vector<std::pair<std::string, int>> expected = {
        {"Ann", 1}, {"Cid", 2}, {"Bea", 2}, {"Eve", 2}, {"Dan", 5}};
    // Checked as an ASSERT because the loop below indexes five entries. With a shorter list it
    // would only pile up failures that hide the real one.
    ASSERT_EQ(json_array_size(top.at("entries")), expected.size());
    for (int i = 0; i < 5; ++i) {
        EXPECT_EQ(top.text("entries", i, "player", "name"), expected[i].first);
        EXPECT_EQ(top.number("entries", i, "rank"), expected[i].second);
    }
    const Answer two =
        call("GET", "/v1/leaderboards/qvx_leaderboard_one_player?limit=2", "", players[0].token);
    EXPECT_EQ(json_array_size(two.at("entries")), 2u);
    // Bea's rank is shared with the others at 500.
    const Answer bea =
        call("GET", "/v1/leaderboards/qvx_leaderboard_one_player/players/" + players[2].id, "",
             players[0].token);
    EXPECT_EQ(bea.number("entry", "rank"), 2);
}

// The span is the number of rows wanted on each side of the player. At an end of the board the
// window is cut and not shifted to fill up: the first and the last player with a span of 2 get
// three rows, not five.
TEST_P(ApiTest, AroundThePlayerIsCutAtTheTopAndTheBottom) {
    // Ten players scoring 1000, 900, ... 100, with a tie at 500 for the sixth.
    std::vector<Player> players;
    // P0 scores 1000, P5 500 and P9 100. Tie is added after the loop, so it is players[10] and
    // reached 500 later than P5.
    for (int i = 0; i < 10; ++i) {
        players.push_back(signIn("P" + std::to_string(i)));
        report(players.back(), kOnePlayer, 1000 - 100 * i);
    }
    players.push_back(signIn("Tie"));
    report(players.back(), kOnePlayer, 500);

    const auto around = [&](const Player& player, int span) {
        return call("GET",
                    "/v1/leaderboards/qvx_leaderboard_one_player/players/" + player.id +
                        "/around?span=" + std::to_string(span),
                    "", players[0].token);
    };
    // Turns an answer into (rank, score) pairs in the order of the reply, so that one comparison
    // covers the number of rows, their order and their values.
    const auto ranks = [](const Answer& answer) {
        std::vector<std::pair<long long, long long>> result;  // (rank, score)
        for (std::size_t i = 0; i < json_array_size(answer.at("entries")); ++i)
            result.emplace_back(answer.number("entries", static_cast<int>(i), "rank"),
                                answer.number("entries", static_cast<int>(i), "score"));
        return result;
    };
    using Ranks = std::vector<std::pair<long long, long long>>;
    EXPECT_EQ(ranks(around(players[0], 2)), (Ranks{{1, 1000}, {2, 900}, {3, 800}}));
    EXPECT_EQ(ranks(around(players[9], 2)), (Ranks{{9, 300}, {10, 200}, {11, 100}}));
    // Tie is the seventh row. The two above are P4 with 600 and P5 with 500, the two below are P6
    // with 400 and P7 with 300. Two players share rank 6, so the next one is 8.
    EXPECT_EQ(ranks(around(players[10], 2)),  // Tie: after P5, who made 500 first
              (Ranks{{5, 600}, {6, 500}, {6, 500}, {8, 400}, {9, 300}}));
    EXPECT_EQ(ranks(around(players[5], 1)), (Ranks{{5, 600}, {6, 500}, {6, 500}}));
    // A span of 0 gives the player's own row alone. A player with the same score is a neighbour
    // like any other and is not drawn in by the shared rank.
    EXPECT_EQ(ranks(around(players[5], 0)), (Ranks{{6, 500}}));
    // The pairs cannot tell P5 from Tie, since both are (6, 500). The name shows that the middle
    // row is the player who was asked for.
    EXPECT_EQ(around(players[5], 1).text("entries", 1, "player", "name"), "P5");

    // A player without a score has no place to look around from, so the list is empty and the call
    // still succeeds. A span of 51 is refused and not silently lowered to a permitted one.
    const Player none = signIn("Nobody");
    EXPECT_EQ(json_array_size(around(none, 5).at("entries")), 0u);
    EXPECT_EQ(around(none, 51).errorCode(), "bad_field");
}

// --- friends and the friend race -------------------------------------------------------------

TEST_P(ApiTest, FriendsAreAddedByCodeBothWaysAndRemovedBothWays) {
    const Player ann = signIn("Ann"), bea = signIn("Bea");
    const std::string annFriends = "/v1/players/" + ann.id + "/friends";
    const std::string beaFriends = "/v1/players/" + bea.id + "/friends";
    // The code is sent in lower case to prove that codes are matched without regard to case, as
    // people type them by hand.
    std::string lower = bea.code;
    for (char& c : lower) c = static_cast<char>(std::tolower(c));

    Answer added = call("POST", annFriends, "{\"code\": \"" + lower + "\"}", ann.token);
    ASSERT_EQ(added.status, 201) << added.body;
    EXPECT_EQ(added.text("friend", "player", "name"), "Bea");
    EXPECT_TRUE(json_is_true(added.at("added")));
    // Ann's request already made the friendship for both, so Bea's own request finds it in place:
    // 200 and added false, where the first had 201 and true. Repeating an add is therefore
    // harmless.
    added = call("POST", beaFriends, "{\"code\": \"" + ann.code + "\"}", bea.token);
    EXPECT_EQ(added.status, 200);
    EXPECT_TRUE(json_is_false(added.at("added")));

    EXPECT_EQ(call("GET", beaFriends, "", bea.token).text("friends", 0, "player", "name"), "Ann");
    EXPECT_EQ(call("POST", annFriends, R"({"code": "ZZZZZZZZ"})", ann.token).errorCode(),
              "unknown_code");
    EXPECT_EQ(call("POST", annFriends, "{\"code\": \"" + ann.code + "\"}", ann.token).errorCode(),
              "own_code");

    // Bea removes a friendship that Ann made. It must vanish from Ann's list as well, and a second
    // removal has nothing left to remove, so unlike a repeated add it is an error.
    EXPECT_EQ(call("DELETE", beaFriends + "/" + ann.id, "", bea.token).status, 200);
    EXPECT_EQ(json_array_size(call("GET", annFriends, "", ann.token).at("friends")), 0u);
    EXPECT_EQ(call("DELETE", beaFriends + "/" + ann.id, "", bea.token).errorCode(), "not_found");
}

TEST_P(ApiTest, TheFriendRaceRunsBetweenRealPlayers) {
    const Player ann = signIn("Ann"), bea = signIn("Bea"), cid = signIn("Cid"), dan = signIn("Dan");
    // The replies are not looked at here. If an add failed, the check below for two friends would
    // stop the test.
    for (const Player* other : {&bea, &cid})
        call("POST", "/v1/players/" + ann.id + "/friends", "{\"code\": \"" + other->code + "\"}",
             ann.token);
    report(ann, kOnePlayer, 300);
    report(bea, kOnePlayer, 900);
    report(dan, kOnePlayer, 5000);                  // not a friend: not in Ann's race
    report(cid, "qvx_leaderboard_hard_mode", 800);  // no one-player best: last

    // Without a board in the query, the friends come with their one-player bests, highest first.
    // Cid has none there, so his best is null and he stands after Bea, whatever he scored in hard
    // mode.
    Answer friends = call("GET", "/v1/players/" + ann.id + "/friends", "", ann.token);
    ASSERT_EQ(json_array_size(friends.at("friends")), 2u) << friends.body;
    EXPECT_EQ(friends.text("friends", 0, "player", "name"), "Bea");
    EXPECT_EQ(friends.number("friends", 0, "best"), 900);
    EXPECT_EQ(friends.text("friends", 1, "player", "name"), "Cid");
    EXPECT_TRUE(json_is_null(friends.at("friends", 1, "best")));
    // With the board named, the order follows that board: Cid's 800 now comes first, and Bea has
    // nothing there.
    friends = call("GET", "/v1/players/" + ann.id + "/friends?board=qvx_leaderboard_hard_mode", "",
                   ann.token);
    EXPECT_EQ(friends.number("friends", 0, "best"), 800);

    // Ann passes Bea: Bea's race now has Ann ahead of her.
    report(ann, kOnePlayer, 901);
    // The race holds the player and the player's friends. Bea's only friend is Ann, so there are
    // two entries and Cid is absent. The ranks come from the whole board and are not counted
    // within the race: Dan 5000 is 1, Ann 901 is 2, Bea 900 is 3.
    const Answer race =
        call("GET", "/v1/players/" + bea.id + "/leaderboards/qvx_leaderboard_one_player/friends",
             "", bea.token);
    ASSERT_EQ(json_array_size(race.at("entries")), 2u) << race.body;
    EXPECT_EQ(race.text("entries", 0, "player", "name"), "Ann");
    EXPECT_EQ(race.number("entries", 0, "score"), 901);
    EXPECT_EQ(race.number("entries", 0, "rank"), 2);  // Dan leads the whole board
    EXPECT_EQ(race.text("entries", 1, "player", "name"), "Bea");
    EXPECT_EQ(race.number("entries", 1, "rank"), 3);
}

TEST_P(ApiTest, SharesReachFriendsAndRequestsReachTheirRecipients) {
    const Player ann = signIn("Ann"), bea = signIn("Bea"), cid = signIn("Cid");
    call("POST", "/v1/players/" + ann.id + "/friends", "{\"code\": \"" + bea.code + "\"}",
         ann.token);
    const std::string annPosts = "/v1/players/" + ann.id + "/posts";
    // The link and the texts are given by the player, and the description loses its control
    // character just as a name does. A share names no recipients: it goes to the author's friends.
    Answer post = call("POST", annPosts,
                       R"({"kind": "share", "link": "https://example.org/q",
                           "description": "Best score is 901\u0007"})",
                       ann.token);
    ASSERT_EQ(post.status, 201) << post.body;
    EXPECT_EQ(post.text("post", "description"), "Best score is 901");
    post = call("POST", annPosts,
                "{\"kind\": \"request\", \"message\": \"Ha Ha! I win!\", \"action_type\": "
                "\"turn\", \"recipients\": [\"" +
                    bea.id + "\"]}",
                ann.token);
    ASSERT_EQ(post.status, 201) << post.body;
    EXPECT_EQ(post.text("post", "recipients", 0), bea.id);
    // A recipient who is not a friend makes the whole request fail. Ids in a request come from the
    // caller, so without this check anybody could fill a stranger's feed.
    EXPECT_EQ(call("POST", annPosts,
                   "{\"kind\": \"request\", \"recipients\": [\"" + cid.id + "\"]}", ann.token)
                  .errorCode(),
              "bad_field");  // Cid is not Ann's friend
    EXPECT_EQ(call("POST", annPosts, R"({"kind": "poke"})", ann.token).errorCode(), "bad_field");

    // The feed is newest first, so the request stands before the older share. Exactly two posts
    // also proves that the two refused ones left nothing behind.
    const Answer beaFeed = call("GET", "/v1/players/" + bea.id + "/feed", "", bea.token);
    ASSERT_EQ(json_array_size(beaFeed.at("posts")), 2u) << beaFeed.body;
    EXPECT_EQ(beaFeed.text("posts", 0, "kind"), "request");
    EXPECT_EQ(beaFeed.text("posts", 0, "author", "name"), "Ann");
    EXPECT_EQ(beaFeed.text("posts", 1, "kind"), "share");
    EXPECT_EQ(
        json_array_size(call("GET", "/v1/players/" + cid.id + "/feed", "", cid.token).at("posts")),
        0u);
}

// --- refusals --------------------------------------------------------------------------------

TEST_P(ApiTest, EveryRequestForAPlayerNeedsThatPlayersOwnToken) {
    const Player ann = signIn("Ann"), bea = signIn("Bea");
    const std::string a = "/v1/players/" + ann.id;
    // The routes that act for one player or show what is that player's own. A new route of this
    // kind belongs in this list, because nothing else here would notice that it forgot to check
    // the owner. The retired /v1 score route is included: it too must settle who is asking before
    // it answers that it has moved.
    const std::vector<std::pair<std::string, std::string>> requests = {
        {"PUT", a + "/name"},
        {"PUT", a + "/portrait"},
        {"POST", a + "/scores/qvx_leaderboard_one_player"},
        {"POST", "/v2/players/" + ann.id + "/scores/qvx_leaderboard_one_player"},
        {"POST", "/v2/players/" + ann.id + "/deals"},
        {"GET", a + "/leaderboards/qvx_leaderboard_one_player/friends"},
        {"POST", a + "/friends"},
        {"GET", a + "/friends"},
        {"DELETE", a + "/friends/" + bea.id},
        {"POST", a + "/posts"},
        {"GET", a + "/feed"},
    };
    for (const auto& [method, target] : requests) {
        SCOPED_TRACE(method + " " + target);
        // One body serves all the routes, with members that several of them read. Its purpose is
        // to make a missing check visible: a request that got through could change the name or
        // leave a score.
        const std::string body =
            R"({"name": "X", "score": 1, "code": "AAAAAAAA", "kind": "feed", "mode": "hard_mode"})";
        // Three levels are told apart: no token at all, a token of the right length that belongs
        // to nobody, and a valid token of somebody else. Only the last is a 403, since there the
        // caller is known but not allowed.
        EXPECT_EQ(call(method, target, body).errorCode(), "no_token");
        EXPECT_EQ(call(method, target, body, std::string(64, 'f')).errorCode(), "bad_token");
        const Answer other = call(method, target, body, bea.token);
        EXPECT_EQ(other.status, 403);
        EXPECT_EQ(other.errorCode(), "not_yours");
    }
    // Reads of public things take any valid token, and only a valid one.
    EXPECT_EQ(call("GET", "/v1/leaderboards/qvx_leaderboard_one_player").errorCode(), "no_token");
    EXPECT_EQ(call("GET", a, "", bea.token).status, 200);
    // Nothing of Ann changed.
    EXPECT_EQ(call("GET", a, "", ann.token).text("player", "name"), "Ann");
    // The body carried a score of 1, so an entry for Ann here would mean that one of the reports
    // was stored in spite of its refusal.
    EXPECT_TRUE(json_is_null(
        call("GET", "/v1/leaderboards/qvx_leaderboard_one_player/players/" + ann.id, "", ann.token)
            .at("entry")));
}

TEST_P(ApiTest, BadRequestsAreRefusedWithTheirStatusAndCode) {
    const Player ann = signIn("Ann");
    const std::string scores = "/v2/players/" + ann.id + "/scores/";
    const std::string deals = "/v2/players/" + ann.id + "/deals";
    struct Case {
        std::string method, target, body;
        int status;
        std::string code;
    };
    // Malformed JSON, a top level that is not an object and a repeated member are all bad_json; a
    // repeated member is not settled by taking the last. A readable body with a wrong value is
    // bad_field. Scores must be whole numbers, not negative, and at most 2147483647, so 2147483648
    // is the first one too high. The body case is one byte over its limit, and the long target
    // exceeds its own by the length of the path before the digits.
    const std::vector<Case> cases = {
        {"POST", scores + kOnePlayer, "{\"score\": ", 400, "bad_json"},
        {"POST", scores + kOnePlayer, "[1, 2]", 400, "bad_json"},
        {"POST", scores + kOnePlayer, "{\"score\": 1, \"score\": 2}", 400, "bad_json"},
        {"POST", scores + kOnePlayer, "{\"score\": \"12\"}", 400, "bad_field"},
        {"POST", scores + kOnePlayer, "{\"score\": 1.5}", 400, "bad_field"},
        {"POST", scores + kOnePlayer, "{\"score\": -1}", 400, "bad_field"},
        {"POST", scores + kOnePlayer, "{\"score\": 2147483648}", 400, "bad_field"},
        {"POST", scores + "wintimes", "{\"score\": 1}", 404, "unknown_leaderboard"},
        {"POST", scores + "nope", "{\"score\": 1}", 404, "unknown_leaderboard"},
        // Reports moved to /v2 with dealt games; an old client is told where.
        {"POST", "/v1/players/" + ann.id + "/scores/" + kOnePlayer, "{\"score\": 1}", 410,
         "reports_moved"},
        {"POST", deals, "{}", 400, "bad_field"},
        {"POST", deals, R"({"mode": "two_player"})", 400, "bad_field"},
        {"POST", deals, R"({"mode": 1})", 400, "bad_field"},
        {"GET", deals, "", 405, "method_not_allowed"},
        {"GET", "/v1/leaderboards/nope", "", 404, "unknown_leaderboard"},
        {"GET", "/v1/leaderboards/qvx_leaderboard_one_player?limit=0", "", 400, "bad_field"},
        {"GET", "/v1/leaderboards/qvx_leaderboard_one_player?limit=ten", "", 400, "bad_field"},
        {"GET", "/v1/players/" + ann.id + "/friends?board=nope", "", 404, "unknown_leaderboard"},
        {"POST", scores + kOnePlayer, std::string(kMaxBodyBytes + 1, ' '), 413, "body_too_large"},
        {"GET", "/v1/players/" + std::string(kMaxTargetBytes, '1'), "", 414, "target_too_long"},
        {"GET", "/v1/nothing", "", 404, "not_found"},
        {"GET", "/v1/players/x", "", 404, "not_found"},
        {"GET", "/v1/players/99999", "", 404, "not_found"},
        {"DELETE", "/v1/players/" + ann.id + "/name", "", 405, "method_not_allowed"},
        {"POST", "/v1/sign-in", R"({"device_key": "short"})", 400, "bad_field"},
        {"POST", "/v1/sign-in", R"({"device_key": "0123456789abcdef\u0001"})", 400, "bad_field"},
    };
    for (const Case& c : cases) {
        // Target and body are cut in the trace because two of the cases are as long as the
        // service's limits and would flood the output.
        SCOPED_TRACE(c.method + " " + c.target.substr(0, 80) + " " + c.body.substr(0, 40));
        // Ann's valid token goes with every case, so no refusal here can come from a missing
        // sign-in. It does no harm to the sign-in cases.
        const Answer answer = call(c.method, c.target, c.body, ann.token);
        EXPECT_EQ(answer.status, c.status) << answer.body;
        EXPECT_EQ(answer.errorCode(), c.code);
        EXPECT_FALSE(answer.text("error", "message").empty());
    }
    // The largest score still allowed, one below the refused 2147483648. It also shows that the
    // refusals above left the player able to report.
    EXPECT_EQ(report(ann, kOnePlayer, 2147483647).number("score"), 2147483647);
}

// A TEST_P runs only when its suite is instantiated. This line runs every test above once for each
// entry of kStoreKinds, so a new kind of store is covered by adding it there.
INSTANTIATE_TEST_SUITE_P(Stores, ApiTest, ::testing::ValuesIn(kStoreKinds));

}  // namespace
}  // namespace quorvex::server::testing
