// Layout metrics from the frame size, in both orientations and at the margin's boundary.
#include "screens/GameData.h"

// libraries
#include <gtest/gtest.h>

namespace quorvex {
namespace {

struct MetricsCase {
    float frameW, frameH;
    float W, H, scaleW, scaleH, gap, boxWidth, posY;
};

class LayoutMetrics : public ::testing::TestWithParam<MetricsCase> {};

TEST_P(LayoutMetrics, FollowTheFormulas) {
    const MetricsCase& c = GetParam();
    GameData::computeLayoutMetrics(c.frameW, c.frameH);
    EXPECT_FLOAT_EQ(GameData::SCREEN_WIDTH, c.W);
    EXPECT_FLOAT_EQ(GameData::SCREEN_HEIGHT, c.H);
    EXPECT_FLOAT_EQ(GameData::fScaleFactorW, c.scaleW);
    EXPECT_FLOAT_EQ(GameData::fScaleFactorH, c.scaleH);
    EXPECT_FLOAT_EQ(GameData::fretinaFactor, c.scaleH);
    EXPECT_FLOAT_EQ(GameData::fdynScreenGap, c.gap);
    EXPECT_NEAR(GameData::fdynBoxWidth, c.boxWidth, 1e-4);
    EXPECT_NEAR(GameData::fdynPosY, c.posY, 1e-3);
    EXPECT_FLOAT_EQ(GameData::fdynScale, GameData::fdynBoxWidth / 52);
    EXPECT_FLOAT_EQ(GameData::fdynNextPos,
                    (GameData::fdynBoxWidth + 2) / (0.5f * GameData::fdynScale));
    EXPECT_FLOAT_EQ(GameData::fgap, c.scaleW * 40);
    EXPECT_FLOAT_EQ(GameData::fjumpY, GameData::fdynBoxWidth * 2.8f);
    EXPECT_NEAR(GameData::fshiftY, c.H * 0.5f * (c.scaleH - c.scaleW) / c.scaleH, 1e-3);
}

INSTANTIATE_TEST_SUITE_P(
    Metrics, LayoutMetrics,
    ::testing::Values(
        MetricsCase{1080, 1920, 1080, 1920, 1.40625f, 1.875f, 30, 100.2f, 500.1f},
        // launched in landscape: W stays the short side
        MetricsCase{1920, 1080, 1080, 1920, 1.40625f, 1.875f, 30, 100.2f, 500.1f},
        // H - W = 512 is not more than 520 x 2: the wide margin
        MetricsCase{1536, 2048, 1536, 2048, 2, 2, 210, (1536 - 420 - 18) / 10.f,
                    1024 - 4.5f * ((1536 - 420 - 18) / 10.f + 2)},
        // equality: H - W = 520 x fScaleFactorW exactly (W = 768, H = 1288) takes the wide margin
        MetricsCase{768, 1288, 768, 1288, 1, 1288 / 1024.f, 105, (768 - 210 - 18) / 10.f,
                    644 - 4.5f * 56}));

}  // namespace
}  // namespace quorvex
