// One row per text: its name, then English, Chinese in simplified characters, Russian, Chinese in
// traditional characters.
#include "host/web/PageTexts.h"

// standard library
#include <array>
#include <cstddef>

// game
#include "data/LanguageManager.h"

namespace quorvex::desktop {

namespace {

// Keeps the page's notices and button words in a constant table and hands out one at a time as a
// finished string. A lookup goes by name to a row, then by the game's current language to a
// column, and last puts the caller's detail into the copied text. Nothing is stored between calls,
// so a string fetched earlier keeps its old language after a switch and has to be fetched again.
struct Row {
    const char* name;
    // The order must match the column numbers of LanguageManager::textColumn(). A row given fewer
    // than four texts still compiles, but the rest are null pointers, from which no std::string
    // may be built.
    std::array<const char*, 4> texts;
};

// Names must be unique, since the search stops at the first match. A text that takes a detail
// needs its "%s" in all four languages, or the detail is dropped in some.
constexpr Row kTexts[] = {
    {"bad-parameter",
     {"“%s” in the address cannot be used, so the game starts without it.",
      "地址中的“%s”无法使用，游戏将不使用它启动。",
      "Параметр «%s» в адресе не подходит, поэтому игра запускается без него.",
      "網址中的「%s」無法使用，遊戲將不使用它啟動。"}},
    {"online-refused",
     {"The online parameter must be an http:// or https:// address; the leaderboards use the "
      "service inside the page.",
      "online 参数必须是 http:// 或 https:// 地址；排行榜将使用页面内的服务。",
      "Параметр online должен быть адресом http:// или https://; таблицы рекордов работают на "
      "сервисе внутри страницы.",
      "online 參數必須是 http:// 或 https:// 位址；排行榜將使用頁面內的服務。"}},
    {"no-storage",
     {"This browser gives the page no storage: your progress will not be kept once the page "
      "closes.",
      "此浏览器不为本页面提供存储：关闭页面后，你的进度将不会保留。",
      "Этот браузер не даёт странице хранилища: ваш прогресс не сохранится после закрытия "
      "страницы.",
      "此瀏覽器不為本頁面提供儲存空間：關閉頁面後，你的進度將不會保留。"}},
    {"storage-blocked",
     {"This browser blocks the page's storage (a private window or the site's settings): your "
      "progress will not be kept once the page closes.",
      "此浏览器阻止了本页面的存储（隐私窗口或网站设置）：关闭页面后，你的进度将不会保留。",
      "Браузер запрещает странице хранилище (приватное окно или настройки сайта): ваш прогресс "
      "не сохранится после закрытия страницы.",
      "此瀏覽器封鎖了本頁面的儲存空間（私密視窗或網站設定）：關閉頁面後，你的進度將不會保留。"}},
    {"foreign-database",
     {"The page's storage held data this game did not write: it was set aside, the game starts "
      "afresh, and your progress is kept from now on.",
      "本页面的存储中有非本游戏写入的数据：已将其移到一旁，游戏重新开始，从现在起你的进度会被保存"
      "。",
      "В хранилище страницы были чужие данные: они отложены в сторону, игра начинается заново, и "
      "с этого момента ваш прогресс сохраняется.",
      "本頁面的儲存空間中有非本遊戲寫入的資料：已將其移到一旁，遊戲重新開始，從現在起你的進度會被保"
      "存。"}},
    {"damaged-record",
     {"Your saved progress was damaged: it was set aside and the game starts from its defaults; "
      "your progress is kept from now on.",
      "你保存的进度已损坏：已将其移到一旁，游戏以默认设置开始；从现在起你的进度会被保存。",
      "Сохранённый прогресс повреждён: он отложен в сторону, игра начинается с настроек по "
      "умолчанию; с этого момента прогресс сохраняется.",
      "你儲存的進度已損壞：已將其移到一旁，遊戲以預設設定開始；從現在起你的進度會被保存。"}},
    {"not-saved",
     {"Your progress could not be saved in this browser's storage (it may be full): what you "
      "play now will not be kept once the page closes.",
      "无法将你的进度保存到此浏览器的存储中（可能已满）：关闭页面后，现在的进度将不会保留。",
      "Не удалось сохранить прогресс в хранилище браузера (возможно, оно заполнено): текущая игра "
      "не сохранится после закрытия страницы.",
      "無法將你的進度儲存到此瀏覽器的儲存空間（可能已滿）：關閉頁面後，現在的進度將不會保留。"}},
    {"closed",
     {"Quorvex has closed. Reload the page to play again.",
      "Quorvex 已关闭。重新载入页面即可再玩。",
      "Quorvex закрыт. Перезагрузите страницу, чтобы играть снова.",
      "Quorvex 已關閉。重新載入頁面即可再玩。"}},
    {"install-offer",
     {"Play Quorvex like an app, offline too.", "像应用一样玩 Quorvex，离线也可以。",
      "Играйте в Quorvex как в приложение, даже без сети.",
      "像應用程式一樣玩 Quorvex，離線也可以。"}},
    {"install", {"Install", "安装", "Установить", "安裝"}},
    {"dismiss", {"Close", "关闭", "Закрыть", "關閉"}},
};

}  // namespace

std::string pageText(std::string_view name, std::string_view detail) {
    for (const Row& row : kTexts) {
        // Compares characters, not pointers, so name may be a slice without a closing zero.
        if (name != row.name) continue;
        // The index is not checked here: it must be 0 to 3. The copy leaves the table's "%s" in
        // place for the next call.
        std::string text = row.texts[LanguageManager::textColumn()];
        // Texts without a placeholder, such as "closed", ignore detail; without the npos test,
        // replace would throw for them. Detail goes in as plain characters and is not scanned
        // again: "bad-parameter" with detail "a%s" gives “a%s” in the address.
        if (const std::size_t at = text.find("%s"); at != std::string::npos)
            text.replace(at, 2, detail);
        return text;
    }
    // No row holds an empty text, so an empty result always means an unknown name.
    return {};
}

}  // namespace quorvex::desktop
