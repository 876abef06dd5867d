// Loads a stored profile picture through the kit and the engine's texture cache.
#include "services/ProfilePicture.h"

// engine
#include "engine/app/Engine.h"

// game
#include "services/FacebookKit.h"

namespace quorvex {

float defaultProfilePictureWidth() {
    return static_cast<float>(
        kiln::Engine::get().textures().require(kDefaultProfilePicture)->width());
}

bool showProfilePicture(kiln::Sprite* sprite, const std::string& userId, float width) {
    kiln::TextureCache& textures = kiln::Engine::get().textures();
    FacebookKit* kit = FacebookKit::get();
    kiln::Texture* picture = nullptr;
    if (kit && !userId.empty() && kit->isPictureStored(userId, kProfilePictureSize))
        picture = textures.fromFile(kit->loadPicture(userId, kProfilePictureSize));
    const bool stored = picture != nullptr;
    if (!picture) picture = textures.require(kDefaultProfilePicture);
    sprite->setTexture(picture);
    sprite->setScale(width / static_cast<float>(picture->width()));
    return stored;
}

}  // namespace quorvex
