// The switch is read at every call, so a change applies to the very next effect.
#include "data/MusicSound.h"

// engine
#include "engine/app/Engine.h"

// game
#include "data/NonVolSettings.h"

namespace quorvex {

namespace {
bool effectsOn() {
    return NonVolSettings::getInstance()->voiceEnable == 0;
}
}  // namespace

MusicSound* MusicSound::getInstance() {
    static MusicSound* instance = new MusicSound;  // lives to the end of the process
    return instance;
}

void MusicSound::playPreload(const std::string& file) {
    if (effectsOn()) kiln::Engine::get().sound().preload(file);
}

void MusicSound::playSound(const std::string& file, bool loop) {
    if (effectsOn()) kiln::Engine::get().sound().play(file, loop, 1.0f, 0.0f, 1.0f);
}

}  // namespace quorvex
