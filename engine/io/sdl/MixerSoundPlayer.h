// Sound effects through SDL_mixer, with resource names resolved by the engine's files.
#pragma once

// standard library
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

// engine
#include "engine/io/SoundPlayer.h"

struct Mix_Chunk;

namespace kiln {

class Files;

// Opens the audio device when created and closes it when destroyed: one per program.
// A missing or undecodable file is reported once per name on standard error and plays nothing.
// Without an audio device it says so once and plays nothing at all.
class MixerSoundPlayer : public SoundPlayer {
  public:
    explicit MixerSoundPlayer(const Files& files);  // files must outlive the player
    ~MixerSoundPlayer() override;
    MixerSoundPlayer(const MixerSoundPlayer&) = delete;
    MixerSoundPlayer& operator=(const MixerSoundPlayer&) = delete;

    void preload(std::string_view file) override;
    // Pitch is clamped to [0.25, 4], pan to [-1, 1] and gain to [0, 1]; a pitch that is not a
    // positive number plays at 1. Returns 0 when the file is unusable or every channel is busy.
    unsigned play(std::string_view file, bool loop = false, float pitch = 1.0f, float pan = 0.0f,
                  float gain = 1.0f) override;
    void stop(unsigned id) override;
    void stopAll() override;

    bool hasDevice() const { return deviceOpen_; }
    bool isPlaying(unsigned id) const;

  private:
    struct ChunkDeleter {
        void operator()(Mix_Chunk* chunk) const;
    };
    using ChunkPtr = std::unique_ptr<Mix_Chunk, ChunkDeleter>;

    Mix_Chunk* decoded(std::string_view file);  // loaded on first use; null when unusable
    Mix_Chunk* atPitch(std::string_view file, float pitch);
    int channelOf(unsigned id) const;  // -1 when that effect is no longer playing

    const Files& files_;
    bool deviceOpen_ = false;
    int outputChannels_ = 0;                               // interleaved samples per frame
    std::map<std::string, ChunkPtr, std::less<>> chunks_;  // null for a name already reported
    std::map<std::pair<std::string, float>, ChunkPtr> pitched_;
    std::vector<unsigned> idOnChannel_;  // id of the effect last started on each mixer channel
    unsigned lastId_ = 0;
};

}  // namespace kiln
