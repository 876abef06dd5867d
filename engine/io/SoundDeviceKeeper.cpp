// The sound device's keeper: quiet time counted on the engine's frames.
#include "engine/io/SoundDeviceKeeper.h"

// standard library
#include <algorithm>

namespace kiln {

void SoundDeviceKeeper::setPlayer(std::unique_ptr<SoundPlayer> player) {
    player_ = std::move(player);
    quiet_ = 0;
}

unsigned SoundDeviceKeeper::play(std::string_view file, bool loop, float pitch, float pan,
                                 float gain) {
    quiet_ = 0;  // even an effect that ends before the next frame counts as sound
    return player_->play(file, loop, pitch, pan, gain);
}

void SoundDeviceKeeper::releaseDevice() {
    player_->releaseDevice();
    quiet_ = 0;
}

void SoundDeviceKeeper::advance(double seconds) {
    if (!player_->holdsDevice() || player_->isSounding()) {
        quiet_ = 0;
        return;
    }
    quiet_ += seconds;
    if (quiet_ >= kQuietSeconds) releaseDevice();
}

std::optional<double> SoundDeviceKeeper::dueIn() const {
    if (!player_->holdsDevice()) return std::nullopt;
    if (player_->isSounding()) return kQuietSeconds;
    return std::max(kQuietSeconds - quiet_, 0.0);
}

}  // namespace kiln
