// The clock's and the bonus's places, from the nodes' boxes as drawn.
#include "screens/board/TimePlayClock.h"

// game
#include "screens/GameData.h"

namespace quorvex::time_play_clock {

namespace {
constexpr float kBonusGap = 12;  // design units of the 768-wide screen between clock and bonus
}  // namespace

kiln::Point clockPosition(const kiln::Node& leftCell, const kiln::Node& rightCell, float y) {
    return {(leftCell.boundingBox().minX() + rightCell.boundingBox().maxX()) / 2, y};
}

kiln::Point bonusLanding(const kiln::Node& clock, const kiln::Node& bonus) {
    const kiln::Rect c = clock.boundingBox(), b = bonus.boundingBox();
    // The bonus's position stands where its anchor is; its box lies around it as the anchor says.
    const kiln::Point anchorInBox = bonus.position() - b.origin;
    const kiln::Point restingOrigin{c.maxX() + kBonusGap * GameData::fScaleFactorW, c.minY()};
    return restingOrigin + anchorInBox;
}

}  // namespace quorvex::time_play_clock
