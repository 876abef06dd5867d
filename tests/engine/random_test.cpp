// The random source: replayable when seeded, full 32-bit values, arc4random otherwise.
#include "engine/base/Random.h"

// standard library
#include <array>
#include <cstdint>
#include <set>
#include <vector>

// test framework
#include <gtest/gtest.h>

namespace {

using kiln::Random;

std::vector<std::uint32_t> draw(std::size_t count) {
    std::vector<std::uint32_t> values(count);
    for (auto& value : values) value = Random::next();
    return values;
}

// Leaves the process on the system source, whatever a test did.
class RandomTest : public ::testing::Test {
  protected:
    void TearDown() override { Random::useSystemSource(); }
};

TEST_F(RandomTest, SameSeedGivesTheSameSequenceAgain) {
    Random::seed(12345);
    EXPECT_TRUE(Random::isSeeded());
    const auto first = draw(200);
    Random::useSystemSource();
    draw(3);
    Random::seed(12345);
    EXPECT_EQ(draw(200), first);

    Random::seed(12346);
    EXPECT_NE(draw(200), first);
}

// Replays recorded on one machine must hold on every other: the sequence is pinned.
TEST_F(RandomTest, SeededSequenceIsTheSameOnEveryMachine) {
    Random::seed(1);
    EXPECT_EQ(draw(3), (std::vector<std::uint32_t>{1791095845u, 4282876139u, 3093770124u}));
}

// A replay takes up the sequence where a game began: the count of numbers drawn since the seed,
// passed over on a fresh generator of that seed, gives the same next numbers.
TEST_F(RandomTest, CountsTheDrawsSinceTheSeedSoThatAReplayCanTakeUpTheSequence) {
    Random::seed(2024);
    draw(37);
    EXPECT_EQ(Random::drawsSinceSeed(), 37u);
    const auto next = draw(5);
    Random::seed(2024);
    EXPECT_EQ(Random::drawsSinceSeed(), 0u);
    draw(37);
    EXPECT_EQ(draw(5), next);
    Random::useSystemSource();
    draw(3);
    EXPECT_EQ(Random::drawsSinceSeed(), 0u);
}

// Game code takes values modulo small sizes and feeds one into a 31-bit generator; a source
// that never sets the top bit or the bottom bit would skew both.
TEST_F(RandomTest, BothSourcesUseAllThirtyTwoBits) {
    for (bool seeded : {true, false}) {
        SCOPED_TRACE(seeded ? "seeded" : "system");
        seeded ? Random::seed(99) : Random::useSystemSource();
        EXPECT_EQ(Random::isSeeded(), seeded);
        std::uint32_t anyBits = 0, allBits = ~0u;
        std::set<std::uint32_t> distinct;
        for (auto value : draw(1000)) {
            anyBits |= value;
            allBits &= value;
            distinct.insert(value);
        }
        EXPECT_EQ(anyBits, ~0u);
        EXPECT_EQ(allBits, 0u);
        EXPECT_GT(distinct.size(), 990u);
    }
}

}  // namespace
