// The hint of the first game ever: a hand that drags the first waiting piece onto a place where
// it fits, again and again, under a line that says what to do, until the player places a piece.
// It waits, hidden and still, while the player holds a piece or a dialog covers the board, so
// that nothing animates under them.
#pragma once

// standard library
#include <functional>
#include <string>
#include <vector>

// engine
#include "engine/base/Geometry.h"
#include "engine/scene/Label.h"
#include "engine/scene/Node.h"
#include "engine/scene/Sprite.h"

// game
#include "core/BoardRules.h"

namespace quorvex {

class FirstGameHint : public kiln::Node {
  public:
    static constexpr int kZ = 114;  // over the tray's pieces, lifted ones too
    static constexpr const char* kName = "first_game_hint";
    static constexpr const char* kHandPicture = "UI_gamelayer_1/hand.png";
    static constexpr double kLoopSeconds = 2.65;  // one drag, from rest to rest

    using CellCentre = std::function<kiln::Point(int index)>;

    // A game has begun with its pieces dealt (offers: the waiting offer codes in order, slots:
    // the tray's slot positions): on the first game ever, unless it is over already, the hint
    // starts over the board's layer with the first waiting piece that fits somewhere.
    static void gameStarted(kiln::Node* layer, const rules::Cells& cells,
                            const std::vector<unsigned>& offers, const kiln::Point (&slots)[3],
                            const CellCentre& cellCentre, bool over);
    // A piece was placed: the first game is seen from now on, and the hint goes.
    static void piecePlaced(kiln::Node* layer);
    // The game ended or the board was left: the hint goes with it.
    static void remove(kiln::Node* layer);
    // Waits hidden with nothing running (a piece in the hand, a dialog over the board), or plays
    // again from the start of its drag.
    static void hold(kiln::Node* layer, bool held);
    // The hint over the layer, playing or held (hidden), or nullptr.
    static const FirstGameHint* shownOn(const kiln::Node* layer);

    int slot() const { return fslot; }                            // the tray slot of its piece
    const std::vector<int>& landing() const { return flanding; }  // the cells the piece takes
    const std::string& text() const { return fline->text(); }
    const kiln::Sprite* hand() const { return fhand; }
    const kiln::Node* piece() const { return fghost; }  // its origin: the reference square's centre

  private:
    void build(kiln::Node* layer, int id, kiln::Point slot, const CellCentre& cellCentre);
    void playLoop();  // the drag again and again: rest, touch, lift, carry, hold, let go

    int fslot = -1;
    std::vector<int> flanding;
    kiln::Point fslotPoint, ffingerAtLanding;
    kiln::Label* fline = nullptr;   // children of this node
    kiln::Node* ffinger = nullptr;  // moves the hand and the piece together
    kiln::Sprite* fhand = nullptr;  // child of the finger, its tip on the finger's point
    kiln::Node* fghost = nullptr;   // the piece's squares, child of the finger
};

}  // namespace quorvex
