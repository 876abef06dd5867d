// Toasts: a queue of four, each fading in, holding, fading out, then the next one at once.
#include "screens/Notification.h"

// standard library
#include <algorithm>

// engine
#include "engine/action/Action.h"
#include "engine/app/Engine.h"

// game
#include "screens/GameData.h"

namespace quorvex {

// Keeps one shared toast panel and plays the queued messages on it one at a time. The message at
// the front of the queue is the one on screen, and it stays there until its fade-out ends. show()
// starts playback when the queue was empty; after that, completeMessage() drops the finished front
// and calls showNext() until nothing is left. The colour travels through the static fcolor, so
// getInstance() has to come before show().
Notification* Notification::_instance = nullptr;
kiln::Rgb Notification::fcolor{0, 255, 0};

namespace {
constexpr kiln::Rgb kGreen{0, 255, 0};
constexpr double kFadeSeconds = 0.2;
constexpr const char* kPlaceTimer = "notification_place";

// The anchor's point on a screen of the given size.
kiln::Point anchorPosition(NotificationAnchor anchor, kiln::Size screen) {
    // On a 768 x 1000 screen, TopCentre gives (384, 900) and Left gives (76.8, 500).
    const float W = screen.width, H = screen.height;
    switch (anchor) {
        case NotificationAnchor::Centre:
            return {W * 0.5f, H * 0.5f};
        case NotificationAnchor::BottomCentre:
            return {W * 0.5f, H * 0.1f};
        case NotificationAnchor::Left:
            return {W * 0.1f, H * 0.5f};
        case NotificationAnchor::Right:
            return {W * 0.9f, H * 0.5f};
        case NotificationAnchor::TopCentre:
        case NotificationAnchor::Top:
            break;
    }
    return {W * 0.5f, H * 0.9f};
}
}  // namespace

Notification* Notification::getInstance(kiln::Rgb color) {
    if (!_instance) {
        // Held while the engine runs: its picture is the engine's, so it goes when the engine does.
        _instance = new Notification;
        kiln::Engine::get().atEnd([] {
            _instance->release();
            _instance = nullptr;
        });
        _instance->setTexture("info-box.png");
        _instance->setColor(kGreen);
        _instance->setVisible(false);
    }
    fcolor = color;
    return _instance;
}

void Notification::show(const std::string& text, float duration, kiln::Point position,
                        NotificationAnchor anchor) {
    // The toast on screen counts towards the limit, so at most three wait behind it; a further
    // message is dropped and does not reach the history either.
    if (fqueue.size() >= kQueueLimit) return;
    // The colour is copied into the message, so a later getInstance() call does not recolour one
    // already queued.
    fqueue.push_back({text, duration, position, anchor, fcolor});
    fhistory.push_back(fqueue.back());
    // A size of 1 means nothing was showing. With more, completeMessage() gets to this message in
    // its turn.
    if (fqueue.size() == 1) showNext();
}

kiln::Size Notification::screenSize() {
    return kiln::Engine::get().view().visibleSize();
}

void Notification::place() {
    // attachTo() also calls this with no toast queued, and front() needs an element.
    if (fqueue.empty()) return;
    const NotificationMessage& message = fqueue.front();
    // The message's position is an offset from its anchor, so {0, 0} means the anchor itself.
    const kiln::Point onScreen = anchorPosition(message.anchor, screenSize()) + message.position;
    setPosition(parent() ? parent()->convertToNodeSpace(onScreen) : onScreen);
}

void Notification::showNext() {
    if (fqueue.empty()) return;
    const NotificationMessage& message = fqueue.front();
    setVisible(true);
    setColor(message.color);

    const float w = GameData::fScaleFactorW;
    fcurrentLabel = kiln::Label::create(message.text, "Arial", 40 * w, {600 * w, 0},
                                        kiln::TextAlign::Center, kiln::VerticalAlign::Center);
    addChild(fcurrentLabel);
    kiln::Size text = fcurrentLabel->contentSize();
    // With w = 1, text 50 high still gets a panel 120 high, while text 150 high stretches it to
    // 150.
    setContentSize({text.width + 20, std::max(text.height, 120 * w)});
    fcurrentLabel->setAnchorPoint({0.5f, 0.5f});
    fcurrentLabel->setPosition(contentSize().width / 2, contentSize().height / 2);

    const bool topAnchored = message.anchor == NotificationAnchor::TopCentre ||
                             message.anchor == NotificationAnchor::Top;
    // A top toast hangs by its upper edge, so a taller text grows downwards from the anchor.
    setAnchorPoint({0.5f, topAnchored ? 1.0f : 0.5f});
    place();
    // The screen may turn, or the scene holding the toast fit itself anew, while it shows.
    schedule(kPlaceTimer, [this](float) { place(); });
    // The duration excludes both fades: 2 s stays up about 2.4 s in all.
    runAction(kiln::act::sequence(
        {kiln::act::fadeTo(kFadeSeconds, 255), kiln::act::delay(message.duration),
         kiln::act::fadeOut(kFadeSeconds), kiln::act::call([this] { completeMessage(); })}));
}

void Notification::completeMessage() {
    // The old label goes first, since showNext() overwrites the pointer.
    if (fcurrentLabel) {
        fcurrentLabel->removeFromParent();
        fcurrentLabel = nullptr;
    }
    if (!fqueue.empty()) fqueue.pop_front();
    if (!fqueue.empty()) {
        showNext();
    } else {
        unschedule(kPlaceTimer);
        setVisible(false);
    }
}

void Notification::setOpacity(std::uint8_t opacity) {
    kiln::NineSliceSprite::setOpacity(opacity);
    if (fcurrentLabel) fcurrentLabel->setOpacity(opacity);
}

void Notification::flush() {
    // This also cancels the pending completeMessage() call, so the next show() starts from an
    // empty queue.
    stopAllActions();
    unschedule(kPlaceTimer);
    fqueue.clear();
    if (fcurrentLabel) {
        fcurrentLabel->removeFromParent();
        fcurrentLabel = nullptr;
    }
    setVisible(false);
    removeFromParent();
}

void Notification::attachTo(kiln::Node* newParent, int zOrder) {
    if (parent() == newParent) return;
    kiln::Retained<kiln::Node> keep(this);
    removeFromParent(false);
    newParent->addChild(this, zOrder);
    // The position is in the parent's space, so a new parent needs it worked out again.
    place();
}

}  // namespace quorvex
