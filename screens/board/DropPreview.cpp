// Preview sprites over the board, rebuilt only when the target cells change.
#include "screens/board/DropPreview.h"

// engine
#include "engine/scene/Sprite.h"

// game
#include "screens/GameData.h"
#include "screens/board/GroupBoxSprite.h"

namespace quorvex {

namespace {
constexpr std::uint8_t kPieceOpacity = 110, kLineOpacity = 150;
}  // namespace

void DropPreview::show(kiln::Node* layer, const rules::Cells& cells, int id,
                       const std::vector<int>& fitList,
                       const kiln::Point (&cellCentres)[rules::kCellCount]) {
    if (fitList == fshownCells) return;
    clear();
    fshownCells = fitList;
    rules::Cells after = cells;
    for (int index : fitList) after[index] = rules::kOccupiedBit + id;
    const rules::FullLines lines = rules::fullLines(after);
    const std::string picture = GroupBoxSprite::groupPngName(id);
    for (int column : lines.columns)
        for (int row = 0; row < rules::kRows; ++row)
            addSquare(layer, picture, cellCentres[column * rules::kRows + row], kLineOpacity);
    for (int row : lines.rows)
        for (int column = 0; column < rules::kColumns; ++column)
            addSquare(layer, picture, cellCentres[column * rules::kRows + row], kLineOpacity);
    for (int index : fitList) addSquare(layer, picture, cellCentres[index], kPieceOpacity);
}

void DropPreview::clear() {
    for (kiln::Node* sprite : fsprites) sprite->removeFromParent();
    fsprites.clear();
    fshownCells.clear();
}

void DropPreview::addSquare(kiln::Node* layer, const std::string& picture, kiln::Point at,
                            std::uint8_t opacity) {
    kiln::Sprite* square = kiln::Sprite::create(picture);
    square->setScale(GameData::fdynScale * 0.5f);
    square->setPosition(at);
    square->setOpacity(opacity);
    layer->addChild(square, kZ);
    fsprites.push_back(square);
}

}  // namespace quorvex
