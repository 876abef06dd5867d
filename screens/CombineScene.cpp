// Building the settings scene, paging by tabs and swipes, and the actions of every row.
#include "screens/CombineScene.h"

// standard library
#include <algorithm>
#include <cmath>
#include <new>
#include <string>

// engine
#include "engine/app/Engine.h"
#include "engine/scene/Sprite.h"

// game
#include "data/LanguageManager.h"
#include "data/MusicSound.h"
#include "data/NonVolSettings.h"
#include "screens/GameData.h"
#include "screens/Notification.h"
#include "screens/SettingCells.h"
#include "screens/ViewFit.h"
#include "services/AndroidGPG.h"

namespace quorvex {

CombineScene* CombineScene::current_ = nullptr;

namespace {

constexpr const char* kClickSound = "computer-mouse-click-01.mp3";
constexpr kiln::Rgb kToastGreen{0, 255, 0};
constexpr kiln::Rgb kTitleOrange{255, 127, 0};
constexpr kiln::Rgb kLinkHighlight{255, 255, 0};
constexpr int kFrameZ = 2;
constexpr LANG_KEY_ENUM kTitleKeys[CombineScene::kPageCount] = {LANG_SETTINGS, LANG_MORE_FUN,
                                                                LANG_THANKS};
constexpr const char* kTabNames[CombineScene::kPageCount] = {
    "Button_tab_settings", "Button_tab_morefun", "Button_tab_thanks"};

const char* pageTitle(int page) {
    return LanguageManager::getStrByKey(kTitleKeys[page]);
}

// The cell a table gave back for reuse brought up to date for the row, or a new one.
template <class Cell, class Row>
kiln::TableViewCell* reuseOrBuild(kiln::TableView* table, std::size_t index) {
    const auto row = static_cast<Row>(index);
    if (auto* cell = static_cast<Cell*>(table->dequeueCell())) {
        cell->update(row);
        return cell;
    }
    return Cell::create(row);
}

void playClick() {
    MusicSound::getInstance()->playSound(kClickSound, false);
}

}  // namespace

kiln::Scene* CombineScene::createScene() {
    CombineScene* layer = create();
    if (!layer) return nullptr;
    kiln::Scene* scene = kiln::Scene::create();
    scene->addChild(layer);
    return scene;
}

CombineScene* CombineScene::create() {
    auto* layer = new (std::nothrow) CombineScene;
    if (!layer) return nullptr;
    return createInitialized(layer);
}

CombineScene::~CombineScene() {
    if (current_ == this) current_ = nullptr;
    if (kiln::Engine::exists()) kiln::Engine::get().notices().unsubscribeAll(this);
    for (kiln::TableView* table : ftables) {
        if (!table) continue;
        table->setDataSource(nullptr);
        table->setDelegate(nullptr);
    }
}

bool CombineScene::init() {
    current_ = this;
    const float s = GameData::fScaleFactorW;
    setContentSize({GameData::SCREEN_WIDTH, GameData::SCREEN_HEIGHT});
    paintBackground();
    ftableSize = {settingsRowWidth(), GameData::SCREEN_HEIGHT - 200 * s};
    buildPager();
    buildTabsHomeAndTitle();
    updateIdxTable();
    listenForSwipes();
    TrickyFixed();
    // Laid out for the portrait screen; a landscape view shows it whole, like the home scene.
    fitToView();
    // The home scene below hears the turn too and paints its own colour; this scene's grey wins.
    kiln::Engine::get().notices().subscribe(this, "event_orientation", [this](kiln::RefCounted*) {
        fitToView();
        paintBackground();
    });
    return true;
}

// The toasts go where the dialogs go, on the engine scene over this layer, and above them.
void CombineScene::onEnter() {
    kiln::Node::onEnter();
    Notification::getInstance(kToastGreen)->attachTo(parent() ? parent() : this, kToastZ);
}

// The grey behind every node, by theme. On the screen nothing lies behind it, so it is opaque.
void CombineScene::paintBackground() {
    const float grey = NonVolSettings::getInstance()->darkBright ? 0.1f : 0.6f;
    const auto level = static_cast<std::uint8_t>(std::lround(grey * 255));
    kiln::Engine::get().stage().setClearColor({level, level, level, 255});
}

void CombineScene::fitToView() {
    fitPortraitToView(*this);
}

void CombineScene::buildPager() {
    const float W = ftableSize.width, H = ftableSize.height;
    // An empty frame the size of a table, centred: its lower-left corner is at (10, 100) x s.
    auto* frame = kiln::make<kiln::Sprite>();
    frame->setContentSize(ftableSize);
    frame->setPosition(GameData::SCREEN_WIDTH / 2, GameData::SCREEN_HEIGHT / 2);
    addChild(frame, kFrameZ);

    fpager = kiln::ScrollView::create(ftableSize);
    fpager->setContentOffset({0, 0});
    fpager->setDirection(kiln::ScrollView::Direction::Horizontal);
    fpager->setAnchorPoint({0, 0});
    fpager->setPosition(0, 0);
    fpager->setTouchEnabled(false);  // the swipe listener moves it
    frame->addChild(fpager);

    kiln::Node* container = kiln::Node::create();
    container->setContentSize({kPageCount * W, H});
    container->setAnchorPoint({0, 0});
    container->setPosition(0, 0);
    fpager->setContainer(container);

    for (int i = 0; i < kPageCount; ++i) {
        kiln::TableView* table = kiln::TableView::create(this, ftableSize);
        table->setDelegate(this);
        table->setTag(kSettingsTableTag + 256 * i);
        table->setAnchorPoint({0.5f, 0.5f});
        table->setPosition((2 * i + 1) * W / 2, H / 2);
        table->setDirection(kiln::ScrollView::Direction::Vertical);
        table->reloadData();
        table->setTouchEnabled(i == 0);
        container->addChild(table);
        ftables[static_cast<std::size_t>(i)] = table;
    }
}

void CombineScene::buildTabsHomeAndTitle() {
    const float s = GameData::fScaleFactorW;
    for (int i = 0; i < kPageCount; ++i) {
        kiln::Button* tab = kiln::Button::create(kTabPicture);
        tab->setScale(tab->scale() * 0.2f * s);
        // 50 up, or higher where the tab is taller than 100 (frames over 1700 wide): whole on
        // the screen
        tab->setPosition(GameData::SCREEN_WIDTH * 0.5f + static_cast<float>(i - 1) * 70 * s,
                         std::max(50.f, tab->boundingBox().size.height / 2));
        tab->setTag(kTabTag + i);
        tab->setName(kTabNames[i]);
        tab->addClickListener([this](kiln::Button* b) { menuSelTableCB(b); });
        addChild(tab);
        ftabs[static_cast<std::size_t>(i)] = tab;
    }

    fhome = kiln::Button::create("CombineScene/home.png");
    fhome->setScale(fhome->scale() * 0.5f * s);
    fhome->setPosition(50 * s, GameData::SCREEN_HEIGHT - 50 * s);
    fhome->setTag(kHomeTag);
    fhome->setName("Button_home");
    fhome->addClickListener([this](kiln::Button* b) { menuHomeCB(b); });
    addChild(fhome);

    ftitle = kiln::Label::create("----", LanguageManager::getFont(), 70 * s);
    ftitle->setTextColor(kTitleOrange);
    ftitle->enableShadow(kShadowOnGrey);
    ftitle->setPosition(GameData::SCREEN_WIDTH * 0.5f, fhome->position().y);
    ftitle->setTag(kTitleTag);
    addChild(ftitle);
}

// --- pages -----------------------------------------------------------------------------------

void CombineScene::turnTo(int page) {
    fprevPage = fcurPage;
    fcurPage = page;
    updateScrollView();
}

void CombineScene::menuSelTableCB(kiln::Button* tab) {
    const int tag = tab->tag();
    if (tag < kTabTag || tag >= kTabTag + kPageCount) return;
    playClick();
    turnTo(tag - kTabTag);
}

void CombineScene::updateScrollView() {
    fpager->setContentOffset({-ftableSize.width * static_cast<float>(fcurPage), 0}, kScrollSeconds);
    if (fprevPage != fcurPage) updateIdxTable();
}

void CombineScene::adjustScrollView(float dx) {
    fprevPage = fcurPage;
    if (dx < 0) ++fcurPage;
    if (dx > 0) --fcurPage;
    fcurPage = std::clamp(fcurPage, 0, kPageCount - 1);
    updateScrollView();
}

// Two page changes in a row leave the scene on the settings page with its tab and title shown.
void CombineScene::TrickyFixed() {
    turnTo(1);
    turnTo(0);
}

void CombineScene::updateIdxTable() {
    const auto inRange = [](int page) { return page >= 0 && page < kPageCount; };
    if (!inRange(fprevPage) || !inRange(fcurPage)) return;
    ftabs[static_cast<std::size_t>(fprevPage)]->loadNormalPicture(kTabPicture);
    ftabs[static_cast<std::size_t>(fcurPage)]->loadNormalPicture(kTabSelectedPicture);
    ftitle->setText(pageTitle(fcurPage));
    SetTouch();
}

void CombineScene::SetTouch() {
    for (int i = 0; i < kPageCount; ++i)
        ftables[static_cast<std::size_t>(i)]->setTouchEnabled(i == fcurPage);
}

void CombineScene::languageChanged() {
    ftitle->setFontName(LanguageManager::getFont());
    ftitle->setText(pageTitle(fcurPage));
}

void CombineScene::cb_exit(int) {
    languageChanged();
    ftables[0]->reloadData();
}

void CombineScene::menuHomeCB(kiln::Button*) {
    playClick();
    Notification::getInstance(kToastGreen)->flush();
    kiln::Engine::get().notices().post("event_combinescene_mainlayer");
}

// --- swipes ----------------------------------------------------------------------------------

void CombineScene::listenForSwipes() {
    kiln::InputRouter& input = kiln::Engine::get().input();
    for (kiln::TableView* table : ftables) input.addTouchListener(table, swipeListener(table));
}

kiln::TouchListener CombineScene::swipeListener(kiln::TableView* table) {
    kiln::TouchListener listener;
    listener.swallowTouches = false;  // the table under the finger scrolls and takes taps
    listener.onBegan = [this, table](const kiln::Touch& t) {
        return swipeBegan(table, t.location);
    };
    listener.onMoved = [this](const kiln::Touch& t) { swipeMoved(t.location); };
    listener.onEnded = [this](const kiln::Touch& t) { swipeEnded(t.location); };
    listener.onCancelled = [this](const kiln::Touch&) { swipeCancelled(); };
    return listener;
}

kiln::Point CombineScene::onPager(kiln::Point location) const {
    kiln::Point p = convertToNodeSpace(location);
    p.x += static_cast<float>(fcurPage) * ftableSize.width;
    return p;
}

// Each table's listener claims the touches on the current page's table only: with x shifted by
// the pages before it, a touch on the table shown lands on that table in the pager's container.
bool CombineScene::swipeBegan(const kiln::TableView* table, kiln::Point location) {
    ftouchStart = onPager(location);
    fpagerOffsetAtStart = fpager->contentOffset();
    const kiln::Point frameOrigin = fpager->parent()->boundingBox().origin;
    return table->boundingBox().contains(ftouchStart - frameOrigin);
}

void CombineScene::swipeMoved(kiln::Point location) {
    const kiln::Point p = onPager(location);
    const float dx = p.x - ftouchStart.x, dy = p.y - ftouchStart.y;
    if ((dx > 0 && fcurPage == 0) || (dx < 0 && fcurPage == kPageCount - 1)) return;
    if (dx == 0 && dy == 0) return;  // no movement yet: neither vertical nor sideways
    if (fverticalLock || std::abs(dy) / std::abs(dx) > kVerticalSlope) {
        if (!fhorizontalDrag) fverticalLock = true;
        return;  // the table scrolls by itself
    }
    fhorizontalDrag = true;
    fpager->setContentOffset({dx + fpagerOffsetAtStart.x, 0});
}

void CombineScene::swipeEnded(kiln::Point location) {
    const float dx = onPager(location).x - ftouchStart.x;
    // A tap or a short drag: step against the swipe, so that the turn below lands back here.
    const int step = std::abs(dx) < kSwipeDistance ? (dx < 0 ? -1 : dx > 0 ? 1 : 0) : 0;
    fcurPage += step;
    if (fverticalLock) {
        fverticalLock = false;
        fcurPage -= step;
        return;
    }
    adjustScrollView(dx);
    fhorizontalDrag = false;
}

// A touch taken away midway turns no page: the pager goes back to the page it shows.
void CombineScene::swipeCancelled() {
    fverticalLock = false;
    fhorizontalDrag = false;
    fprevPage = fcurPage;
    updateScrollView();
}

// --- tables ----------------------------------------------------------------------------------

kiln::Size CombineScene::cellSize(kiln::TableView* table, std::size_t) {
    switch (table->tag()) {
        case kSettingsTableTag:
        case kMorefunTableTag:
            return cardCellSize();
        case kThanksTableTag:
            return thanksCellSize();
        default:
            return {};
    }
}

std::size_t CombineScene::cellCount(kiln::TableView* table) {
    switch (table->tag()) {
        case kSettingsTableTag:
            return SETTINGS_TABLE_ROWS;
        case kMorefunTableTag:
            return MOREFUN_TABLE_ROWS;
        case kThanksTableTag:
            return THANK_TABLE_ROWS;
        default:
            return 0;
    }
}

kiln::TableViewCell* CombineScene::cellAt(kiln::TableView* table, std::size_t index) {
    switch (table->tag()) {
        case kSettingsTableTag:
            return reuseOrBuild<SettingCell, SETTINGS_TABLE>(table, index);
        case kMorefunTableTag:
            return reuseOrBuild<MorefunCell, MOREFUN_TABLE>(table, index);
        case kThanksTableTag:
            return reuseOrBuild<ThankCell, THANK_TABLE>(table, index);
        default:
            return nullptr;
    }
}

void CombineScene::cellTouched(kiln::TableView* table, kiln::TableViewCell* cell) {
    kiln::Device& device = kiln::Engine::get().device();
    switch (table->tag()) {
        case kSettingsTableTag: {
            playClick();
            const auto row = static_cast<SETTINGS_TABLE>(cell->index());
            if (row == SETTINGS_VOICE || row == SETTINGS_DAYNIGHT) {
                toggleSetting(row);
                static_cast<SettingCell*>(cell)->update(row);
            }
            if (row == SETTINGS_DAYNIGHT) {
                // The home scene repaints its own colours on this event; the grey is this scene's.
                kiln::Engine::get().notices().post("event_gameoptionlayer_setbg");
                paintBackground();
            }
            if (row == SETTINGS_LANGUAGE) openLanguageDialog();
            if (row == SETTINGS_RATE) AndroidGPG::sharedSettingsLayer()->rateApp();
            break;
        }
        case kMorefunTableTag: {
            playClick();
            const std::string_view link =
                storeLink(moreApp(static_cast<MOREFUN_TABLE>(cell->index())), device.platform());
            if (!link.empty()) device.openUrl(link);
            break;
        }
        case kThanksTableTag: {
            const std::string_view link = thanksLink(static_cast<THANK_TABLE>(cell->index()));
            if (!link.empty()) device.openUrl(link);
            break;
        }
        default:
            break;
    }
}

void CombineScene::toggleSetting(std::size_t row) {
    NonVolSettings* settings = NonVolSettings::getInstance();
    if (row == SETTINGS_VOICE) settings->setVoiceEnable(settings->voiceEnable == 0 ? 1 : 0);
    if (row == SETTINGS_DAYNIGHT) settings->setdarkBright(settings->darkBright == 0 ? 1 : 0);
    settings->write();
}

// The dialog lays itself out on the whole view, so it goes on the engine scene, over this layer
// (which a landscape view scales down).
void CombineScene::openLanguageDialog() {
    LanguageLayer* dialog = LanguageLayer::sharedSettingsLayer(this);
    kiln::Node* scene = parent() ? parent() : this;
    if (dialog && !dialog->parent()) scene->addChild(dialog, kOverlayZ, kLanguageDialogTag);
}

void CombineScene::cellHighlighted(kiln::TableView* table, kiln::TableViewCell* cell) {
    showHighlight(table, cell, true);
}

void CombineScene::cellUnhighlighted(kiln::TableView* table, kiln::TableViewCell* cell) {
    showHighlight(table, cell, false);
}

// A row under the finger: the cards take their lit background, the thanks links turn yellow.
void CombineScene::showHighlight(kiln::TableView* table, kiln::TableViewCell* cell, bool on) {
    switch (table->tag()) {
        case kSettingsTableTag:
            static_cast<SettingCell*>(cell)->updateBg(on ? SettingCell::kBackgroundSelected
                                                         : SettingCell::kBackground);
            break;
        case kMorefunTableTag:
            static_cast<MorefunCell*>(cell)->updateBg(on ? MorefunCell::kBackgroundSelected
                                                         : MorefunCell::kBackground);
            break;
        case kThanksTableTag:
            if (!thanksLink(static_cast<THANK_TABLE>(cell->index())).empty())
                static_cast<ThankCell*>(cell)->updateDesc(on ? kLinkHighlight
                                                             : kiln::colors::white);
            break;
        default:
            break;
    }
}

}  // namespace quorvex
