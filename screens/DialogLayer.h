// The skeleton every dialog shares: one live instance, a veil in the theme's colour, a layout file,
// the pop-in and shrink-away animations and a modal touch listener. Dialogs derive from it with
// their own class.
#pragma once

// standard library
#include <functional>
#include <string>
#include <string_view>
#include <vector>

// engine
#include "engine/action/Action.h"
#include "engine/app/Engine.h"
#include "engine/scene/Scene.h"
#include "engine/ui/Layout.h"

// game
#include "data/MusicSound.h"
#include "data/NonVolSettings.h"
#include "screens/GameData.h"
#include "screens/Orientation.h"

namespace quorvex {

template <class Dialog, class Delegate>
class DialogLayer : public kiln::ColorLayer {
  public:
    static constexpr int kLayoutTag = 201;
    static constexpr const char* kClickSound = "computer-mouse-click-01.mp3";

    // The live instance, or a new one built for this delegate (the argument is ignored while an
    // instance lives, even one that is shrinking away).
    static Dialog* sharedSettingsLayer(Delegate* delegate) {
        if (instance_) return static_cast<Dialog*>(instance_);
        auto* dialog = new Dialog;
        dialog->fwidth = GameData::SCREEN_WIDTH;
        dialog->fheight = GameData::SCREEN_HEIGHT;
        dialog->fdelegate = delegate;
        instance_ = dialog;
        if (!dialog->init()) {
            instance_ = nullptr;
            delete dialog;
            return nullptr;
        }
        dialog->autorelease();
        return dialog;
    }
    static Dialog* sharedSettingsLayer() { return static_cast<Dialog*>(instance_); }

    ~DialogLayer() override {
        if (instance_ == this) instance_ = nullptr;
    }

    bool init() override {
        if (!kiln::ColorLayer::init()) return false;
        setContentSize({fwidth, fheight});
        static_cast<Dialog*>(this)->initDialog();
        return true;
    }

    // Pop in: 0.6 s of bouncing scale, then actionCallBack.
    void animationShow() {
        setPosition(fshowPos);
        setScale(0);
        setVisible(true);
        runAction(kiln::act::sequence(
            {kiln::act::scaleTo(0.2, 1.05f), kiln::act::scaleTo(0.1, 0.95f),
             kiln::act::scaleTo(0.1, 1.03f), kiln::act::scaleTo(0.1, 0.97f),
             kiln::act::scaleTo(0.1, 1.0f),
             kiln::act::call([this] { static_cast<Dialog*>(this)->actionCallBack(); })}));
    }

    // Shrink away, then callbackHideLayer.
    void animationHide(double seconds = 0.3) {
        setPosition(fshowPos);
        runAction(kiln::act::sequence(
            {kiln::act::scaleTo(seconds, 0.f), kiln::act::call([this] { callbackHideLayer(); })}));
    }

    virtual void actionCallBack() { fshown = true; }

    void callbackHideLayer() {
        if (!fshown) return;
        static_cast<Dialog*>(this)->onHidden();
        removeFromParent();
    }
    // The shrink-away has ended and the dialog is about to leave the screen; dialogs that must
    // tell somebody hide this with their own.
    void onHidden() {}

    void onEnter() override {
        kiln::ColorLayer::onEnter();
        kiln::TouchListener modal;
        modal.swallowTouches = true;
        modal.onBegan = [this](const kiln::Touch& t) { return onTouchBegan(t); };
        modal.onMoved = [this](const kiln::Touch& t) { onTouchMoved(t); };
        modal.onEnded = [this](const kiln::Touch& t) { onTouchEnded(t); };
        modal.onCancelled = [this](const kiln::Touch& t) { onTouchCancelled(t); };
        kiln::Engine::get().input().addTouchListener(this, modal);
    }

    void onExit() override {
        kiln::Engine::get().input().removeListenersOf(this);
        removeAllChildren();
        if (instance_ == this) instance_ = nullptr;
        kiln::ColorLayer::onExit();
    }

    virtual bool onTouchBegan(const kiln::Touch&) { return true; }
    virtual void onTouchMoved(const kiln::Touch&) {}
    virtual void onTouchEnded(const kiln::Touch&) {}
    virtual void onTouchCancelled(const kiln::Touch&) {}

    // Centres layouts authored for 768 x 1024 on taller screens. In either orientation: a dialog
    // lies on a screen's layer, which a landscape view shows as the portrait column, scaled down
    // whole (fitPortraitToView), so the portrait places are the right ones there too.
    void orientation_Layer(int) {
        const float shift = GameData::SCREEN_HEIGHT * 0.5f *
                            (GameData::fScaleFactorH - GameData::fScaleFactorW) /
                            GameData::fretinaFactor;
        for (kiln::Node* widget : fwidgets)
            widget->setPosition(widget->position() + kiln::Point(0, shift));
        fbasePos = {0, 0};
        fshowPos = {0, 0};
        setPosition(fbasePos);
    }

    bool isShown() const { return fshown; }

  protected:
    DialogLayer() : kiln::ColorLayer({255, 255, 255, 150}) {}

    // initDialog's first steps: the translucent veil in the theme and the layout's root at z 0,
    // tag 201.
    kiln::Widget* beginDialog(std::string_view layoutFile) {
        paintVeil();
        setContentSize({fwidth, fheight});
        fshown = false;
        froot = kiln::loadLayout(layoutFile);
        addChild(froot, 0, kLayoutTag);
        return froot;
    }
    static bool isNight() { return NonVolSettings::getInstance()->darkBright != 0; }
    // White by day, black at night, the board showing through.
    void paintVeil() {
        setColor(isNight() ? kiln::colors::black : kiln::colors::white);
        setOpacity(150);
    }
    // A layout's day picture ("x/panel.png"), or at night its night twin ("x/panel_dark.png").
    static std::string themedPicture(std::string_view dayPicture) {
        std::string name(dayPicture);
        if (isNight()) name.insert(name.rfind('.'), "_dark");
        return name;
    }
    // Looks a widget up among the root's children and fits it to the screen width.
    template <class Widget>
    Widget* adapt(Widget* widget) {
        widget->setScaleX(widget->scaleX() * GameData::fScaleFactorW);
        widget->setScaleY(widget->scaleY() * GameData::fScaleFactorW);
        widget->setPosition(widget->position() * GameData::fScaleFactorW);
        fwidgets.push_back(widget);
        return widget;
    }
    kiln::Widget* lookWidget(std::string_view name) {
        return adapt(kiln::childWidget(froot, name));
    }
    kiln::ImageView* lookImage(std::string_view name) {
        return adapt(kiln::childImage(froot, name));
    }
    // A button whose clicks play the click sound, then call the dialog's handler.
    kiln::Button* lookButton(std::string_view name, void (Dialog::*handler)(),
                             bool clickSound = true) {
        kiln::Button* button = adapt(kiln::childButton(froot, name));
        button->addClickListener([this, handler, clickSound](kiln::Button*) {
            if (clickSound) MusicSound::getInstance()->playSound(kClickSound, false);
            (static_cast<Dialog*>(this)->*handler)();
        });
        return button;
    }
    // initDialog's last steps: place for the orientation, then show.
    void endDialog() {
        static_cast<Dialog*>(this)->orientation_Layer(GameData::forientation);
        static_cast<Dialog*>(this)->show();
    }

    float fwidth = 0, fheight = 0;
    bool fshown = false;
    kiln::Point fshowPos, fbasePos;
    Delegate* fdelegate = nullptr;
    kiln::Widget* froot = nullptr;
    std::vector<kiln::Node*> fwidgets;

  private:
    // The live instance; kept as the base so that the destructor can compare it safely.
    static inline DialogLayer* instance_ = nullptr;
};

}  // namespace quorvex
