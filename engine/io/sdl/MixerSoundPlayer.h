// Sound effects through SDL_mixer, with resource names resolved by the engine's files.
#pragma once

// standard library
#include <cstdint>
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

// Opens the audio device when an effect first plays, not before (a preload waits for it), and
// closes it when asked (the engine's SoundDeviceKeeper asks once nothing has sounded for a
// while): SDL's audio thread otherwise keeps mixing silence. Decoded effects outlive a closed
// device. A page keeps its one audio context and suspends it instead of closing it: a context
// made anew outside a tap may be kept silent by the browser, and a suspended one asks for no
// audio callbacks. A missing or undecodable file is reported once per name on standard error and
// plays nothing. Without an audio device it says so once, at the first attempt, and plays
// nothing at all.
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
    bool holdsDevice() const override { return device_ == Device::open; }
    bool isSounding() const override;
    void releaseDevice() override;

    bool isPlaying(unsigned id) const;

  private:
    struct ChunkDeleter {
        void operator()(Mix_Chunk* chunk) const;
    };
    using ChunkPtr = std::unique_ptr<Mix_Chunk, ChunkDeleter>;

    bool deviceReady();  // opens the device when needed; false when there is none
    void closeDevice();
    void decodePreloads();
    Mix_Chunk* decoded(std::string_view file);  // loaded on first use; null when unusable
    Mix_Chunk* atPitch(std::string_view file, float pitch);
    int channelOf(unsigned id) const;  // -1 when that effect is no longer playing

    const Files& files_;
    // resting: a page's device, open but its audio context suspended
    enum class Device { closed, open, resting, missing } device_ = Device::closed;
    // The device's sample format; decoded effects are kept in it while it stays the same.
    int frequency_ = 0;
    std::uint16_t format_ = 0;
    int outputChannels_ = 0;                               // interleaved samples per frame
    std::map<std::string, ChunkPtr, std::less<>> chunks_;  // null for a name already reported
    std::map<std::pair<std::string, float>, ChunkPtr> pitched_;
    std::vector<std::string> preloads_;  // asked for while no device was open
    std::vector<unsigned> idOnChannel_;  // id of the effect last started on each mixer channel
    unsigned lastId_ = 0;
};

}  // namespace kiln
