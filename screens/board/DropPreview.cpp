// Preview sprites over the board, rebuilt only when the landing changes: the lit lines first, the
// ghost above them, so that the cells the piece would take stay plain inside a lit line.
#include "screens/board/DropPreview.h"

// standard library
#include <algorithm>
#include <set>

// engine
#include "engine/scene/Sprite.h"

// game
#include "screens/GameData.h"
#include "screens/board/GroupBoxSprite.h"

namespace quorvex {

namespace {

// "3x1.png" with a suffix: "3x1_ghost.png".
std::string withSuffix(const std::string& picture, const char* suffix) {
    const std::string stem = picture.substr(0, picture.rfind(".png"));
    return stem + suffix + ".png";
}

// Every cell of the lines, each once.
std::set<int> cellsOf(const rules::FullLines& lines) {
    std::set<int> lit;
    for (int column : lines.columns)
        for (int row = 0; row < rules::kRows; ++row) lit.insert(column * rules::kRows + row);
    for (int row : lines.rows)
        for (int column = 0; column < rules::kColumns; ++column)
            lit.insert(column * rules::kRows + row);
    return lit;
}

}  // namespace

DropLanding landingOf(const rules::Cells& cells, int id, const std::vector<int>& fitList) {
    rules::Cells after = cells;
    for (int index : fitList) after[index] = rules::kOccupiedBit + id;
    DropLanding landing{fitList, rules::fullLines(after)};
    std::sort(landing.cells.begin(), landing.cells.end());
    return landing;
}

std::string DropPreview::ghostPicture(int id) {
    return withSuffix(GroupBoxSprite::groupPngName(id), "_ghost");
}

std::string DropPreview::litPicture(int id) {
    return withSuffix(GroupBoxSprite::groupPngName(id), "_lit");
}

void DropPreview::show(kiln::Node* layer, const rules::Cells& cells, int id,
                       const std::vector<int>& fitList,
                       const kiln::Point (&cellCentres)[rules::kCellCount]) {
    DropLanding landing = landingOf(cells, id, fitList);
    if (flanding == landing && fid == id) return;
    clear();
    const std::string lit = litPicture(id), ghost = ghostPicture(id);
    for (int index : cellsOf(landing.lines)) addSquare(layer, lit, cellCentres[index]);
    for (int index : landing.cells) addSquare(layer, ghost, cellCentres[index]);
    flanding = std::move(landing);
    fid = id;
}

void DropPreview::clear() {
    for (kiln::Node* sprite : fsprites) sprite->removeFromParent();
    fsprites.clear();
    flanding.reset();
    fid = -1;
}

void DropPreview::addSquare(kiln::Node* layer, const std::string& picture, kiln::Point at) {
    kiln::Sprite* square = kiln::Sprite::create(picture);
    square->setScale(GameData::fdynScale * 0.5f);
    square->setPosition(at);
    layer->addChild(square, kZ);
    fsprites.push_back(square);
}

}  // namespace quorvex
