// The lock is the file's, not its content's: the file stays behind, empty, and is reused.
#include "host/desktop/DataFolderLock.h"

// standard library
#include <cerrno>
#include <cstring>

// system
#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

// host
#include "host/outside/OutsideText.h"

namespace quorvex::desktop {

std::string DataFolderLock::take(const std::filesystem::path& folder) {
    const std::filesystem::path file = folder / kFileName;
    // Opened without waiting and without following a link: a pipe or a link planted under the
    // name is not the lock.
    constexpr int kFlags = O_RDONLY | O_CLOEXEC | O_NOFOLLOW | O_NONBLOCK | O_NOCTTY;
    fd_ = ::open(file.c_str(), kFlags | O_CREAT, 0644);
    if (fd_ < 0 && (errno == EROFS || errno == EACCES)) fd_ = ::open(file.c_str(), kFlags);
    if (fd_ < 0) {
        if (errno == EROFS || errno == EACCES || errno == ENOENT) return {};
        return "cannot lock the data folder " + inQuotes(folder.string()) + ": " +
               std::strerror(errno);
    }
    if (::flock(fd_, LOCK_EX | LOCK_NB) == 0) return {};
    const int error = errno;
    ::close(fd_);
    fd_ = -1;
    if (error == EWOULDBLOCK)
        return "another quorvex is playing on the data folder " + inQuotes(folder.string()) +
               ": close it first, or give this one a --data folder of its own";
    return "cannot lock the data folder " + inQuotes(folder.string()) + ": " + std::strerror(error);
}

DataFolderLock::~DataFolderLock() {
    if (fd_ >= 0) ::close(fd_);
}

}  // namespace quorvex::desktop
