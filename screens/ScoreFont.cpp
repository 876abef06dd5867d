/*
 * Takes the font name from a fixed table, indexing it only once isPlayType accepts the value.
 */
#include "screens/ScoreFont.h"

// game
#include "data/NonVolSettings.h"

namespace quorvex {

const char* scoreFont(int playType) {
    static const char* const fonts[] = {"timeplay.fnt", "1player.fnt", "2player.fnt"};
    return isPlayType(playType) ? fonts[playType] : fonts[kOnePlayer];
}

}  // namespace quorvex
