// The texture cache: pictures decoded once, and unused ones dropped past the budget, least
// recently asked for first, never one that something still holds.
#include "engine/scene/TextureCache.h"

// GoogleTest
#include <gtest/gtest.h>

// standard library
#include <filesystem>
#include <fstream>
#include <map>
#include <string>
#include <vector>

// engine
#include "engine/io/Files.h"
#include "engine/render/View.h"
#include "engine/render/sdl/Offscreen.h"
#include "engine/scene/ImageDecoder.h"
#include "engine/scene/Sprite.h"

// tests
#include "EngineFixture.h"
#include "TestSupport.h"

namespace {

namespace fs = std::filesystem;
using kiln::Retained;
using kiln::Texture;
using kiln::TextureCache;

// Runs the cache against a decoder that makes its pictures up and counts each call, so the tests
// learn from decode counts and decodedBytes() whether a picture was kept, dropped or decoded
// again. The earlier tests only ask for pictures and trim. Later ones draw them into offscreen
// targets, because drawing can set off a decode that require() left undone. The last one lets
// engine frames do the trimming. Most tests hold a picture in a Retained, since one that nothing
// holds may go at the next trim.
constexpr int kSide = 10;
// Four bytes to a pixel: 10 * 10 * 4 = 400 bytes, the unit in which the tests reckon the budget.
constexpr std::size_t kPictureBytes = kSide * kSide * 4;

// Every file is a plain square picture; counts how often each was decoded. With tellsSize it
// reads the size from the header, so pictures wait to be drawn; with brokenBody the header is
// all there is.
class CountingDecoder : public kiln::ImageDecoder {
  public:
    std::optional<kiln::DecodedImage> decode(const std::string& path,
                                             std::string& error) const override {
        // Keyed by the bare file name, as the path also carries the temporary directory. Counted
        // before the brokenBody check, so a failed decode counts too.
        ++decodes[fs::path(path).filename().string()];
        if (brokenBody) {
            error = "the data ends early";
            return std::nullopt;
        }
        // Every byte is 0xff, an opaque white picture, so a channel reads 255 where it is drawn
        // over the black clear and 0 where it is not.
        return kiln::DecodedImage{kSide, kSide, std::vector<std::uint8_t>(kPictureBytes, 0xff)};
    }
    std::optional<kiln::ImageSize> headerSize(const std::string&) const override {
        if (!tellsSize) return std::nullopt;
        return kiln::ImageSize{kSide, kSide};
    }
    mutable std::map<std::string, int> decodes;
    bool tellsSize = false, brokenBody = false;
};

class TextureCacheTest : public ::testing::Test {
  protected:
    TextureCacheTest() {
        // The files stay empty, as the decoder never opens them; they exist so that the search
        // path can find the names.
        for (const char* name : {"a.png", "b.png", "c.png", "d.png"})
            std::ofstream(dir_.path() / name);
        files_.setSearchPaths({dir_.path()});
        // Room for two unused pictures, 800 bytes.
        cache_.setUnusedBudget(2 * kPictureBytes);
    }

    kiln::testing::TempDir dir_{"kiln-textures"};
    kiln::Files files_;
    CountingDecoder decoder_;
    // Built from files_ and decoder_, so it must stay declared after them; it is then also
    // destroyed before them.
    TextureCache cache_{files_, decoder_};
};

TEST_F(TextureCacheTest, PicturesInUseStayHoweverFarOverTheBudget) {
    std::vector<Retained<Texture>> held;
    for (const char* name : {"a.png", "b.png", "c.png", "d.png"})
        held.emplace_back(cache_.require(name));
    // Four pictures make 1600 bytes against a budget of 800, yet none may go while held.
    cache_.trimUnused();
    EXPECT_EQ(cache_.decodedBytes(), 4 * kPictureBytes);
    for (const char* name : {"a.png", "b.png", "c.png", "d.png"}) {
        // The first letter gives the index into held: "c.png" is at 'c' - 'a' = 2.
        EXPECT_EQ(cache_.find(name), held[name[0] - 'a'].get()) << name;
        EXPECT_EQ(decoder_.decodes[name], 1) << name << " is decoded once";
    }
}

TEST_F(TextureCacheTest, UnusedPicturesPastTheBudgetGoLeastRecentlyAskedForFirst) {
    // Nothing holds the results; the cache alone keeps the pictures until the trim.
    for (const char* name : {"a.png", "b.png", "c.png", "d.png"}) cache_.require(name);
    cache_.require("a.png");  // asked for again: now the most recent
    Retained<Texture> held(cache_.require("b.png"));
    // The order of asking is now c, d, a, b. The unused three take 1200 bytes; dropping c leaves
    // 800, which fits, and the held b brings the total to 1200.
    cache_.trimUnused();
    // b is held; of the unused a, c and d, c goes first, then d, till two pictures' worth remain.
    EXPECT_EQ(cache_.decodedBytes(), 3 * kPictureBytes);
    for (const char* name : {"a.png", "b.png", "d.png"}) {
        cache_.require(name);
        EXPECT_EQ(decoder_.decodes[name], 1) << name << " was kept";
    }
    // Asked for last, so that decoding it again cannot disturb the checks on the kept pictures.
    cache_.require("c.png");
    EXPECT_EQ(decoder_.decodes["c.png"], 2) << "c was dropped and is decoded anew";
}

// Draws the whole picture into the target and reads its middle.
kiln::Rgba drawnMiddle(kiln::Offscreen& target, const Texture& picture) {
    target.canvas().clear({0, 0, 0, 255});
    target.canvas().drawTexture(picture, {0, 0, kSide, kSide},
                                kiln::Quad::of(kiln::Affine::identity(), {kSide, kSide}),
                                {255, 255, 255, 255});
    return target.pixel(kSide / 2, kSide / 2);
}

kiln::View pictureSizedView() {
    kiln::View view;
    // The frame is as large as the picture, so one unscaled draw fills the target.
    view.setFrameSize({kSide, kSide});
    return view;
}

TEST_F(TextureCacheTest, AnUploadedPictureIsHeldOnceAndDecodedAgainForAnotherRenderer) {
    Retained<Texture> picture(cache_.require("a.png"));
    const kiln::View view = pictureSizedView();
    auto drawIn = [&](kiln::Offscreen& target) { return drawnMiddle(target, *picture); };
    kiln::Offscreen first(view);
    EXPECT_EQ(drawIn(first).r, 255);
    EXPECT_EQ(cache_.decodedBytes(), kPictureBytes) << "the budget counts uploaded pictures too";
    // Forgets the decode made by require(), so that the next count shows only what the second
    // renderer caused.
    decoder_.decodes.clear();
    kiln::Offscreen second(view);
    EXPECT_EQ(drawIn(second).r, 255);
    EXPECT_EQ(decoder_.decodes["a.png"], 1)
        << "its pixels went with the first upload, and come again for the renderer that has none";
    EXPECT_EQ(drawIn(first).r, 255);
    EXPECT_EQ(decoder_.decodes["a.png"], 1) << "the first renderer still holds its upload";
}

TEST_F(TextureCacheTest, APictureWhoseHeaderGivesItsSizeIsDecodedWhenFirstDrawn) {
    // Must be set before require(), which otherwise decodes the picture at once.
    decoder_.tellsSize = true;
    Retained<Texture> picture(cache_.require("a.png"));
    EXPECT_EQ(picture->width(), kSide);
    EXPECT_EQ(cache_.decodedBytes(), kPictureBytes) << "the budget counts it by its size";
    EXPECT_EQ(decoder_.decodes["a.png"], 0) << "asked for, not drawn";
    const kiln::View view = pictureSizedView();
    kiln::Offscreen target(view);
    EXPECT_EQ(drawnMiddle(target, *picture).g, 255);
    EXPECT_EQ(drawnMiddle(target, *picture).g, 255);
    EXPECT_EQ(decoder_.decodes["a.png"], 1);
}

// On a software renderer a picture drawn only at a smaller size lets its whole upload go after a
// while; a new size decodes it again.
TEST_F(TextureCacheTest, APictureDrawnOnlyPreScaledIsDecodedAgainForANewSize) {
    decoder_.tellsSize = true;
    Retained<Texture> picture(cache_.require("a.png"));
    const kiln::View view = pictureSizedView();
    kiln::Offscreen target(view);
    auto drawnAt = [&](float side) {
        target.canvas().clear({0, 0, 0, 255});
        target.canvas().drawTexture(*picture, {0, 0, kSide, kSide},
                                    kiln::Quad::of(kiln::Affine::identity(), {side, side}),
                                    {255, 255, 255, 255});
        // Column 2, row 8 from the top lies inside the picture at both sizes drawn below, 7 and 5,
        // which sit in the lower left corner; the middle of the target would be on the edge of the
        // smaller one.
        return target.pixel(2, kSide - 2);
    };
    // A hundred frames at one size give the whole upload time to go, while the scaled copy must
    // keep serving every draw.
    for (int frame = 0; frame < 100; ++frame) ASSERT_EQ(drawnAt(7).b, 255) << "frame " << frame;
    EXPECT_EQ(decoder_.decodes["a.png"], 1);
    // No copy of size 5 exists, so the full picture is needed again and the count rises to 2.
    EXPECT_EQ(drawnAt(5).b, 255);
    EXPECT_EQ(decoder_.decodes["a.png"], 2);
}

TEST_F(TextureCacheTest, ABrokenPictureFoundWhenFirstDrawnStopsTheProgramNamingIt) {
    // Without tellsSize the broken body would be met in require(), outside the exit check below.
    decoder_.tellsSize = decoder_.brokenBody = true;
    Retained<Texture> picture(cache_.require("a.png"));
    const kiln::View view = pictureSizedView();
    kiln::Offscreen target(view);
    // The draw runs in a child process, which must exit with code 1 and print the message on
    // standard error.
    EXPECT_EXIT(drawnMiddle(target, *picture), ::testing::ExitedWithCode(1),
                "missing or broken picture \"a.png\": the data ends early");
}

using TextureCacheInEngineTest = kiln::testing::EngineTest;

TEST_F(TextureCacheInEngineTest, APictureNoNodeShowsAnyMoreIsDroppedByTheFramesThatShowNewOnes) {
    kiln::TextureCache& textures = engine.textures();
    // With no allowance at all, a picture goes at the first trim after its last holder lets go.
    textures.setUnusedBudget(0);
    auto show = [&](const std::string& name) {
        auto* picture =
            new Texture(name, kSide, kSide, std::vector<std::uint8_t>(kPictureBytes, 0x80));
        textures.add(name, picture);
        // Gives up the creator's own reference, after add() so that the cache already has the
        // picture. From here only the cache and the sprite keep it.
        picture->release();
        kiln::Sprite* sprite = kiln::Sprite::create(name);
        scene->addChild(sprite);
        return sprite;
    };
    kiln::Sprite* first = show("first.png");
    frames(2);
    EXPECT_EQ(textures.decodedBytes(), kPictureBytes) << "shown, so kept";
    // The sprite goes and takes its hold on the picture with it; the picture itself waits for a
    // frame to trim it.
    first->removeFromParent();
    show("second.png");
    frames(1);
    EXPECT_EQ(textures.decodedBytes(), kPictureBytes) << "only the picture still shown is kept";
    // With the byte count above at one picture, finding the second proves that the first is the
    // one that went.
    EXPECT_NE(textures.find("second.png"), nullptr);
}

}  // namespace
