// Scroll views (offsets, drags, bounds, clipping) and table views (rows, reuse, taps, reload).
#include "engine/ui/TableView.h"

// standard library
#include <algorithm>
#include <functional>
#include <string>
#include <vector>

// engine
#include "engine/scene/Scene.h"

// tests
#include "UiFixture.h"

namespace kiln::testing {
namespace {

constexpr Rgba kRed{255, 0, 0, 255}, kClear{0, 0, 0, 255};

// A 300 x 400 view at (100, 100) on a 900 x 1200 container.
class ScrollViewTest : public UiTest {
  protected:
    ScrollViewTest() {
        view = ScrollView::create({300, 400});
        view->setPosition(100, 100);
        view->container()->setContentSize({900, 1200});
        scene->addChild(view);
    }
    ScrollView* view = nullptr;
};

TEST_F(ScrollViewTest, AnOffsetOverADurationMovesEvenlyFrameByFrame) {
    view->setContentOffset({-300, -600}, 0.1);  // six frames
    frames(3);
    EXPECT_EQ(view->contentOffset(), (Point{-150, -300}));
    frames(3);
    EXPECT_EQ(view->contentOffset(), (Point{-300, -600}));
    EXPECT_EQ(view->runningActionCount(), 0u);

    view->setContentOffset({0, 0}, 0.1);
    frames(3);
    view->setContentOffset({-10, -20});  // at once, ending the scroll under way
    EXPECT_EQ(view->contentOffset(), (Point{-10, -20}));
    frames(6);
    EXPECT_EQ(view->contentOffset(), (Point{-10, -20}));
    EXPECT_EQ(view->container()->position(), (Point{-10, -20}));  // the offset is its position
}

struct DragCase {
    const char* name;
    ScrollView::Direction direction;
    Point start;  // offset before the drag
    Point drag;   // finger travel
    Point end;    // offset after it
};

class ScrollViewDragTest : public ScrollViewTest, public ::testing::WithParamInterface<DragCase> {};

TEST_P(ScrollViewDragTest, TheOffsetFollowsTheFingerWithinBounds) {
    const DragCase& param = GetParam();
    view->setDirection(param.direction);
    view->setContentOffset(param.start);
    drag({250, 300}, Point{250, 300} + param.drag);
    EXPECT_EQ(view->contentOffset(), param.end);
}

using Direction = ScrollView::Direction;
INSTANTIATE_TEST_SUITE_P(
    Drags, ScrollViewDragTest,
    // bounds: x from -600 to 0, y from -800 to 0
    ::testing::Values(
        DragCase{"Both", Direction::Both, {-100, -100}, {-50, 30}, {-150, -70}},
        DragCase{"VerticalIgnoresX", Direction::Vertical, {-100, -100}, {-50, 30}, {-100, -70}},
        DragCase{
            "HorizontalIgnoresY", Direction::Horizontal, {-100, -100}, {-50, 30}, {-150, -100}},
        DragCase{"StopsAtTheLeftAndBottomEdges", Direction::Both, {-100, -100}, {200, 300}, {0, 0}},
        DragCase{"StopsAtTheRightAndTopEdges",
                 Direction::Both,
                 {-500, -700},
                 {-200, -300},
                 {-600, -800}},
        DragCase{"ATapDoesNotScroll", Direction::Both, {-100, -100}, {5, -5}, {-100, -100}}),
    [](const ::testing::TestParamInfo<DragCase>& param) { return std::string(param.param.name); });

TEST_F(ScrollViewTest, AContainerSmallerThanTheViewStaysAtItsTopLeft) {
    view->container()->setContentSize({200, 100});
    EXPECT_EQ(view->minContentOffset(), (Point{0, 300}));
    EXPECT_EQ(view->maxContentOffset(), (Point{0, 300}));
    drag({250, 300}, {150, 100});
    EXPECT_EQ(view->contentOffset(), (Point{0, 300}));
}

TEST_F(ScrollViewTest, WithTouchOffADragScrollsNothingAndReachesTheListenerBelow) {
    bool heardBelow = false;
    Node* below = addBox({0, 0, 768, 1024}, -1);
    TouchListener listener;
    listener.onBegan = [&](const Touch&) { return heardBelow = true; };
    engine.input().addTouchListener(below, listener);
    view->setTouchEnabled(false);
    drag({250, 300}, {150, 200});
    EXPECT_EQ(view->contentOffset(), (Point{0, 0}));
    EXPECT_TRUE(heardBelow);
}

TEST_F(ScrollViewTest, TheContainerIsClippedToTheView) {
    Node* fill = ColorLayer::create(kRed, {900, 1200});
    view->container()->addChild(fill);
    view->setContentOffset({-200, -300});
    EXPECT_EQ(pixelAt({105, 105}), kRed);
    EXPECT_EQ(pixelAt({395, 495}), kRed);
    EXPECT_EQ(pixelAt({95, 300}), kClear);
    EXPECT_EQ(pixelAt({405, 300}), kClear);
    EXPECT_EQ(pixelAt({200, 505}), kClear);
    view->setClippingEnabled(false);
    EXPECT_EQ(pixelAt({405, 300}), kRed);
}

// Rows of given heights; counts the cells it had to build and logs the delegate's calls.
class Rows : public TableViewDataSource, public TableViewDelegate {
  public:
    Size cellSize(TableView*, std::size_t index) override { return {300, height(index)}; }
    std::size_t cellCount(TableView*) override { return count; }
    TableViewCell* cellAt(TableView* table, std::size_t) override {
        TableViewCell* cell = table->dequeueCell();
        if (!cell) {
            cell = TableViewCell::create();
            ++built;
        }
        return cell;
    }
    void cellTouched(TableView*, TableViewCell* cell) override { note("touched", cell); }
    void cellHighlighted(TableView*, TableViewCell* cell) override { note("highlighted", cell); }
    void cellUnhighlighted(TableView*, TableViewCell* cell) override {
        note("unhighlighted", cell);
    }

    std::size_t count = 50;
    std::function<float(std::size_t)> height = [](std::size_t) { return 100.f; };
    int built = 0;
    std::vector<std::string> log;

  private:
    void note(const std::string& what, TableViewCell* cell) {
        log.push_back(what + " " + std::to_string(cell->index()));
    }
};

// A 300 x 500 table (five rows of 100 in view) with its lower-left corner at (100, 100).
class TableViewTest : public UiTest {
  protected:
    TableViewTest() {
        table = TableView::create(&rows, {300, 500});
        table->setDelegate(&rows);
        table->setPosition(100, 100);
        scene->addChild(table);
        table->reloadData();
    }

    // Indices of the rows in view, from the top of the screen down.
    std::vector<std::size_t> shownTopDown() const {
        std::vector<std::pair<float, std::size_t>> byHeight;
        for (Node* child : table->container()->children()) {
            auto* cell = static_cast<TableViewCell*>(child);
            byHeight.emplace_back(-cell->convertToWorldSpace({0, 0}).y, cell->index());
        }
        std::sort(byHeight.begin(), byHeight.end());
        std::vector<std::size_t> indices;
        for (auto [height, index] : byHeight) indices.push_back(index);
        return indices;
    }
    // Bottom edge of a shown row in world space.
    float rowBottom(std::size_t index) const {
        return table->cellAtIndex(index)->convertToWorldSpace({0, 0}).y;
    }

    Rows rows;
    TableView* table = nullptr;
};

TEST_F(TableViewTest, BuildsOnlyTheRowsInViewWithRowZeroAtTheTop) {
    EXPECT_EQ(rows.built, 5);
    EXPECT_EQ(shownTopDown(), (std::vector<std::size_t>{0, 1, 2, 3, 4}));
    EXPECT_EQ(rowBottom(0), 500);  // its top meets the view's top at 600
    EXPECT_EQ(rowBottom(4), 100);
    EXPECT_EQ(table->cellAtIndex(5), nullptr);
}

TEST_F(TableViewTest, RowsOfDifferentHeightsStackFromTheTop) {
    rows.height = [](std::size_t index) { return 40.f + 20.f * static_cast<float>(index % 3); };
    table->reloadData();  // heights 40, 60, 80, 40, 60, 80 ...
    EXPECT_EQ(rowBottom(0), 560);
    EXPECT_EQ(rowBottom(1), 500);
    EXPECT_EQ(rowBottom(2), 420);
    EXPECT_EQ(shownTopDown().back(), 8u);  // rows 0 to 8 reach 420 units; row 8 spans 80 to 160
}

TEST_F(TableViewTest, ADragScrollsByItsLengthAndReusesTheRowsThatLeft) {
    drag({250, 300}, {250, 550});  // 250 units up
    EXPECT_EQ(table->contentOffset().y, -4500 + 250);
    EXPECT_EQ(shownTopDown(), (std::vector<std::size_t>{2, 3, 4, 5, 6, 7}));
    EXPECT_EQ(rowBottom(2), 550);
    EXPECT_LE(rows.built, 7);

    for (int i = 0; i < 30; ++i) drag({250, 150}, {250, 550});  // far past the end
    EXPECT_EQ(table->contentOffset().y, 0);
    EXPECT_EQ(shownTopDown(), (std::vector<std::size_t>{45, 46, 47, 48, 49}));
    EXPECT_EQ(rowBottom(49), 100);
    EXPECT_LE(rows.built, 7);
    EXPECT_EQ(table->container()->childCount(), 5u);
}

TEST_F(TableViewTest, ATapTouchesTheRowUnderTheFinger) {
    // anchored at its centre, as a screen would place it
    table->setAnchorPoint({0.5f, 0.5f});
    table->setPosition(384, 512);  // the view spans y 262 to 762; row 0 is at the top
    table->setContentOffset({0, table->contentOffset().y + 30});  // scrolled 30 units down
    down({300, 650});  // 112 units below the view's top, 142 below the content's: row 1
    EXPECT_EQ(rows.log, std::vector<std::string>{"highlighted 1"});
    moveTo({303, 647});
    up({303, 647});
    EXPECT_EQ(rows.log,
              (std::vector<std::string>{"highlighted 1", "unhighlighted 1", "touched 1"}));

    rows.log.clear();
    tap({300, 300});  // 492 units below the content's top: row 4
    EXPECT_EQ(rows.log.back(), "touched 4");
}

struct Gesture {
    const char* name;
    std::vector<Point> moves;  // finger travel from where it went down, then up at the last
};

class TableViewMoveTest : public TableViewTest, public ::testing::WithParamInterface<Gesture> {};

TEST_P(TableViewMoveTest, ATouchThatMovesFurtherThanATapTouchesNoRow) {
    Point start{250, 350};  // 250 units below the top: row 2
    down(start);
    for (Point travel : GetParam().moves) moveTo(start + travel);
    up(start + GetParam().moves.back());
    EXPECT_EQ(rows.log, (std::vector<std::string>{"highlighted 2", "unhighlighted 2"}));
}

INSTANTIATE_TEST_SUITE_P(Moves, TableViewMoveTest,
                         ::testing::Values(Gesture{"Vertical", {{0, 20}, {0, 40}}},
                                           Gesture{"Sideways", {{20, 0}, {40, 0}}},
                                           Gesture{"OutAndBack", {{0, 20}, {0, 0}}}),
                         [](const ::testing::TestParamInfo<Gesture>& param) {
                             return std::string(param.param.name);
                         });

TEST_F(TableViewTest, ReloadFollowsTheNewDataAndKeepsTheDistanceFromTheTop) {
    drag({250, 300}, {250, 550});  // 250 units down the list
    rows.count = 3;
    table->reloadData();
    EXPECT_EQ(shownTopDown(), (std::vector<std::size_t>{0, 1, 2}));
    EXPECT_EQ(rowBottom(0), 500);  // shorter than the view: at its top
    EXPECT_EQ(table->container()->childCount(), 3u);

    rows.count = 50;
    table->reloadData();
    drag({250, 300}, {250, 550});
    rows.height = [](std::size_t) { return 50.f; };
    table->reloadData();  // still 250 units from the top: rows 5 to 14 in view
    EXPECT_EQ(shownTopDown().front(), 5u);
    EXPECT_EQ(rowBottom(5), 550);
    EXPECT_LE(rows.built, 12);

    rows.count = 0;
    table->reloadData();
    EXPECT_EQ(table->container()->childCount(), 0u);
    std::vector<std::string> before = rows.log;
    tap({250, 300});
    EXPECT_EQ(rows.log, before);  // no row to touch
}

}  // namespace
}  // namespace kiln::testing
