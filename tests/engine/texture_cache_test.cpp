// The texture cache: pictures decoded once, and unused ones dropped past the budget, least
// recently asked for first, never one that something still holds.
#include "engine/scene/Texture.h"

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

constexpr int kSide = 10;
constexpr std::size_t kPictureBytes = kSide * kSide * 4;

// Every file is a plain square picture; counts how often each was decoded.
class CountingDecoder : public kiln::ImageDecoder {
  public:
    std::optional<kiln::DecodedImage> decode(const std::string& path, std::string&) const override {
        ++decodes[fs::path(path).filename().string()];
        return kiln::DecodedImage{kSide, kSide, std::vector<std::uint8_t>(kPictureBytes, 0xff)};
    }
    mutable std::map<std::string, int> decodes;
};

class TextureCacheTest : public ::testing::Test {
  protected:
    TextureCacheTest() {
        for (const char* name : {"a.png", "b.png", "c.png", "d.png"})
            std::ofstream(dir_.path() / name);
        files_.setSearchPaths({dir_.path()});
        cache_.setUnusedBudget(2 * kPictureBytes);
    }

    kiln::testing::TempDir dir_{"kiln-textures"};
    kiln::Files files_;
    CountingDecoder decoder_;
    TextureCache cache_{files_, decoder_};
};

TEST_F(TextureCacheTest, PicturesInUseStayHoweverFarOverTheBudget) {
    std::vector<Retained<Texture>> held;
    for (const char* name : {"a.png", "b.png", "c.png", "d.png"})
        held.emplace_back(cache_.require(name));
    cache_.trimUnused();
    EXPECT_EQ(cache_.decodedBytes(), 4 * kPictureBytes);
    for (const char* name : {"a.png", "b.png", "c.png", "d.png"}) {
        EXPECT_EQ(cache_.find(name), held[name[0] - 'a'].get()) << name;
        EXPECT_EQ(decoder_.decodes[name], 1) << name << " is decoded once";
    }
}

TEST_F(TextureCacheTest, UnusedPicturesPastTheBudgetGoLeastRecentlyAskedForFirst) {
    for (const char* name : {"a.png", "b.png", "c.png", "d.png"}) cache_.require(name);
    cache_.require("a.png");  // asked for again: now the most recent
    Retained<Texture> held(cache_.require("b.png"));
    cache_.trimUnused();
    // b is held; of the unused a, c and d, c goes first, then d, till two pictures' worth remain.
    EXPECT_EQ(cache_.decodedBytes(), 3 * kPictureBytes);
    for (const char* name : {"a.png", "b.png", "d.png"}) {
        cache_.require(name);
        EXPECT_EQ(decoder_.decodes[name], 1) << name << " was kept";
    }
    cache_.require("c.png");
    EXPECT_EQ(decoder_.decodes["c.png"], 2) << "c was dropped and is decoded anew";
}

TEST_F(TextureCacheTest, AnUploadedPictureIsHeldOnceAndDecodedAgainForAnotherRenderer) {
    Retained<Texture> picture(cache_.require("a.png"));
    kiln::View view;
    view.setFrameSize({kSide, kSide});
    auto drawIn = [&](kiln::Offscreen& target) {
        target.canvas().clear({0, 0, 0, 255});
        const kiln::Size size{kSide, kSide};
        target.canvas().drawTexture(*picture, {0, 0, kSide, kSide},
                                    kiln::Quad::of(kiln::Affine::identity(), size),
                                    {255, 255, 255, 255});
        return target.pixel(kSide / 2, kSide / 2);
    };
    kiln::Offscreen first(view);
    EXPECT_EQ(drawIn(first).r, 255);
    EXPECT_EQ(cache_.decodedBytes(), kPictureBytes) << "the budget counts uploaded pictures too";
    decoder_.decodes.clear();
    kiln::Offscreen second(view);
    EXPECT_EQ(drawIn(second).r, 255);
    EXPECT_EQ(decoder_.decodes["a.png"], 1)
        << "its pixels went with the first upload, and come again for the renderer that has none";
    EXPECT_EQ(drawIn(first).r, 255);
    EXPECT_EQ(decoder_.decodes["a.png"], 1) << "the first renderer still holds its upload";
}

using TextureCacheInEngineTest = kiln::testing::EngineTest;

TEST_F(TextureCacheInEngineTest, APictureNoNodeShowsAnyMoreIsDroppedByTheFramesThatShowNewOnes) {
    kiln::TextureCache& textures = engine.textures();
    textures.setUnusedBudget(0);
    auto show = [&](const std::string& name) {
        auto* picture =
            new Texture(name, kSide, kSide, std::vector<std::uint8_t>(kPictureBytes, 0x80));
        textures.add(name, picture);
        picture->release();
        kiln::Sprite* sprite = kiln::Sprite::create(name);
        scene->addChild(sprite);
        return sprite;
    };
    kiln::Sprite* first = show("first.png");
    frames(2);
    EXPECT_EQ(textures.decodedBytes(), kPictureBytes) << "shown, so kept";
    first->removeFromParent();
    show("second.png");
    frames(1);
    EXPECT_EQ(textures.decodedBytes(), kPictureBytes) << "only the picture still shown is kept";
    EXPECT_NE(textures.find("second.png"), nullptr);
}

}  // namespace
