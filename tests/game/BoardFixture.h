// The whole game launched on a headless engine, with the player's hand: start a mode, set the
// board and the tray, drag pieces by injected touches, let time pass, read sounds and messages.
#pragma once

// standard library
#include <algorithm>
#include <filesystem>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

// engine
#include "engine/base/Random.h"
#include "engine/io/SoundPlayer.h"
#include "engine/ui/Layout.h"

// game
#include "app/AppDelegate.h"
#include "app/HomeScene.h"
#include "app/HostEntryPoints.h"
#include "data/NonVolSettings.h"
#include "screens/GameData.h"
#include "screens/board/GameLayer.h"
#include "services/HostBridge.h"

// tests
#include "GameFixture.h"

namespace quorvex::testing {

// The sounds the board and its dialogs play, as the recorder lists them.
inline constexpr const char* kClick = "computer-mouse-click-01.mp3";
inline constexpr const char* kDropSound = "fishing-pole-whoosh-soft-01.mp3";
inline constexpr const char* kReturnSound = "cartoon-sounds-slide-whistle-down-fast-01.mp3";
inline constexpr const char* kColumnsSound = "cartoon-sounds-piano-gliss-up-01.mp3";
inline constexpr const char* kRowsSound = "cartoon-sounds-piano-gliss-down-01.mp3";
inline constexpr const char* kBestScoreSound = "magic-chime-01.mp3";
inline constexpr const char* kSlowWhistle = "cartoon-sounds-slide-whistle-down-slow-01.mp3";
inline constexpr const char* kComicBang = "comical-sounds-comic-bang-01.mp3";

// Rows from the top for setBoard: nothing occupied.
inline const std::vector<std::string> kEmptyBoard(10, "..........");

class BoardTest : public GameTest, public HostChannel {
  protected:
    BoardTest() {
        auto player = std::make_unique<kiln::SoundRecorder>();
        soundPlayer = player.get();
        engine.setSoundPlayer(std::move(player));
        HostBridge::setChannel(this);
        kiln::Random::seed(7);
    }
    ~BoardTest() override {
        HostBridge::setChannel(nullptr);
        kiln::Random::useSystemSource();
    }
    void receive(const std::string& message) override { host.push_back(message); }

    // Launches on a fresh record (or the one stored before), portrait, as the host does.
    void launch(kiln::Size frame = {1080, 1920}) {
        engine.view().setFrameSize(frame);
        ASSERT_TRUE(engine.launch(app));
        host_entry::orientationChanged(1);
        frames(1);
    }
    // A new process on the same data folder (wiped first with freshData: a new device). The
    // engine is replaced where it stands, so every helper of the fixture works on the new one;
    // the statics a new process starts with are put back first, and nothing unsaved survives: the
    // record is read again from the store.
    void relaunch(bool freshData = false) {
        std::destroy_at(&engine);
        if (freshData) {
            std::filesystem::remove_all(dataDir);
            std::filesystem::create_directories(dataDir);
        }
        std::construct_at(&engine);
        engine.files().setWritableDir(dataDir);
        engine.device().setLocale("en_US");
        auto player = std::make_unique<kiln::SoundRecorder>();
        soundPlayer = player.get();
        engine.setSoundPlayer(std::move(player));
        resetGameState();
        host.clear();
        launch();
    }
    // Chooses a mode from the menu as its button would, and lets the pieces slide in.
    void start(int playType) {
        NonVolSettings::getInstance()->setPlayType(playType);
        engine.notices().post("event_mainlayer_start");
        seconds(0.4);
    }

    static BlockBtn* cell(int column, int row) { return GameLayer::_bgBtn[column * 10 + row]; }
    static int tag(int column, int row) { return cell(column, row)->tag(); }
    static kiln::Point cellCentre(int column, int row) {
        kiln::Rect box = cell(column, row)->boundingBox();
        return {box.midX(), box.midY()};
    }
    // Occupies the cells marked '#' (rows from the top, as drawn; '.' is empty) with id 0.
    static void setBoard(const std::vector<std::string>& rowsFromTop) {
        rules::Cells codes{};
        for (int row = 0; row < 10; ++row)
            for (int column = 0; column < 10; ++column)
                codes[column * 10 + row] =
                    rowsFromTop[9 - row][column] == '#' ? rules::kOccupiedBit : rules::kEmptyCode;
        GameLayer::arrangeCells(codes);
    }
    // Replaces the tray with pieces of the given ids (-1: an empty slot), resting in their slots.
    void offer(std::vector<int> ids) {
        GameLayer::pfinstance->arrangeTray({ids[0], ids[1], ids[2]});
        seconds(0.4);
    }
    // Picks up the piece of a slot, waits, moves its reference square onto a cell and lets go.
    void place(int slot, int column, int row, double hold = 0.25) {
        kiln::Point target = cellCentre(column, row);
        dragTo(slot, {target.x, target.y - GameData::fjumpY}, hold);
    }
    void dragTo(int slot, kiln::Point finger, double hold = 0.25) {
        engine.input().touchBegan(0, GameLayer::fslotPoint[slot]);
        seconds(hold);
        engine.input().touchMoved(0, finger);
        frames(1);
        engine.input().touchEnded(0, finger);
        frames(1);
    }

    std::vector<std::string> sounds() const { return soundPlayer->playedFiles(); }
    int soundCount(const std::string& file) const {
        auto all = sounds();
        return static_cast<int>(std::count(all.begin(), all.end(), file));
    }
    void forgetSounds() { soundPlayer->clearRequests(); }
    NonVolSettings& record() { return *NonVolSettings::getInstance(); }

    AppDelegate app{QX_ASSET_DIR};
    kiln::SoundRecorder* soundPlayer = nullptr;
    std::vector<std::string> host;
};

// Whole sessions: the pause button, the dialogs' widgets, a game ended by a blocked board.
class BoardSessionTest : public BoardTest {
  protected:
    // On a dialog's veil, far from its widgets and from the tray.
    static constexpr kiln::Point kVeil{60, 60};

    // A launch starts on the main menu, as in a new process, whatever an earlier test left.
    BoardSessionTest() { HomeScene::fCurLayer = 0; }

    void tapPause() {
        tapWidget(kiln::childButton(GameLayer::pfinstance->layoutRoot(), "Button_pause"));
    }
    // A widget of an open dialog's layout.
    static kiln::Widget* dialogWidget(const kiln::Node* dialog, std::string_view name) {
        constexpr int kDialogLayoutTag = 201;
        return kiln::childWidget(static_cast<kiln::Widget*>(dialog->childByTag(kDialogLayoutTag)),
                                 name);
    }
    // Single holes, two in every column and row: only a single square fits, and it fills no line.
    static std::vector<std::string> singleHoles() {
        std::vector<std::string> rowsFromTop(10, std::string(10, '#'));
        for (int row = 0; row < 10; ++row)
            for (int column = 0; column < 10; ++column)
                if ((column + row) % 5 == 0) rowsFromTop[9 - row][column] = '.';
        return rowsFromTop;
    }
    // Ends the game in play: a single square goes into the hole at (0, 0), the two long bars left
    // fit nowhere.
    void endByBlockedBoard() {
        setBoard(singleHoles());
        offer({0, 17, 18});
        place(0, 0, 0);
    }
    // Leaves the game as the player does: pause, then the options dialog's home button.
    void leaveByHomeButton() {
        tapPause();
        seconds(0.7);
        tapWidget(dialogWidget(GameOptionLayer::sharedSettingsLayer(), "Button_home"));
        seconds(0.4);
    }
    // How many host messages so far contain the text (a method name, a leaderboard id).
    int hostMessages(std::string_view text) const {
        return static_cast<int>(std::count_if(
            host.begin(), host.end(),
            [&](const std::string& message) { return message.find(text) != std::string::npos; }));
    }
    // The picture a cell shows: its overlay's while shown, else the cell's own empty picture.
    static std::string shownPicture(int column, int row) {
        const kiln::Sprite* overlay = cell(column, row)->overlay();
        return overlay->isVisible() ? overlay->texture()->name() : BlockBtn::kEmptyPicture;
    }
};

}  // namespace quorvex::testing
