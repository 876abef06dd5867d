// The first game's hint: the place it shows for the piece, the hand and the piece's picture, the
// drag they play in a loop, and its end.
#include "screens/board/FirstGameHint.h"

// standard library
#include <limits>
#include <utility>

// engine
#include "engine/action/Action.h"

// game
#include "data/FirstGameFlag.h"
#include "data/LanguageManager.h"
#include "data/NonVolSettings.h"
#include "data/PlayTexts.h"
#include "screens/GameData.h"
#include "screens/board/GroupBoxSprite.h"

namespace quorvex {

namespace {

// Where the fingertip is in the hand's picture, in pixels from its top left (tools/assetgen).
constexpr kiln::Point kFingertipPixels{74, 10};
constexpr float kHandCells = 1.5f;  // the hand's width, in cell pitches
constexpr float kPressedHand = 0.9f;
constexpr float kLineSize = 40;  // design units at the 768-wide screen
constexpr std::uint8_t kGhostOpacity = 160;
constexpr double kRest = 0.5, kAppear = 0.25, kPress = 0.2, kLift = 0.15, kDrag = 0.9, kHold = 0.5,
                 kLetGo = 0.3;
constexpr double kLoop = kRest + kAppear + kPress + kDrag + kHold + kLetGo;
static_assert(kLoop - FirstGameHint::kLoopSeconds < 1e-9 &&
              FirstGameHint::kLoopSeconds - kLoop < 1e-9);
constexpr kiln::Rgb kLineDay{70, 74, 92}, kLineNight{220, 224, 236};

// The cells piece id takes where it fits nearest the middle of the board, or none.
std::vector<int> landingOf(const rules::Cells& cells, int id) {
    std::vector<int> best;
    float bestDistance = std::numeric_limits<float>::max();
    for (int index = 0; index < rules::kCellCount; ++index) {
        std::vector<int> fit;
        if (rules::isOccupied(cells[index]) || !rules::fits(cells, id, index, &fit)) continue;
        float dx = 0, dy = 0;
        for (int cell : fit) {
            dx += static_cast<float>(rules::columnOf(cell)) - 4.5f;
            dy += static_cast<float>(rules::rowOf(cell)) - 4.5f;
        }
        const auto n = static_cast<float>(fit.size());
        if (const float distance = (dx * dx + dy * dy) / (n * n); distance < bestDistance) {
            bestDistance = distance;
            best = std::move(fit);
        }
    }
    return best;
}

kiln::Rgb lineColour() {
    return NonVolSettings::getInstance()->darkBright ? kLineNight : kLineDay;
}

}  // namespace

void FirstGameHint::gameStarted(kiln::Node* layer, const rules::Cells& cells,
                                const std::vector<unsigned>& offers, const kiln::Point (&slots)[3],
                                const CellCentre& cellCentre, bool over) {
    remove(layer);
    if (first_game::seen() || over) return;
    for (unsigned code : offers) {
        const int slot = rules::slotOf(code), id = static_cast<int>(code & 0xFF);
        if (slot < 0) continue;
        std::vector<int> landing = landingOf(cells, id);
        if (landing.empty()) continue;
        auto* hint = kiln::make<FirstGameHint>();
        hint->fslot = slot;
        hint->flanding = std::move(landing);
        hint->build(layer, id, slots[slot], cellCentre);
        return;
    }
}

void FirstGameHint::piecePlaced(kiln::Node* layer) {
    first_game::markSeen();
    remove(layer);
}

void FirstGameHint::remove(kiln::Node* layer) {
    if (kiln::Node* hint = layer->childByName(kName)) hint->removeFromParent();
}

void FirstGameHint::hold(kiln::Node* layer, bool held) {
    auto* hint = dynamic_cast<FirstGameHint*>(layer->childByName(kName));
    if (!hint || hint->isVisible() != held) return;
    hint->setVisible(!held);
    if (held) {
        for (kiln::Node* node :
             {hint->ffinger, hint->fghost, static_cast<kiln::Node*>(hint->fhand)})
            node->stopAllActions();
        return;
    }
    hint->fline->setTextColor(lineColour());  // the theme may have changed meanwhile
    hint->playLoop();
}

const FirstGameHint* FirstGameHint::shownOn(const kiln::Node* layer) {
    return dynamic_cast<const FirstGameHint*>(layer->childByName(kName));
}

void FirstGameHint::build(kiln::Node* layer, int id, kiln::Point slot,
                          const CellCentre& cellCentre) {
    const float pitch = cellCentre(rules::kRows).x - cellCentre(0).x;
    const float rowPitch = cellCentre(1).y - cellCentre(0).y;
    const kiln::Size screen = layer->contentSize();

    // The line, in the free band above the board's top bar.
    const float boardTop = cellCentre(rules::kRows - 1).y + rowPitch / 2;
    fline = kiln::Label::create(playText(PlayText::FirstGameHint), LanguageManager::getFont(),
                                kLineSize * GameData::fScaleFactorW, {0.9f * screen.width, 0},
                                kiln::TextAlign::Center);
    fline->setTextColor(lineColour());
    fline->setPosition(screen.width / 2, (boardTop + 2 * rowPitch + screen.height) / 2);
    addChild(fline);

    // The piece's squares, cell by cell as it lands; its reference square on the finger's point.
    fghost = kiln::Node::create();
    fghost->setCascadeOpacity(true);
    const std::string picture = GroupBoxSprite::groupPngName(id);
    for (const rules::Square& square : rules::squaresOf(id)) {
        kiln::Sprite* sprite = kiln::Sprite::create(picture);
        sprite->setScale(GameData::fdynScale * 0.5f);
        sprite->setPosition(static_cast<float>(square.dx) * pitch,
                            static_cast<float>(square.dy) * rowPitch);
        fghost->addChild(sprite);
    }
    fhand = kiln::Sprite::create(kHandPicture);
    const kiln::Size hand = fhand->contentSize();
    fhand->setAnchorPoint({kFingertipPixels.x / hand.width, 1 - kFingertipPixels.y / hand.height});
    fhand->setScale(kHandCells * pitch / hand.width);
    ffinger = kiln::Node::create();
    ffinger->setCascadeOpacity(true);
    ffinger->addChild(fghost);
    ffinger->addChild(fhand);
    addChild(ffinger);

    fslotPoint = slot;
    ffingerAtLanding = cellCentre(flanding.front()) - kiln::Point(0, GameData::fjumpY);
    setName(kName);
    layer->addChild(this, kZ);
    playLoop();
}

// As a player's drag: the finger on the waiting piece, the piece lifted over it, carried to
// where it fits, held there a moment, let go.
void FirstGameHint::playLoop() {
    namespace act = kiln::act;
    const float handScale = fhand->scale();
    const auto rest = [this, handScale] {
        ffinger->setPosition(fslotPoint);
        ffinger->setOpacity(0);
        fhand->setScale(handScale);
        fghost->setPosition(0, 0);
        fghost->setScale(GameData::fgroupBoxReduceScale);
        fghost->setOpacity(0);
    };
    const auto touch = [this, handScale] {
        fghost->runAction(
            act::spawn({act::fadeTo(kLift, kGhostOpacity),
                        act::moveTo(kLift, {0, GameData::fjumpY}), act::scaleTo(kLift, 1.f)}));
        fhand->runAction(act::scaleTo(kLift, handScale * kPressedHand));
    };
    ffinger->runAction(act::repeatForever(
        act::sequence({act::call(rest), act::delay(kRest), act::fadeIn(kAppear), act::call(touch),
                       act::delay(kPress), act::moveTo(kDrag, ffingerAtLanding), act::delay(kHold),
                       act::fadeOut(kLetGo)})));
}

}  // namespace quorvex
