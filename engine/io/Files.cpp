// Search-path lookup and whole-file reads; the writable folder follows the XDG base directories.
#include "engine/io/Files.h"

// engine
#include "engine/base/Log.h"

// standard library
#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <system_error>
#include <utility>

// system
#include <fcntl.h>
#include <pwd.h>
#include <sys/stat.h>
#include <unistd.h>

namespace fs = std::filesystem;

namespace kiln {

namespace {

// Reads a regular file into a byte container. The file is opened without waiting (a pipe put in
// its place would block the open until a writer came) and examined through the opened handle, so
// what is read is what was checked.
template <class Container>
std::optional<Container> readWhole(const fs::path& path, std::uintmax_t limit,
                                   std::string& problem) {
    // A resource that fullPath() could not find arrives here as an empty path, so a failed lookup
    // ends as nullopt without touching the disk.
    if (path.empty()) {
        problem = "no file name";
        return std::nullopt;
    }
    const int fd = ::open(path.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC | O_NOCTTY);
    if (fd < 0) {
        problem = std::strerror(errno);
        return std::nullopt;
    }
    struct stat info {};
    std::optional<Container> content;
    if (::fstat(fd, &info) != 0) {
        problem = std::strerror(errno);
    } else if (S_ISDIR(info.st_mode)) {
        problem = "is a folder, not a file";
    } else if (!S_ISREG(info.st_mode)) {
        problem = "is not a regular file";
    } else if (static_cast<std::uintmax_t>(info.st_size) > limit) {
        problem = "is " + sizeText(static_cast<std::uintmax_t>(info.st_size)) + ", more than the " +
                  sizeText(limit) + " such a file may hold";
    } else {
        // The buffer gets the size seen by fstat and is never enlarged, so a file that grows
        // meanwhile still stays within limit. An empty file skips the loop and gives an empty
        // container, which is not the same as nullopt.
        content.emplace(static_cast<std::size_t>(info.st_size), typename Container::value_type{});
        std::size_t done = 0;
        while (done < content->size()) {
            const ssize_t n = ::read(fd, content->data() + done, content->size() - done);
            if (n < 0 && errno == EINTR) continue;
            if (n <= 0) {
                // A read of 0 before the buffer is full means the file ended early. The content is
                // dropped, since its tail would still be the zeros it was filled with.
                problem = n < 0 ? std::strerror(errno) : "it shrank while being read";
                content.reset();
                break;
            }
            done += static_cast<std::size_t>(n);
        }
    }
    ::close(fd);
    return content;
}

// For resources: applies kResourceLimit and drops the reason, so the caller learns only that there
// is no content.
template <class Container>
std::optional<Container> readWhole(const fs::path& path) {
    std::string problem;
    return readWhole<Container>(path, kResourceLimit, problem);
}

// Writes every byte to fd; false with the reason when the file took fewer.
bool writeAll(int fd, std::span<const std::uint8_t> bytes, std::string& problem) {
    std::size_t done = 0;
    while (done < bytes.size()) {
        // write() may take only part of the bytes, so each round continues from done until nothing
        // is left.
        const ssize_t n = ::write(fd, bytes.data() + done, bytes.size() - done);
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) {
            problem = n < 0 ? std::strerror(errno) : "the file took no more bytes";
            return false;
        }
        done += static_cast<std::size_t>(n);
    }
    return true;
}

// A new file beside path, under a name of its own: created here, so never a link or anything
// else that was there before. -1 with the reason when none can be made.
int createBeside(const fs::path& path, unsigned mode, fs::path& created, std::string& problem) {
    const fs::path folder = path.has_parent_path() ? path.parent_path() : fs::path(".");
    // For "save.bin" in process 41 the first name tried is ".save.bin.new-41-0", then
    // ".save.bin.new-41-1".
    const std::string stem = "." + path.filename().string() + ".new-" + std::to_string(::getpid());
    for (int attempt = 0; attempt < 100; ++attempt) {
        created = folder / (stem + "-" + std::to_string(attempt));
        const int fd =
            ::open(created.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, mode);
        // Only a name already taken leads to another attempt; any other error, such as a missing
        // folder or no permission, would meet the next name too and ends the search at once.
        if (fd >= 0 || errno != EEXIST) {
            if (fd < 0) problem = std::strerror(errno);
            return fd;
        }
    }
    problem = "no free temporary name beside it";
    return -1;
}

// HOME when set and not empty, else the user's entry in the password database, else the current
// folder.
fs::path homeDir() {
    if (const char* home = std::getenv("HOME"); home && *home) return home;
    if (const passwd* entry = getpwuid(getuid()); entry && entry->pw_dir) return entry->pw_dir;
    return fs::current_path();
}

// The XDG rule: a relative or empty XDG_DATA_HOME is ignored.
fs::path defaultWritableDir() {
    if (const char* xdg = std::getenv("XDG_DATA_HOME"); xdg && fs::path(xdg).is_absolute())
        return fs::path(xdg) / programName();
    return homeDir() / ".local" / "share" / programName();
}

}  // namespace

void Files::setSearchPaths(std::vector<fs::path> paths) {
    searchPaths_ = std::move(paths);
}

fs::path Files::fullPath(std::string_view name) const {
    if (name.empty()) return {};
    const fs::path relative(name);
    std::error_code error;
    // An absolute name bypasses the search folders. The error_code overload makes a folder that
    // cannot be examined count as "not found" instead of throwing.
    if (relative.is_absolute()) return fs::is_regular_file(relative, error) ? relative : fs::path();
    for (const auto& dir : searchPaths_) {
        fs::path candidate = dir / relative;
        if (fs::is_regular_file(candidate, error)) return candidate;
    }
    return {};
}

std::optional<std::vector<std::uint8_t>> Files::readBytes(std::string_view name) const {
    return readWhole<std::vector<std::uint8_t>>(fullPath(name));
}

std::optional<std::string> Files::readText(std::string_view name) const {
    return readWhole<std::string>(fullPath(name));
}

// The path is returned even when the folder could not be prepared. The ready flag is set either
// way, so a failure is logged once and not tried again here until setWritableDir() clears the
// flag.
const fs::path& Files::writableDir() const {
    if (!writableDirReady_) {
        if (std::string problem = prepareWritableDir(); !problem.empty())
            logMessage("cannot use the data folder " + writableDir_.string() + ": " + problem);
        writableDirReady_ = true;
    }
    return writableDir_;
}

// Ignores the ready flag, so each call examines the folder afresh. It also fills in the default
// path, which is why writableDir_ is mutable.
std::string Files::prepareWritableDir() const {
    if (writableDir_.empty()) writableDir_ = defaultWritableDir();
    std::error_code error;
    if (fs::exists(writableDir_, error) && !fs::is_directory(writableDir_, error))
        return "it is not a folder";
    fs::create_directories(writableDir_, error);
    // The error is tested and not the returned bool, which is also false when the folder was there
    // already.
    if (error) return error.message();
    // Creating a file in a folder takes both write and search permission on it.
    if (::access(writableDir_.c_str(), W_OK | X_OK) != 0) return std::strerror(errno);
    return {};
}

// An empty dir brings back the default folder at the next preparation.
void Files::setWritableDir(fs::path dir) {
    writableDir_ = std::move(dir);
    writableDirReady_ = false;
}

std::optional<std::vector<std::uint8_t>> readRegularFile(const fs::path& path, std::uintmax_t limit,
                                                         std::string& problem) {
    return readWhole<std::vector<std::uint8_t>>(path, limit, problem);
}

std::optional<std::string> readRegularText(const fs::path& path, std::uintmax_t limit,
                                           std::string& problem) {
    return readWhole<std::string>(path, limit, problem);
}

std::string sizeText(std::uintmax_t bytes) {
    // Largest unit first, and only when it divides evenly: 4194304 gives "4 MB" rather than "4096
    // KB", while 1536 stays "1536 bytes".
    for (auto [shift, unit] : {std::pair{30, " GB"}, {20, " MB"}, {10, " KB"}}) {
        const std::uintmax_t whole = std::uintmax_t{1} << shift;
        if (bytes >= whole && bytes % whole == 0) return std::to_string(bytes >> shift) + unit;
    }
    return std::to_string(bytes) + (bytes == 1 ? " byte" : " bytes");
}

bool replaceFile(const fs::path& path, std::span<const std::uint8_t> bytes, std::string& problem,
                 unsigned mode) {
    if (!path.has_filename()) {
        problem = "no file name";
        return false;
    }
    std::error_code ec;
    // symlink_status looks at the name itself, so a link to a folder is not refused here but
    // replaced like any other link.
    if (fs::is_directory(fs::symlink_status(path, ec))) {
        problem = "is a folder, not a file";
        return false;
    }
    fs::path temporary;
    const int fd = createBeside(path, mode, temporary, problem);
    if (fd < 0) return false;
    bool whole = writeAll(fd, bytes, problem);
    // The sync must come before the rename; otherwise a power cut could leave the final name on a
    // file whose bytes never reached the disk.
    if (whole && ::fsync(fd) != 0) {
        problem = std::strerror(errno);
        whole = false;
    }
    // The descriptor is closed on every path, but a close error is reported only if nothing failed
    // earlier, so problem keeps the first reason.
    if (::close(fd) != 0 && whole) {
        problem = std::strerror(errno);
        whole = false;
    }
    if (whole) {
        // Both names are in one folder, so the rename swaps the file in one step and needs no copy
        // between file systems.
        fs::rename(temporary, path, ec);
        if (ec) {
            problem = ec.message();
            whole = false;
        }
    }
    if (!whole) ::unlink(temporary.c_str());
    return whole;
}

bool writeWholeFile(const fs::path& path, std::span<const std::uint8_t> bytes,
                    std::string& problem) {
    std::error_code ec;
    const fs::file_status target = fs::status(path, ec);
    // fs::status follows links, so a link to a device counts as the device. Folders are let
    // through on purpose: replaceFile refuses them with its own message.
    if (fs::exists(target) && !fs::is_regular_file(target) && !fs::is_directory(target)) {
        // Neither O_CREAT nor O_TRUNC, as the target exists and is no regular file. Without
        // O_NONBLOCK, opening a pipe waits until a reader has it open.
        const int fd = ::open(path.c_str(), O_WRONLY | O_NOCTTY | O_CLOEXEC);
        if (fd < 0) {
            problem = std::strerror(errno);
            return false;
        }
        bool whole = writeAll(fd, bytes, problem);
        if (::close(fd) != 0 && whole) {
            problem = std::strerror(errno);
            whole = false;
        }
        return whole;
    }
    const bool link = fs::is_symlink(fs::symlink_status(path, ec));
    // Resolving the link first puts the temporary file beside the real target and keeps the link
    // itself. A dangling link has no target to resolve, so path is passed as it is and the new
    // file takes the link's place.
    return replaceFile(link && fs::exists(target) ? fs::canonical(path, ec) : path, bytes, problem);
}

}  // namespace kiln
