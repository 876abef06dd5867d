// The game's own words around play, one table per language.
#include "data/PlayTexts.h"

// standard library
#include <array>
#include <cstddef>

// game
#include "data/LanguageManager.h"

namespace quorvex {

namespace {

using PlayTable = std::array<const char*, static_cast<std::size_t>(PlayText::Count)>;

// Texts are matched to PlayText by position alone, so all four tables must keep the enum's order:
// entry 2 is Best, with its %d. A new key needs a text at the same place in each; a table left
// short still compiles and ends in null pointers.
constexpr PlayTable kEnglish{
    "No more moves",   "Time's up", "Best: %d",   "New best!", "Game over – tap to see your result",
    "Good!",           "Great!",    "Excellent!", "Amazing!",  "Drag a piece onto the board",
    "Unfinished game", "Continue",  "New game",
};

constexpr PlayTable kSimplified{
    "没有可走的步了", "时间到", "最高分：%d", "新纪录！", "游戏结束 – 点击查看成绩",
    "不错！",         "很棒！", "太棒了！",   "了不起！", "把方块拖到棋盘上",
    "未完成的游戏",   "继续",   "新游戏",
};

constexpr PlayTable kRussian{
    "Ходов больше нет",
    "Время вышло",
    "Рекорд: %d",
    "Новый рекорд!",
    "Игра окончена – коснитесь, чтобы увидеть результат",
    "Хорошо!",
    "Отлично!",
    "Превосходно!",
    "Потрясающе!",
    "Перетащите фигуру на поле",
    "Незаконченная игра",
    "Продолжить",
    "Новая игра",
};

constexpr PlayTable kTraditional{
    "沒有可走的步了", "時間到", "最高分：%d", "新紀錄！", "遊戲結束 – 點擊查看成績",
    "不錯！",         "很棒！", "太棒了！",   "了不起！", "把方塊拖到棋盤上",
    "未完成的遊戲",   "繼續",   "新遊戲",
};

// In the column order of LanguageManager::textColumn.
constexpr std::array<const PlayTable*, 4> kTables{&kEnglish, &kSimplified, &kRussian,
                                                  &kTraditional};

}  // namespace

const char* playText(PlayText key) {
    // The column picks the table and the key the entry: column 2 with NewBest (3) gives "Новый
    // рекорд!". Neither index is checked, so Count must not be passed. A pointer kept across a
    // language change still shows the old language.
    return (*kTables[LanguageManager::textColumn()])[static_cast<std::size_t>(key)];
}

}  // namespace quorvex
