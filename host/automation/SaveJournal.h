// A journal of the settings records the game saves, for tests that kill it at random instants.
#pragma once

// standard library
#include <string>
#include <string_view>

namespace kiln {
class KeyValueStore;
}

namespace quorvex::desktop {

// "" when the journal FILE can be appended to (it is created when missing), else the problem.
std::string saveJournalProblem(const std::string& file);

// From now on the store appends each settings record it is about to commit to FILE, as one line
// of lower-case hex, and reaches the system with it before the commit begins: a process killed at
// any instant leaves the store holding the journal's last record or the one before it.
void keepSaveJournal(kiln::KeyValueStore& store, const std::string& file);

// The bytes as one journal line: lower-case hex, ended by a newline.
std::string hexLine(std::string_view bytes);

}  // namespace quorvex::desktop
