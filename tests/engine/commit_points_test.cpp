// The engine's commit points: a flush the store was asked for happens at the end of the frame,
// before the next touch or key, after a lifecycle call or when the engine ends, whichever
// comes first, and once for every save made since the last point.
#include "engine/app/Engine.h"

// GoogleTest
#include <gtest/gtest.h>

// standard library
#include <functional>
#include <optional>
#include <string>
#include <vector>

// engine
#include "engine/io/KeyValueStore.h"

// tests
#include "TestSupport.h"

namespace {

struct CommitPointCase {
    const char* name;
    std::function<void(std::optional<kiln::Engine>&)> reach;
};

TEST(EngineCommitPoints, EachCommitsTheSavesSinceTheLastOneAsOneCommit) {
    const CommitPointCase cases[] = {
        {"the end of a frame", [](auto& engine) { engine->frame(1.0 / 60); }},
        {"the next touch",
         [](auto& engine) {
             engine->input().touchBegan(0, {10, 10});
         }},
        {"a touch's end",
         [](auto& engine) {
             engine->input().touchEnded(0, {10, 10});
         }},
        {"the next key", [](auto& engine) { engine->input().keyPressed(kiln::Key::Back); }},
        {"going to the background", [](auto& engine) { engine->enterBackground(); }},
        {"coming back", [](auto& engine) { engine->enterForeground(); }},
        {"the engine's end", [](auto& engine) { engine.reset(); }},
    };
    for (const CommitPointCase& c : cases) {
        SCOPED_TRACE(c.name);
        kiln::testing::TempDir folder;
        std::vector<std::string> committed;
        std::optional<kiln::Engine> engine(std::in_place);
        engine->files().setWritableDir(folder.path());
        kiln::KeyValueStore& store = engine->store();
        store.setCommitWitness(
            [&](std::string_view, std::string_view value) { committed.emplace_back(value); });
        for (const char* save : {"first", "second", "last"}) {
            store.setText("record", save);
            store.flushSoon();
        }
        EXPECT_TRUE(committed.empty()) << "nothing is committed between two points";

        c.reach(engine);
        EXPECT_EQ(committed, std::vector<std::string>{"last"});
        if (engine) {
            engine->frame(1.0 / 60);
            EXPECT_EQ(committed.size(), 1u) << "a point with nothing asked commits nothing";
        }
    }
}

}  // namespace
