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

// In the column order of LanguageManager::textColumn.
constexpr std::array<const StorageTable*, 4> kTables{&kEnglish, &kSimplified, &kRussian,
                                                     &kTraditional};

}  // namespace

const char* storageText(StorageText key) {
    return (*kTables[LanguageManager::textColumn()])[static_cast<std::size_t>(key)];
}

}  // namespace quorvex
