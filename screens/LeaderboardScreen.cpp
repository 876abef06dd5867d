// Building the leaderboard screen in code, in the game's look: the theme's background, the
// modes' colours, rounded panels made of the toast's picture.
//
// Layout: a column 1216 units tall (in units of a 768-wide portrait screen, scaled down to fit
// shorter screens) centred on the portrait screen: title, tabs, the top 10, the player's line, the
// friends, the close button. A landscape view shows that screen scaled down whole, as it shows the
// game's screens, and the screen's colour covers the whole view.
#include "screens/LeaderboardScreen.h"

// standard library
#include <algorithm>

// engine
#include "engine/action/Action.h"
#include "engine/app/Engine.h"
#include "engine/scene/NineSliceSprite.h"

// game
#include "data/FriendTexts.h"
#include "data/LanguageManager.h"
#include "data/MusicSound.h"
#include "data/NonVolSettings.h"
#include "screens/GameData.h"
#include "screens/OwnScoreTexts.h"
#include "screens/ViewFit.h"

namespace quorvex::desktop {

LeaderboardScreen* LeaderboardScreen::instance_ = nullptr;

namespace {

constexpr int kZOrder = 130;  // above the screens and dialogs, below the toasts
constexpr float kColumnHeight = 1216, kColumnWidth = 720;
constexpr float kTopRowHeight = 52, kFriendRowHeight = 52;
constexpr std::size_t kTopRows = 10, kFriendRows = 4;
constexpr std::size_t kLongestShownName = 18;  // characters; longer names end in an ellipsis
constexpr double kSlideSeconds = 0.3;
// Rounded panels: the language dialog's, white by day and slate by night, tinted for colour.
constexpr const char* kDayPanel = "Language/panel.png";
constexpr const char* kNightPanel = "Language/panel_dark.png";
constexpr kiln::Insets kPanelInsets{60, 60, 60, 60};  // beyond the corners' round
constexpr float kPanelScale = 0.3f;                   // of the picture's corners, times the unit
constexpr const char* kClick = "computer-mouse-click-01.mp3";
constexpr const char* kNameFont = "Arial";  // names come in any script; the fallback covers it

constexpr kiln::Rgb kInk{40, 44, 56}, kWhite{255, 255, 255}, kCloseFace{50, 140, 235};

bool night() {
    return NonVolSettings::getInstance()->darkBright != 0;
}

kiln::Rgb textColor() {
    return night() ? kWhite : kInk;
}

// A row or an unchosen tab: the theme's panel as it is, or a little darker every other row.
kiln::Rgb rowTint(bool shaded) {
    return shaded ? kiln::Rgb{255, 255, 255} : kiln::Rgb{228, 232, 240};
}

std::string shortened(const std::string& name) {
    std::size_t characters = 0, at = 0;
    for (; at < name.size(); ++at) {
        if ((static_cast<unsigned char>(name[at]) & 0xC0) == 0x80) continue;
        if (characters++ == kLongestShownName) return name.substr(0, at) + "…";
    }
    return name;
}

// A rounded panel of size on the screen; coloured ones are the day panel tinted.
kiln::NineSliceSprite* panel(kiln::Size size, std::optional<kiln::Rgb> colour, bool shaded,
                             float unit) {
    kiln::NineSliceSprite* p =
        kiln::NineSliceSprite::create(!colour && night() ? kNightPanel : kDayPanel, kPanelInsets);
    const float scale = kPanelScale * unit;
    p->setContentSize({size.width / scale, size.height / scale});
    p->setScale(scale);
    p->setColor(colour ? *colour : rowTint(shaded));
    return p;
}

}  // namespace

// --- opening and closing ------------------------------------------------------------------------

void LeaderboardScreen::open(LeaderboardSource& source, std::size_t tab) {
    if (!instance_) {
        kiln::Scene* scene = kiln::Engine::get().stage().runningScene();
        if (!scene) return;
        auto* screen = kiln::make<LeaderboardScreen>();
        screen->source_ = &source;
        if (!screen->init()) return;
        scene->addChild(screen, kZOrder);
        instance_ = screen;
    }
    instance_->showTab(tab);
}

bool LeaderboardScreen::init() {
    if (!kiln::ColorLayer::init()) return false;
    width_ = GameData::SCREEN_WIDTH;
    height_ = GameData::SCREEN_HEIGHT;
    unit_ = std::min(width_ / 768, height_ / kColumnHeight);
    panelWidth_ = std::min(width_ - 2 * GameData::fgap, kColumnWidth * unit_);
    panelLeft_ = (width_ - panelWidth_) / 2;
    base_ = (height_ - kColumnHeight * unit_) / 2;
    setColor(night() ? kiln::colors::black : kiln::colors::white);
    setOpacity(255);
    column_ = kiln::Node::create();
    column_->setContentSize({width_, height_});
    addChild(column_);
    fitToView();
    build();
    return true;
}

void LeaderboardScreen::fitToView() {
    setContentSize(kiln::Engine::get().view().visibleSize());
    fitPortraitToView(*column_);
}

LeaderboardScreen::~LeaderboardScreen() {
    if (instance_ == this) instance_ = nullptr;
}

void LeaderboardScreen::onEnter() {
    kiln::ColorLayer::onEnter();
    kiln::TouchListener modal;
    modal.swallowTouches = true;
    modal.onBegan = [](const kiln::Touch&) { return true; };
    kiln::Engine::get().input().addTouchListener(this, modal);
    // The back key closes the screen, as a phone's leaderboards close, and reaches nothing else.
    kiln::KeyListener back;
    back.onReleased = [this](kiln::Key key) {
        if (key == kiln::Key::Back) close();
    };
    back.swallowKeys = true;
    kiln::Engine::get().input().addKeyListener(this, back);
    kiln::Engine::get().notices().subscribe(this, "event_orientation",
                                            [this](kiln::RefCounted*) { fitToView(); });
    setPosition(0, -contentSize().height);
    runAction(kiln::act::moveTo(kSlideSeconds, {0, 0}));
}

void LeaderboardScreen::onExit() {
    kiln::Engine::get().notices().unsubscribeAll(this);
    kiln::Engine::get().input().removeListenersOf(this);
    if (instance_ == this) instance_ = nullptr;
    kiln::ColorLayer::onExit();
}

// The screen stops answering at once and slides away.
void LeaderboardScreen::close() {
    if (instance_ == this) instance_ = nullptr;
    kiln::Engine::get().input().removeListenersOf(this);
    for (kiln::Button* tab : tabs_) tab->setEnabled(false);
    stopAllActions();
    runAction(kiln::act::sequence({kiln::act::moveTo(kSlideSeconds, {0, -contentSize().height}),
                                   kiln::act::call([this] { removeFromParent(); })}));
}

void LeaderboardScreen::showTab(std::size_t tab) {
    tab_ = std::min(tab, boardTabs().size() - 1);
    status_ = Status::Loading;
    page_.reset();
    buildTabs();
    rebuildBody();
    const std::uint64_t serial = ++serial_;
    source_->fetchBoard(boardId(boardTabs()[tab_]), [serial](std::optional<BoardPage> page) {
        if (instance_) instance_->answered(serial, std::move(page));
    });
}

void LeaderboardScreen::answered(std::uint64_t serial, std::optional<BoardPage> page) {
    if (serial != serial_) return;
    status_ = page ? Status::Shown : Status::Unreachable;
    page_ = std::move(page);
    rebuildBody();
}

// --- building -----------------------------------------------------------------------------------

kiln::Label* LeaderboardScreen::addText(const std::string& text, float size, kiln::Rgb color,
                                        kiln::Point at, kiln::Point anchor, bool gameFont) {
    kiln::Label* label =
        kiln::Label::create(text, gameFont ? LanguageManager::getFont() : kNameFont, size * unit_);
    label->setTextColor(color);
    label->setAnchorPoint(anchor);
    label->setPosition(at);
    body_->addChild(label);
    return label;
}

void LeaderboardScreen::shrinkToWidth(kiln::Label* label, float width) {
    const float natural = label->contentSize().width;
    if (natural > width) label->setScale(width / natural);
}

kiln::Button* LeaderboardScreen::makePanelButton(const char* name, const std::string& title,
                                                 kiln::Size size, std::optional<kiln::Rgb> face,
                                                 kiln::Rgb text) {
    kiln::Button* button = kiln::Button::create();
    button->setName(name);
    button->setContentSize(size);
    kiln::NineSliceSprite* back = panel(size, face, true, unit_);
    back->setAnchorPoint({0, 0});
    button->addChild(back, -1);
    button->setTitleFont(LanguageManager::getFont(), 24 * unit_);
    button->setTitleColor(text);
    button->setTitleText(title);
    return button;
}

void LeaderboardScreen::build() {
    body_ = kiln::Node::create();
    column_->addChild(body_);
    kiln::Label* title = kiln::Label::create(hostText(HostText::LeaderboardsTitle),
                                             LanguageManager::getFont(), 60 * unit_);
    title->setTextColor(textColor());
    title->setAnchorPoint({0.5f, 0.5f});
    title->setPosition(width_ / 2, base_ + 1150 * unit_);
    column_->addChild(title);

    kiln::Button* closeButton = makePanelButton("Button_board_close", hostText(HostText::Close),
                                                {260 * unit_, 76 * unit_}, kCloseFace, kWhite);
    closeButton->setTitleFont(LanguageManager::getFont(), 34 * unit_);
    closeButton->setAnchorPoint({0.5f, 0.5f});
    closeButton->setPosition(width_ / 2, base_ + 64 * unit_);
    closeButton->addClickListener([this](kiln::Button*) {
        MusicSound::getInstance()->playSound(kClick, false);
        close();
    });
    column_->addChild(closeButton);
}

void LeaderboardScreen::buildTabs() {
    for (kiln::Button* tab : tabs_) tab->removeFromParent();
    tabs_.clear();
    const auto& tabs = boardTabs();
    const float gap = 10 * unit_;
    const float w =
        (panelWidth_ - gap * static_cast<float>(tabs.size() - 1)) / static_cast<float>(tabs.size());
    for (std::size_t i = 0; i < tabs.size(); ++i) {
        const bool chosen = i == tab_;
        const std::optional<kiln::Rgb> face = chosen ? std::optional(tabs[i].color) : std::nullopt;
        kiln::Button* button =
            makePanelButton(tabs[i].widgetName.c_str(), hostText(tabs[i].title), {w, 80 * unit_},
                            face, chosen ? kWhite : textColor());
        button->setAnchorPoint({0, 0.5f});
        button->setPosition(panelLeft_ + static_cast<float>(i) * (w + gap), base_ + 1060 * unit_);
        button->addClickListener([this, i](kiln::Button*) {
            MusicSound::getInstance()->playSound(kClick, false);
            if (i != tab_) showTab(i);
        });
        column_->addChild(button);
        tabs_.push_back(button);
    }
}

void LeaderboardScreen::addRow(const BoardEntry& entry, float centreY, float height, bool shaded) {
    const kiln::Rgb accent = boardTabs()[tab_].color;
    kiln::NineSliceSprite* strip =
        panel({panelWidth_, height - 6 * unit_}, entry.me ? std::optional(accent) : std::nullopt,
              shaded, unit_);
    strip->setPosition(width_ / 2, centreY);
    body_->addChild(strip);
    const kiln::Rgb ink = entry.me ? kWhite : textColor();
    addText(std::to_string(entry.rank), 30, entry.me ? kWhite : accent,
            {panelLeft_ + 56 * unit_, centreY}, {0.5f, 0.5f});
    addText(shortened(entry.name), 30, ink, {panelLeft_ + 110 * unit_, centreY}, {0, 0.5f});
    addText(std::to_string(entry.score), 32, ink, {panelLeft_ + panelWidth_ - 24 * unit_, centreY},
            {1, 0.5f});
}

// The rows from top downwards on a card of room for most of them; returns the lowest y they took.
float LeaderboardScreen::addRows(const std::vector<BoardEntry>& rows, float top, float rowHeight,
                                 std::size_t most) {
    const float h = rowHeight * unit_;
    const float pad = 8 * unit_;
    kiln::NineSliceSprite* card =
        panel({panelWidth_ + 2 * pad, h * static_cast<float>(most) + 2 * pad},
              night() ? std::optional<kiln::Rgb>{} : std::optional(kiln::Rgb{236, 240, 246}), false,
              unit_);
    card->setPosition(width_ / 2, top - h * static_cast<float>(most) / 2);
    body_->addChild(card);
    float y = top;
    for (std::size_t i = 0; i < rows.size() && i < most; ++i, y -= h)
        addRow(rows[i], y - h / 2, h, i % 2 == 0);
    return y;
}

void LeaderboardScreen::rebuildBody() {
    body_->removeAllChildren();
    const kiln::Rgb ink = textColor();
    const float left = panelLeft_ + 8 * unit_, right = panelLeft_ + panelWidth_ - 8 * unit_;
    const float listTop = base_ + 960 * unit_;
    addText(hostText(HostText::TopTen), 34, ink, {left, base_ + 990 * unit_}, {0, 0.5f}, true);
    if (status_ != Status::Shown) {
        addText(hostText(status_ == Status::Loading ? HostText::Loading : HostText::Unreachable),
                34, ink, {width_ / 2, base_ + 700 * unit_}, {0.5f, 0.5f}, true);
        return;
    }
    addOwnScoreNote(right, (right - left) / 2);
    addRows(page_->top, listTop, kTopRowHeight, kTopRows);
    if (page_->top.empty())
        addText(hostText(HostText::NoScoresYet), 34, ink, {width_ / 2, base_ + 700 * unit_},
                {0.5f, 0.5f}, true);

    addMyLine(base_ + 412 * unit_);

    addText(hostText(HostText::Friends), 34, ink, {left, base_ + 350 * unit_}, {0, 0.5f}, true);
    if (!page_->friendCode.empty()) addFriendButton(base_ + 350 * unit_);
    addRows(page_->friends, base_ + 325 * unit_, kFriendRowHeight, kFriendRows);
    if (page_->friends.empty()) {
        // The service inside the game has no friends to add: the note says where they are.
        kiln::Label* note = addText(page_->ownScoresOnly ? hostText(HostText::FriendsNeedNetwork)
                                                         : friendText(FriendText::NoFriendScores),
                                    28, ink, {width_ / 2, base_ + 221 * unit_}, {0.5f, 0.5f}, true);
        shrinkToWidth(note, panelWidth_ - 32 * unit_);
    }
}

// The rank and the best share one line, each in its half and in one size (a long text shrinks
// both rather than overlap). Without a score there is no best to tell: the rank says so alone.
void LeaderboardScreen::addMyLine(float y) {
    const kiln::Rgb ink = textColor();
    const float left = panelLeft_ + 8 * unit_, right = panelLeft_ + panelWidth_ - 8 * unit_;
    const bool games = boardTabs()[tab_].playType < 0;
    const std::string rank = page_->myRank ? "#" + std::to_string(*page_->myRank)
                                           : std::string(hostText(HostText::NotRanked));
    kiln::Label* rankLine = addText(std::string(hostText(HostText::YourRank)) + ": " + rank, 32,
                                    ink, {left, y}, {0, 0.5f}, true);
    if (!page_->myBest) {
        shrinkToWidth(rankLine, right - left);
        return;
    }
    kiln::Label* bestLine =
        addText(std::string(hostText(games ? HostText::YourGames : HostText::YourBest)) + ": " +
                    std::to_string(*page_->myBest),
                32, ink, {right, y}, {1, 0.5f}, true);
    const float half = (right - left) / 2 - 12 * unit_;
    shrinkToWidth(rankLine, half);
    shrinkToWidth(bestLine, half);
    const float scale = std::min(rankLine->scale(), bestLine->scale());
    rankLine->setScale(scale);
    bestLine->setScale(scale);
}

// Opens the befriending dialog: the player's code, large, and a field for a friend's.
void LeaderboardScreen::addFriendButton(float y) {
    kiln::Button* button =
        makePanelButton("Button_board_add_friend", friendText(FriendText::AddFriend),
                        {280 * unit_, 50 * unit_}, boardTabs()[tab_].color, kWhite);
    button->setAnchorPoint({1, 0.5f});
    button->setPosition(panelLeft_ + panelWidth_, y);
    button->addClickListener([this](kiln::Button*) {
        MusicSound::getInstance()->playSound(kClick, false);
        FriendCodeLayer::open(this);
    });
    body_->addChild(button);
}

// --- the scores the service does not rank -------------------------------------------------------

// Beside the top ten's title: a best the device keeps unverified, or, with the in-process service,
// that the scores never leave the device.
void LeaderboardScreen::addOwnScoreNote(float right, float width) {
    std::string note;
    if (page_->ownScoresOnly)
        note = ownScoresLine();
    else if (page_->unverifiedBest)
        note = unverifiedBestLine(*page_->unverifiedBest);
    if (note.empty()) return;
    shrinkToWidth(addText(note, 24, textColor(), {right, base_ + 990 * unit_}, {1, 0.5f}, true),
                  width);
}

}  // namespace quorvex::desktop
