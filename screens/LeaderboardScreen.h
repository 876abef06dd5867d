// The host's leaderboard screen, what the platform's leaderboards look like on the desktop: a tab
// per board, the top 10 with names and scores, the player's rank and best, the friends' entries
// and a close button. It covers whatever the running scene shows and takes every touch.
#pragma once

// standard library
#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <vector>

// engine
#include "engine/scene/Label.h"
#include "engine/scene/Scene.h"
#include "engine/ui/Button.h"

// game
#include "screens/FriendCodeLayer.h"
#include "screens/Leaderboards.h"

namespace quorvex::desktop {

// Where the screen gets a board's page from; done runs on the engine's thread, with nothing when
// the service could not be reached.
class LeaderboardSource {
  public:
    virtual ~LeaderboardSource() = default;
    virtual void fetchBoard(const std::string& board,
                            std::function<void(std::optional<BoardPage>)> done) = 0;
};

class LeaderboardScreen : public kiln::ColorLayer, public FriendCodeLayerDelegate {
  public:
    enum class Status { Loading, Shown, Unreachable };

    // Opens the screen on tab (or moves the open one there) over the running scene.
    static void open(LeaderboardSource& source, std::size_t tab);
    static LeaderboardScreen* instance() { return instance_; }  // while it shows

    void showTab(std::size_t tab);
    void close();
    // A friend added from the befriending dialog shows in the tab's friends: it is fetched again.
    void friendAdded() override { showTab(tab_); }

    // Read by the state dump.
    std::size_t tab() const { return tab_; }
    Status status() const { return status_; }
    const std::optional<BoardPage>& page() const { return page_; }

    void onEnter() override;
    void onExit() override;

    LeaderboardScreen() : kiln::ColorLayer(kiln::Rgba{0, 0, 0, 0}) {}
    ~LeaderboardScreen() override;
    bool init() override;

  private:
    void build();
    void fitToView();  // the background covers the view, the portrait column fits inside it
    // face: a colour, or the theme's plain panel.
    kiln::Button* makePanelButton(const char* name, const std::string& title, kiln::Size size,
                                  std::optional<kiln::Rgb> face, kiln::Rgb text);
    void buildTabs();
    void rebuildBody();
    float addRows(const std::vector<BoardEntry>& rows, float top, float rowHeight,
                  std::size_t most);
    void addRow(const BoardEntry& entry, float centreY, float height, bool shaded);
    void addMyLine(float y);  // the player's rank and best
    void addFriendButton(float y);
    kiln::Label* addText(const std::string& text, float size, kiln::Rgb color, kiln::Point at,
                         kiln::Point anchor, bool gameFont = false);
    // Scales label down, about its anchor, so that it is at most width wide.
    static void shrinkToWidth(kiln::Label* label, float width);
    void answered(std::uint64_t serial, std::optional<BoardPage> page);
    void addOwnScoreNote(float right, float width);

    static LeaderboardScreen* instance_;

    LeaderboardSource* source_ = nullptr;
    std::size_t tab_ = 0;
    Status status_ = Status::Loading;
    std::optional<BoardPage> page_;
    std::uint64_t serial_ = 0;  // of the latest request; earlier answers are dropped
    float unit_ = 1, width_ = 0, height_ = 0, panelLeft_ = 0, panelWidth_ = 0, base_ = 0;
    std::vector<kiln::Button*> tabs_;
    kiln::Node* column_ = nullptr;  // the portrait screen's column, fitted into the view
    kiln::Node* body_ = nullptr;    // rebuilt for every page
};

}  // namespace quorvex::desktop
