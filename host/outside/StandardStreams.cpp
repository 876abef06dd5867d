// Reserving closed standard streams and checked writes to standard output.
#include "host/outside/StandardStreams.h"

// standard library
#include <cerrno>
#include <cstdio>
#include <cstring>

// system
#include <fcntl.h>
#include <unistd.h>

namespace quorvex::desktop {

void reserveStandardStreams() {
    for (int fd : {STDIN_FILENO, STDOUT_FILENO, STDERR_FILENO}) {
        if (fcntl(fd, F_GETFD) != -1 || errno != EBADF) continue;
        // the lowest free number: fd itself, as the ones below it are open
        const int placeholder = open("/dev/null", fd == STDIN_FILENO ? O_WRONLY : O_RDONLY);
        if (placeholder >= 0 && placeholder != fd) {
            dup2(placeholder, fd);
            close(placeholder);
        }
    }
}

bool writeStandardOutput(std::string_view text, std::string& problem) {
    errno = 0;
    const bool written = std::fwrite(text.data(), 1, text.size(), stdout) == text.size();
    if (std::fflush(stdout) == 0 && written && !std::ferror(stdout)) return true;
    problem = errno ? std::strerror(errno) : "the stream refused the text";
    std::clearerr(stdout);
    return false;
}

}  // namespace quorvex::desktop
