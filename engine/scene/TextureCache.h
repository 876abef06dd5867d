// The cache that loads each picture by resource name once.
#pragma once

// standard library
#include <cstddef>
#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

// engine
#include "engine/base/RefCounted.h"
#include "engine/render/Texture.h"
#include "engine/scene/ImageDecoder.h"

namespace kiln {

class Files;

// Pictures stay while anything holds them. Those that nothing but the cache holds any
// more are kept for reuse up to a budget of decoded bytes; past it, trimUnused() drops the ones
// asked for least recently, so memory stays bounded however many screens and languages a long
// session goes through.
class TextureCache {
  public:
    static constexpr std::size_t kDefaultUnusedBudget = 16 * 1024 * 1024;

    TextureCache(const Files& files, const ImageDecoder& decoder)
        : files_(files), decoder_(decoder) {}

    // The picture for a resource name, decoded when first drawn (at once when the decoder cannot
    // read its size alone); nullptr when missing or undecodable (one message on standard error).
    Texture* find(std::string_view name);
    // As find(), but a missing picture is a packaging fault that stops the program.
    Texture* require(std::string_view name);
    // Decodes a picture from a file path outside the search paths (downloaded pictures).
    Texture* fromFile(const std::string& path);
    void add(std::string_view name, Texture* texture);
    void remove(std::string_view name);
    void clear() { textures_.clear(); }

    void setUnusedBudget(std::size_t bytes) { unusedBudget_ = bytes; }
    // Drops unused pictures beyond the budget, least recently asked for first. Only a caller that
    // holds no bare pointer from find() across the call may trim: the engine, between frames.
    // Does nothing when no picture was decoded or added since the last trim.
    void trimUnused();
    // Of every picture the cache holds, in use or not, whether as decoded pixels or uploaded.
    std::size_t decodedBytes() const;

  private:
    struct Entry {
        Retained<Texture> texture;
        std::uint64_t lastAsked = 0;
    };

    Texture* decode(const std::string& name, const std::string& path);
    Texture* decodeWhenDrawn(const std::string& name, const std::string& path);
    Texture* added(const std::string& name, Texture* texture);  // the cache's only reference
    Texture* asked(Entry& entry);

    const Files& files_;
    const ImageDecoder& decoder_;
    std::map<std::string, Entry, std::less<>> textures_;
    std::size_t unusedBudget_ = kDefaultUnusedBudget;
    std::uint64_t asks_ = 0;  // a clock of requests, for least recently asked
    bool grownSinceTrim_ = false;
};

}  // namespace kiln
