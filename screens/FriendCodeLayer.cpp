// Building the befriending dialog in code, in the look of the game's panels, and its answers.
//
// Layout: a panel 680 x 780 units (of a 768-wide portrait screen, scaled down to fit shorter
// screens) centred on the portrait column: the title, the player's code with its two copy
// buttons, then the friend's code field, the line that says why a character was refused, and the
// Add and Close buttons. A landscape view shows the column scaled down whole.
#include "screens/FriendCodeLayer.h"

// standard library
#include <algorithm>
#include <cstdio>
#include <optional>

// engine
#include "engine/scene/NineSliceSprite.h"

// game
#include "data/LanguageManager.h"
#include "screens/SocialToast.h"
#include "screens/ViewFit.h"
#include "services/FriendCode.h"

namespace quorvex {

namespace {

// Builds a dialog laid out in units of funit about the centre of fcolumn, and answers its field
// and buttons. open() hangs the one shared dialog in the running scene, and askAboutLink() goes
// through it with a code already checked. Typing passes through the field's filter, which leaves
// frefusing for typed() to read, and menuAddCB() hands a whole code to the kit. The kit's answer
// reaches answered() through the shared instance, not a kept pointer. fsending spans that wait and
// keeps a second send out.
constexpr float kColumnHeight = 1216;  // the units' screen: 768 wide, this tall
constexpr float kPanelWidth = 680, kPanelHeight = 780;
constexpr const char* kDayPanel = "Language/panel.png";
constexpr const char* kNightPanel = "Language/panel_dark.png";
constexpr kiln::Insets kPanelInsets{60, 60, 60, 60};
constexpr float kPanelScale = 0.3f;
constexpr const char* kCodeFont = "Arial";
constexpr float kCodeLookSeconds = 0.5f;  // between looks for a code the network has not given yet
constexpr kiln::Rgb kInk{40, 44, 56}, kWhite{255, 255, 255}, kRefused{214, 40, 40};
constexpr kiln::Rgb kAddFace{60, 170, 90}, kCloseFace{50, 140, 235};

bool night() {
    return NonVolSettings::getInstance()->darkBright != 0;
}

kiln::Rgb ink() {
    return night() ? kWhite : kInk;
}

// A rounded panel; a coloured one is the day panel tinted.
kiln::NineSliceSprite* panel(kiln::Size size, std::optional<kiln::Rgb> face, float unit) {
    kiln::NineSliceSprite* p =
        kiln::NineSliceSprite::create(!face && night() ? kNightPanel : kDayPanel, kPanelInsets);
    // The picture is drawn at 0.3 of its size, so its 60 wide corners come out 18 units wide.
    // Dividing the size by the same scale keeps the drawn size as asked: at unit 1 a 290 x 76
    // panel gets content of about 967 x 253, and 0.3 of that is 290 x 76 again.
    const float scale = kPanelScale * unit;
    p->setContentSize({size.width / scale, size.height / scale});
    p->setScale(scale);
    if (face) p->setColor(*face);
    return p;
}

// WrongLength answers for None as well, so callers ask only after seeing a problem.
FriendText problemText(CodeProblem problem) {
    switch (problem) {
        case CodeProblem::LookAlike:
            return FriendText::LookAlike;
        case CodeProblem::NotInCodes:
            return FriendText::NotInCodes;
        case CodeProblem::WrongLength:
        case CodeProblem::None:
            break;
    }
    return FriendText::WrongLength;
}

}  // namespace

FriendCodeLayer* FriendCodeLayer::open(FriendCodeLayerDelegate* delegate) {
    kiln::Scene* scene = kiln::Engine::get().stage().runningScene();
    FriendCodeLayer* dialog = sharedSettingsLayer(delegate);
    // An instance already in a tree is not added twice; without a running scene the dialog is
    // returned with no parent.
    if (scene && dialog && !dialog->parent()) scene->addChild(dialog, kZOrder);
    return dialog;
}

void FriendCodeLayer::askAboutLink(std::string_view code) {
    if (codeProblem(code) != CodeProblem::None) {
        showSocialToast(friendText(FriendText::BadLinkCode), false);
        return;
    }
    FriendCodeLayer* dialog = open(nullptr);
    if (!dialog) return;
    const std::string normal = normalCode(code);
    dialog->ffield->setText(normal);
    char question[256];
    // LinkQuestion is a printf format with the code as its only argument, so each translation must
    // keep a single %s; beyond 255 bytes the question is cut.
    std::snprintf(question, sizeof question, friendText(FriendText::LinkQuestion), normal.c_str());
    // The question takes two lines where the title took one.
    dialog->ftitleLbl->setDimensions({(kPanelWidth - 60) * dialog->funit, 0});
    dialog->ftitleLbl->setHorizontalAlignment(kiln::TextAlign::Center);
    dialog->ftitleLbl->setFontSize(34 * dialog->funit);
    dialog->fitText(dialog->ftitleLbl, question);
    dialog->fcloseBtn->setTitleText(friendText(FriendText::NotNow));
}

FriendText FriendCodeLayer::answerText(FriendAdded outcome) {
    switch (outcome) {
        case FriendAdded::Added:
            return FriendText::Added;
        case FriendAdded::AlreadyFriends:
            return FriendText::AlreadyFriends;
        case FriendAdded::UnknownCode:
            return FriendText::UnknownCode;
        case FriendAdded::OwnCode:
            return FriendText::OwnCode;
        case FriendAdded::Unreachable:
            break;
    }
    return FriendText::Unreachable;
}

// Hangs the label in fcolumn and sizes it by funit, so initDialog sets both before the first call.
// The position is in the column's coordinates, already multiplied by funit.
kiln::Label* FriendCodeLayer::addText(const char* text, float size, kiln::Point at,
                                      kiln::Rgb color) {
    kiln::Label* label = kiln::Label::create(text, LanguageManager::getFont(), size * funit);
    label->setTextColor(color);
    label->setAnchorPoint({0.5f, 0.5f});
    label->setPosition(at);
    fitText(label, text);
    fcolumn->addChild(label, 1);
    return label;
}

// Long words shrink rather than overhang the panel.
void FriendCodeLayer::fitText(kiln::Label* label, std::string_view text) const {
    label->setText(text);
    // The label may still carry the scale of a longer text; back at 1, a short one shows full
    // size. At unit 1 the room is 620, so a text 775 wide is scaled by 0.8.
    label->setScale(1);
    const float room = (kPanelWidth - 60) * funit;
    if (label->contentSize().width > room) label->setScale(room / label->contentSize().width);
}

kiln::Button* FriendCodeLayer::addButton(const char* name, FriendText title, kiln::Point at,
                                         float width, std::optional<kiln::Rgb> face,
                                         void (FriendCodeLayer::*handler)()) {
    const kiln::Size size{width * funit, 76 * funit};
    kiln::Button* button = kiln::Button::create();
    button->setName(name);
    button->setContentSize(size);
    kiln::NineSliceSprite* back = panel(size, face, funit);
    back->setAnchorPoint({0, 0});
    button->addChild(back, -1);
    // A long title takes a smaller font rather than run past the button's edges.
    const float room = size.width - 24 * funit;
    // A throwaway label measures the title at 28 units. At unit 1 a 260 wide button leaves 236, so
    // a title 295 wide gets 28 x 0.8 = 22.4.
    const float natural =
        kiln::Label::create(friendText(title), LanguageManager::getFont(), 28 * funit)
            ->contentSize()
            .width;
    button->setTitleFont(LanguageManager::getFont(),
                         28 * funit * (natural > room ? room / natural : 1));
    button->setTitleColor(face ? kWhite : ink());
    button->setTitleText(friendText(title));
    button->setPosition(at);
    button->addClickListener([this, handler](kiln::Button*) {
        MusicSound::getInstance()->playSound(kClickSound, false);
        (this->*handler)();
    });
    fcolumn->addChild(button, 1);
    return button;
}

void FriendCodeLayer::initDialog() {
    paintVeil();
    fshown = false;
    const float w = GameData::SCREEN_WIDTH, h = GameData::SCREEN_HEIGHT;
    // The smaller ratio wins, so the 768 x 1216 design fits both ways: a 768 x 1024 screen gives
    // min(1, 0.842), and the panel is about 573 x 657.
    funit = std::min(w / 768, h / kColumnHeight);
    fcolumn = kiln::Node::create();
    fcolumn->setContentSize({w, h});
    addChild(fcolumn);
    const float x = w / 2, y = h / 2;
    // Offsets are design units from the column's centre, y upwards. The panel reaches 340 to each
    // side and 390 up and down; the copy buttons, 290 wide and centred at 160 to either side, span
    // 15 to 305 and stay inside.
    auto at = [&](float dx, float dy) { return kiln::Point{x + dx * funit, y + dy * funit}; };

    kiln::NineSliceSprite* card = panel({kPanelWidth * funit, kPanelHeight * funit}, {}, funit);
    card->setPosition(x, y);
    fcolumn->addChild(card);

    ftitleLbl = addText(friendText(FriendText::AddFriend), 44, at(0, 330), ink());
    addText(friendText(FriendText::YourCode), 28, at(0, 262), ink());
    fcodeLbl = kiln::Label::create("", kCodeFont, 76 * funit);
    fcodeLbl->setTextColor(ink());
    fcodeLbl->setAnchorPoint({0.5f, 0.5f});
    fcodeLbl->setPosition(at(0, 190));
    fcolumn->addChild(fcodeLbl, 1);
    fcopyCodeBtn = addButton("Button_copy_code", FriendText::Copy, at(-160, 100), 290, {},
                             &FriendCodeLayer::menuCopyCodeCB);
    fcopyLinkBtn = addButton("Button_copy_link", FriendText::CopyLink, at(160, 100), 290, {},
                             &FriendCodeLayer::menuCopyLinkCB);
    addText(friendText(FriendText::GiveYourCode), 24, at(0, 38), ink());
    // Comes after the code label and both copy buttons, which it fills and switches.
    showOwnCode();

    addText(friendText(FriendText::FriendsCode), 28, at(0, -40), ink());
    const kiln::Size box{520 * funit, 84 * funit};
    kiln::NineSliceSprite* well =
        panel(box, night() ? std::optional<kiln::Rgb>{} : kiln::Rgb{236, 240, 246}, funit);
    well->setPosition(at(0, -115));
    fcolumn->addChild(well, 1);
    ffield = kiln::TextField::create({box.width - 40 * funit, box.height}, kCodeFont, 48 * funit);
    ffield->setName("Field_friend_code");
    ffield->setPosition(at(0, -115));
    ffield->setMaxLength(kFriendCodeLength);
    ffield->setHint(friendText(FriendText::CodeHint));
    ffield->setTextColor(ink());
    ffield->setHintColor(night() ? kiln::Rgb{150, 156, 172} : kiln::Rgb{140, 146, 160});
    // The filter and the listeners write to fmessageLbl, made below, so the field must get no text
    // before that.
    ffield->setFilter([this](std::string_view typed) {
        const TypedCode kept = typedCode(typed);
        // Set on each pass, also to false, since typed() reads it to decide whether the message
        // stays.
        frefusing = kept.refused != CodeProblem::None;
        if (kept.refused != CodeProblem::None) tell(problemText(kept.refused));
        return kept.kept;
    });
    ffield->setChangeListener([this](kiln::TextField* field) { typed(field); });
    ffield->setSubmitListener([this](kiln::TextField*) { menuAddCB(); });
    fcolumn->addChild(ffield, 2);
    fmessageLbl = addText("", 24, at(0, -185), kRefused);

    faddBtn = addButton("Button_add_friend", FriendText::Add, at(-150, -300), 260, kAddFace,
                        &FriendCodeLayer::menuAddCB);
    fcloseBtn = addButton("Button_friend_close", FriendText::Close, at(150, -300), 260, kCloseFace,
                          &FriendCodeLayer::menuCloseCB);
    endDialog();
}

// The player's code once the network knows the player (a page may open the dialog while it signs
// in); until then, that friends need the online game, and nothing to copy.
void FriendCodeLayer::showOwnCode() {
    // Runs again through its own timer only while the code is empty; the first code found ends the
    // looking. No kit counts as no code.
    FacebookKit* kit = FacebookKit::get();
    const std::string code = kit ? kit->friendCode() : "";
    fitText(fcodeLbl, code.empty() ? friendText(FriendText::NeedsOnline) : code);
    fcopyCodeBtn->setEnabled(!code.empty());
    fcopyLinkBtn->setEnabled(!code.empty());
    if (code.empty())
        scheduleOnce(
            "own_code", [this](float) { showOwnCode(); }, kCodeLookSeconds);
}

void FriendCodeLayer::orientation_Layer(int) {
    setContentSize(kiln::Engine::get().view().visibleSize());
    fitPortraitToView(*fcolumn);
}

void FriendCodeLayer::onEnter() {
    DialogLayer::onEnter();
    kiln::KeyListener back;
    back.swallowKeys = true;
    back.onReleased = [this](kiln::Key key) {
        if (key == kiln::Key::Back) menuCloseCB();
    };
    kiln::Engine::get().input().addKeyListener(this, back);
    kiln::Engine::get().notices().subscribe(this, "event_orientation", [this](kiln::RefCounted*) {
        orientation_Layer(GameData::forientation);
    });
}

void FriendCodeLayer::onExit() {
    // The orientation lambda holds a bare this and must not outlive the dialog's time in the tree.
    kiln::Engine::get().notices().unsubscribeAll(this);
    DialogLayer::onExit();
}

void FriendCodeLayer::tell(FriendText why) {
    fitText(fmessageLbl, friendText(why));
}

// A character kept clears the last refusal: the field holds what the player meant so far.
void FriendCodeLayer::typed(kiln::TextField*) {
    if (!frefusing) fmessageLbl->setText("");
}

void FriendCodeLayer::menuCopyCodeCB() {
    FacebookKit* kit = FacebookKit::get();
    // Without a kit nothing is copied and the toast says so. The code is asked for afresh, not
    // read from the label, which may show the NeedsOnline words.
    const bool copied = kit && kiln::Engine::get().device().copyText(kit->friendCode());
    showSocialToast(friendText(copied ? FriendText::Copied : FriendText::CannotCopy), copied);
}

void FriendCodeLayer::menuCopyLinkCB() {
    FacebookKit* kit = FacebookKit::get();
    const bool shared = kit && shareFriendLink(friendLink(kit->friendCode()));
    showSocialToast(friendText(shared ? FriendText::Copied : FriendText::CannotCopy), shared);
}

void FriendCodeLayer::menuAddCB() {
    FacebookKit* kit = FacebookKit::get();
    // The field's submit comes here too and is not stopped by the disabled button, so fsending
    // does the blocking.
    if (fsending || !kit) return;
    const std::string code = ffield->text();
    if (const CodeProblem problem = codeProblem(code); problem != CodeProblem::None) {
        tell(problemText(problem));
        return;
    }
    // Set before the call, so that an answer given during the call itself would clear it last.
    fsending = true;
    faddBtn->setEnabled(false);
    // The lambda captures nothing, because the dialog may be closed before the answer comes. The
    // toast shows either way; only an open dialog is told.
    kit->addFriend(normalCode(code), [](FriendAdded outcome) {
        showSocialToast(friendText(answerText(outcome)), outcome == FriendAdded::Added);
        if (FriendCodeLayer* open = sharedSettingsLayer()) open->answered(outcome);
    });
}

// Any outcome frees the Add button. Only Added empties the field; otherwise the code stays there
// to be corrected or sent again. The delegate may be null, as askAboutLink() passes none.
void FriendCodeLayer::answered(FriendAdded outcome) {
    fsending = false;
    faddBtn->setEnabled(true);
    if (outcome == FriendAdded::Added) {
        ffield->setText("");
        if (fdelegate) fdelegate->friendAdded();
    }
}

void FriendCodeLayer::menuCloseCB() {
    // Listeners go first, while the dialog is surely alive. removeFromParent may free it, so that
    // comes last and nothing of the dialog is touched afterwards.
    kiln::Engine::get().input().removeListenersOf(this);
    removeFromParent();
}

}  // namespace quorvex
