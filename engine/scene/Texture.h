// Decoded pictures and the cache that loads each by resource name once.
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
#include "engine/scene/ImageDecoder.h"

namespace kiln {

class Files;

// A picture in straight (not premultiplied) RGBA, rows from the top. Backends keep their own
// copy (a GPU texture) in the backend slot; a picture that can be decoded again from its file
// then lets its own pixels go, so that it is held once.
class Texture : public RefCounted {
  public:
    // The pixels again, or nullopt (with the reason logged) when they cannot be had any more.
    using Source = std::function<std::optional<DecodedImage>()>;

    Texture(std::string name, int width, int height, std::vector<std::uint8_t> rgba);
    // A picture whose pixels source gives again whenever a backend needs them.
    Texture(std::string name, DecodedImage image, Source source);

    const std::string& name() const { return name_; }
    int width() const { return width_; }
    int height() const { return height_; }
    // Decoded again when they were let go; empty when that fails.
    const std::vector<std::uint8_t>& pixels() const;
    // A backend holds its own copy now: pictures with a source let theirs go.
    void releasePixels() const;

    // Storage for a drawing backend's own form of this picture; released with the texture.
    struct BackendData {
        virtual ~BackendData() = default;
    };
    BackendData* backendData() const { return backend_.get(); }
    void setBackendData(std::unique_ptr<BackendData> data) const { backend_ = std::move(data); }

  private:
    std::string name_;
    int width_, height_;
    mutable std::vector<std::uint8_t> rgba_;
    Source source_;
    mutable std::unique_ptr<BackendData> backend_;
};

// Pictures stay decoded while anything holds them. Those that nothing but the cache holds any
// more are kept for reuse up to a budget of decoded bytes; past it, trimUnused() drops the ones
// asked for least recently, so memory stays bounded however many screens and languages a long
// session goes through.
class TextureCache {
  public:
    static constexpr std::size_t kDefaultUnusedBudget = 16 * 1024 * 1024;

    TextureCache(const Files& files, const ImageDecoder& decoder)
        : files_(files), decoder_(decoder) {}

    // The picture for a resource name, decoded on first use; nullptr when missing or undecodable
    // (with one message on standard error).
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
    Texture* asked(Entry& entry);

    const Files& files_;
    const ImageDecoder& decoder_;
    std::map<std::string, Entry, std::less<>> textures_;
    std::size_t unusedBudget_ = kDefaultUnusedBudget;
    std::uint64_t asks_ = 0;  // a clock of requests, for least recently asked
    bool grownSinceTrim_ = false;
};

}  // namespace kiln
