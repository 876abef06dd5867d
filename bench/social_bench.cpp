// The desktop kit's login with a large friend list: the login, the player's profile, the friends
// and their scores, as many friends as a real network may hold. The cost must grow with the
// friends, not with their square.
#include <benchmark/benchmark.h>

// standard library
#include <filesystem>
#include <string>

// engine
#include "engine/app/Engine.h"

// host
#include "host/platform/DesktopFacebookKit.h"

namespace {

using namespace quorvex::desktop;

SocialNetwork networkOf(std::int64_t friends) {
    SocialNetwork n;
    n.player = {"p1", "Ann", "Ann", 300, {}};
    for (std::int64_t i = 0; i < friends; ++i)
        n.friends.push_back({"f" + std::to_string(i), "Bo", "Bo", (i * 7919) % 100000, {}});
    n.defaultAnswer = {SocialAnswer::Result::Ok, 0};
    return n;
}

void BM_LoginWithFriends(benchmark::State& state) {
    const std::filesystem::path data =
        std::filesystem::temp_directory_path() / "quorvex-social-bench";
    kiln::Engine engine;
    engine.files().setWritableDir(data);
    std::filesystem::remove_all(data);
    std::filesystem::create_directories(data);
    const SocialNetwork network = networkOf(state.range(0));
    for (auto _ : state) {
        std::filesystem::remove(data / SocialNetworkRecord::kFileName);  // a first login each time
        DesktopFacebookKit kit(network);
        kit.start();
        kit.open(true, {"public_profile,user_friends,publish_actions"}, 3, 0);
        kit.deliverAnswers();  // the login
        kit.deliverAnswers();  // the player and the friends
        kit.fetchScores();
        kit.deliverAnswers();
        benchmark::DoNotOptimize(kit.friends());
    }
    state.SetComplexityN(state.range(0));
    std::filesystem::remove_all(data);
}
BENCHMARK(BM_LoginWithFriends)
    ->RangeMultiplier(10)
    ->Range(2000, 200000)
    ->Unit(benchmark::kMillisecond)
    ->Complexity(benchmark::oN);

}  // namespace
