// The silent sound player: a record of requests in place of audio.
#include "engine/io/SoundPlayer.h"

namespace kiln {

unsigned SilentSoundPlayer::play(std::string_view file, bool loop, float pitch, float pan,
                                 float gain) {
    requests_.push_back({std::string(file), loop, pitch, pan, gain, ++lastId_});
    return lastId_;
}

void SilentSoundPlayer::clearRequests() {
    requests_.clear();
    preloads_.clear();
}

}  // namespace kiln
