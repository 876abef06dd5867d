// A push button: pictures for its normal, pressed and disabled states, a title, click listeners.
#pragma once

// standard library
#include <functional>
#include <string>
#include <string_view>
#include <vector>

// engine
#include "engine/render/Texture.h"
#include "engine/ui/Widget.h"

namespace kiln {

class Label;

// Clicks when a touch that began on it ends on it. While held with the finger on it, it shows the
// pressed picture, or without one its normal picture darkened, so every button answers a press;
// while disabled it shows the disabled picture. Touch is enabled from the start.
class Button : public Widget {
  public:
    // Pictures by resource name; "" stands for the normal picture. A missing picture stops the
    // program with its name.
    static Button* create(std::string_view normal = "", std::string_view pressed = "",
                          std::string_view disabled = "");
    Button();

    // Replaces the pictures; the content size follows the normal picture.
    void loadPictures(std::string_view normal, std::string_view pressed = "",
                      std::string_view disabled = "");
    void loadNormalPicture(std::string_view normal);

    void setTitleText(std::string_view text);
    const std::string& titleText() const { return titleText_; }
    void setTitleFont(std::string_view fontName, float fontSize);
    void setTitleColor(Rgb color);

    using ClickListener = std::function<void(Button*)>;
    void addClickListener(ClickListener listener);

    void setContentSize(Size size) override;

    // Held down by a finger that is on it now, while enabled: drawn in its pressed look.
    bool isPressedDown() const { return isEnabled() && held_ && fingerOnIt_; }
    // The brightness of the normal picture standing in for a missing pressed picture.
    static constexpr float kPressedBrightness = 0.7f;

  protected:
    bool onTouchBegan(const Touch& touch) override;
    void onTouchMoved(const Touch& touch) override;
    void onTouchEnded(const Touch& touch) override;
    void onTouchCancelled(const Touch& touch) override;
    void draw(Canvas& canvas, const Affine& world, Rgba tint) override;

  private:
    const Texture* shownPicture() const;
    void rebuildTitle();

    Retained<Texture> normal_, pressed_, disabled_;
    bool held_ = false;        // a touch that began on the button is still down
    bool fingerOnIt_ = false;  // and is on the button now
    std::vector<ClickListener> clickListeners_;

    std::string titleText_;
    std::string titleFont_ = "Arial";
    float titleSize_ = 24;
    Rgb titleColor_ = colors::white;
    Label* title_ = nullptr;  // child; null without a title text
};

}  // namespace kiln
