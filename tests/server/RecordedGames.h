// Whole games played through the game's model by a simple player (the first slot and cell that
// fit, a move every 700 ms), recorded as replay files: what a client sends with a best score.
#pragma once

// standard library
#include <algorithm>
#include <cstdlib>
#include <memory>
#include <random>
#include <string>
#include <vector>

// libraries
#include <jansson.h>

// game model
#include "core/BoardGame.h"
#include "core/GameRecord.h"
#include "core/GameRecordFile.h"

namespace quorvex::server::testing {

struct RecordedGame {
    model::GameRecord record;
    std::string json;  // the replay file's text
    long long score = 0;
};

// A game whose random numbers start after drawsBefore numbers of the seed's sequence.
inline RecordedGame playGame(model::Mode mode, std::uint32_t seed, std::uint64_t drawsBefore = 0) {
    RecordedGame played;
    played.record.mode = mode;
    played.record.seed = seed;
    played.record.drawsBefore = drawsBefore;
    auto generator = std::make_shared<std::mt19937>(model::recordGenerator(seed, drawsBefore));
    model::BoardGame game(mode, [generator] { return static_cast<std::uint32_t>((*generator)()); });
    for (std::int64_t time = 700; !game.over(); time += 700) {
        bool placed = false;
        for (int slot = 0; slot < 3 && !placed; ++slot)
            for (int cell = 0; cell < 100 && !placed; ++cell)
                if (game.place(slot, cell, time).placed()) {
                    played.record.moves.push_back({slot, cell / 10, cell % 10, time});
                    placed = true;
                }
        if (!placed) game.settle();  // time play: nothing fits, the clock runs out
    }
    played.score = game.score();
    played.record.score = game.score();
    played.json = model::gameRecordJson(played.record);
    return played;
}

// The game a service dealt: from its seed, named by its id.
inline RecordedGame playDealtGame(model::Mode mode, std::uint32_t seed, const std::string& gameId) {
    RecordedGame played = playGame(mode, seed);
    played.record.gameId = gameId;
    played.json = model::gameRecordJson(played.record);
    return played;
}

// The game's time at its end, settled (time play: its whole clock), as its replay has it.
inline std::int64_t endMs(const RecordedGame& game) {
    return model::replay(game.record).game->timeMs();
}

// The record in the replay format's first version, with its moves as a list of objects (which
// the service still reads).
inline std::string versionOneJson(const model::GameRecord& record) {
    json_t* root = json_loads(model::gameRecordJson(record).c_str(), 0, nullptr);
    json_t* moves = json_array();
    for (const model::RecordedMove& m : record.moves)
        json_array_append_new(
            moves, json_pack("{s:i, s:i, s:i, s:I}", "slot", m.slot, "column", m.column, "row",
                             m.row, "time_ms", static_cast<json_int_t>(m.timeMs)));
    json_object_set_new(root, "version", json_integer(1));
    json_object_set_new(root, "moves", moves);
    char* text = json_dumps(root, JSON_COMPACT);
    const std::string written(text);
    std::free(text);
    json_decref(root);
    return written;
}

// Games of one player from consecutive seeds, lowest score first.
inline std::vector<RecordedGame> playGames(int count, std::uint32_t firstSeed = 1) {
    std::vector<RecordedGame> games;
    for (int i = 0; i < count; ++i)
        games.push_back(
            playGame(model::Mode::OnePlayer, firstSeed + static_cast<std::uint32_t>(i)));
    std::sort(games.begin(), games.end(),
              [](const RecordedGame& a, const RecordedGame& b) { return a.score < b.score; });
    return games;
}

}  // namespace quorvex::server::testing
