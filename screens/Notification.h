// The toast node: short queued messages over every scene, registered as the engine's overlay.
#pragma once

// standard library
#include <deque>
#include <string>
#include <vector>

// engine
#include "engine/base/Color.h"
#include "engine/scene/Label.h"
#include "engine/scene/NineSliceSprite.h"

namespace quorvex {

// Placement kinds of a toast; the game always uses TopCentre.
enum class NotificationAnchor {
    Centre = 0,
    TopCentre = 1,
    BottomCentre = 2,
    Left = 3,
    Right = 4,
    Top = 5
};

struct NotificationMessage {
    std::string text;
    float duration = 2;  // fully visible, seconds
    kiln::Point position;
    NotificationAnchor anchor = NotificationAnchor::TopCentre;
    kiln::Rgb color;
};

class Notification : public kiln::NineSliceSprite {
  public:
    static constexpr std::size_t kQueueLimit = 4;

    // The one toast node, created on first use; every call also sets the colour of the next
    // message.
    static Notification* getInstance(kiln::Rgb color);

    void show(const std::string& text, float duration, kiln::Point position,
              NotificationAnchor anchor);
    void showNext();
    void flush();
    // Moves the node under another parent (a scene that wants toasts over it) at a z-order.
    void attachTo(kiln::Node* parent, int zOrder);
    void setOpacity(std::uint8_t opacity) override;  // the panel and its text fade together

    std::size_t messageCount() const { return fqueue.size(); }
    kiln::Label* currentLabel() const { return fcurrentLabel; }
    // The screen the toasts are placed on: the current design size, which turns with the device.
    static kiln::Size screenSize();
    // Every message queued since launch, for the state dump.
    const std::vector<NotificationMessage>& history() const { return fhistory; }
    void forgetHistory() { fhistory.clear(); }  // a long run that dumps nothing keeps nothing

    static Notification* _instance;
    static kiln::Rgb fcolor;

  private:
    Notification() = default;
    void completeMessage();
    // Hangs the panel at its anchor on the screen, whatever scene or scaled layer holds it.
    void place();

    std::deque<NotificationMessage> fqueue;
    std::vector<NotificationMessage> fhistory;
    kiln::Label* fcurrentLabel = nullptr;
};

}  // namespace quorvex
