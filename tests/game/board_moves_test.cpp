// Moves as a player makes them: picking a piece up, dropping it where it fits or where it does
// not, the events and saves that follow a placement, and the preview while a piece is dragged.
//
//   where a drop lands; touches that pick a piece up, or do not; the events and saves of a
//   placement; the drop preview
// standard library
#include <cstring>
#include <ostream>
#include <set>

// engine
#include "engine/scene/Sprite.h"

// tests
#include "BoardFixture.h"

namespace quorvex::testing {
namespace {

constexpr const char* kCheck = "event_gamelayer_checkgameover";
constexpr const char* kUpdate = "event_gamelayer_updatescores";
constexpr const char* kDeliver = "event_gamelayer_deliverGroupBoxes";
constexpr const char* kMoreBlocks = "event_gamelayer_moreblocks";

// 20 occupied cells and no line near completion: a placement leaves more than 10 occupied.
const std::vector<std::string> kTwentyCells = {
    "#########.", "#########.", "##........", "..........", "..........",
    "..........", "..........", "..........", "..........", ".........."};

// A board event as it is posted, before the home scene reacts, with the pieces then waiting.
struct Heard {
    std::string event;
    std::size_t waiting;
    bool operator==(const Heard&) const = default;
};
std::ostream& operator<<(std::ostream& out, const Heard& h) {
    return out << h.event << " (" << h.waiting << " waiting)";
}

template <class Case>
std::string nameOfCase(const ::testing::TestParamInfo<Case>& c) {
    return c.param.name;
}

class BoardMoves : public BoardTest {
  protected:
    ~BoardMoves() override { engine.notices().unsubscribeAll(this); }

    // Subscribed before launch, so these observers run ahead of the home scene's for each post.
    void listenToTheBoard() {
        for (const char* name : {kCheck, kUpdate, kDeliver, kMoreBlocks})
            engine.notices().subscribe(this, name, [this, name](kiln::RefCounted*) {
                heard.push_back({name, GameLayer::fgroupBoxeslist.size()});
                if (std::string(name) == kUpdate) atScoreUpdate = storedRecord(store());
            });
    }
    static GroupBoxSprite* piece(int slot) { return GameLayer::fpgroupbox[slot]; }
    static bool isWaiting(int slot) {
        const auto& list = GameLayer::fgroupBoxeslist;
        return std::find(list.begin(), list.end(), piece(slot)->fgroupCode) != list.end();
    }
    // Back in its slot as it was offered: place, size, full opacity, tray z-order, still waiting.
    static void expectRestingInSlot(int slot) {
        GroupBoxSprite* p = piece(slot);
        EXPECT_EQ(p->position(), GameLayer::fslotPoint[slot]);
        EXPECT_FLOAT_EQ(p->scale(), p->ffullScale * GameData::fgroupBoxReduceScale);
        EXPECT_EQ(p->opacity(), 255);
        EXPECT_EQ(p->localZOrder(), GroupBoxSprite::kTrayZ);
        EXPECT_TRUE(isWaiting(slot));
        EXPECT_EQ(p->parent(), GameLayer::_layer);
    }
    static std::vector<int> allTags() {
        std::vector<int> tags;
        for (const BlockBtn* c : GameLayer::_bgBtn) tags.push_back(c->tag());
        return tags;
    }
    // What the drop preview draws: the board layer's children at its z-order that are not cells.
    static std::vector<kiln::Node*> previewSprites() {
        std::vector<kiln::Node*> found;
        const std::set<const kiln::Node*> cells(std::begin(GameLayer::_bgBtn),
                                                std::end(GameLayer::_bgBtn));
        for (kiln::Node* child : GameLayer::_layer->children())
            if (child->localZOrder() == DropPreview::kZ && !cells.count(child))
                found.push_back(child);
        return found;
    }
    static bool previewCovers(int column, int row) {
        const kiln::Point centre = cellCentre(column, row);
        for (kiln::Node* s : previewSprites())
            if (s->position().distanceTo(centre) < 0.5f) return true;
        return false;
    }
    // Where the finger goes so that a dragged piece's reference square is over p.
    static kiln::Point fingerFor(kiln::Point p) { return {p.x, p.y - GameData::fjumpY}; }

    std::vector<Heard> heard;
    NonVolRecord atScoreUpdate{};
};

// --- where a drop lands -----------------------------------------------------------------------

// Where the reference square is let go: on the cell's centre, on the 2-unit line between it and
// the cell to its right or above, a little nearer one side or the other, on the corner where
// four cells meet (nearer this one), or just off the board's left edge beside the cell.
enum class Aim {
    OnCell,
    LineRightNearCell,
    LineRightNearNext,
    LineAboveNearCell,
    LineAboveNearNext,
    CornerOfFour,
    OffTheLeftEdge
};

kiln::Point aimOffset(Aim aim) {
    const float edge = GameData::fdynBoxWidth / 2;  // from a cell's centre to its edge
    switch (aim) {
        case Aim::OnCell:
            return {0, 0};
        case Aim::LineRightNearCell:
            return {edge + 0.5f, 0};
        case Aim::LineRightNearNext:
            return {edge + 1.5f, 0};
        case Aim::LineAboveNearCell:
            return {0, edge + 0.5f};
        case Aim::LineAboveNearNext:
            return {0, edge + 1.5f};
        case Aim::CornerOfFour:
            return {edge + 0.5f, edge + 0.7f};
        case Aim::OffTheLeftEdge:
            return {-edge - 0.5f, 0};
    }
    return {};
}

struct DropCase {
    const char* name;
    std::vector<std::string> board;
    int id;
    int column, row;
    Aim aim;
    std::vector<int> takes;  // the cells the piece fills; none: it goes back to its slot
};

class BoardDrops : public BoardMoves, public ::testing::WithParamInterface<DropCase> {};

TEST_P(BoardDrops, APieceFillsExactlyItsCellsOrGoesBackAndChangesNothing) {
    const DropCase& c = GetParam();
    launch();
    start(kOnePlayer);
    listenToTheBoard();
    setBoard(c.board);
    offer({c.id, 0, 0});
    const std::vector<int> before = allTags();
    const NonVolRecord storedBefore = storedRecord(store());
    forgetSounds();

    const kiln::Point finger = fingerFor(cellCentre(c.column, c.row) + aimOffset(c.aim));
    engine.input().touchBegan(0, GameLayer::fslotPoint[0]);
    seconds(0.25);
    engine.input().touchMoved(0, finger);
    frames(1);
    const auto& preview = GameLayer::dropPreview().landing();
    EXPECT_EQ(preview ? preview->cells : std::vector<int>{}, c.takes) << "the preview shows it";
    engine.input().touchEnded(0, finger);
    frames(1);

    std::vector<int> expected = before;
    for (int index : c.takes) expected[index] = 0x1000 + c.id;
    EXPECT_EQ(allTags(), expected);
    if (c.takes.empty()) {
        EXPECT_EQ(sounds(), std::vector<std::string>{kReturnSound});
        expectRestingInSlot(0);
        EXPECT_TRUE(heard.empty()) << heard.front();
        EXPECT_EQ(GameLayer::score(), 0u);
        EXPECT_EQ(record().restoreGame, kNoStoredGame) << "no unfinished game yet";
        const NonVolRecord storedAfter = storedRecord(store());
        EXPECT_EQ(std::memcmp(&storedAfter, &storedBefore, sizeof storedAfter), 0)
            << "nothing saved";
    } else {
        EXPECT_EQ(soundCount(kDropSound), 1);
        EXPECT_EQ(soundCount(kReturnSound), 0);
        EXPECT_FALSE(isWaiting(0));
        EXPECT_EQ(piece(0)->parent(), nullptr) << "a placed piece leaves the scene";
        EXPECT_EQ(GameLayer::score(), c.takes.size());
        ASSERT_FALSE(heard.empty());
        EXPECT_EQ(heard.front().event, kCheck);
    }
}

INSTANTIATE_TEST_SUITE_P(
    Board, BoardDrops,
    ::testing::Values(
        DropCase{"LyingBarOfFiveOverColumnOne", kEmptyBoard, 17, 1, 3, Aim::OnCell, {}},
        DropCase{
            "LyingBarOfFiveOverColumnTwo", kEmptyBoard, 17, 2, 3, Aim::OnCell, {3, 13, 23, 33, 43}},
        DropCase{"LyingBarOfFiveOverColumnSeven",
                 kEmptyBoard,
                 17,
                 7,
                 3,
                 Aim::OnCell,
                 {53, 63, 73, 83, 93}},
        DropCase{"LyingBarOfFiveOverColumnEight", kEmptyBoard, 17, 8, 3, Aim::OnCell, {}},
        DropCase{"StandingDominoOverTheTopRow", kEmptyBoard, 2, 4, 9, Aim::OnCell, {}},
        DropCase{"StandingDominoBelowTheTopRow", kEmptyBoard, 2, 4, 8, Aim::OnCell, {48, 49}},
        // On the lines between cells the nearest cell takes the piece: column 2 the bar, never
        // column 1.
        DropCase{"LyingBarOfFiveOnTheLineAfterColumnOneNearerIt",
                 kEmptyBoard,
                 17,
                 1,
                 3,
                 Aim::LineRightNearCell,
                 {}},
        DropCase{"LyingBarOfFiveOnTheLineAfterColumnOneNearerColumnTwo",
                 kEmptyBoard,
                 17,
                 1,
                 3,
                 Aim::LineRightNearNext,
                 {3, 13, 23, 33, 43}},
        DropCase{"SquareOnTheLineAboveACellNearerIt",
                 kEmptyBoard,
                 0,
                 4,
                 4,
                 Aim::LineAboveNearCell,
                 {44}},
        DropCase{"SquareOnTheLineAboveACellNearerTheNext",
                 kEmptyBoard,
                 0,
                 4,
                 4,
                 Aim::LineAboveNearNext,
                 {45}},
        DropCase{
            "StandingDominoWhereFourCellsMeet", kEmptyBoard, 2, 6, 3, Aim::CornerOfFour, {63, 64}},
        DropCase{"SquareJustOffTheBoard", kEmptyBoard, 0, 0, 4, Aim::OffTheLeftEdge, {}},
        DropCase{"SquareOnAnOccupiedCell", kTwentyCells, 0, 0, 7, Aim::OnCell, {}},
        DropCase{"BlockWithOneSquareOnAnOccupiedCell", kTwentyCells, 3, 0, 6, Aim::OnCell, {}},
        DropCase{"BlockBesideOccupiedCells", kTwentyCells, 3, 2, 6, Aim::OnCell, {26, 27, 36, 37}}),
    nameOfCase<DropCase>);

// --- touches that pick a piece up, or do not --------------------------------------------------

enum class Release { Ended, Cancelled };

struct TouchCase {
    const char* name;
    float fromX, fromY;  // where the touch begins, in cell widths from the slot's centre
    double hold;         // seconds between touching and moving onto the board
    Release release;
    bool picksUp;
    std::vector<std::string> sounds;
};

class BoardTouches : public BoardMoves, public ::testing::WithParamInterface<TouchCase> {};

TEST_P(BoardTouches, OnlyAFinishedPickUpInsideTheClaimSquareDrops) {
    const TouchCase& c = GetParam();
    launch();
    start(kOnePlayer);
    listenToTheBoard();
    setBoard(kEmptyBoard);
    offer({3, 0, 0});
    forgetSounds();
    const float w = GameData::fdynBoxWidth;
    const kiln::Point slot = GameLayer::fslotPoint[0];
    const kiln::Point finger = fingerFor(cellCentre(4, 4));  // a place where the block fits

    engine.input().touchBegan(0, {slot.x + c.fromX * w, slot.y + c.fromY * w});
    frames(1);
    EXPECT_EQ(piece(0)->opacity() == 128, c.picksUp) << "a lifted piece is half transparent";
    seconds(c.hold);
    engine.input().touchMoved(0, finger);
    frames(1);
    if (c.release == Release::Ended)
        engine.input().touchEnded(0, finger);
    else
        engine.input().touchCancelled(0, finger);
    frames(1);

    EXPECT_EQ(sounds(), c.sounds);
    const bool placed = c.sounds == std::vector<std::string>{kDropSound};
    EXPECT_EQ(tag(4, 4), placed ? 0x1000 + 3 : 20);
    EXPECT_EQ(heard.size(), placed ? 3u : 0u) << "check, score and few cells left, or nothing";
    if (!placed) expectRestingInSlot(0);
}

INSTANTIATE_TEST_SUITE_P(
    Board, BoardTouches,
    ::testing::Values(
        // The claim square belongs to the slot: its corner picks the small block up.
        TouchCase{"InTheCornerOfTheClaimSquare",
                  -1.45f,
                  -1.45f,
                  0.25,
                  Release::Ended,
                  true,
                  {kDropSound}},
        TouchCase{"JustRightOfTheClaimSquare", 1.55f, 0, 0.25, Release::Ended, false, {}},
        TouchCase{"JustBelowTheClaimSquare", 0, -1.55f, 0.25, Release::Ended, false, {}},
        TouchCase{"ReleasedBeforeThePickUpEnds", 0, 0, 0.1, Release::Ended, true, {kReturnSound}},
        TouchCase{"Cancelled", 0, 0, 0.25, Release::Cancelled, true, {kReturnSound}}),
    nameOfCase<TouchCase>);

// A piece held still and let go where it was pressed lies lifted over the bottom rows, yet was
// never dragged: it goes back. A release a little further away is a drag, and places it there.
struct PressCase {
    const char* name;
    double hold;
    float moveUp;  // between press and release, in tap distances (8 units of the 768-wide layout)
    std::vector<int> takes;
};

class BoardPresses : public BoardMoves, public ::testing::WithParamInterface<PressCase> {};

TEST_P(BoardPresses, AReleaseWithinATapOfThePressSendsThePieceBack) {
    const PressCase& c = GetParam();
    launch();
    start(kOnePlayer);
    setBoard(kEmptyBoard);
    offer({0, 0, 0});
    forgetSounds();
    const kiln::Point press = GameLayer::fslotPoint[0];
    const kiln::Point release{press.x, press.y + c.moveUp * 8 * GameData::fScaleFactorW};

    engine.input().touchBegan(0, press);
    seconds(c.hold);
    if (c.moveUp != 0) {
        engine.input().touchMoved(0, release);
        frames(1);
    }
    engine.input().touchEnded(0, release);
    frames(1);

    std::vector<int> occupied;
    for (int i = 0; i < rules::kCellCount; ++i)
        if (rules::isOccupied(GameLayer::cells()[i])) occupied.push_back(i);
    EXPECT_EQ(occupied, c.takes);
    if (c.takes.empty()) {
        EXPECT_EQ(sounds(), std::vector<std::string>{kReturnSound});
        expectRestingInSlot(0);
    }
}

INSTANTIATE_TEST_SUITE_P(Board, BoardPresses,
                         ::testing::Values(PressCase{"HeldAMomentAndLetGo", 0.25, 0, {}},
                                           PressCase{"HeldLongAndLetGo", 2, 0, {}},
                                           PressCase{"HeldAndNudgedWithinATap", 0.5, 0.9f, {}},
                                           PressCase{"HeldAndDraggedALittle", 0.5, 2, {10}}),
                         nameOfCase<PressCase>);

// --- the events and saves of a placement ------------------------------------------------------

struct EventCase {
    const char* name;
    std::vector<std::string> board;
    std::vector<int> offer;
    int slot;
    std::vector<Heard> heard;
};

class BoardMoveEvents : public BoardMoves, public ::testing::WithParamInterface<EventCase> {};

TEST_P(BoardMoveEvents, ComeInOrderAndTheGameIsSavedOnceAfterThem) {
    const EventCase& c = GetParam();
    listenToTheBoard();
    launch();
    start(kOnePlayer);
    setBoard(c.board);
    offer(c.offer);
    heard.clear();
    place(c.slot, 4, 4);  // a 2 x 2 block, clear of the board's occupied cells
    ASSERT_EQ(tag(5, 5), 0x1000 + 3);

    EXPECT_EQ(heard, c.heard);
    EXPECT_FALSE(GameLayer::fgameover());
    EXPECT_EQ(GameOverLayer::sharedSettingsLayer(), nullptr);
    // One save for the whole move, after its steps: none of it is stored while they run.
    EXPECT_EQ(atScoreUpdate.restoreGroupID[44], kStoredEmptyCell);
    EXPECT_EQ(atScoreUpdate.currentScores, 0);

    const NonVolRecord saved = storedRecord(store());
    EXPECT_EQ(saved.restoreGame, kGameStored);
    EXPECT_EQ(saved.currentScores, 4);
    for (int i = 0; i < rules::kCellCount; ++i)
        EXPECT_EQ(saved.restoreGroupID[i], GameLayer::_bgBtn[i]->tag() & 0xFF) << "cell " << i;
    for (int slot = 0; slot < 3; ++slot) {
        const std::int32_t offered =
            isWaiting(slot) ? static_cast<std::int32_t>(piece(slot)->fgroupCode) : 1;
        EXPECT_EQ(saved.groupBox[slot], offered) << "slot " << slot;
    }
}

INSTANTIATE_TEST_SUITE_P(
    Board, BoardMoveEvents,
    ::testing::Values(
        EventCase{"NotTheLastPiece", kTwentyCells, {3, 0, 0}, 0, {{kCheck, 2}, {kUpdate, 2}}},
        EventCase{"NotTheLastPieceOnAFewCells",
                  kEmptyBoard,
                  {0, 3, 0},
                  1,
                  {{kCheck, 2}, {kUpdate, 2}, {kMoreBlocks, 2}}},
        // The first check finds no piece waiting; the delivery's own check decides.
        EventCase{"TheLastPiece",
                  kTwentyCells,
                  {-1, -1, 3},
                  2,
                  {{kCheck, 0}, {kUpdate, 0}, {kDeliver, 0}, {kCheck, 3}}},
        EventCase{"TheLastPieceOnAFewCells",
                  kEmptyBoard,
                  {3, -1, -1},
                  0,
                  {{kCheck, 0}, {kUpdate, 0}, {kDeliver, 0}, {kCheck, 3}, {kMoreBlocks, 3}}}),
    nameOfCase<EventCase>);

// --- the drop preview -------------------------------------------------------------------------

TEST_F(BoardMoves, TheDragPreviewShowsWhereAPieceWouldLandAndChangesNothing) {
    launch();
    start(kOnePlayer);
    listenToTheBoard();
    setBoard({"..........", "..........", "..........", "..........", "..........", "..........",
              "..........", "..........", "..........", "####..####"});
    offer({1, 0, 0});  // a lying domino
    const std::vector<int> before = allTags();
    const NonVolRecord storedBefore = storedRecord(store());
    auto dragOver = [&](int column, int row) {
        engine.input().touchMoved(0, fingerFor(cellCentre(column, row)));
        frames(1);
    };

    engine.input().touchBegan(0, GameLayer::fslotPoint[0]);
    seconds(0.25);
    dragOver(4, 5);
    EXPECT_EQ(previewSprites().size(), 2u);
    EXPECT_TRUE(previewCovers(4, 5));
    EXPECT_TRUE(previewCovers(5, 5));
    for (kiln::Node* s : previewSprites()) EXPECT_NE(dynamic_cast<kiln::Sprite*>(s), nullptr);

    dragOver(4, 0);  // completes row 0: the row lights up besides the two squares
    EXPECT_EQ(previewSprites().size(), 12u);
    for (int column = 0; column < 10; ++column) EXPECT_TRUE(previewCovers(column, 0)) << column;
    EXPECT_FALSE(previewCovers(4, 5)) << "the earlier place is no longer shown";

    dragOver(9, 5);  // the domino would stick out on the right
    EXPECT_TRUE(previewSprites().empty());
    dragOver(0, 0);  // an occupied cell
    EXPECT_TRUE(previewSprites().empty());

    dragOver(4, 5);
    EXPECT_EQ(previewSprites().size(), 2u);
    engine.input().touchCancelled(0, fingerFor(cellCentre(4, 5)));
    frames(1);
    EXPECT_TRUE(previewSprites().empty()) << "a cancelled drag leaves no preview";

    EXPECT_EQ(allTags(), before);
    EXPECT_EQ(GameLayer::score(), 0u);
    EXPECT_TRUE(heard.empty());
    const NonVolRecord storedAfter = storedRecord(store());
    EXPECT_EQ(std::memcmp(&storedAfter, &storedBefore, sizeof storedAfter), 0);

    // A real drop after a preview: the board changes and no preview is left behind.
    engine.input().touchBegan(0, GameLayer::fslotPoint[0]);
    seconds(0.25);
    dragOver(4, 0);
    ASSERT_EQ(previewSprites().size(), 12u);
    engine.input().touchEnded(0, fingerFor(cellCentre(4, 0)));
    frames(1);
    EXPECT_TRUE(previewSprites().empty());
    EXPECT_EQ(GameLayer::score(), 12u) << "2 squares and one row";
}

}  // namespace
}  // namespace quorvex::testing
