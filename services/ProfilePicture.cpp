// Loads a stored profile picture through the kit and the engine's texture cache.
#include "services/ProfilePicture.h"

// standard library
#include <set>

// engine
#include "engine/app/Engine.h"
#include "engine/base/Log.h"
#include "engine/scene/PictureSize.h"

// game
#include "services/FacebookKit.h"

namespace quorvex {

namespace {

// A stored picture comes from outside the game: before any of it is decoded, its header must
// promise a portrait of a sane size. A refused picture is named once.
bool isSanePortrait(const std::string& path) {
    std::string problem;
    if (const auto size = kiln::readPictureSize(path, problem);
        size && (size->width < 1 || size->height < 1 || size->width > kLargestProfilePicture ||
                 size->height > kLargestProfilePicture))
        problem = "is " + std::to_string(size->width) + " x " + std::to_string(size->height) +
                  " pixels; a portrait takes at most " + std::to_string(kLargestProfilePicture) +
                  " x " + std::to_string(kLargestProfilePicture);
    if (problem.empty()) return true;
    static std::set<std::string> named;
    if (named.insert(path).second)
        kiln::logMessage("profile picture " + path + " refused, the default shows instead: it " +
                         problem);
    return false;
}

}  // namespace

float defaultProfilePictureWidth() {
    return static_cast<float>(
        kiln::Engine::get().textures().require(kDefaultProfilePicture)->width());
}

bool showProfilePicture(kiln::Sprite* sprite, const std::string& userId, float width) {
    kiln::TextureCache& textures = kiln::Engine::get().textures();
    FacebookKit* kit = FacebookKit::get();
    kiln::Texture* picture = nullptr;
    if (kit && !userId.empty() && kit->isPictureStored(userId, kProfilePictureSize)) {
        const std::string path = kit->loadPicture(userId, kProfilePictureSize);
        if (isSanePortrait(path)) picture = textures.fromFile(path);
    }
    const bool stored = picture != nullptr;
    if (!picture) picture = textures.require(kDefaultProfilePicture);
    sprite->setTexture(picture);
    sprite->setScale(width / static_cast<float>(picture->width()));
    return stored;
}

}  // namespace quorvex
