// Short vibrations on a phone that has them: when lines clear and when a game ends. They follow
// the game's sound switch: with the sound off, nothing buzzes either.
#pragma once

namespace quorvex::desktop {

class Vibration {
  public:
    Vibration();  // listens to the board from now on
    ~Vibration();
    Vibration(const Vibration&) = delete;
    Vibration& operator=(const Vibration&) = delete;

    // After the game's frames: a game that has ended since the last call buzzes.
    void afterFrames();

  private:
    bool wasOver_;
};

}  // namespace quorvex::desktop
