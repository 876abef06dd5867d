// Initial values of the process-wide game data and the layout formulas.
#include "screens/GameData.h"

// standard library
#include <algorithm>

namespace quorvex {

// Holds starting values until computeLayoutMetrics() derives the metrics from a frame size, each
// formula resting on values set above it.
float GameData::SCREEN_WIDTH = 1024;
float GameData::SCREEN_HEIGHT = 768;
float GameData::fScaleFactorW = 1;
float GameData::fScaleFactorH = 1;
float GameData::fretinaFactor = 1;
float GameData::fdynScreenGap = 30;
float GameData::fdynBoxWidth = 1;
float GameData::fdynScale = 1;
const float GameData::fboxReducedScale = 0.5f;
const float GameData::fgroupBoxReduceScale = 0.5f;
float GameData::fdynNextPos = 0;
float GameData::fdynPosY = 0;
float GameData::fgap = 0;
float GameData::fshiftY = 0;
float GameData::fjumpY = 0;
std::int32_t GameData::forientation = 1;
std::string GameData::fCFBundleVersion;

bool GameData::fhasBlinkForHighestScores = false;
bool GameData::fgameRecorded = false;

void GameData::computeLayoutMetrics(float frameWidth, float frameHeight) {
    SCREEN_WIDTH = std::min(frameWidth, frameHeight);
    SCREEN_HEIGHT = std::max(frameWidth, frameHeight);
    const float W = SCREEN_WIDTH, H = SCREEN_HEIGHT;
    fScaleFactorW = W / 768;
    fScaleFactorH = H / 1024;
    fretinaFactor = H / 1024;
    fdynScreenGap = H - W > 520 * fScaleFactorW ? 30 : 105 * fScaleFactorW;
    // Ten boxes with nine gaps of 2 (the 18) fill the width between the margins: a 768 x 1024
    // frame has margins of 105 and boxes of 54.
    fdynBoxWidth = (W - 2 * fdynScreenGap - 18) / 10;
    fdynScale = fdynBoxWidth / 52;
    fdynNextPos = (fdynBoxWidth + 2) / (fboxReducedScale * fdynScale);
    // The lowest of ten evenly spaced centres about the middle: 512 - 4.5 x 56 = 260 for 768 x
    // 1024.
    fdynPosY = H * 0.5f - 4.5f * (fdynBoxWidth + 2);
    fgap = fScaleFactorW * 40;
    // Half the height left over once a 1024 high layout is scaled by width: 1080 x 1920 gives
    // (1920 - 1440) / 2 = 240.
    fshiftY = H * 0.5f * (fretinaFactor - fScaleFactorW) / fretinaFactor;
    fjumpY = fdynBoxWidth * 2.8f;
}

}  // namespace quorvex
