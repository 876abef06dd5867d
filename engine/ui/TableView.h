// A vertical list of cells in a scroll view, built on demand by a data source and reused.
#pragma once

// standard library
#include <cstddef>
#include <limits>
#include <map>
#include <vector>

// engine
#include "engine/ui/ScrollView.h"

namespace kiln {

class TableView;

// One row. The table places a cell by its origin (its anchor is ignored) at the left edge. A cell
// that scrolls out leaves the tree with cleanup (its actions, timers and listeners stop) and waits
// for reuse.
class TableViewCell : public Node {
  public:
    static constexpr std::size_t kNoIndex = std::numeric_limits<std::size_t>::max();
    static TableViewCell* create() { return make<TableViewCell>(); }

    // The row shown, or kNoIndex while the cell waits for reuse.
    std::size_t index() const { return index_; }

  private:
    friend class TableView;
    std::size_t index_ = kNoIndex;
};

// Answers the table's questions about its rows. The table asks only for rows coming into view.
class TableViewDataSource {
  public:
    virtual ~TableViewDataSource() = default;
    virtual Size cellSize(TableView* table, std::size_t index) = 0;
    virtual std::size_t cellCount(TableView* table) = 0;
    // The cell for a row: table->dequeueCell() made up for that row, or a new cell.
    virtual TableViewCell* cellAt(TableView* table, std::size_t index) = 0;
};

// Hears taps on rows. A touch highlights the row under it; the row is unhighlighted when the touch
// ends or moves more than the tap slop, and touched when it ends first.
class TableViewDelegate {
  public:
    virtual ~TableViewDelegate() = default;
    virtual void cellTouched(TableView* table, TableViewCell* cell) = 0;
    virtual void cellHighlighted(TableView*, TableViewCell*) {}
    virtual void cellUnhighlighted(TableView*, TableViewCell*) {}
};

// Rows run from the top down: row 0 at the top of the content, which shows first. Only rows in
// view exist as children of the container; rows that scroll out wait in a queue for reuse. The
// data source and the delegate are not owned and must outlive the table (or be unset first).
class TableView : public ScrollView {
  public:
    // Shows no rows until reloadData().
    static TableView* create(TableViewDataSource* dataSource, Size viewSize);
    TableView();

    void setDataSource(TableViewDataSource* dataSource) { dataSource_ = dataSource; }
    void setDelegate(TableViewDelegate* delegate) { delegate_ = delegate; }

    // Asks the data source again for everything and rebuilds the rows in view, keeping the
    // distance scrolled from the top where the new content allows it.
    void reloadData();
    // A cell that scrolled out, autoreleased, or null when none waits.
    TableViewCell* dequeueCell();
    // The cell showing a row, or null when that row is not in view.
    TableViewCell* cellAtIndex(std::size_t index) const;

    void setContentSize(Size size) override;

  protected:
    void contentOffsetChanged() override;
    bool onTouchBegan(const Touch& touch) override;
    void onTouchMoved(const Touch& touch) override;
    void onTouchEnded(const Touch& touch) override;
    void onTouchCancelled(const Touch& touch) override;

  private:
    float contentHeight() const { return tops_.back(); }
    float scrolledFromTop() const;
    void scrollToDistanceFromTop(float distance);
    void layoutCells();
    void recycle(TableViewCell* cell);
    void releaseTouchedCell(bool touched);

    TableViewDataSource* dataSource_ = nullptr;
    TableViewDelegate* delegate_ = nullptr;
    std::vector<float> tops_{
        0.f};  // distance from the content top to each row's top, then the total
    std::map<std::size_t, TableViewCell*> shown_;  // children of the container
    std::vector<Retained<TableViewCell>> reusable_;
    Retained<TableViewCell> touchedCell_;  // highlighted by the touch under way
};

}  // namespace kiln
