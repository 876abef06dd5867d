// Pictures decoded once by resource name, kept for reuse within a budget.
#include "engine/scene/TextureCache.h"

// standard library
#include <algorithm>

// engine
#include "engine/base/Fatal.h"
#include "engine/base/Log.h"
#include "engine/io/Files.h"
#include "engine/scene/ImageDecoder.h"

namespace kiln {

namespace {

// Shares pictures by name and puts off decoding the packaged ones until their pixels are asked
// for. find() returns a stored entry, or resolves the name and builds a texture from the header's
// size alone, while fromFile() decodes at once and so can report a bad file with nullptr. New
// textures from both go through added(), which leaves the map as their owner. Requests are
// numbered by one counter, and trimUnused() evicts in that order among pictures nobody else holds.
std::size_t bytesOf(const Texture& texture) {
    return static_cast<std::size_t>(texture.width()) * texture.height() * 4;
}

}  // namespace

Texture* TextureCache::asked(Entry& entry) {
    entry.lastAsked = ++asks_;
    return entry.texture.get();
}

Texture* TextureCache::decode(const std::string& name, const std::string& path) {
    std::string error;
    std::optional<DecodedImage> image = decoder_.decode(path, error);
    if (!image) {
        logMessage("cannot decode picture " + path + ": " + error);
        return nullptr;
    }
    const ImageDecoder& decoder = decoder_;
    return added(name, new Texture(name, std::move(*image), [&decoder, path] {
                     std::string problem;
                     std::optional<DecodedImage> again = decoder.decode(path, problem);
                     if (!again) logMessage("cannot decode picture " + path + " again: " + problem);
                     return again;
                 }));
}

// A packaged picture whose header gives its size is decoded when it is first drawn, so that a
// screen built but not shown costs no decoding. A body that turns out broken then stops the
// program as a missing picture would have at once.
Texture* TextureCache::decodeWhenDrawn(const std::string& name, const std::string& path) {
    std::optional<ImageSize> size = decoder_.headerSize(path);
    // With no size to announce, the picture is decoded now, and a failure reaches the caller as
    // nullptr.
    if (!size) return decode(name, path);
    const ImageDecoder& decoder = decoder_;
    return added(
        name,
        new Texture(name, {size->width, size->height, {}},
                    [&decoder, path, name, decoded = false]() mutable {
                        std::string problem;
                        std::optional<DecodedImage> image = decoder.decode(path, problem);
                        // The flag lives in the closure between calls, which is why the lambda is
                        // mutable. Failing before the first success is fatal; a later failure is
                        // logged and leaves the picture without pixels for that call.
                        if (!image && !decoded)
                            fatal("missing or broken picture \"" + name + "\": " + problem);
                        if (!image)
                            logMessage("cannot decode picture " + path + " again: " + problem);
                        decoded = true;
                        return image;
                    }));
}

Texture* TextureCache::added(const std::string& name, Texture* texture) {
    // Must come before release(): the map's reference keeps the texture alive when the creator's
    // is dropped.
    add(name, texture);
    texture->release();  // the cache now holds the only reference
    return texture;
}

Texture* TextureCache::find(std::string_view name) {
    // The map's transparent comparator lets a string_view be looked up without building a string.
    if (auto it = textures_.find(name); it != textures_.end()) return asked(it->second);
    std::filesystem::path path = files_.fullPath(name);
    if (path.empty()) {
        logMessage("picture not found: " + std::string(name));
        return nullptr;
    }
    return decodeWhenDrawn(std::string(name), path.string());
}

Texture* TextureCache::require(std::string_view name) {
    Texture* texture = find(name);
    if (!texture) fatal("missing or broken picture \"" + std::string(name) + "\"");
    return texture;
}

Texture* TextureCache::fromFile(const std::string& path) {
    // Paths and resource names are keys in the same map, so a path equal to a stored name returns
    // that entry.
    if (auto it = textures_.find(path); it != textures_.end()) return asked(it->second);
    return decode(path, path);
}

void TextureCache::add(std::string_view name, Texture* texture) {
    Entry& entry = textures_[std::string(name)];
    // An entry already under this name is overwritten, giving up the cache's reference to its old
    // texture.
    entry.texture = texture;
    asked(entry);
    grownSinceTrim_ = true;
}

void TextureCache::remove(std::string_view name) {
    // Only the cache's reference goes; a texture still held elsewhere lives on.
    if (auto it = textures_.find(name); it != textures_.end()) textures_.erase(it);
}

void TextureCache::trimUnused() {
    if (!grownSinceTrim_) return;
    // Cleared even when the budget is met, so pictures that fall idle later wait for the next
    // add() before they can be trimmed.
    grownSinceTrim_ = false;
    std::vector<decltype(textures_)::iterator> unused;
    std::size_t unusedBytes = 0;
    for (auto it = textures_.begin(); it != textures_.end(); ++it) {
        if (it->second.texture->refCount() != 1) continue;
        unused.push_back(it);
        unusedBytes += bytesOf(*it->second.texture);
    }
    if (unusedBytes <= unusedBudget_) return;
    std::sort(unused.begin(), unused.end(),
              [](auto a, auto b) { return a->second.lastAsked < b->second.lastAsked; });
    // Erasing from a std::map leaves iterators to other entries valid, so the sorted list can be
    // walked while entries go.
    for (auto it : unused) {
        if (unusedBytes <= unusedBudget_) break;
        unusedBytes -= bytesOf(*it->second.texture);
        textures_.erase(it);
    }
}

std::size_t TextureCache::decodedBytes() const {
    std::size_t bytes = 0;
    // Counted from width and height, so a picture not decoded yet weighs as much as a decoded one.
    for (const auto& [name, entry] : textures_) bytes += bytesOf(*entry.texture);
    return bytes;
}

}  // namespace kiln
