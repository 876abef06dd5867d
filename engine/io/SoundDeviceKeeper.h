// Lets the sound player's audio device go while nothing sounds, on the game's clock.
#pragma once

// standard library
#include <memory>
#include <optional>
#include <string_view>

// engine
#include "engine/io/SoundPlayer.h"

namespace kiln {

// Stands in front of the engine's sound player. An open audio device keeps mixing silence (on
// an audio thread, or in a page's audio callback about 43 times a second), the only work a game
// at rest would do; so once kQuietSeconds of the game's clock have passed with nothing sounding,
// the keeper lets the device go, and the next effect opens it again and sounds at once. The
// engine advances its clock with every frame, and frame loops rest no longer than dueIn() says,
// so that the release is not left waiting for a frame that nothing else asks for. Going to the
// background lets the device go at once.
class SoundDeviceKeeper : public SoundPlayer {
  public:
    static constexpr double kQuietSeconds = 1.0;

    explicit SoundDeviceKeeper(std::unique_ptr<SoundPlayer> player) : player_(std::move(player)) {}
    void setPlayer(std::unique_ptr<SoundPlayer> player);

    void preload(std::string_view file) override { player_->preload(file); }
    unsigned play(std::string_view file, bool loop = false, float pitch = 1.0f, float pan = 0.0f,
                  float gain = 1.0f) override;
    void stop(unsigned id) override { player_->stop(id); }
    void stopAll() override { player_->stopAll(); }
    bool holdsDevice() const override { return player_->holdsDevice(); }
    bool isSounding() const override { return player_->isSounding(); }
    void releaseDevice() override;

    // The game's clock moved on by seconds: a device quiet for kQuietSeconds is let go.
    void advance(double seconds);
    // Seconds of the game's clock before advance() has something to do, or nullopt while no
    // device is held. While an effect sounds, a look again after kQuietSeconds.
    std::optional<double> dueIn() const;

  private:
    std::unique_ptr<SoundPlayer> player_;
    double quiet_ = 0;  // seconds of the game's clock with the device held and nothing sounding
};

}  // namespace kiln
