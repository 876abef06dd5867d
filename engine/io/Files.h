// Resource lookup through an ordered list of folders, and the folder the application may write to.
#pragma once

// standard library
#include <cstdint>
#include <filesystem>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace kiln {

class Files {
  public:
    void setSearchPaths(std::vector<std::filesystem::path> paths);  // replaces the whole list
    const std::vector<std::filesystem::path>& searchPaths() const { return searchPaths_; }

    // Full path of a resource name such as "UI_mainlayer_1/1player.png": the name under the first
    // search folder that has it; an absolute name that exists, as is; empty when found nowhere.
    // Only regular files count: a folder, a pipe or a device under the name is not the resource
    // (reading a pipe would wait forever).
    std::filesystem::path fullPath(std::string_view name) const;
    bool exists(std::string_view name) const { return !fullPath(name).empty(); }

    // The whole content of a resource; nullopt when it is missing or cannot be read.
    std::optional<std::vector<std::uint8_t>> readBytes(std::string_view name) const;
    std::optional<std::string> readText(std::string_view name) const;

    // Folder for the store and downloaded pictures: $XDG_DATA_HOME/<program> when that is an
    // absolute path, else ~/.local/share/<program> (the name of Log.h), unless set. Created on
    // first use.
    const std::filesystem::path& writableDir() const;
    void setWritableDir(std::filesystem::path dir);
    // Creates the writable folder when missing: "" when it is a folder the program may write to,
    // else what is wrong with it. Says nothing: the caller does (writableDir() says it once).
    std::string prepareWritableDir() const;
    // The writable folder as prepareWritableDir() made it, without saying anything.
    const std::filesystem::path& preparedWritableDir() const { return writableDir_; }

  private:
    std::vector<std::filesystem::path> searchPaths_;
    mutable std::filesystem::path writableDir_;  // empty until first use or set
    mutable bool writableDirReady_ = false;      // created (or creation reported) already
};

// The whole content of a file from outside the program, of at most limit bytes: opened so that a
// pipe or a device in its place is refused rather than waited on, and its size checked before
// anything is read. nullopt with the reason in problem (the limit named when it is over it) when
// it cannot be had; the caller names the file.
std::optional<std::vector<std::uint8_t>> readRegularFile(const std::filesystem::path& path,
                                                         std::uintmax_t limit,
                                                         std::string& problem);
std::optional<std::string> readRegularText(const std::filesystem::path& path, std::uintmax_t limit,
                                           std::string& problem);
// The most a resource of the search folders (a picture, a font, a layout) may hold.
inline constexpr std::uintmax_t kResourceLimit = 64u << 20;
// "4 MB", "1020 bytes": a limit as a message says it.
std::string sizeText(std::uintmax_t bytes);

// Writes a file of the data folder whole or not at all: the bytes go into a new file beside it,
// are synced, and the new file is renamed over the name. A reader (or a crash) sees the old
// content or the new, never a part of it, and whatever is under the name, a symbolic link
// included, is replaced, never written through. A folder under the name is refused. False, with
// the reason in problem, when the file could not be written whole; nothing is then left behind.
// The new file is made with mode (less the umask): 0600 for a secret.
bool replaceFile(const std::filesystem::path& path, std::span<const std::uint8_t> bytes,
                 std::string& problem, unsigned mode = 0666);

// Writes a file the user named (a screenshot, a dump, an export) whole or not at all. A device or
// a pipe under the name (or at the end of its link) is written straight, every byte checked; a
// link to a file has its target replaced as replaceFile does; anything else is replaceFile's.
bool writeWholeFile(const std::filesystem::path& path, std::span<const std::uint8_t> bytes,
                    std::string& problem);

}  // namespace kiln
