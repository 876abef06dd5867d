#include "screens/ScoreFont.h"

namespace quorvex {

const char* scoreFont(int playType) {
    static const char* const fonts[] = {"timeplay.fnt", "1player.fnt", "2player.fnt"};
    return playType >= 0 && playType < 3 ? fonts[playType] : fonts[1];
}

}  // namespace quorvex
