// The faint picture of a dragged piece on the cells it would take, and the glow of the rows and
// columns it would complete. Purely visual: it never changes a cell.
#pragma once

// standard library
#include <string>
#include <vector>

// engine
#include "engine/scene/Node.h"

// game
#include "core/BoardRules.h"

namespace quorvex {

class DropPreview {
  public:
    static constexpr int kZ = 111;  // above the cells, below the tray's pieces

    // Shows piece id on the cells of fitList over the board layer, with every line that the
    // placement would complete lit; cellCentres gives each cell's centre in the layer.
    void show(kiln::Node* layer, const rules::Cells& cells, int id, const std::vector<int>& fitList,
              const kiln::Point (&cellCentres)[rules::kCellCount]);
    void clear();
    bool isShown() const { return !fsprites.empty(); }

  private:
    void addSquare(kiln::Node* layer, const std::string& picture, kiln::Point at,
                   std::uint8_t opacity);

    std::vector<int> fshownCells;       // what is drawn now, to skip redrawing the same preview
    std::vector<kiln::Node*> fsprites;  // held by the layer
};

}  // namespace quorvex
