// One game process per data folder: two games on one folder would each save the whole record
// over the other's.
#pragma once

// standard library
#include <filesystem>
#include <string>

namespace quorvex::desktop {

// An advisory lock (flock) on a file in the data folder, held until the process ends: the system
// lets go of it however the process ends, so a killed game never blocks the next launch.
class DataFolderLock {
  public:
    static constexpr const char* kFileName = "game.lock";

    // Takes the folder's lock. "" when this process holds it, or when the folder takes no file
    // at all (a read-only folder, where nothing can be overwritten); else the one line to say.
    std::string take(const std::filesystem::path& folder);
    ~DataFolderLock();

  private:
    int fd_ = -1;
};

}  // namespace quorvex::desktop
