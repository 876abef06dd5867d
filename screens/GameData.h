// Process-wide values: the layout metrics computed at launch and the state of the game in play.
#pragma once

// standard library
#include <cstdint>
#include <string>

namespace quorvex {

struct GameData {
    // layout metrics (frame pixels); W = SCREEN_WIDTH is the short side, H = SCREEN_HEIGHT the long
    static float SCREEN_WIDTH;
    static float SCREEN_HEIGHT;
    static float fScaleFactorW;
    static float fScaleFactorH;
    static float fretinaFactor;
    static float fdynScreenGap;
    static float fdynBoxWidth;
    static float fdynScale;
    static const float fboxReducedScale;
    static const float fgroupBoxReduceScale;
    static float fdynNextPos;
    static float fdynPosY;
    static float fgap;
    static float fshiftY;
    static float fjumpY;
    static std::int32_t forientation;
    static std::string fCFBundleVersion;

    // the game in play, as the board shows it; its score, end and clock are its session's own:
    // GameLayer::score(), GameLayer::fgameover() and GameLayer::ftimeplay_time()
    static bool fhasBlinkForHighestScores;
    // The game-over dialog has counted the finished game; reopening it counts nothing again.
    static bool fgameRecorded;

    // Computes every formula metric, in the order they depend on each other, from a frame size.
    static void computeLayoutMetrics(float frameWidth, float frameHeight);
};

}  // namespace quorvex
