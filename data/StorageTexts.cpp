// Where progress is kept, one table per language.
#include "data/StorageTexts.h"

// standard library
#include <array>
#include <cstddef>

// game
#include "data/LanguageManager.h"

namespace quorvex {

namespace {

using StorageTable = std::array<const char*, static_cast<std::size_t>(StorageText::Count)>;

constexpr StorageTable kEnglish{"Progress can't be saved: the game's folder is read-only"};
constexpr StorageTable kSimplified{"无法保存进度：游戏文件夹为只读"};
constexpr StorageTable kRussian{"Не удаётся сохранить: папка только для чтения"};
constexpr StorageTable kTraditional{"無法儲存進度：遊戲資料夾為唯讀"};

const StorageTable& tableOf(LanguageType language) {
    switch (language) {
        case LanguageManager::kSimplified:
            return kSimplified;
        case LanguageManager::kRussian:
            return kRussian;
        case LanguageManager::kTraditional:
            return kTraditional;
        default:
            return kEnglish;
    }
}

}  // namespace

const char* storageText(StorageText key) {
    return tableOf(LanguageManager::getLangType())[static_cast<std::size_t>(key)];
}

}  // namespace quorvex
