// Picture sizes read from file headers: PNG and JPEG as SDL_image writes them, and files that
// are neither or are cut short.
#include "engine/scene/PictureSize.h"

// standard library
#include <fstream>
#include <string>

// libraries
#include <SDL.h>
#include <SDL_image.h>
#include <gtest/gtest.h>
#include <sys/stat.h>

// tests
#include "TestSupport.h"

namespace kiln::testing {
namespace {

// Writes real pictures and several unusable files into a temporary folder, then checks that
// readPictureSize gives either a size or the expected problem text for each. The sides differ, 37
// by 21, so swapped values would show.
TEST(PictureSize, ReadsTheHeaderOfPngAndJpegAndRefusesTheRest) {
    TempDir dir;
    SDL_Surface* surface = SDL_CreateRGBSurfaceWithFormat(0, 37, 21, 32, SDL_PIXELFORMAT_RGBA32);
    ASSERT_NE(surface, nullptr);
    ASSERT_EQ(IMG_SavePNG(surface, (dir.path() / "a.png").c_str()), 0);
    ASSERT_EQ(IMG_SaveJPG(surface, (dir.path() / "a.jpg").c_str(), 90), 0);
    SDL_FreeSurface(surface);
    {
        std::ifstream in(dir.path() / "a.png", std::ios::binary);
        // In a PNG the width ends at byte 20 and the height follows, so this cut leaves the height
        // out.
        std::string head(20, '\0');
        in.read(head.data(), 20);
        std::ofstream(dir.path() / "cut.png", std::ios::binary) << head;
    }
    std::ofstream(dir.path() / "text.png") << "just some text, no picture at all";
    // Opening a pipe that has no writer would block, so the reader must refuse it by its file type
    // before trying to read.
    ASSERT_EQ(mkfifo((dir.path() / "pipe.png").c_str(), 0600), 0);

    struct Case {
        const char* file;
        long long width, height;
        const char* problem;  // "" when the size is read
    };
    const Case cases[] = {
        {"a.png", 37, 21, ""},
        {"a.jpg", 37, 21, ""},
        {"cut.png", 0, 0, "is not a PNG or JPEG picture"},
        {"text.png", 0, 0, "is not a PNG or JPEG picture"},
        {"pipe.png", 0, 0, "is not a regular file"},
        {"missing.png", 0, 0, "No such file or directory"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.file);
        std::string problem;
        const auto size = readPictureSize(dir.path() / c.file, problem);
        EXPECT_EQ(problem, c.problem);
        // A size is present exactly when the problem text is empty.
        ASSERT_EQ(size.has_value(), *c.problem == '\0');
        if (size) {
            EXPECT_EQ(size->width, c.width);
            EXPECT_EQ(size->height, c.height);
        }
    }
}

}  // namespace
}  // namespace kiln::testing
