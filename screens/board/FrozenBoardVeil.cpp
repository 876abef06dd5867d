// The frozen board's veil: a dimming layer, a line on a panel, and a touch listener that claims
// the touches on the covered part of the screen while it shows.
#include "screens/board/FrozenBoardVeil.h"

// standard library
#include <algorithm>
#include <cmath>
#include <utility>

// engine
#include "engine/app/Engine.h"

// game
#include "data/LanguageManager.h"
#include "data/NonVolSettings.h"
#include "data/PlayTexts.h"
#include "screens/GameData.h"

namespace quorvex {

namespace {

// Black in both themes, so that the board darkens: plainly inactive, still showing through. The
// white board needs less of it than the black one.
constexpr std::uint8_t kDimOpacityByDay = 110, kDimOpacityAtNight = 150;
// In design units of the 768-wide layout.
constexpr float kLineSize = 30, kLineWidth = 600, kPadX = 32, kPadY = 20;
constexpr float kWrapSlack = 1.15f;  // room for the words that do not break evenly

}  // namespace

FrozenBoardVeil* FrozenBoardVeil::create(std::function<void()> reopen) {
    auto* veil = new FrozenBoardVeil;
    veil->freopen = std::move(reopen);
    return createInitialized(veil);
}

FrozenBoardVeil* FrozenBoardVeil::on(const kiln::Node* layer) {
    if (!layer) return nullptr;
    for (kiln::Node* child : layer->children())
        if (auto* veil = dynamic_cast<FrozenBoardVeil*>(child)) return veil;
    return nullptr;
}

bool FrozenBoardVeil::init() {
    fdim = kiln::ColorLayer::create();
    addChild(fdim, 0);
    fpanel = kiln::NineSliceSprite::create(kLinePanel);
    fpanel->setAnchorPoint({0.5f, 0.5f});
    addChild(fpanel, 1);
    const float w = GameData::fScaleFactorW;
    fline = kiln::Label::create("", LanguageManager::getFont(), kLineSize * w, {},
                                kiln::TextAlign::Center, kiln::VerticalAlign::Center);
    addChild(fline, 2);
    setVisible(false);

    kiln::TouchListener tap;
    tap.swallowTouches = true;
    tap.onBegan = [this](const kiln::Touch& touch) { return onTouchBegan(touch); };
    tap.onEnded = [this](const kiln::Touch&) { onTouchEnded(); };
    kiln::Engine::get().input().addTouchListener(this, tap);
    return true;
}

void FrozenBoardVeil::cover(kiln::Rect board) {
    dim(board);
    showLine({board.midX(), board.midY()});
    setVisible(true);
}

// From the bottom of the screen to the board's top, across the whole width.
void FrozenBoardVeil::dim(kiln::Rect board) {
    const float screenWidth = parent() ? parent()->contentSize().width : board.maxX();
    fdim->setColor(kiln::colors::black);
    fdim->setOpacity(NonVolSettings::getInstance()->darkBright ? kDimOpacityAtNight
                                                               : kDimOpacityByDay);
    fdim->setPosition(0, 0);
    fdim->setContentSize({screenWidth, std::max(board.maxY(), 0.f)});
}

// One line as wide as its words; words too wide for the screen wrap into lines of about the same
// length, so that no word is left alone on the last.
void FrozenBoardVeil::showLine(kiln::Point centre) {
    const float w = GameData::fScaleFactorW;
    fline->setFontName(LanguageManager::getFont());
    fline->setDimensions({});
    fline->setText(playText(PlayText::TapForResult));
    if (const float width = fline->contentSize().width; width > kLineWidth * w) {
        const float lines = std::ceil(width / (kLineWidth * w));
        fline->setDimensions({std::min(kLineWidth * w, width / lines * kWrapSlack), 0});
    }
    const kiln::Size text = fline->contentSize();
    fline->setPosition(centre);
    fpanel->setContentSize({text.width + 2 * kPadX * w, text.height + 2 * kPadY * w});
    fpanel->setPosition(centre);
}

void FrozenBoardVeil::uncover() {
    setVisible(false);
}

bool FrozenBoardVeil::onTouchBegan(const kiln::Touch& touch) const {
    return isCovering() && coveredArea().contains(convertToNodeSpace(touch.location));
}

void FrozenBoardVeil::onTouchEnded() {
    if (!isCovering()) return;
    uncover();
    freopen();
}

}  // namespace quorvex
