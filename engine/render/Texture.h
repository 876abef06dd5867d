// A decoded picture, what a canvas draws.
#pragma once

// standard library
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

// engine
#include "engine/base/RefCounted.h"

namespace kiln {

struct DecodedImage {
    int width = 0, height = 0;
    std::vector<std::uint8_t> rgba;  // straight (not premultiplied), rows from the top
};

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

}  // namespace kiln
