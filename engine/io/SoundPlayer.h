// Sound effects played by resource name, and the recorder that remembers what was asked.
#pragma once

// standard library
#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace kiln {

struct SoundRequest {
    std::string file;
    bool loop = false;
    float pitch = 1.0f;  // playback speed factor: 2 is an octave up
    float pan = 0.0f;    // -1 left, 0 centre, 1 right
    float gain = 1.0f;   // 0 silent to 1 full
    unsigned id = 0;

    bool operator==(const SoundRequest&) const = default;
};

class SoundPlayer {
  public:
    virtual ~SoundPlayer() = default;

    virtual void preload(std::string_view file) = 0;
    // Starts an effect and returns its id, or 0 when nothing plays. Ids are never reused.
    virtual unsigned play(std::string_view file, bool loop = false, float pitch = 1.0f,
                          float pan = 0.0f, float gain = 1.0f) = 0;
    virtual void stop(unsigned id) = 0;
    virtual void stopAll() = 0;

    // A player with an audio device (an audio thread, or a page's audio callback, that mixes
    // while it is open) opens it for the first effect that needs it; the engine lets it go when
    // nothing has sounded for a while (SoundDeviceKeeper).
    virtual bool holdsDevice() const { return false; }
    virtual bool isSounding() const { return false; }  // an effect is still audible
    virtual void releaseDevice() {}  // what sounds stops; the next effect opens it again
};

// Remembers every play and preload in order (for headless runs, the state dump and tests) and
// passes each on to the player it wraps, or plays nothing when it wraps none. Without a player,
// each play gets a fresh id, as if the effect were playing.
class SoundRecorder : public SoundPlayer {
  public:
    SoundRecorder() = default;
    explicit SoundRecorder(std::unique_ptr<SoundPlayer> player) : player_(std::move(player)) {}

    void preload(std::string_view file) override;
    unsigned play(std::string_view file, bool loop = false, float pitch = 1.0f, float pan = 0.0f,
                  float gain = 1.0f) override;
    void stop(unsigned id) override;
    void stopAll() override;
    bool holdsDevice() const override { return player_ && player_->holdsDevice(); }
    bool isSounding() const override { return player_ && player_->isSounding(); }
    void releaseDevice() override;

    const std::vector<SoundRequest>& requests() const { return requests_; }
    std::vector<std::string> playedFiles() const;  // the files of requests(), in order
    const std::vector<std::string>& preloads() const { return preloads_; }
    void clearRequests();  // forgets plays and preloads; ids keep counting

  private:
    std::unique_ptr<SoundPlayer> player_;  // null: silent
    std::vector<SoundRequest> requests_;
    std::vector<std::string> preloads_;
    unsigned lastId_ = 0;
};

}  // namespace kiln
