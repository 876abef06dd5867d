// What the player is told about where the game keeps its progress, in the four languages of the
// string tables.
#pragma once

namespace quorvex {

enum class StorageText : int {
    FolderUnwritable,  // the data folder takes no file (read-only): nothing will be kept
    Count,
};

// The text in the language in effect (UTF-8, static storage).
const char* storageText(StorageText key);

}  // namespace quorvex
