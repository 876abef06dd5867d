// Profile pictures on sprites: the kit's stored picture of a user, or the default picture.
#pragma once

// standard library
#include <string>

// engine
#include "engine/scene/Sprite.h"

namespace quorvex {

// The default picture of a user with no stored picture (64 pixels wide).
inline constexpr const char* kDefaultProfilePicture = "UI_facebooklayer_1/fb-default.png";
inline constexpr int kProfilePictureSize = 128;  // the size asked of the kit
// The largest stored picture shown, on each side; a larger one shows the default picture.
inline constexpr long long kLargestProfilePicture = 1024;

// The default picture's width in pixels: stored pictures show as large as it does.
float defaultProfilePictureWidth();

// Shows the stored picture of userId on sprite, or the default picture when none is stored, the
// identifier is empty, the stored file's header claims more than kLargestProfilePicture on a side
// (checked before decoding) or it does not decode. The sprite is scaled so that the picture
// is width units wide in its parent, whatever its pixel size. Returns whether a stored picture
// shows.
bool showProfilePicture(kiln::Sprite* sprite, const std::string& userId, float width);

}  // namespace quorvex
