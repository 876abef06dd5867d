// Passes sound requests on to a real player and remembers each file asked for, for the state dump.
#pragma once

// standard library
#include <memory>
#include <string>
#include <vector>

// engine
#include "engine/io/SoundPlayer.h"

namespace quorvex::desktop {

class RecordingSoundPlayer : public kiln::SoundPlayer {
  public:
    explicit RecordingSoundPlayer(std::unique_ptr<kiln::SoundPlayer> inner)
        : inner_(std::move(inner)) {}

    void preload(std::string_view file) override { inner_->preload(file); }
    unsigned play(std::string_view file, bool loop, float pitch, float pan, float gain) override {
        played_.emplace_back(file);
        return inner_->play(file, loop, pitch, pan, gain);
    }
    void stop(unsigned id) override { inner_->stop(id); }
    void stopAll() override { inner_->stopAll(); }

    const std::vector<std::string>& played() const { return played_; }
    void forget() { played_.clear(); }  // a long run that dumps nothing keeps nothing

  private:
    std::unique_ptr<kiln::SoundPlayer> inner_;
    std::vector<std::string> played_;
};

}  // namespace quorvex::desktop
