// SDL_mixer backend of the sound player: decoded effects cached by name, one mixer channel each.
#include "engine/io/sdl/MixerSoundPlayer.h"

// standard library
#include <algorithm>
#include <cmath>
#include <cstdio>
#include <optional>
#include <string>

// system
#include <fcntl.h>
#include <unistd.h>

// SDL
#include <SDL.h>
#include <SDL_mixer.h>
#ifdef __EMSCRIPTEN__
#include <emscripten/emscripten.h>
#endif

// engine
#include "engine/base/Log.h"
#include "engine/io/Files.h"

namespace kiln {

namespace {

constexpr int kSampleRate = 44100;
constexpr int kBufferFrames = 1024;
constexpr int kMixerChannels = 16;  // effects that may sound at once
constexpr float kMinPitch = 0.25f, kMaxPitch = 4.0f;

float effectivePitch(float pitch) {
    if (!(pitch > 0.0f) || !std::isfinite(pitch)) return 1.0f;
    return std::clamp(pitch, kMinPitch, kMaxPitch);
}

// A copy of 16-bit interleaved audio played faster (pitch > 1) or slower, by linear interpolation.
// The mixer frees the result with SDL_free, so the samples are allocated with SDL_malloc.
Mix_Chunk* resampled(const Mix_Chunk& source, int channels, float pitch) {
    const auto* in = reinterpret_cast<const Sint16*>(source.abuf);
    const std::size_t inFrames = source.alen / (sizeof(Sint16) * channels);
    const auto outFrames = static_cast<std::size_t>(static_cast<double>(inFrames) / pitch);
    if (outFrames == 0) return nullptr;
    const std::size_t bytes = outFrames * channels * sizeof(Sint16);
    auto* out = static_cast<Sint16*>(SDL_malloc(bytes));
    if (!out) return nullptr;
    for (std::size_t frame = 0; frame < outFrames; ++frame) {
        const double position = static_cast<double>(frame) * pitch;
        const std::size_t before = std::min(static_cast<std::size_t>(position), inFrames - 1);
        const std::size_t after = std::min(before + 1, inFrames - 1);
        const double weight = position - static_cast<double>(before);
        for (int c = 0; c < channels; ++c) {
            const double sample =
                in[before * channels + c] * (1.0 - weight) + in[after * channels + c] * weight;
            out[frame * channels + c] = static_cast<Sint16>(std::lround(sample));
        }
    }
    Mix_Chunk* chunk = Mix_QuickLoad_RAW(reinterpret_cast<Uint8*>(out), static_cast<Uint32>(bytes));
    if (!chunk) {
        SDL_free(out);
        return nullptr;
    }
    chunk->allocated = 1;  // hands the samples to Mix_FreeChunk
    return chunk;
}

// Holds back what the audio libraries print on standard error while the device opens: without a
// sound card they write a screenful of their own errors, where one line saying that sound is
// off says all a player needs.
class QuietStandardError {
  public:
    QuietStandardError() : saved_(::dup(STDERR_FILENO)) {
        const int sink = ::open("/dev/null", O_WRONLY | O_CLOEXEC);
        if (saved_ >= 0 && sink >= 0) ::dup2(sink, STDERR_FILENO);
        if (sink >= 0) ::close(sink);
    }
    ~QuietStandardError() {
        if (saved_ < 0) return;
        ::dup2(saved_, STDERR_FILENO);
        ::close(saved_);
    }
    QuietStandardError(const QuietStandardError&) = delete;
    QuietStandardError& operator=(const QuietStandardError&) = delete;

  private:
    int saved_;
};

#ifdef __EMSCRIPTEN__
// The page's audio context (SDL's, made when the device first opens) suspended or running: a
// suspended one calls no audio callback. Resuming outside a tap is allowed once the page has had
// one; SDL's own listeners resume a context that the browser kept suspended at the next tap.
// Both are asked for whatever the state says: a resume still pending (its state still
// "suspended") would otherwise outlive the suspend that follows it and leave the context running.
void runAudioContext(bool run) {
    MAIN_THREAD_EM_ASM(
        {
            var audio = Module['SDL2'] && Module['SDL2'].audioContext;
            if (!audio || audio.state == 'closed') return;
            (audio[$0 ? 'resume' : 'suspend']()).catch(function(){});
        },
        run);
}
#endif

// Opens the audio device; the reason when there is none.
std::optional<std::string> openDevice() {
    QuietStandardError quiet;
    if (SDL_InitSubSystem(SDL_INIT_AUDIO) != 0) return std::string(SDL_GetError());
    Mix_Init(MIX_INIT_MP3 | MIX_INIT_OGG);  // a decoder that fails to load shows up per file
    // 16-bit samples are kept so that pitched copies can be made from decoded effects.
    if (Mix_OpenAudioDevice(kSampleRate, AUDIO_S16SYS, 2, kBufferFrames, nullptr,
                            SDL_AUDIO_ALLOW_FREQUENCY_CHANGE | SDL_AUDIO_ALLOW_CHANNELS_CHANGE) !=
        0) {
        std::string reason = Mix_GetError();
        Mix_Quit();
        SDL_QuitSubSystem(SDL_INIT_AUDIO);
        return reason;
    }
    return std::nullopt;
}

}  // namespace

void MixerSoundPlayer::ChunkDeleter::operator()(Mix_Chunk* chunk) const {
    Mix_FreeChunk(chunk);
}

MixerSoundPlayer::MixerSoundPlayer(const Files& files) : files_(files) {}

MixerSoundPlayer::~MixerSoundPlayer() {
    chunks_.clear();  // each stops where it plays
    pitched_.clear();
    closeDevice();
}

bool MixerSoundPlayer::deviceReady() {
#ifdef __EMSCRIPTEN__
    if (device_ == Device::resting) {
        runAudioContext(true);
        device_ = Device::open;
        decodePreloads();
        return true;
    }
#endif
    if (device_ != Device::closed) return device_ == Device::open;
    if (std::optional<std::string> reason = openDevice()) {
        logMessage("sound is off: no audio device (" + *reason + ")");
        device_ = Device::missing;
        return false;
    }
    int frequency = 0, channels = 0;
    Uint16 format = 0;
    Mix_QuerySpec(&frequency, &format, &channels);
    if (frequency != frequency_ || format != format_ || channels != outputChannels_) {
        chunks_.clear();  // decoded for another device's format, if any
        pitched_.clear();
        frequency_ = frequency;
        format_ = format;
        outputChannels_ = channels;
    }
    idOnChannel_.assign(static_cast<std::size_t>(Mix_AllocateChannels(kMixerChannels)), 0);
    device_ = Device::open;
    decodePreloads();
    return true;
}

void MixerSoundPlayer::decodePreloads() {
    for (const std::string& file : preloads_) decoded(file);
    preloads_.clear();
}

void MixerSoundPlayer::closeDevice() {
    if (device_ != Device::open && device_ != Device::resting) return;
    Mix_HaltChannel(-1);
    Mix_CloseAudio();
    Mix_Quit();
    SDL_QuitSubSystem(SDL_INIT_AUDIO);
    device_ = Device::closed;
}

bool MixerSoundPlayer::isSounding() const {
    return device_ == Device::open && Mix_Playing(-1) > 0;
}

void MixerSoundPlayer::releaseDevice() {
#ifdef __EMSCRIPTEN__
    // A resting device's context is suspended again too: SDL's own listeners resume it at a tap.
    if (device_ != Device::open && device_ != Device::resting) return;
    Mix_HaltChannel(-1);
    runAudioContext(false);
    device_ = Device::resting;
#else
    if (device_ != Device::open) return;
    closeDevice();
#endif
}

Mix_Chunk* MixerSoundPlayer::decoded(std::string_view file) {
    if (auto found = chunks_.find(file); found != chunks_.end()) return found->second.get();
    const auto path = files_.fullPath(file);
    ChunkPtr chunk(path.empty() ? nullptr : Mix_LoadWAV(path.c_str()));
    if (path.empty())
        logMessage("sound file not found: " + std::string(file));
    else if (!chunk)
        logMessage("cannot decode sound file " + path.string() + ": " + Mix_GetError());
    return chunks_.emplace(std::string(file), std::move(chunk)).first->second.get();
}

Mix_Chunk* MixerSoundPlayer::atPitch(std::string_view file, float pitch) {
    Mix_Chunk* original = decoded(file);
    if (!original || pitch == 1.0f) return original;
    auto key = std::make_pair(std::string(file), pitch);
    auto found = pitched_.find(key);
    if (found == pitched_.end())
        found =
            pitched_.emplace(std::move(key), resampled(*original, outputChannels_, pitch)).first;
    return found->second.get();
}

// Decoding wants the device's sample format, so a preload asked for before the device opens is
// done when it does: preloading alone never opens the device.
void MixerSoundPlayer::preload(std::string_view file) {
    if (device_ == Device::open)
        decoded(file);
    else if (device_ != Device::missing && !chunks_.contains(file) &&
             std::find(preloads_.begin(), preloads_.end(), file) == preloads_.end())
        preloads_.emplace_back(file);
}

unsigned MixerSoundPlayer::play(std::string_view file, bool loop, float pitch, float pan,
                                float gain) {
    if (!deviceReady()) return 0;
    Mix_Chunk* chunk = atPitch(file, effectivePitch(pitch));
    if (!chunk) return 0;
    const int channel = Mix_GroupAvailable(-1);
    if (channel < 0) return 0;

    Mix_Volume(channel,
               static_cast<int>(std::lround(std::clamp(gain, 0.0f, 1.0f) * MIX_MAX_VOLUME)));
    const float balance = std::clamp(pan, -1.0f, 1.0f);
    const auto left = static_cast<Uint8>(std::lround(255 * std::min(1.0f, 1.0f - balance)));
    const auto right = static_cast<Uint8>(std::lround(255 * std::min(1.0f, 1.0f + balance)));
    Mix_SetPanning(channel, left, right);
    if (Mix_PlayChannel(channel, chunk, loop ? -1 : 0) < 0) return 0;

    if (++lastId_ == 0) ++lastId_;  // 0 means "nothing plays"
    idOnChannel_[static_cast<std::size_t>(channel)] = lastId_;
    return lastId_;
}

int MixerSoundPlayer::channelOf(unsigned id) const {
    if (id == 0 || device_ != Device::open) return -1;
    const auto found = std::find(idOnChannel_.begin(), idOnChannel_.end(), id);
    if (found == idOnChannel_.end()) return -1;
    const auto channel = static_cast<int>(found - idOnChannel_.begin());
    return Mix_Playing(channel) ? channel : -1;
}

bool MixerSoundPlayer::isPlaying(unsigned id) const {
    return channelOf(id) >= 0;
}

void MixerSoundPlayer::stop(unsigned id) {
    if (const int channel = channelOf(id); channel >= 0) Mix_HaltChannel(channel);
}

void MixerSoundPlayer::stopAll() {
    if (device_ == Device::open) Mix_HaltChannel(-1);
}

}  // namespace kiln
