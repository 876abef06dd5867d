// The board's golden games: a seed and the moves of a whole game in each mode, with the board,
// tray and score the board ends them with. The board's tests play them through the screen, the
// model's tests through the model alone.
#pragma once

// standard library
#include <cstdint>
#include <string>
#include <vector>

namespace quorvex::testing {

struct GoldenMove {
    int slot, column, row;  // the tray slot's piece, dropped with its reference square on a cell
};

struct GoldenGame {
    const char* name;
    int playType;
    std::uint32_t seed;
    std::vector<GoldenMove> moves;
    std::vector<std::string> board;  // rows from the top: '.' empty, else 'a' + the piece id
    std::vector<unsigned> tray;      // offer codes, in delivery order
    std::uint32_t score;
    std::string clock;  // as shown at the end; empty when the clock is hidden
};

inline const std::vector<GoldenGame> kGoldenGames = {
    GoldenGame{"TimePlay",
               0,
               100,
               {{0, 0, 0},
                {1, 3, 0},
                {2, 6, 0},
                {0, 7, 0},
                {1, 3, 1},
                {2, 1, 3},
                {0, 9, 0},
                {1, 1, 4},
                {2, 4, 1},
                {0, 2, 1},
                {1, 8, 2},
                {2, 4, 3},
                {0, 7, 1},
                {1, 9, 3}},
               {"..........", "..........", "..........", "..........", ".......nnn", "..........",
                "..........", "j..kddqqn.", "..........", "jrrrrrqq.f"},
               {0x8002},
               109,
               "1:59"},
    GoldenGame{"OnePlayer",
               1,
               101,
               {{0, 0, 0},
                {1, 2, 0},
                {2, 4, 0},
                {0, 5, 0},
                {1, 8, 0},
                {2, 2, 1},
                {0, 0, 2},
                {1, 1, 2},
                {2, 4, 3},
                {0, 7, 3},
                {1, 7, 4},
                {2, 6, 0},
                {0, 2, 0}},
               {"..........", "..........", "..........", "..........", "...ooo....", "mmmoooiii.",
                "meeoooiii.", "mej.mmmooo", "..j.......", "..j......."},
               {0x400e, 0x800f},
               82,
               ""},
    GoldenGame{"HardMode",
               2,
               102,
               {{0, 4, 0},
                {1, 0, 0},
                {2, 7, 1},
                {0, 1, 0},
                {1, 7, 0},
                {2, 2, 0},
                {0, 5, 2},
                {1, 0, 2},
                {2, 7, 2},
                {0, 4, 3},
                {1, 5, 0},
                {2, 6, 3}},
               {"..a..a....", "a......a..", "..........", "s..aq....a", "s.aaq.mmma", "sa..qkmja.",
                "saa.qkmja.", "s.jkkkaj..", "ccja.apppp", "..jrrrrr.."},
               {0x200e, 0x4009, 0x8008},
               53,
               ""}};

}  // namespace quorvex::testing
