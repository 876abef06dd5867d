// The befriending dialog: the player's own code shown large with buttons that copy it and its
// friend link, and a field to type a friend's code in and send it. It opens over whatever shows
// (the friends screen, the leaderboards) and takes every touch; the back key or Close closes it.
#pragma once

// standard library
#include <optional>
#include <string>
#include <string_view>

// engine
#include "engine/scene/Label.h"
#include "engine/ui/Button.h"
#include "engine/ui/TextField.h"

// game
#include "data/FriendTexts.h"
#include "screens/DialogLayer.h"
#include "services/FacebookKit.h"

namespace quorvex {

class FriendCodeLayerDelegate {
  public:
    virtual ~FriendCodeLayerDelegate() = default;
    virtual void friendAdded() = 0;  // the kit befriended a code sent from the dialog
};

class FriendCodeLayer : public DialogLayer<FriendCodeLayer, FriendCodeLayerDelegate> {
  public:
    static constexpr int kZOrder = 135;  // over the leaderboards, under the toasts

    // Opens the dialog over the running scene (or returns the open one).
    static FriendCodeLayer* open(FriendCodeLayerDelegate* delegate);
    // A friend link's code (any case): one that is no code is refused in words and never sent;
    // a good one opens the dialog with it in the field, asking whether to add that player. Add
    // sends it as a typed code goes; Not now forgets it.
    static void askAboutLink(std::string_view code);

    void initDialog();
    void show() { actionCallBack(); }
    void orientation_Layer(int orientation);
    void onEnter() override;
    void onExit() override;

    void menuCopyCodeCB();
    void menuCopyLinkCB();
    void menuAddCB();
    void menuCloseCB();

    // The words that answer a befriending, in the language in effect.
    static FriendText answerText(FriendAdded outcome);

    // Read by tests and the state dump.
    kiln::Label* titleLabel() const { return ftitleLbl; }
    kiln::Label* codeLabel() const { return fcodeLbl; }
    kiln::Label* messageLabel() const { return fmessageLbl; }
    kiln::TextField* field() const { return ffield; }
    bool isSending() const { return fsending; }

  private:
    kiln::Label* addText(const char* text, float size, kiln::Point at, kiln::Rgb color);
    void fitText(kiln::Label* label, std::string_view text) const;
    kiln::Button* addButton(const char* name, FriendText title, kiln::Point at, float width,
                            std::optional<kiln::Rgb> face, void (FriendCodeLayer::*handler)());
    void showOwnCode();
    void typed(kiln::TextField* field);
    void tell(FriendText why);  // the line under the field; red
    void answered(FriendAdded outcome);

    float funit = 1;
    kiln::Node* fcolumn = nullptr;  // the portrait column, fitted into the view
    kiln::Label* ftitleLbl = nullptr;
    kiln::Label* fcodeLbl = nullptr;
    kiln::Label* fmessageLbl = nullptr;
    kiln::TextField* ffield = nullptr;
    kiln::Button* faddBtn = nullptr;
    kiln::Button* fcloseBtn = nullptr;
    kiln::Button *fcopyCodeBtn = nullptr, *fcopyLinkBtn = nullptr;
    bool frefusing = false;  // the text being typed had a character refused
    bool fsending = false;   // a code is on its way: Add waits for the answer
};

}  // namespace quorvex
