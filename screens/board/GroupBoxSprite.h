// A piece waiting in the tray: its squares, the slide-in, and the touches that pick it up, drag it
// and drop it on the board or send it back.
#pragma once

// standard library
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

// engine
#include "engine/event/InputRouter.h"
#include "engine/scene/Sprite.h"

namespace quorvex {

class GroupBoxSprite;

// The board a piece lies on, as the piece sees it: the preview while it is dragged, and the drop.
class PieceBoard {
  public:
    // Shows where a dragged piece would land, or clears the preview (nullptr or no fit).
    virtual void previewDrop(const GroupBoxSprite* piece) = 0;
    // Places the piece of an offer code (piece id) with its reference square at the first point:
    // true, with position the centre of the cell it took, when it fits; then the board runs its
    // own checks. False changes nothing.
    virtual bool groupBoxTouchEnd(const std::vector<kiln::Point>& points, kiln::Point& position,
                                  unsigned code, int id) = 0;
    // A touch has picked a piece up (true), or let it go, placed or not (false).
    virtual void pieceHeld(bool held) = 0;

  protected:
    ~PieceBoard() = default;
};

class GroupBoxSprite : public kiln::Sprite {
  public:
    static constexpr int kTrayZ = 112, kLiftedZ = 113, kPlacedZ = 110;

    // A piece for an offer code resting at a tray slot position of a board, autoreleased; nullptr
    // when the code names no piece picture. The board must outlive the piece's touches.
    static GroupBoxSprite* create(unsigned code, kiln::Point position, PieceBoard& board);
    // The picture of a piece id (20: the theme's empty cell), cut to fit size bytes with its zero.
    static void getGroupPngName(int id, char* buffer, std::size_t size);
    static std::string groupPngName(int id);  // the same, as a value

    void initOptions(kiln::Point position, unsigned code);
    void addEvents();
    void spriteFollowBy(int id, kiln::Point position);
    int getBoxCount() const;
    void groupSetOpacity(std::uint8_t value);

    void touchEvent(const kiln::Touch& touch, kiln::Point location);
    void backToStartPoint();
    void finalTouchPos(kiln::Node* node, kiln::Point point);
    void animationDone(kiln::Node* node);
    void animationStart(kiln::Node* node, kiln::Point point);
    void animationEnd(kiln::Node* node, kiln::Point point);
    void flush();
    // The game has ended: refuse every touch from now on, and send a piece in the hand back.
    void freeze();
    // In the hand and ready to drop: the piece whose landing the preview shows.
    bool heldReady() const { return fheld && freadyToDrop; }

    kiln::Point fstartPoint, fdragPoint, fhiddenPoint;
    bool fplaced = false;
    float fboxOriginX = 0, fboxOriginY = 0;
    unsigned fgroupCode = 0;
    float ffullScale = 1;
    int fgroupType = 0;
    bool freadyToDrop = false;
    bool fmoveDisabled = false;

  private:
    PieceBoard* fboard = nullptr;
    bool fheld = false;       // a touch has picked the piece up and not let go yet
    kiln::Point fpressPoint;  // where that touch began, in the parent's space

    bool onTouchBegan(const kiln::Touch& touch);
    void onTouchMoved(const kiln::Touch& touch);
    void onTouchEnded(const kiln::Touch& touch);
    void onTouchCancelled(const kiln::Touch& touch);
    // The centre of the reference square in world space: where the drop aims.
    kiln::Point referencePoint() const;
};

}  // namespace quorvex
