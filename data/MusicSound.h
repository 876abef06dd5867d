// The sound-effect wrapper: every effect of the game goes through the settings' sound switch here.
#pragma once

// standard library
#include <string>

namespace quorvex {

class MusicSound {
  public:
    static MusicSound* getInstance();

    void playPreload(const std::string& file);           // only while effects are on
    void playSound(const std::string& file, bool loop);  // pitch 1, pan 0, gain 1; only while on

  private:
    MusicSound() = default;
};

}  // namespace quorvex
