// One row per text: English, Chinese in simplified characters, Russian, Chinese in traditional
// characters.
#include "data/FriendTexts.h"

// standard library
#include <array>
#include <cstddef>

// game
#include "data/LanguageManager.h"

namespace quorvex {

namespace {

using Row = std::array<const char*, 4>;

// A text is found by position alone: its row is the FriendText value and its column is what
// LanguageManager::textColumn returns, so rows follow the enum's order and each needs all four
// strings. Two rows swapped would still compile and show the wrong words. The LinkQuestion row
// holds one %s for the code in each language, and a new translation must keep it.
constexpr Row kTexts[] = {
    {"Add a friend", "添加好友", "Добавить друга", "新增好友"},
    {"Your friend code", "你的好友码", "Ваш код для друзей", "你的好友碼"},
    {"Give a friend your code or link", "把好友码或链接发给朋友", "Дайте другу код или ссылку",
     "把好友碼或連結發給朋友"},
    {"Copy code", "复制好友码", "Копировать код", "複製好友碼"},
    {"Copy link", "复制链接", "Копировать ссылку", "複製連結"},
    {"Copied", "已复制", "Скопировано", "已複製"},
    {"The clipboard cannot be used", "无法使用剪贴板", "Буфер обмена недоступен", "無法使用剪貼簿"},
    {"A friend's code", "朋友的好友码", "Код друга", "朋友的好友碼"},
    {"8 letters and digits", "8位字母和数字", "8 букв и цифр", "8位字母和數字"},
    {"Add", "添加", "Добавить", "新增"},
    {"Friend added!", "已添加好友！", "Друг добавлен!", "已新增好友！"},
    {"No player has that code", "没有玩家使用这个好友码", "Нет игрока с таким кодом",
     "沒有玩家使用這個好友碼"},
    {"That is your own code", "这是你自己的好友码", "Это ваш собственный код",
     "這是你自己的好友碼"},
    {"You are friends already", "你们已经是好友了", "Вы уже друзья", "你們已經是好友了"},
    {"The service cannot be reached", "无法连接服务", "Нет связи с сервисом", "無法連線服務"},
    {"Codes have no 0, O, 1 or I", "好友码里没有 0、O、1 和 I", "В кодах нет 0, O, 1 и I",
     "好友碼裡沒有 0、O、1 和 I"},
    {"Codes hold only letters and the digits 2 to 9", "好友码只有字母和数字 2 到 9",
     "В кодах только буквы и цифры от 2 до 9", "好友碼只有字母和數字 2 到 9"},
    {"A code has 8 characters", "好友码有 8 位", "В коде 8 знаков", "好友碼有 8 位"},
    {"Close", "关闭", "Закрыть", "關閉"},
    {"Friends", "好友", "Друзья", "好友"},
    {"Share", "分享", "Поделиться", "分享"},
    {"Invite", "邀请", "Пригласить", "邀請"},
    {"Log out", "退出登录", "Выйти", "登出"},
    {"No friends yet: tap Add a friend and enter their code",
     "还没有好友：点“添加好友”，输入朋友的好友码",
     "Пока нет друзей: нажмите «Добавить друга» и введите код друга",
     "還沒有好友：點「新增好友」，輸入朋友的好友碼"},
    {"No friends' scores yet: tap Add a friend to add one", "还没有好友的成绩：点“添加好友”来添加",
     "Пока нет результатов друзей: нажмите «Добавить друга»",
     "還沒有好友的成績：點「新增好友」來新增"},
    {"Add the player with the code %s as a friend?", "要添加好友码为 %s 的玩家为好友吗？",
     "Добавить в друзья игрока с кодом %s?", "要新增好友碼為 %s 的玩家為好友嗎？"},
    {"Not now", "以后再说", "Не сейчас", "以後再說"},
    {"The link's friend code is not valid", "链接里的好友码无效", "Код друга в ссылке неверен",
     "連結裡的好友碼無效"},
    {"Friends are only in the online game", "好友功能仅在联网游戏中提供",
     "Друзья есть только в онлайн-игре", "好友功能僅在連線遊戲中提供"},
};

// Count comes last in the enum and so equals the number of texts before it. An enumerator added
// without its row, or a row without its enumerator, stops the build; the order of the rows is not
// checked.
static_assert(std::size(kTexts) == static_cast<std::size_t>(FriendText::Count), "one row per text");

}  // namespace

const char* friendText(FriendText key) {
    // FriendText::Copied is 5 and Russian is column 2, which gives "Скопировано". The key is not
    // range-checked, so it must be below Count. The language is looked up at each call, so a
    // pointer kept from before a change of language still shows the old one.
    return kTexts[static_cast<std::size_t>(key)][LanguageManager::textColumn()];
}

}  // namespace quorvex
