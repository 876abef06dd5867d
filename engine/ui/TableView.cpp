// Row placement, on-demand cells with reuse, and taps on rows of the table view.
#include "engine/ui/TableView.h"

// standard library
#include <algorithm>

namespace kiln {

TableView* TableView::create(TableViewDataSource* dataSource, Size viewSize) {
    TableView* table = make<TableView>();
    table->setDataSource(dataSource);
    table->setViewSize(viewSize);  // puts the offset at the top of the (empty) content
    return table;
}

TableView::TableView() {
    setDirection(Direction::Vertical);
}

// A 300-high view over 1000-high content rests at offset -700 when at the top, so offset -500
// means 200 scrolled.
float TableView::scrolledFromTop() const {
    return contentOffset().y - (viewSize().height - contentHeight());
}

// Content shorter than the view has equal bounds, so the clamp pins it to the top whatever the
// distance.
void TableView::scrollToDistanceFromTop(float distance) {
    float y = viewSize().height - contentHeight() + distance;
    setContentOffset({0, std::clamp(y, minContentOffset().y, maxContentOffset().y)});
}

void TableView::setContentSize(Size size) {
    // Taken while the old view height still holds; afterwards the same offset would stand for
    // another distance.
    float scrolled = scrolledFromTop();
    ScrollView::setContentSize(size);
    container()->setContentSize({size.width, contentHeight()});
    scrollToDistanceFromTop(scrolled);
}

void TableView::reloadData() {
    float scrolled = scrolledFromTop();
    releaseTouchedCell(false);
    while (!shown_.empty()) recycle(shown_.begin()->second);

    std::size_t count = dataSource_ ? dataSource_->cellCount(this) : 0;
    tops_.assign(1, 0.f);
    for (std::size_t i = 0; i < count; ++i)
        tops_.push_back(tops_.back() + dataSource_->cellSize(this, i).height);
    container()->setContentSize({viewSize().width, contentHeight()});
    scrollToDistanceFromTop(scrolled);  // lays the rows out
}

TableViewCell* TableView::dequeueCell() {
    if (reusable_.empty()) return nullptr;
    TableViewCell* cell = reusable_.back().get();
    // The queue may hold the last reference, so the cell is retained before the pop; autorelease()
    // balances that.
    cell->retain();
    cell->autorelease();
    reusable_.pop_back();
    return cell;
}

TableViewCell* TableView::cellAtIndex(std::size_t index) const {
    auto it = shown_.find(index);
    return it == shown_.end() ? nullptr : it->second;
}

void TableView::recycle(TableViewCell* cell) {
    // The queue takes its reference before removeFromParent() can drop the tree's, and shown_ is
    // erased by index_ before that is reset.
    reusable_.emplace_back(cell);
    shown_.erase(cell->index_);
    cell->index_ = TableViewCell::kNoIndex;
    cell->removeFromParent();
}

void TableView::contentOffsetChanged() {
    layoutCells();
}

void TableView::layoutCells() {
    // The band of the content in view, as distances from the content top.
    float bandTop = contentHeight() - viewSize().height + contentOffset().y;
    float bandBottom = bandTop + viewSize().height;
    // Rows [first, last) overlap the band: their bottom lies below its top, their top above its
    // bottom.
    auto rowBottoms = tops_.begin() + 1;
    // Rows that only touch an edge stay out: with tops_ {0, 50, 100, 150} and a band from 50 to
    // 100, first is 1 and last is 2.
    std::size_t first =
        static_cast<std::size_t>(std::upper_bound(rowBottoms, tops_.end(), bandTop) - rowBottoms);
    std::size_t last = static_cast<std::size_t>(
        std::lower_bound(tops_.begin(), tops_.end() - 1, bandBottom) - tops_.begin());

    // Collected first because recycle() erases from shown_, which would invalidate the loop's
    // iterator.
    std::vector<TableViewCell*> leaving;
    for (auto [index, cell] : shown_)
        if (index < first || index >= last) leaving.push_back(cell);
    // Done before new rows are requested, so cellAt() can dequeue these cells.
    for (TableViewCell* cell : leaving) recycle(cell);

    for (std::size_t index = first; index < last; ++index) {
        if (shown_.contains(index)) continue;
        TableViewCell* cell = dataSource_->cellAt(this, index);
        if (!cell) continue;
        cell->index_ = index;
        cell->setIgnoreAnchorPointForPosition(true);
        // Measured up from the content bottom to the row's lower edge: row 1 of {0, 50, 100, 150}
        // sits at 150 - 100 = 50.
        cell->setPosition(0, contentHeight() - tops_[index + 1]);
        if (cell->parent() != container()) {
            cell->removeFromParent();
            container()->addChild(cell);
        }
        shown_[index] = cell;
    }
}

bool TableView::onTouchBegan(const Touch& touch) {
    ScrollView::onTouchBegan(touch);
    float fromTop = contentHeight() - container()->convertToNodeSpace(touch.location).y;
    // Finds the first edge beyond the finger: 60 in {0, 50, 100} gives 100, hence row 1. The end
    // means below the last row.
    auto row = std::upper_bound(tops_.begin(), tops_.end(), fromTop);
    if (row != tops_.begin() && row != tops_.end()) {
        touchedCell_ = cellAtIndex(static_cast<std::size_t>(row - tops_.begin()) - 1);
        if (touchedCell_ && delegate_) delegate_->cellHighlighted(this, touchedCell_.get());
    }
    return true;
}

void TableView::onTouchMoved(const Touch& touch) {
    // Travel counts sideways too, so a sideways swipe gives up the tap although the table itself
    // scrolls only vertically.
    if (touchedCell_ && touchTravel(touch).length() > kTapSlop) releaseTouchedCell(false);
    ScrollView::onTouchMoved(touch);
}

void TableView::onTouchEnded(const Touch& touch) {
    releaseTouchedCell(true);
    ScrollView::onTouchEnded(touch);
}

void TableView::onTouchCancelled(const Touch& touch) {
    releaseTouchedCell(false);
    ScrollView::onTouchCancelled(touch);
}

void TableView::releaseTouchedCell(bool touched) {
    if (!touchedCell_) return;
    // Moved out first, so a delegate that reloads the table from a callback does not get a second
    // unhighlight for this touch.
    Retained<TableViewCell> cell = std::move(touchedCell_);
    if (!delegate_) return;
    delegate_->cellUnhighlighted(this, cell.get());
    // The unhighlight callback or a scroll may have recycled the cell meanwhile; a cell outside
    // the container no longer stands for a row.
    if (touched && cell->parent() == container()) delegate_->cellTouched(this, cell.get());
}

}  // namespace kiln
