// The friends screen: a title, the player's picture and name, a table of the player and the
// friends by best score (or, without friends, how to get one), and labelled buttons to share the
// best score, add a friend by code (where the network has codes; else invite friends), log out and
// leave. Touching a friend's row sends a taunt. It slides in from the left over the main menu and
// covers it whole.
#pragma once

// standard library
#include <string>
#include <vector>

// engine
#include "engine/scene/Label.h"
#include "engine/scene/Sprite.h"
#include "engine/ui/Button.h"
#include "engine/ui/TableView.h"

// game
#include "data/LanguageManager.h"
#include "screens/DialogLayer.h"
#include "screens/FriendCodeLayer.h"
#include "screens/SocialToast.h"
#include "services/FacebookKit.h"

namespace quorvex {

class FacebookLayerDelegate {
  public:
    virtual ~FacebookLayerDelegate() = default;
    virtual void FacebookLayerExit() = 0;  // the screen closed by logging out
};

// The name a screen shows for a profile: the "name" while it is shorter than 21 bytes, otherwise
// the "first_name". The screen fits it into its place (control characters dropped, cut with "…").
std::string displayName(const FacebookProfile& profile);

// One row of the friends table: the user's picture, name and best score on a card.
class RequestCell : public kiln::TableViewCell {
  public:
    static RequestCell* create(const FacebookProfile& profile, float cellWidth);

    void update(const FacebookProfile& profile);
    void setHighlighted(bool highlighted);
    void showStoredPicture();  // the kit's stored picture, once downloaded

    const std::string& userId() const { return fuserId; }
    kiln::Label* nameLabel() const { return fnameLbl; }
    kiln::Label* scoreLabel() const { return fscoreLbl; }
    kiln::Sprite* portrait() const { return fportrait; }
    kiln::Sprite* background() const { return fbackground; }

    // Red for the player's own row, blue for a friend's.
    static kiln::Rgb rowColor(const std::string& userId);

  private:
    void build(float cellWidth);
    void placeScore();
    float nameWidth() const;  // the most the name may take, in the card's units

    std::string fuserId;
    float fcellWidth = 0;
    kiln::Sprite* fbackground = nullptr;
    kiln::Sprite* fportrait = nullptr;
    kiln::Label* fnameLbl = nullptr;
    kiln::Label* fscoreLbl = nullptr;
};

// A dialog of the shared skeleton (one live instance, a modal touch listener, leaving the tree
// forgets it) that slides instead of popping and builds its nodes in code.
class FacebookLayer : public DialogLayer<FacebookLayer, FacebookLayerDelegate>,
                      public kiln::TableViewDataSource,
                      public kiln::TableViewDelegate,
                      public FriendCodeLayerDelegate {
  public:
    // The profiles the table shows, the player included, highest score first; filled when the
    // screen is built and kept while it lives.
    static std::vector<FacebookProfile> fsortedFriends;
    static bool m_bPlayAchieve;  // the slide-in has finished

    void initDialog();
    void onEnter() override;
    void onExit() override;
    void animationShow();
    void animationHide();
    void orientation_Layer(int orientation);

    void updateGreeting();
    void updateAvatar();
    void fetchFriends();
    void sendInviteMessage();
    void sendTurnMessage(RequestCell* row);
    void onPhotoDownloaded(const std::string& userId);

    void menuShareCB();
    void menuInviteCB();
    void menuLogoutCB();
    void menuBackCB();

    // the table's questions and touches
    kiln::Size cellSize(kiln::TableView* table, std::size_t index) override;
    std::size_t cellCount(kiln::TableView* table) override;
    kiln::TableViewCell* cellAt(kiln::TableView* table, std::size_t index) override;
    void cellTouched(kiln::TableView* table, kiln::TableViewCell* cell) override;
    void cellHighlighted(kiln::TableView* table, kiln::TableViewCell* cell) override;
    void cellUnhighlighted(kiln::TableView* table, kiln::TableViewCell* cell) override;

    // A friend added from the screen shows once the kit has fetched the friends again.
    void friendAdded() override { freloadOnFetch = true; }

    // Read by tests and the state dump.
    kiln::Label* greeting() const { return fgreeting; }
    kiln::Sprite* avatar() const { return favatar; }
    kiln::TableView* table() const { return ftable; }
    kiln::Label* title() const { return ftitle; }
    kiln::Label* emptyNote() const { return femptyNote; }  // shown while no friend is listed

  private:
    kiln::Button* makeButton(const char* name, const char* picture, float scale,
                             void (FacebookLayer::*handler)());
    void coverSides();  // landscape: the strips beside the portrait column
    // The words under a side button, fitted to the side column.
    kiln::Label* addCaption(const char* text);
    void placeCaption(kiln::Label* caption, const kiln::Node* button);
    void showProfiles();  // the kit's profiles into the table, and the note when none is a friend
    bool addsByCode() const;  // the kit has friend codes: the add button befriends by code

    kiln::Point fhiddenPos;
    kiln::Size fcellSize;
    kiln::Sprite* favatar = nullptr;
    kiln::Label* fgreeting = nullptr;
    kiln::Button* fshareBtn = nullptr;
    kiln::Button* finviteBtn = nullptr;
    kiln::Button* flogoutBtn = nullptr;
    kiln::Button* fbackBtn = nullptr;
    kiln::TableView* ftable = nullptr;
    kiln::Node* fsides = nullptr;  // landscape only
    kiln::Label* ftitle = nullptr;
    kiln::Label* femptyNote = nullptr;
    kiln::Label *fshareCaption = nullptr, *finviteCaption = nullptr, *flogoutCaption = nullptr;
    bool freloadOnFetch = false;
};

}  // namespace quorvex
