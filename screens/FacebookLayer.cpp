// The friends screen and its rows: building, the slide, the layout, the table, taunts and invites.
//
//   helpers ....... the name rule, request callbacks
//   RequestCell ... one row of the table
//   FacebookLayer . building, showing, layout, greeting and avatar, messages, table
#include "screens/FacebookLayer.h"

// standard library
#include <algorithm>
#include <cstdlib>
#include <utility>

// engine
#include "engine/action/Action.h"
#include "engine/app/Engine.h"

// game
#include "data/FriendTexts.h"
#include "data/MusicSound.h"
#include "data/NonVolSettings.h"
#include "screens/FittedText.h"
#include "screens/GameData.h"
#include "screens/Orientation.h"
#include "services/ProfilePicture.h"

namespace quorvex {

std::vector<FacebookProfile> FacebookLayer::fsortedFriends;
bool FacebookLayer::m_bPlayAchieve = false;

namespace {

constexpr const char* kRowPicture = "UI_facebooklayer_1/fb-friends.png";
constexpr const char* kRowPressedPicture = "UI_facebooklayer_1/fb-friends_pressed.png";
constexpr const char* kFont = "Arial";
constexpr const char* kNoName = "-------";
constexpr const char* kTitle = "Quorvex";
constexpr std::size_t kLongestName = 20;  // bytes; a longer name gives way to the first name
constexpr double kSlideSeconds = 0.4;
constexpr float kAvatarScale = 2;    // times fScaleFactorW, of the default picture
constexpr float kAvatarWidth = 128;  // times fScaleFactorW, of any picture
constexpr float kPortraitScale = 2;  // of the default picture, in the row card's units
constexpr float kNameFontSize = 30, kScoreFontSize = 60;  // in the row card's units
constexpr float kNameMargin = 8;  // card units kept clear beside a row's name
constexpr float kTitleSize = 44, kCaptionSize = 22, kNoteSize = 28;  // times fScaleFactorW
constexpr float kTitleBand = 90;                                     // times fScaleFactorW
constexpr kiln::Rgb kOrange{255, 127, 0}, kBlue{0, 0, 255}, kRed{255, 0, 0};
constexpr kiln::Rgb kInkDay{40, 44, 56}, kInkNight{235, 238, 245};

kiln::Rgb ink() {
    return NonVolSettings::getInstance()->darkBright ? kInkNight : kInkDay;
}

// The side column's width: the avatar's and a gap; its buttons shrink to fit it.
float sideWidth() {
    return kAvatarWidth * GameData::fScaleFactorW + GameData::fgap;
}

void fitToSide(kiln::Node* button) {
    const float width = button->boundingBox().size.width;
    if (width > sideWidth()) button->setScale(button->scale() * sideWidth() / width);
}

void click() {
    MusicSound::getInstance()->playSound(FacebookLayer::kClickSound, false);
}

std::optional<FacebookProfile> player() {
    FacebookKit* kit = FacebookKit::get();
    return kit ? kit->currentUser() : std::nullopt;
}

// The answer to an invitation or a taunt.
void requestAnswered(int error, const std::string& requestId, const std::vector<std::string>&) {
    const bool sent = error == 0 && !requestId.empty();
    showSocialToast(sent ? LANG_INVITE_SENT : LANG_INVITE_FAILED, sent);
}

}  // namespace

std::string displayName(const FacebookProfile& profile) {
    return profile.name.size() <= kLongestName ? profile.name : profile.firstName;
}

// --- RequestCell --------------------------------------------------------------------------------

// Without a cached player no row is the player's: every row is a friend's.
kiln::Rgb RequestCell::rowColor(const std::string& userId) {
    const auto me = player();
    return me && me->id == userId ? kRed : kBlue;
}

RequestCell* RequestCell::create(const FacebookProfile& profile, float cellWidth) {
    auto* cell = kiln::make<RequestCell>();
    cell->build(cellWidth);
    cell->update(profile);
    return cell;
}

void RequestCell::build(float cellWidth) {
    fcellWidth = cellWidth;
    fbackground = kiln::Sprite::create(kRowPicture);
    // The card's width factor, but never wider than its row: the table clips what overhangs.
    fbackground->setScale(std::min(GameData::fScaleFactorW, (cellWidth - GameData::fgap / 2) /
                                                                fbackground->contentSize().width));
    fbackground->setAnchorPoint({0, 0});
    fbackground->setPosition(GameData::fgap / 2, 0);
    addChild(fbackground);
    const float s = fbackground->scale();
    const float h = fbackground->boundingBox().size.height;
    fportrait = kiln::Sprite::create(kDefaultProfilePicture);
    fportrait->setScale(kPortraitScale);
    fportrait->setPosition(cellWidth * 0.1f / s, h * 0.5f / s);
    fbackground->addChild(fportrait);
    fnameLbl = kiln::Label::create("", kFont, kNameFontSize);
    fnameLbl->setAnchorPoint({0.5f, 0});
    fnameLbl->setPosition(cellWidth * 0.6f / s, 0);
    fbackground->addChild(fnameLbl);
    fscoreLbl = kiln::Label::create("", kFont, kScoreFontSize);
    fscoreLbl->enableShadow({kiln::colors::white, {1, -1}, 255});
    fscoreLbl->setAnchorPoint({0.5f, 0});
    fbackground->addChild(fscoreLbl);
}

// The name is centred at 60 % of the row: it may reach as far on either side as it has room
// between the portrait and the card's right edge.
float RequestCell::nameWidth() const {
    const float centre = fnameLbl->position().x;
    const float portraitRight =
        fportrait->position().x + kPortraitScale * defaultProfilePictureWidth() / 2;
    const float cardRight = fbackground->contentSize().width;
    return 2 * (std::min(centre - portraitRight, cardRight - centre) - kNameMargin);
}

void RequestCell::placeScore() {
    const float s = fbackground->scale();
    const float h = fbackground->boundingBox().size.height;
    fscoreLbl->setPosition(fcellWidth * 0.6f / s,
                           h * 0.5f / s - 0.13f * fscoreLbl->contentSize().height);
}

void RequestCell::update(const FacebookProfile& profile) {
    fuserId = profile.id;
    const kiln::Rgb color = rowColor(profile.id);
    setFittedText(fnameLbl, displayName(profile), nameWidth());
    fnameLbl->setTextColor(color);
    fscoreLbl->setText(std::to_string(profile.score));
    fscoreLbl->setTextColor(color);
    placeScore();
    setHighlighted(false);
    const float width = kPortraitScale * defaultProfilePictureWidth();
    if (!showProfilePicture(fportrait, fuserId, width))
        if (FacebookKit* kit = FacebookKit::get())
            kit->downloadCellPicture(fuserId, kProfilePictureSize);
}

void RequestCell::showStoredPicture() {
    showProfilePicture(fportrait, fuserId, kPortraitScale * defaultProfilePictureWidth());
}

void RequestCell::setHighlighted(bool highlighted) {
    fbackground->setTexture(highlighted ? kRowPressedPicture : kRowPicture);
}

// --- FacebookLayer: building and showing --------------------------------------------------------

kiln::Button* FacebookLayer::makeButton(const char* name, const char* picture, float scale,
                                        void (FacebookLayer::*handler)()) {
    kiln::Button* button = kiln::Button::create(picture);
    button->setName(name);
    button->setScale(scale);
    button->addClickListener([this, handler](kiln::Button*) { (this->*handler)(); });
    addChild(button);
    return button;
}

void FacebookLayer::initDialog() {
    setContentSize({fwidth, fheight});
    setColor(NonVolSettings::getInstance()->darkBright ? kiln::colors::black : kiln::colors::white);
    setOpacity(255);  // the main menu must not show through
    m_bPlayAchieve = false;
    fshowPos = {0, 0};
    fhiddenPos = {-fwidth, 0};

    const float w = GameData::fScaleFactorW;
    favatar = kiln::Sprite::create(kDefaultProfilePicture);
    favatar->setScale(kAvatarScale * w);
    addChild(favatar);
    const float avatarWidth = favatar->boundingBox().size.width;
    fgreeting = kiln::Label::create(kNoName, kFont, 20 * w);
    fgreeting->setTextColor(kOrange);
    addChild(fgreeting);

    fshareBtn = makeButton("Button_share", "UI_facebooklayer_1/fbshare.jpg", 0.5f * w,
                           &FacebookLayer::menuShareCB);
    finviteBtn = makeButton("Button_invite", "UI_facebooklayer_1/fbinvite.png", w,
                            &FacebookLayer::menuInviteCB);
    flogoutBtn = makeButton("Button_logout", "UI_facebooklayer_1/fblogout.png", 0.25f * w,
                            &FacebookLayer::menuLogoutCB);
    fbackBtn = makeButton("Button_back", "UI_facebooklayer_1/arrow_down.png", 0.5f * w,
                          &FacebookLayer::menuBackCB);
    for (kiln::Node* button : {fshareBtn, finviteBtn, flogoutBtn}) fitToSide(button);
    fshareCaption = addCaption(friendText(FriendText::Share));
    finviteCaption =
        addCaption(friendText(addsByCode() ? FriendText::AddFriend : FriendText::Invite));
    flogoutCaption = addCaption(friendText(FriendText::LogOut));

    // The title over the table; the table takes the height below it.
    const float gap = GameData::fgap;
    const kiln::Size tableSize{fwidth - 3 * gap - avatarWidth, fheight - gap - kTitleBand * w};
    ftitle = kiln::Label::create(friendText(FriendText::FriendsTitle), LanguageManager::getFont(),
                                 kTitleSize * w);
    ftitle->setTextColor(ink());
    ftitle->setAnchorPoint({0.5f, 0.5f});
    ftitle->setPosition(tableSize.width / 2, fheight - kTitleBand * w / 2);
    addChild(ftitle);
    fcellSize = {tableSize.width, 150 * w};
    ftable = kiln::TableView::create(this, tableSize);
    ftable->setDelegate(this);
    kiln::Node* holder = kiln::Node::create();
    holder->setPosition(0, gap / 2);
    holder->addChild(ftable);
    addChild(holder);
    femptyNote =
        kiln::Label::create(friendText(FriendText::NoFriendsYet), LanguageManager::getFont(),
                            kNoteSize * w, {tableSize.width - gap, 0}, kiln::TextAlign::Center);
    femptyNote->setTextColor(ink());
    femptyNote->setAnchorPoint({0.5f, 1});
    // Under the player's own row, the first of the table.
    femptyNote->setPosition(tableSize.width / 2,
                            gap / 2 + tableSize.height - fcellSize.height - gap);
    addChild(femptyNote);

    orientation_Layer(GameData::forientation);
    updateGreeting();
    updateAvatar();
    fetchFriends();

    showProfiles();

    kiln::Engine::get().input().addCustomListener(
        facebook_events::kPhotoCellLoaded,
        [this](void* data) {
            if (data) onPhotoDownloaded(*static_cast<const std::string*>(data));
        },
        this);
    kiln::Engine::get().input().addCustomListener(
        facebook_events::kFriendsFetched,
        [this](void*) {
            if (std::exchange(freloadOnFetch, false)) showProfiles();
        },
        this);
}

void FacebookLayer::showProfiles() {
    fsortedFriends.clear();
    if (FacebookKit* kit = FacebookKit::get()) fsortedFriends = kit->allProfiles();
    ftable->reloadData();
    const auto me = player();
    femptyNote->setVisible(
        std::none_of(fsortedFriends.begin(), fsortedFriends.end(),
                     [&](const FacebookProfile& p) { return !me || p.id != me->id; }));
}

bool FacebookLayer::addsByCode() const {
    FacebookKit* kit = FacebookKit::get();
    return kit && !kit->friendCode().empty();
}

kiln::Label* FacebookLayer::addCaption(const char* text) {
    kiln::Label* caption =
        kiln::Label::create("", LanguageManager::getFont(), kCaptionSize * GameData::fScaleFactorW);
    setFittedText(caption, text, sideWidth());
    caption->setTextColor(ink());
    caption->setAnchorPoint({0.5f, 1});
    addChild(caption);
    return caption;
}

void FacebookLayer::placeCaption(kiln::Label* caption, const kiln::Node* button) {
    caption->setPosition(button->position().x,
                         button->position().y - button->boundingBox().size.height / 2);
}

// The skeleton's modal listener takes every touch that reaches the screen: nothing beneath it
// reacts.
void FacebookLayer::onEnter() {
    DialogLayer::onEnter();
    animationShow();
}

// The table goes with the screen's children; it must not ask this screen anything meanwhile.
void FacebookLayer::onExit() {
    ftable->setDataSource(nullptr);
    ftable->setDelegate(nullptr);
    DialogLayer::onExit();
}

void FacebookLayer::animationShow() {
    setPosition(fhiddenPos);
    setVisible(true);
    runAction(
        kiln::act::sequence({kiln::act::moveTo(kSlideSeconds, fshowPos), kiln::act::call([this] {
                                 m_bPlayAchieve = true;
                                 setPosition(fshowPos);
                             })}));
}

void FacebookLayer::animationHide() {
    setPosition(fshowPos);
    runAction(
        kiln::act::sequence({kiln::act::moveTo(kSlideSeconds, fhiddenPos), kiln::act::call([this] {
                                 setPosition(fhiddenPos);
                                 if (m_bPlayAchieve) removeFromParent();
                             })}));
}

// The same places in every orientation: the home scene shows the portrait screens whole, scaled
// into a landscape view, and this screen lies on the main menu's layer, so the portrait layout
// reads in landscape too and the screen slides as it does upright. In landscape, side veils of
// the screen's colour also cover the strips beside the portrait column, where the menu puts its
// title.
void FacebookLayer::orientation_Layer(int orientation) {
    if (isLandscape(orientation)) coverSides();
    auto size = [](const kiln::Node* n) { return n->boundingBox().size; };
    const float gap = GameData::fgap;
    const kiln::Size avatar = size(favatar), greeting = size(fgreeting);
    favatar->setPosition(fwidth - (avatar.width / 2 + gap), fheight - (avatar.height / 2 + gap));
    const float x = favatar->position().x;
    fgreeting->setPosition(
        x, favatar->position().y - avatar.height / 2 - greeting.height / 2 - gap / 2);
    flogoutBtn->setPosition(
        x, fgreeting->position().y - greeting.height / 2 - size(flogoutBtn).height / 2 - gap);
    // The bottom buttons stand on their captions.
    const float caption = size(finviteCaption).height;
    finviteBtn->setPosition(x, size(finviteBtn).height / 2 + gap + caption);
    fshareBtn->setPosition(x, finviteBtn->position().y + size(finviteBtn).height / 2 + gap +
                                  caption + size(fshareBtn).height / 2);
    placeCaption(fshareCaption, fshareBtn);
    placeCaption(finviteCaption, finviteBtn);
    placeCaption(flogoutCaption, flogoutBtn);
    const kiln::Point back{fwidth - size(fbackBtn).width / 2, fheight / 2};
    fbackBtn->stopAllActions();
    fbackBtn->setPosition(back);
    fbackBtn->runAction(kiln::act::repeatForever(kiln::act::sequence(
        {kiln::act::moveTo(0.5, {back.x - gap, back.y}), kiln::act::moveTo(0.35, back)})));
}

void FacebookLayer::coverSides() {
    if (fsides) return;
    fsides = kiln::Node::create();
    const kiln::Rgba shade{color().r, color().g, color().b, opacity()};
    kiln::ColorLayer* left = kiln::ColorLayer::create(shade, {fheight, fheight});
    left->setPosition(-fheight, 0);
    kiln::ColorLayer* right = kiln::ColorLayer::create(shade, {fheight, fheight});
    right->setPosition(fwidth, 0);
    fsides->addChild(left);
    fsides->addChild(right);
    addChild(fsides, -1);
}

// --- greeting, avatar and messages --------------------------------------------------------------

void FacebookLayer::updateGreeting() {
    FacebookKit* kit = FacebookKit::get();
    const auto me = player();
    // Centred under the avatar, between the table and the screen's edge.
    const float room = kAvatarWidth * GameData::fScaleFactorW + GameData::fgap;
    setFittedText(fgreeting, kit && kit->isOpen() && me ? displayName(*me) : kNoName, room);
}

void FacebookLayer::updateAvatar() {
    FacebookKit* kit = FacebookKit::get();
    if (!kit || !kit->isOpen()) {
        favatar->setVisible(false);
        return;
    }
    const auto me = player();
    showProfilePicture(favatar, me ? me->id : "", kAvatarWidth * GameData::fScaleFactorW);
    favatar->setVisible(true);
}

void FacebookLayer::fetchFriends() {
    FacebookKit* kit = FacebookKit::get();
    if (kit && kit->isOpen())
        kit->fetchFriends();
    else
        showSocialToast(LANG_LOGIN_FB_FIRST, false);
}

void FacebookLayer::sendInviteMessage() {
    FacebookKit* kit = FacebookKit::get();
    if (!kit) return;
    FacebookKit::RequestParams params;
    params.title = kTitle;
    params.message = LanguageManager::getStrByKey(LANG_TAUNT_UNBEATABLE);
    params.filters = "app_non_users";
    params.appId = kit->appId();
    kit->presentRequestDialog(params, requestAnswered);
}

// Without a cached player there is no score to have beaten: the friend hears the promise.
void FacebookLayer::sendTurnMessage(RequestCell* row) {
    FacebookKit* kit = FacebookKit::get();
    if (!kit || !row) return;
    const long long rowScore = std::strtoll(row->scoreLabel()->text().c_str(), nullptr, 10);
    const auto me = player();
    FacebookKit::RequestParams params;
    params.title = kTitle;
    params.message = LanguageManager::getStrByKey(
        me && rowScore < me->score ? LANG_TAUNT_I_WIN : LANG_TAUNT_BEAT_YOU_SOON);
    params.actionType = "turn";
    params.recipient = row->userId();
    kit->presentRequestDialog(params, requestAnswered);
}

void FacebookLayer::onPhotoDownloaded(const std::string& userId) {
    for (std::size_t i = 0; i < fsortedFriends.size(); ++i) {
        auto* row = static_cast<RequestCell*>(ftable->cellAtIndex(i));
        if (row && row->userId() == userId) row->showStoredPicture();
    }
}

// --- buttons ------------------------------------------------------------------------------------

void FacebookLayer::menuShareCB() {
    click();
    kiln::Engine::get().notices().post("event_gamelayer_sharelink");
}

// Where the network has friend codes the button befriends by code; elsewhere it invites.
void FacebookLayer::menuInviteCB() {
    click();
    if (addsByCode())
        FriendCodeLayer::open(this);
    else
        sendInviteMessage();
}

void FacebookLayer::menuLogoutCB() {
    click();
    if (FacebookKit* kit = FacebookKit::get(); kit && kit->isOpen()) kit->close();
    animationHide();
    if (fdelegate) fdelegate->FacebookLayerExit();
}

void FacebookLayer::menuBackCB() {
    click();
    animationHide();
}

// --- the table ----------------------------------------------------------------------------------

kiln::Size FacebookLayer::cellSize(kiln::TableView*, std::size_t) {
    return fcellSize;
}

std::size_t FacebookLayer::cellCount(kiln::TableView*) {
    return fsortedFriends.size();
}

kiln::TableViewCell* FacebookLayer::cellAt(kiln::TableView* table, std::size_t index) {
    auto* row = static_cast<RequestCell*>(table->dequeueCell());
    if (!row) return RequestCell::create(fsortedFriends[index], fcellSize.width);
    row->update(fsortedFriends[index]);
    return row;
}

void FacebookLayer::cellTouched(kiln::TableView*, kiln::TableViewCell* cell) {
    auto* row = static_cast<RequestCell*>(cell);
    const auto me = player();
    if (!me || row->userId() != me->id) sendTurnMessage(row);
}

void FacebookLayer::cellHighlighted(kiln::TableView*, kiln::TableViewCell* cell) {
    static_cast<RequestCell*>(cell)->setHighlighted(true);
}

void FacebookLayer::cellUnhighlighted(kiln::TableView*, kiln::TableViewCell* cell) {
    static_cast<RequestCell*>(cell)->setHighlighted(false);
}

}  // namespace quorvex
