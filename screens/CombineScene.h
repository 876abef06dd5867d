// The settings, more-apps and thanks scene: three tables on a swipeable pager, with tabs, a home
// button and the page's title.
#pragma once

// standard library
#include <array>
#include <cstddef>

// engine
#include "engine/event/InputRouter.h"
#include "engine/scene/Label.h"
#include "engine/scene/Scene.h"
#include "engine/ui/Button.h"
#include "engine/ui/ScrollView.h"
#include "engine/ui/TableView.h"

// game
#include "screens/LanguageLayer.h"

namespace quorvex {

class CombineScene : public kiln::Node,
                     public kiln::TableViewDataSource,
                     public kiln::TableViewDelegate,
                     public LanguageLayerDelegate {
  public:
    static constexpr int kPageCount = 3;
    // Node tags: the tables by page, the tabs by page, the home button, the title, the dialog.
    static constexpr int kSettingsTableTag = 768, kMorefunTableTag = 1024, kThanksTableTag = 1280;
    static constexpr int kTabTag = 256, kHomeTag = 512, kTitleTag = 513;
    static constexpr int kLanguageDialogTag = 204, kOverlayZ = 122;
    // Toasts go over every dialog of the scene.
    static constexpr int kToastZ = kOverlayZ + 1;
    // How far (touch units, not scaled) a swipe must go to turn a page.
    static constexpr float kSwipeDistance = 60;
    // A drag steeper than this (vertical against horizontal) scrolls the table, not the pager.
    static constexpr float kVerticalSlope = 0.7f;
    static constexpr double kScrollSeconds = 0.1;
    static constexpr const char* kTabPicture = "CombineScene/tableselect0.png";
    static constexpr const char* kTabSelectedPicture = "CombineScene/tableselect1.png";

    // A scene holding a new settings layer, or null when the layer cannot be built.
    static kiln::Scene* createScene();
    static CombineScene* create();
    static CombineScene* instance() { return current_; }  // the live settings layer, if any
    ~CombineScene() override;
    bool init() override;
    void onEnter() override;

    void menuSelTableCB(kiln::Button* tab);
    void menuHomeCB(kiln::Button* home);
    void updateIdxTable();
    void updateScrollView();
    void adjustScrollView(float dx);
    void TrickyFixed();
    void SetTouch();
    void languageChanged();
    void cb_exit(int language) override;

    // table data source
    kiln::Size cellSize(kiln::TableView* table, std::size_t index) override;
    std::size_t cellCount(kiln::TableView* table) override;
    kiln::TableViewCell* cellAt(kiln::TableView* table, std::size_t index) override;
    // table delegate
    void cellTouched(kiln::TableView* table, kiln::TableViewCell* cell) override;
    void cellHighlighted(kiln::TableView* table, kiln::TableViewCell* cell) override;
    void cellUnhighlighted(kiln::TableView* table, kiln::TableViewCell* cell) override;

    int currentPage() const { return fcurPage; }
    kiln::ScrollView* pager() const { return fpager; }
    kiln::TableView* table(int page) const { return ftables.at(static_cast<std::size_t>(page)); }
    kiln::Button* tab(int page) const { return ftabs.at(static_cast<std::size_t>(page)); }
    kiln::Button* homeButton() const { return fhome; }
    kiln::Label* title() const { return ftitle; }
    kiln::Size tableSize() const { return ftableSize; }

  private:
    CombineScene() = default;
    void buildPager();
    void buildTabsHomeAndTitle();
    void listenForSwipes();
    void fitToView();
    // Makes a page current and scrolls the pager to it.
    void turnTo(int page);
    static void paintBackground();
    void toggleSetting(std::size_t row);
    void showHighlight(kiln::TableView* table, kiln::TableViewCell* cell, bool on);
    void openLanguageDialog();

    // The swipe listener's callbacks; points are in this layer's space.
    kiln::TouchListener swipeListener(kiln::TableView* table);
    bool swipeBegan(const kiln::TableView* table, kiln::Point location);
    void swipeMoved(kiln::Point location);
    void swipeEnded(kiln::Point location);
    void swipeCancelled();
    // The touch location with x shifted by the current page's width.
    kiln::Point onPager(kiln::Point location) const;

    kiln::ScrollView* fpager = nullptr;
    std::array<kiln::TableView*, kPageCount> ftables{};
    int fcurPage = 0;
    int fprevPage = 0;
    kiln::Point ftouchStart;
    kiln::Point fpagerOffsetAtStart;
    bool fhorizontalDrag = false;
    bool fverticalLock = false;
    kiln::Size ftableSize;
    std::array<kiln::Button*, kPageCount> ftabs{};
    kiln::Button* fhome = nullptr;
    kiln::Label* ftitle = nullptr;
    static CombineScene* current_;
};

}  // namespace quorvex
