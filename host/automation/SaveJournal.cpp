// The save journal: one write per record, opened for appending each time, so nothing of it
// waits in a buffer of this process when the process is killed.
#include "host/automation/SaveJournal.h"

// POSIX
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

// standard library
#include <cerrno>
#include <cstring>
#include <string_view>

// engine
#include "engine/base/Log.h"
#include "engine/io/KeyValueStore.h"

// game
#include "data/NonVolSettings.h"

// host
#include "host/outside/OutsideText.h"

namespace quorvex::desktop {

std::string hexLine(std::string_view bytes) {
    static constexpr char kDigits[] = "0123456789abcdef";
    std::string line;
    line.reserve(bytes.size() * 2 + 1);
    for (unsigned char byte : bytes) {
        line += kDigits[byte >> 4];
        line += kDigits[byte & 0xf];
    }
    line += '\n';
    return line;
}

namespace {

// Non-blocking, so that a pipe with no reader is refused rather than waited on.
int openForAppending(const std::string& file) {
    return ::open(file.c_str(), O_WRONLY | O_APPEND | O_CREAT | O_CLOEXEC | O_NONBLOCK, 0644);
}

// One write of the whole line: appends of a few kilobytes are not interleaved or cut short.
bool append(const std::string& file, const std::string& line) {
    const int fd = openForAppending(file);
    if (fd < 0) return false;
    const bool written = ::write(fd, line.data(), line.size()) == static_cast<ssize_t>(line.size());
    return ::close(fd) == 0 && written;
}

}  // namespace

std::string saveJournalProblem(const std::string& file) {
    const std::string name = "--save-journal " + inQuotes(file) + ": ";
    struct stat status {};
    if (::stat(file.c_str(), &status) == 0 && !S_ISREG(status.st_mode))
        return name + "not a regular file";
    const int fd = openForAppending(file);
    if (fd < 0) return name + std::strerror(errno);
    ::close(fd);
    return {};
}

void keepSaveJournal(kiln::KeyValueStore& store, const std::string& file) {
    store.setCommitWitness(
        [file, reported = false](std::string_view key, std::string_view value) mutable {
            if (key != NonVolSettings::kStoreKey || append(file, hexLine(value)) || reported)
                return;
            kiln::logMessage("cannot append to the save journal " + inQuotes(file));
            reported = true;
        });
}

}  // namespace quorvex::desktop
