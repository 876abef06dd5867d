// The digit font of each play type's scores.
#pragma once

namespace quorvex {

// "timeplay.fnt", "1player.fnt" or "2player.fnt" for play types 0, 1 and 2. Any other play type
// (3 is stored by no mode; a damaged record may hold anything) shows in the one-player font.
const char* scoreFont(int playType);

}  // namespace quorvex
