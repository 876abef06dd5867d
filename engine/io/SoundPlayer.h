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
    // The game's sound switch. While it is off nothing more is asked to play, so a player may let
    // go of its device once the effects already sounding have ended (they are never cut short);
    // once it is on again, effects play as before. Cheap: hosts call it on every turn of their
    // loop, so that a device is let go soon after its last effect.
    virtual void setEffectsOn(bool /*on*/) {}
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
    void setEffectsOn(bool on) override;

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
