// One row per text: English, Chinese in simplified characters, Russian, Chinese in traditional
// characters.
#include "screens/HostTexts.h"

// standard library
#include <array>
#include <cstddef>

// game
#include "data/LanguageManager.h"
#include "screens/Notification.h"

namespace quorvex::desktop {

namespace {

using Row = std::array<const char*, 4>;

// Rows are found by position, so they must stand in the order of the HostText enumerators.
// BoardHardMode has the value 3 and so takes the fourth row; column 2 of it is the Russian text.
constexpr Row kTexts[] = {
    {"Leaderboards", "排行榜", "Рекорды", "排行榜"},
    {"Time Play", "计时", "На время", "計時"},
    {"One Player", "单人", "Один игрок", "單人"},
    {"Hard Mode", "困难", "Сложный", "困難"},
    {"Games", "局数", "Игры", "局數"},
    {"Top 10", "前十名", "Лучшие 10", "前十名"},
    {"Your rank", "你的排名", "Ваше место", "你的排名"},
    {"Your best", "你的最高分", "Ваш рекорд", "你的最高分"},
    {"Your games", "你的局数", "Ваши игры", "你的局數"},
    {"not ranked yet", "尚未上榜", "пока без места", "尚未上榜"},
    {"No scores yet: play a game!", "还没有成绩：来玩一局吧！", "Пока нет результатов: сыграйте!",
     "還沒有成績：來玩一局吧！"},
    {"Friends", "好友", "Друзья", "好友"},
    {"Loading…", "加载中…", "Загрузка…", "載入中…"},
    {"The leaderboards cannot be reached", "无法连接排行榜", "Нет связи с таблицей рекордов",
     "無法連線排行榜"},
    {"Close", "关闭", "Закрыть", "關閉"},
    {"Friends are only in the online game", "好友功能仅在联网游戏中提供",
     "Друзья есть только в онлайн-игре", "好友功能僅在連線遊戲中提供"},
};

// FriendsNeedNetwork is 15, so 16 rows are required. This compares the count alone: two swapped
// rows still compile, and an enumerator added after the last one must be named here instead.
static_assert(std::size(kTexts) == static_cast<std::size_t>(HostText::FriendsNeedNetwork) + 1,
              "one row per text");

}  // namespace

// Neither index is checked, so textColumn() must stay within 0 to 3. The result points to a string
// literal, which callers may keep and must not free.
const char* hostText(HostText text) {
    return kTexts[static_cast<std::size_t>(text)][LanguageManager::textColumn()];
}

void showFailureToast(const char* text) {
    // Without a toast node the message is dropped silently; the test has to come before
    // getInstance is used.
    if (!Notification::_instance) return;
    Notification::getInstance({255, 0, 0})->show(text, 2, {0, 0}, NotificationAnchor::TopCentre);
}

}  // namespace quorvex::desktop
