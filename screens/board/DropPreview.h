// Where a dragged piece would land: a ghost of the piece on the cells it would take, and every row
// and column that the placement would complete lit along its whole length in the piece's colour.
// Purely visual: it never changes a cell.
#pragma once

// standard library
#include <optional>
#include <string>
#include <vector>

// engine
#include "engine/scene/Node.h"

// game
#include "core/BoardRules.h"

namespace quorvex {

// What a placement would do: the cells it would take (ascending) and the lines it would complete.
struct DropLanding {
    std::vector<int> cells;
    rules::FullLines lines;
    bool operator==(const DropLanding& other) const {
        return cells == other.cells && lines.rows == other.lines.rows &&
               lines.columns == other.lines.columns;
    }
};

// The landing of piece id on the cells of fitList, over the cells as they are now.
DropLanding landingOf(const rules::Cells& cells, int id, const std::vector<int>& fitList);

class DropPreview {
  public:
    static constexpr int kZ = 111;  // above the cells, below the tray's pieces

    // The pictures of a piece id's colour: the ghost of a square it would take, and a square of a
    // line it would complete.
    static std::string ghostPicture(int id);
    static std::string litPicture(int id);

    // Shows piece id on the cells of fitList over the board layer, with every line that the
    // placement would complete lit; cellCentres gives each cell's centre in the layer.
    void show(kiln::Node* layer, const rules::Cells& cells, int id, const std::vector<int>& fitList,
              const kiln::Point (&cellCentres)[rules::kCellCount]);
    void clear();
    // What is shown now; nothing while no dragged piece would fit where it is.
    const std::optional<DropLanding>& landing() const { return flanding; }

  private:
    void addSquare(kiln::Node* layer, const std::string& picture, kiln::Point at);

    std::optional<DropLanding> flanding;
    int fid = -1;                       // the piece shown, with flanding
    std::vector<kiln::Node*> fsprites;  // held by the layer
};

}  // namespace quorvex
