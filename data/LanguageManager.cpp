// The string tables of the four languages and the choice of the language in effect.
#include "data/LanguageManager.h"

// standard library
#include <algorithm>

// engine
#include "engine/app/Engine.h"

// game
#include "data/NonVolSettings.h"

namespace quorvex {

namespace {

using StringTable = std::array<const char*, LanguageManager::kTableSize>;

// Short names for the switches below. The saved choice may be kAutomatic or a code with no table,
// so texts, fonts and pictures are chosen by getLangType, which passes it through resolve. Nothing
// is cached: a changed setting shows at the next lookup.
constexpr LanguageType kEnglish = LanguageManager::kEnglish;
constexpr LanguageType kSimplified = LanguageManager::kSimplified;
constexpr LanguageType kRussian = LanguageManager::kRussian;
constexpr LanguageType kTraditional = LanguageManager::kTraditional;

// Reserved keys hold a neutral mark, so that even a stray lookup draws something sensible.
constexpr const char* kReserved = "---";

// An entry's index is its LANG_KEY_ENUM value, so all four tables hold their 68 entries in the
// same order, and a line added or removed in one must be matched in the others and in the enum.
// Entries 0 and 67 only mark the ends; getStrByKey never returns them.
constexpr StringTable lang_en{
    "lang_start",
    "American",
    "Auto",
    "Message",
    "Warning",
    "Alert",
    "Error",
    "Yes",
    "No",
    "OK",
    "Progress can't be saved: the disk is full",
    kReserved,
    "Are you sure to exit?",
    "Confirm",
    "At least select one vowel. (a, o, e, u, i, ü)",
    "Explain: ",
    kReserved,
    "Start",
    "Almost there!",
    "Completed!",
    "Settings",
    "More Fun",
    "Thanks",
    kReserved,
    "Updated",
    "Please Login Game Center first.",
    "Connecting....",
    kReserved,
    kReserved,
    "Please check network connect.",
    "HowTo",
    "My Phrases#1",
    "My Phrases#2",
    "My Phrases#3",
    "Voice",
    "Day／Night",
    kReserved,
    kReserved,
    "Language",
    "---",
    "Restore Scores",
    "Rate us",
    "Phrases: Traditional",
    "Phrases: Simplified",
    "Loading...",
    "Finished",
    "Login FB first",
    "Share Succeed!",
    "Share Failed!",
    "No permission to get scores",
    "No permission to post scores",
    "Internet connection failed!",
    "Invite friends sent!",
    "Invite friends failed!",
    "Best score is %d",
    "I am the best and you can never beat me!",
    "Ha Ha! I win!",
    "I will beat you soon!",
    "No!Run out of Hearts!",
    "Hearts + 1",
    "By watching the ADs, you will get additional hearts.",
    "No rewards, please wait for a minute.",
    "At Least include %d phrases.",
    "%d Exp",
    "Your Answer: ",
    "Are you sure to reset all?",
    "Search keyword here",
    "lang_end",
};

// Entry 17 is "开始" here and "Start" in lang_en. Entries with a %d, such as 54 for the best score,
// have it in every table, and a translation must keep it.
constexpr StringTable lang_cn{
    "无翻译",
    "中国",
    "自动侦测",
    "讯息",
    "警告",
    "提醒",
    "错误",
    "是",
    "否",
    "确定",
    "无法保存进度：磁盘已满",
    kReserved,
    "确定要离开吗？",
    "确认",
    "请至少选择一个韵母。(a, o, e, u, i, ü)",
    "解释：",
    kReserved,
    "开始",
    "就快完成了！",
    "完成！",
    "设定",
    "推荐 App",
    "感谢",
    kReserved,
    "已更新",
    "请先登入 Game Center。",
    "连线中....",
    kReserved,
    kReserved,
    "请检查网络连线。",
    "玩法说明",
    "我的词组#1",
    "我的词组#2",
    "我的词组#3",
    "音效",
    "白天／夜晚",
    kReserved,
    kReserved,
    "语言",
    "---",
    "成绩回复",
    "鼓励一下",
    "词组：繁体",
    "词组：简体",
    "载入中...",
    "已完成",
    "请先登入 FB",
    "Share 成功",
    "Share 失败",
    "没有读取成绩的权限",
    "没有上传成绩的权限",
    "网络连线失败",
    "邀请朋友成功",
    "邀请朋友失败",
    "最高成绩 %d 分",
    "你赢不了我的！",
    "哈哈！我赢过你了！",
    "我早晚会赢过你的！",
    "不！爱心用完了！",
    "爱心 + 1",
    "观看广告就能获得更多爱心。",
    "暂无奖励，请稍候一分钟。",
    "至少要包含 %d 个词组。",
    "%d 经验值",
    "你的答案：",
    "确定要全部重设吗？",
    "在此输入关键字",
    "无翻译",
};

// Chosen for kTraditional; the picture names use the same "zh" ending for it.
constexpr StringTable lang_zh{
    "無翻譯",
    "台灣",
    "自動偵測",
    "訊息",
    "警告",
    "提醒",
    "錯誤",
    "是",
    "否",
    "確定",
    "無法儲存進度：磁碟已滿",
    kReserved,
    "確定要離開嗎？",
    "確認",
    "請至少選擇一個韻母。(a, o, e, u, i, ü)",
    "解釋：",
    kReserved,
    "開始",
    "就快完成了！",
    "完成！",
    "設定",
    "推薦 App",
    "感謝",
    kReserved,
    "已更新",
    "請先登入 Game Center。",
    "連線中....",
    kReserved,
    kReserved,
    "請檢查網路連線。",
    "玩法說明",
    "我的詞組#1",
    "我的詞組#2",
    "我的詞組#3",
    "音效",
    "白天／夜晚",
    kReserved,
    kReserved,
    "語言",
    "---",
    "成績回復",
    "鼓勵一下",
    "詞組：繁體",
    "詞組：簡體",
    "載入中...",
    "已完成",
    "請先登入 FB",
    "Share 成功",
    "Share 失敗",
    "沒有讀取成績的權限",
    "沒有上傳成績的權限",
    "網路連線失敗",
    "邀請朋友成功",
    "邀請朋友失敗",
    "最高成績 %d 分",
    "你贏不了我的！",
    "哈哈！我贏過你了！",
    "我早晚會贏過你的！",
    "不！愛心用完了！",
    "愛心 + 1",
    "觀看廣告就能獲得更多愛心。",
    "暫無獎勵，請稍候一分鐘。",
    "至少要包含 %d 個詞組。",
    "%d 經驗值",
    "你的答案：",
    "確定要全部重設嗎？",
    "在此輸入關鍵字",
    "無翻譯",
};

// Entry 2 contains a line break, so it takes two lines where the other tables' texts take one.
constexpr StringTable lang_ru{
    "lang_start",
    "Русский",
    "aвтоматический \nвыбор языка",
    "Сообщение",
    "Предупреждение",
    "Внимание",
    "Ошибка",
    "Да",
    "Нет",
    "ОК",
    "Не удаётся сохранить прогресс: диск заполнен",
    kReserved,
    "Вы уверены, что хотите выйти?",
    "Подтвердить",
    "Выберите хотя бы одну гласную. (a, o, e, u, i, ü)",
    "Пояснение: ",
    kReserved,
    "Начать",
    "Почти готово!",
    "Готово!",
    "Настройки",
    "Больше веселья",
    "Спасибо",
    kReserved,
    "Обновлено",
    "Сначала войдите в Game Center.",
    "Подключение....",
    kReserved,
    kReserved,
    "Проверьте подключение к сети.",
    "Как играть",
    "Мои фразы №1",
    "Мои фразы №2",
    "Мои фразы №3",
    "Голос",
    "Денём／Ночь",
    kReserved,
    kReserved,
    "Язык",
    "---",
    "Восстановить множество",
    "Оценка приложения",
    "Фразы: традиционные",
    "Фразы: упрощённые",
    "Загрузка...",
    "Завершено",
    "Логин пожалуйста",
    "Share Успех!",
    "Share Неудачно!",
    "Нет разрешения на чтение результатов",
    "Нет разрешения, чтобы загрузить результаты",
    "Ошибка подключения к Интернету!",
    "Пригласить друзей посланные!",
    "Пригласить друзей не удалось!",
    "Лучшие результаты %d",
    "Вы никогда не можете победить мне!",
    "Ха-ха! Я тебя убедил!",
    "Скоро, я буду бить вас.",
    "Нет! Сердца закончились!",
    "Сердца + 1",
    "Смотрите рекламу и получайте дополнительные сердца.",
    "Наград пока нет, подождите минуту.",
    "Нужно не меньше %d фраз.",
    "%d опыта",
    "Ваш ответ: ",
    "Сбросить всё?",
    "Введите слово для поиска",
    "lang_end",
};

// The tables are constants with static storage, so the reference and the strings in it stay valid
// for the whole run.
const StringTable& tableOf(LanguageType language) {
    switch (language) {
        case kSimplified:
            return lang_cn;
        case kRussian:
            return lang_ru;
        case kTraditional:
            return lang_zh;
        default:
            return lang_en;
    }
}

// What a choice comes to: the device's language for kAutomatic, English for an unsupported one.
LanguageType resolve(LanguageType code) {
    // The device's language replaces kAutomatic before the support check, so a device set to a
    // language without support also comes to English.
    if (code == LanguageManager::kAutomatic) code = kiln::Engine::get().device().languageCode();
    return LanguageManager::IsSupportedLang(code) ? code : kEnglish;
}

}  // namespace

// The choice as saved, not resolved; use getLangType to pick what is shown.
LanguageType LanguageManager::getLang() {
    return NonVolSettings::getInstance()->languageType;
}

// These numbers are the column order of the rows in data/FriendTexts.cpp, not the values of the
// language codes; change both together.
std::size_t LanguageManager::textColumn() {
    switch (getLangType()) {
        case kSimplified:
            return 1;
        case kRussian:
            return 2;
        case kTraditional:
            return 3;
        default:
            return 0;
    }
}

LanguageType LanguageManager::getLangType() {
    return resolve(getLang());
}

// Listing a language in SUPPORT_LANG is not enough to add it: tableOf, textColumn, getFont and
// getLocalizedPngName would each still fall to their English default until given a case.
bool LanguageManager::IsSupportedLang(LanguageType code) {
    return std::find(SUPPORT_LANG.begin(), SUPPORT_LANG.end(), code) != SUPPORT_LANG.end();
}

void LanguageManager::setLang(LanguageType code) {
    NonVolSettings* settings = NonVolSettings::getInstance();
    // Resolving before storing means that kAutomatic is saved as the language the device has at
    // this moment, and a later change on the device is not followed.
    settings->setLanguageType(resolve(code));
    settings->write();
}

const char* LanguageManager::getStrByKey(LANG_KEY_ENUM key) {
    // One comparison covers both ends: keys 1 to 66 pass, 67 gives 66 and fails, and key 0 wraps
    // round to the largest unsigned value and fails too.
    if (static_cast<unsigned>(key) - 1u > 65u) return kNoText;
    return tableOf(getLangType())[static_cast<std::size_t>(key)];
}

// Both Chinese languages share one font file.
const char* LanguageManager::getFont() {
    switch (getLangType()) {
        case kSimplified:
        case kTraditional:
            return "arial.ttf";
        case kRussian:
            return "IntourisTiqua.ttf";
        default:
            return "Marker Felt.ttf";
    }
}

std::string LanguageManager::getPngName() {
    return getPngName(getLangType());
}

std::string LanguageManager::getPngName(LanguageType code) {
    const char* picture = "America_en.png";
    // Relies on the numeric order of the codes: any above kTraditional gets the automatic picture,
    // while a lower one that no branch names keeps the English picture.
    if (code > kTraditional)
        picture = "Auto.png";
    else if (code == kSimplified)
        picture = "China_cn.png";
    else if (code == kRussian)
        picture = "Russia_ru.png";
    else if (code == kTraditional)
        picture = "Taiwan_zh.png";
    // For kRussian this gives "Language/txt_Russia_ru.png".
    return std::string("Language/txt_") + picture;
}

// Read from the table in effect, so each language gives its name in its own words.
const char* LanguageManager::getLangName() {
    return getStrByKey(LANG_NAME);
}

std::string LanguageManager::getLocalizedPngName(std::string_view englishName) {
    const char* suffix = nullptr;
    switch (getLangType()) {
        case kSimplified:
            suffix = "_cn";
            break;
        case kRussian:
            suffix = "_ru";
            break;
        case kTraditional:
            suffix = "_zh";
            break;
        default:
            // English pictures carry no suffix, so the name goes back unchanged.
            return std::string(englishName);
    }
    // The suffix goes before the last dot: "menu.png" becomes "menu_cn.png". Without a dot rfind
    // returns npos, which min cuts to the length, so "menu" becomes "menu_cn" and the second
    // substr is empty instead of throwing.
    const std::size_t dot = std::min(englishName.rfind('.'), englishName.size());
    return std::string(englishName.substr(0, dot)) + suffix + std::string(englishName.substr(dot));
}

}  // namespace quorvex
