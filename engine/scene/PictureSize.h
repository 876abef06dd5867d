// A picture's width and height read from its file's header, without decoding it: what a picture
// from outside is checked with before anything is allocated for its pixels.
#pragma once

// standard library
#include <filesystem>
#include <optional>
#include <string>

namespace kiln {

struct PictureSize {
    long long width = 0, height = 0;  // as the header claims them
};

// The size a PNG or JPEG file declares; nullopt with the reason in problem when the file cannot
// be read, is another kind of file or its header is cut short.
std::optional<PictureSize> readPictureSize(const std::filesystem::path& file, std::string& problem);

}  // namespace kiln
