// Portrait uploads against both stores: what is stored, what is refused, and that a refusal
// changes nothing; and the leaderboards the game reports to.
#include <cstdint>
#include <string>
#include <vector>

// libraries
#include <png.h>
#include <zlib.h>

// game and service
#include "server/Leaderboards.h"
#include "services/AndroidGPG.h"

// tests
#include "ServiceFixture.h"

namespace quorvex::server::testing {
namespace {

// Uploads portraits through the service and reads them back, to pin down the limit of 256 pixels a
// side and the line between bytes that are no PNG (415) and a PNG that is too large (422). Valid
// images are encoded by libpng, while the ones with impossible sizes are put together chunk by
// chunk. Stored portraits are judged by the size in their header. A separate test, which needs no
// store, compares the server's leaderboard table with the game's identifiers.
std::string pngOf(unsigned width, unsigned height) {
    png_image image{};
    image.version = PNG_IMAGE_VERSION;
    image.width = width;
    image.height = height;
    image.format = PNG_FORMAT_RGB;
    std::vector<unsigned char> pixels(PNG_IMAGE_SIZE(image), 0x7f);
    png_alloc_size_t size = 0;
    // With no buffer, this call only reports the size needed. The second call writes the bytes and
    // sets size to the length used, to which the string is then cut.
    png_image_write_to_memory(&image, nullptr, &size, 0, pixels.data(), 0, nullptr);
    std::string png(size, '\0');
    png_image_write_to_memory(&image, png.data(), &size, 0, pixels.data(), 0, nullptr);
    png.resize(size);
    return png;
}

// A PNG chunk is the data length, a four-letter type, the data and a CRC. The CRC covers type and
// data but not the length, hence the joined string.
void appendChunk(std::string& png, const char* type, const std::string& data) {
    const auto be32 = [&](std::uint32_t v) {
        // Highest byte first, as PNG requires: 100000 is 0x000186a0 and becomes 00 01 86 a0.
        for (int shift = 24; shift >= 0; shift -= 8) png += static_cast<char>(v >> shift);
    };
    be32(static_cast<std::uint32_t>(data.size()));
    const std::string typed = std::string(type) + data;
    png += typed;
    be32(static_cast<std::uint32_t>(
        crc32(0, reinterpret_cast<const Bytef*>(typed.data()), static_cast<uInt>(typed.size()))));
}

// A PNG whose header claims width x height but whose pixel data is a few bytes: decoding it
// would take gigabytes, reading its header takes nothing.
std::string headerOnlyPng(std::uint32_t width, std::uint32_t height) {
    std::string png("\x89PNG\r\n\x1a\n", 8);
    std::string header;
    for (const std::uint32_t v : {width, height})
        for (int shift = 24; shift >= 0; shift -= 8) header += static_cast<char>(v >> shift);
    // The length is spelled out because the literal holds zero bytes, where a plain conversion
    // would stop. These five bytes bring the header to the 13 that IHDR needs.
    header += std::string("\x08\x06\x00\x00\x00", 5);  // 8-bit RGBA, no interlace
    appendChunk(png, "IHDR", header);
    appendChunk(png, "IDAT", "\x78\x9c\x03\x00");
    appendChunk(png, "IEND", "");
    return png;
}

using PortraitTest = ServiceFixture;

TEST_P(PortraitTest, APngUpToTheLimitIsStoredAndServed) {
    const Player ann = signIn("Ann"), bea = signIn("Bea");
    const std::string portrait = "/v1/players/" + ann.id + "/portrait";
    EXPECT_EQ(call("GET", portrait, "", bea.token).errorCode(), "not_found");
    // 256 itself is still allowed, on one side or both. Each upload replaces the one before, so
    // the size read back shows that the new image is served.
    for (const auto& [width, height] : {std::pair{1u, 1u}, {256u, 256u}, {40u, 256u}}) {
        const Answer put = call("PUT", portrait, pngOf(width, height), ann.token);
        ASSERT_EQ(put.status, 200) << put.body;
        EXPECT_TRUE(json_is_true(put.at("player", "portrait")));
        const Answer got = call("GET", portrait, "", bea.token);
        ASSERT_EQ(got.status, 200);
        png_image image{};
        image.version = PNG_IMAGE_VERSION;
        ASSERT_NE(png_image_begin_read_from_memory(&image, got.body.data(), got.body.size()), 0);
        EXPECT_EQ(image.width, width);
        EXPECT_EQ(image.height, height);
        png_image_free(&image);
    }
}

TEST_P(PortraitTest, WhatIsNotASmallPngIsRefusedAndTheOldPortraitStays) {
    const Player ann = signIn("Ann");
    const std::string portrait = "/v1/players/" + ann.id + "/portrait";
    ASSERT_EQ(call("PUT", portrait, pngOf(8, 8), ann.token).status, 200);
    const std::string whole = pngOf(32, 32);
    struct Case {
        std::string what, body;
        int status;
        std::string code;
    };
    // The huge header would decode to 100000 x 100000 x 4 bytes, about 40 GB, and its pixel data
    // is a stub, so the 422 depends on the size being judged from the header before any decoding.
    // A size of zero counts as no PNG at all.
    const std::vector<Case> cases = {
        {"empty", "", 415, "not_png"},
        {"JPEG", std::string("\xff\xd8\xff\xe0\x00\x10JFIF", 10) + std::string(100, 0), 415,
         "not_png"},
        {"text", "<svg xmlns='http://www.w3.org/2000/svg'/>", 415, "not_png"},
        {"signature only", whole.substr(0, 8), 415, "not_png"},
        {"cut short", whole.substr(0, whole.size() / 2), 415, "not_png"},
        {"257 wide", pngOf(257, 10), 422, "portrait_too_large"},
        {"257 high", pngOf(10, 257), 422, "portrait_too_large"},
        {"huge header", headerOnlyPng(100000, 100000), 422, "portrait_too_large"},
        {"zero header", headerOnlyPng(0, 0), 415, "not_png"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const Answer answer = call("PUT", portrait, c.body, ann.token);
        EXPECT_EQ(answer.status, c.status) << answer.body;
        EXPECT_EQ(answer.errorCode(), c.code);
    }
    const Answer kept = call("GET", portrait, "", ann.token);
    EXPECT_EQ(kept.body, call("GET", portrait, "", ann.token).body);
    png_image image{};
    image.version = PNG_IMAGE_VERSION;
    ASSERT_NE(png_image_begin_read_from_memory(&image, kept.body.data(), kept.body.size()), 0);
    // 8 is the width of the first upload and of none of the refused images, so a refused one
    // stored in its place would show.
    EXPECT_EQ(image.width, 8u);
    png_image_free(&image);
}

TEST(LeaderboardTable, EveryIdentifierTheGameReportsToHasItsBoard) {
    for (int index = 0; index < AndroidGPG::kLeaderboardCount; ++index) {
        const Leaderboard* board = findLeaderboard(AndroidGPG::leaderboardID[index]);
        SCOPED_TRACE(AndroidGPG::leaderboardID[index]);
        if (index == 4) {  // "wintimes": no message of the game uses it
            EXPECT_EQ(board, nullptr);
        } else {
            ASSERT_NE(board, nullptr);
            // The index doubles as the play type, except for games-played, which belongs to no
            // single type and has -1. That board takes the latest value because it is a running
            // count; the others keep the best score.
            EXPECT_EQ(board->playType, index == AndroidGPG::kGamesPlayedIndex ? -1 : index);
            EXPECT_EQ(board->keep, index == AndroidGPG::kGamesPlayedIndex ? Store::Keep::Latest
                                                                          : Store::Keep::Best);
        }
    }
}

INSTANTIATE_TEST_SUITE_P(Stores, PortraitTest, ::testing::ValuesIn(kStoreKinds));

}  // namespace
}  // namespace quorvex::server::testing
