// Pieces: the catalogue's pictures and squares, the slide-in, and the touches that pick a piece
// up, drag it and drop it or send it back.
#include "screens/board/GroupBoxSprite.h"

// standard library
#include <cstring>

// engine
#include "engine/action/Action.h"
#include "engine/app/Engine.h"

// game
#include "core/BoardRules.h"
#include "data/MusicSound.h"
#include "data/NonVolSettings.h"
#include "screens/GameData.h"

namespace quorvex {

namespace {
// Turns an offer code into a draggable piece: the sprite itself is the first square, and child
// sprites are the others. A touch lifts the piece, moves report it to the board for the preview,
// and the release either offers it to the board, which decides whether it fits, or returns it to
// its slot. freadyToDrop, cleared when the slide-in or pick-up starts and set when it ends, keeps
// a piece still in that motion from being placed.
constexpr double kSlideInSeconds = 0.3, kPickUpSeconds = 0.1;
constexpr std::uint8_t kLiftedOpacity = 128, kRestingOpacity = 255;
// How far a finger may move between press and release and still be a tap, in design units of the
// 768-wide layout: a piece let go there was not dragged, and goes back to the tray.
constexpr float kTapSlop = 8;
constexpr const char* kDropSound = "fishing-pole-whoosh-soft-01.mp3";
constexpr const char* kReturnSound = "cartoon-sounds-slide-whistle-down-fast-01.mp3";

// Indexed by piece id. An entry pictures a single square, which spriteFollowBy() repeats to build
// the shape, so several ids can share one.
const char* const kPictures[rules::kPieceCount] = {
    "1x1.png", "2x1.png", "2x1.png", "2x2.png", "3xl.png", "3xl.png", "3xl.png",
    "3xl.png", "3x1.png", "3x1.png", "5xl.png", "5xl.png", "5xl.png", "5xl.png",
    "3x3.png", "4x1.png", "4x1.png", "5x1.png", "5x1.png"};
}  // namespace

std::string GroupBoxSprite::groupPngName(int id) {
    if (id >= 0 && id < rules::kPieceCount) return kPictures[id];
    if (id == rules::kEmptyCode)
        return NonVolSettings::getInstance()->darkBright ? "1x1bg_dark.png" : "1x1bg.png";
    return "";
}

void GroupBoxSprite::getGroupPngName(int id, char* buffer, std::size_t size) {
    if (size == 0) return;
    const std::string name = groupPngName(id);
    // One byte is kept for the zero: with size 4, "1x1.png" is cut to "1x1". Size 0 has no room
    // even for the zero, hence the early return.
    const std::size_t length = std::min(name.size(), size - 1);
    std::memcpy(buffer, name.data(), length);
    buffer[length] = '\0';
}

GroupBoxSprite* GroupBoxSprite::create(unsigned code, kiln::Point position, PieceBoard& board) {
    const int id = static_cast<int>(code & 0xFF);
    const std::string picture = groupPngName(id);
    // The id is the code's low byte, so 0x203 gives piece 3. The second test is needed because
    // groupPngName() also returns a picture for the empty cell, which is no piece.
    if (picture.empty() || id >= rules::kPieceCount) return nullptr;
    auto* piece = kiln::make<GroupBoxSprite>();
    piece->fboard = &board;
    // The texture and the origin computed by initOptions() must be set before spriteFollowBy(),
    // which uses both for the child squares.
    piece->setTexture(picture);
    piece->initOptions(position, code);
    piece->addEvents();
    piece->spriteFollowBy(id, position);
    return piece;
}

void GroupBoxSprite::initOptions(kiln::Point position, unsigned code) {
    fplaced = false;
    fmoveDisabled = false;
    fgroupCode = code;
    fboxOriginX = fboxOriginY = GameData::fdynBoxWidth / GameData::fdynScale;
    fstartPoint = position;
    // The full size is worked out before the next line shrinks the sprite. The tray shows the
    // reduced size, and the pick-up grows the piece back to ffullScale.
    ffullScale = scale() * 0.5f * GameData::fdynScale;
    setScale(ffullScale * GameData::fgroupBoxReduceScale);
    setLocalZOrder(kLiftedZ);
    fhiddenPoint = {position.x, -GameData::fdynBoxWidth};
    runAction(kiln::act::sequence(
        {kiln::act::callWithNode([this](kiln::Node* n) { animationStart(n, fhiddenPoint); }),
         kiln::act::moveTo(kSlideInSeconds, fstartPoint),
         kiln::act::callWithNode([this](kiln::Node* n) { animationEnd(n, fstartPoint); })}));
}

void GroupBoxSprite::addEvents() {
    kiln::TouchListener listener;
    listener.swallowTouches = true;
    listener.onBegan = [this](const kiln::Touch& t) { return onTouchBegan(t); };
    listener.onMoved = [this](const kiln::Touch& t) { onTouchMoved(t); };
    listener.onEnded = [this](const kiln::Touch& t) { onTouchEnded(t); };
    listener.onCancelled = [this](const kiln::Touch& t) { onTouchCancelled(t); };
    // Registered under this piece, the key by which flush() removes the listener again.
    kiln::Engine::get().input().addTouchListener(this, listener);
}

void GroupBoxSprite::spriteFollowBy(int id, kiln::Point) {
    fgroupType = id;
    const auto squares = rules::squaresOf(id);
    // Square 0 is the sprite itself, so a piece of three squares gets two children, tagged 0 and
    // 1. getBoxCount() relies on this: a child added for another purpose would be counted as a
    // square.
    for (std::size_t i = 1; i < squares.size(); ++i) {
        kiln::Sprite* square = kiln::Sprite::createWithTexture(texture());
        square->setPosition(
            fboxOriginX + static_cast<float>(squares[i].dx) * GameData::fdynNextPos,
            fboxOriginY + static_cast<float>(squares[i].dy) * GameData::fdynNextPos);
        square->setTag(static_cast<int>(i - 1));
        addChild(square);
    }
}

int GroupBoxSprite::getBoxCount() const {
    return static_cast<int>(childCount()) + 1;
}

void GroupBoxSprite::groupSetOpacity(std::uint8_t value) {
    setOpacity(value);
    for (kiln::Node* square : children()) square->setOpacity(value);
}

// --- the slide-in and pick-up steps -------------------------------------------------------------

void GroupBoxSprite::finalTouchPos(kiln::Node* node, kiln::Point point) {
    // While this is false, a release sends the piece back and a move clears the preview.
    freadyToDrop = false;
    node->setPosition(point);
}

void GroupBoxSprite::animationDone(kiln::Node*) {
    freadyToDrop = true;
    if (fheld) fboard->previewDrop(this);  // picked up over the board: show where it would land
}

void GroupBoxSprite::animationStart(kiln::Node* node, kiln::Point point) {
    finalTouchPos(node, point);
}

void GroupBoxSprite::animationEnd(kiln::Node* node, kiln::Point point) {
    freadyToDrop = true;
    node->setPosition(point);
}

// --- touches ------------------------------------------------------------------------------------

kiln::Point GroupBoxSprite::referencePoint() const {
    return position();
}

bool GroupBoxSprite::onTouchBegan(const kiln::Touch& touch) {
    if (fmoveDisabled) return false;
    const kiln::Point location = parent()->convertToNodeSpace(touch.location);
    const float side = 3 * GameData::fdynBoxWidth;
    // The touch area belongs to the slot, not to the picture: with cells 60 wide it reaches 90
    // each way from fstartPoint, whatever the piece's shape and wherever the slide-in has brought
    // it.
    const kiln::Rect claim{fstartPoint.x - side / 2, fstartPoint.y - side / 2, side, side};
    if (fplaced || !claim.contains(location)) return false;
    groupSetOpacity(kLiftedOpacity);
    fpressPoint = location;
    fdragPoint = {location.x, location.y + GameData::fjumpY};
    // A piece caught while still sliding in must not be snapped back to its slot by the slide.
    stopAllActions();
    // The piece jumps above the finger at once; then two steps of 0.1 s run one after the other,
    // so it can be dropped about 0.2 s after the press.
    runAction(kiln::act::sequence(
        {kiln::act::callWithNode([this](kiln::Node* n) { finalTouchPos(n, fdragPoint); }),
         kiln::act::moveTo(kPickUpSeconds, fdragPoint),
         kiln::act::scaleTo(kPickUpSeconds, ffullScale),
         kiln::act::callWithNode([this](kiln::Node* n) { animationDone(n); })}));
    setLocalZOrder(kLiftedZ);
    fheld = true;
    fboard->pieceHeld(true);
    return true;
}

void GroupBoxSprite::onTouchMoved(const kiln::Touch& touch) {
    if (fmoveDisabled) return;
    const kiln::Point location = parent()->convertToNodeSpace(touch.location);
    setPosition(location.x, location.y + GameData::fjumpY);
    fboard->previewDrop(freadyToDrop ? this : nullptr);
}

void GroupBoxSprite::onTouchEnded(const kiln::Touch& touch) {
    // Reported before the early returns, so the board hears of the release even when the piece was
    // frozen in mid-drag. With fheld already false, a freeze() arriving while the board places
    // this piece does not send it back to the tray.
    fheld = false;
    fboard->pieceHeld(false);
    if (fmoveDisabled) return;
    fboard->previewDrop(nullptr);
    if (fplaced) return;
    // The lifted piece already lies over the board's bottom rows: only a drag may place it.
    const kiln::Point location = parent()->convertToNodeSpace(touch.location);
    // Measured straight from press to release: at a scale factor of 2 the limit is 16, and exactly
    // 16 is still a tap. A long drag that ends where it began also returns the piece.
    const bool dragged = location.distanceTo(fpressPoint) > kTapSlop * GameData::fScaleFactorW;
    if (freadyToDrop && dragged)
        touchEvent(touch, touch.location);
    else
        backToStartPoint();
}

void GroupBoxSprite::onTouchCancelled(const kiln::Touch&) {
    fheld = false;
    fboard->pieceHeld(false);
    if (fmoveDisabled) return;
    fboard->previewDrop(nullptr);
    if (!fplaced) backToStartPoint();
}

void GroupBoxSprite::touchEvent(const kiln::Touch&, kiln::Point) {
    // Held for the whole move: the board may replace this piece's slot while it places it.
    kiln::Retained<GroupBoxSprite> keep(this);
    kiln::Point cellCentre;
    // The drop aims with the piece's own position, above the finger, so the touch arguments go
    // unused.
    if (!fboard->groupBoxTouchEnd({referencePoint()}, cellCentre, fgroupCode, fgroupType)) {
        backToStartPoint();
        return;
    }
    MusicSound::getInstance()->playSound(kDropSound, false);
    fplaced = true;
    setPosition(cellCentre);
    setLocalZOrder(kPlacedZ);
    flush();
}

void GroupBoxSprite::backToStartPoint() {
    MusicSound::getInstance()->playSound(kReturnSound, false);
    groupSetOpacity(kRestingOpacity);
    // Ends a pick-up still running, whose remaining steps would move and enlarge the piece after
    // it is back in its slot.
    stopAllActions();
    setPosition(fstartPoint);
    setLocalZOrder(kTrayZ);
    setScale(ffullScale * GameData::fgroupBoxReduceScale);
}

void GroupBoxSprite::freeze() {
    // fheld stays set here, as the finger is still down; its release or cancellation clears it and
    // tells the board.
    fmoveDisabled = true;
    if (fheld && !fplaced) backToStartPoint();
}

void GroupBoxSprite::flush() {
    kiln::Engine::get().input().removeListenersOf(this);
    removeAllChildren();
    // Comes last, since leaving the parent may drop a reference that keeps the piece alive;
    // touchEvent() holds its own for this reason.
    removeFromParent();
}

}  // namespace quorvex
