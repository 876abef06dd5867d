// Reads the PNG header chunk, or walks the JPEG markers to the frame header, a few bytes at a time.
#include "engine/scene/PictureSize.h"

// standard library
#include <algorithm>
#include <array>
#include <cerrno>
#include <cstdint>
#include <cstring>

// system
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace kiln {

namespace {

// The file opened for reading at offsets, refused when it is not a regular file (a pipe in its
// place would hold the reader).
class HeaderReader {
  public:
    explicit HeaderReader(const std::filesystem::path& file)
        : fd_(::open(file.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC | O_NOCTTY)) {
        struct stat info {};
        if (fd_ < 0) {
            problem_ = std::strerror(errno);
        } else if (::fstat(fd_, &info) != 0 || !S_ISREG(info.st_mode)) {
            problem_ = "is not a regular file";
        }
    }
    ~HeaderReader() {
        if (fd_ >= 0) ::close(fd_);
    }
    HeaderReader(const HeaderReader&) = delete;
    HeaderReader& operator=(const HeaderReader&) = delete;

    bool usable() const { return problem_.empty(); }
    const std::string& problem() const { return problem_; }

    // Exactly n bytes at offset, or false (a header cut short).
    bool read(long long offset, std::uint8_t* out, std::size_t n) {
        std::size_t done = 0;
        while (done < n) {
            const ssize_t got = ::pread(fd_, out + done, n - done, offset + done);
            if (got < 0 && errno == EINTR) continue;
            if (got <= 0) return false;
            done += static_cast<std::size_t>(got);
        }
        return true;
    }

  private:
    int fd_;
    std::string problem_;
};

std::uint32_t bigEndian(const std::uint8_t* p, int bytes) {
    std::uint32_t v = 0;
    for (int i = 0; i < bytes; ++i) v = (v << 8) | p[i];
    return v;
}

constexpr std::array<std::uint8_t, 8> kPngSignature{0x89, 'P', 'N', 'G', '\r', '\n', 0x1a, '\n'};

// The frame header markers that carry the size (SOF0 to SOF15 but DHT, JPG and DAC).
bool isFrameHeader(std::uint8_t marker) {
    return marker >= 0xC0 && marker <= 0xCF && marker != 0xC4 && marker != 0xC8 && marker != 0xCC;
}

std::optional<PictureSize> jpegSize(HeaderReader& in, std::string& problem) {
    long long at = 2;  // after the start-of-image marker
    std::uint8_t segment[9];
    for (int markers = 0; markers < 1000; ++markers) {
        if (!in.read(at, segment, 4)) break;
        if (segment[0] != 0xFF) {
            problem = "is a damaged JPEG picture";
            return std::nullopt;
        }
        const std::uint8_t marker = segment[1];
        if (marker == 0xFF) {  // a fill byte before the marker
            ++at;
            continue;
        }
        if (isFrameHeader(marker)) {
            if (!in.read(at, segment, sizeof segment)) break;
            return PictureSize{bigEndian(segment + 7, 2), bigEndian(segment + 5, 2)};
        }
        at += 2 + bigEndian(segment + 2, 2);
    }
    problem = "is a JPEG picture without a frame header";
    return std::nullopt;
}

}  // namespace

std::optional<PictureSize> readPictureSize(const std::filesystem::path& file,
                                           std::string& problem) {
    HeaderReader in(file);
    if (!in.usable()) {
        problem = in.problem();
        return std::nullopt;
    }
    std::uint8_t head[24];
    if (in.read(0, head, sizeof head) &&
        std::equal(kPngSignature.begin(), kPngSignature.end(), head)) {
        if (std::memcmp(head + 12, "IHDR", 4) != 0) {
            problem = "is a PNG picture without its header chunk";
            return std::nullopt;
        }
        return PictureSize{bigEndian(head + 16, 4), bigEndian(head + 20, 4)};
    }
    if (in.read(0, head, 3) && head[0] == 0xFF && head[1] == 0xD8 && head[2] == 0xFF)
        return jpegSize(in, problem);
    problem = "is not a PNG or JPEG picture";
    return std::nullopt;
}

}  // namespace kiln
