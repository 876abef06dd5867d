// Button states from touches, the picture of each state, and the centred title.
#include "engine/ui/Button.h"

// standard library
#include <cmath>
#include <cstdint>

// engine
#include "engine/scene/Label.h"

namespace kiln {

// Turns touches into a pressed look and clicks, and keeps the title as a centred child label. The
// touch handlers record held_ and fingerOnIt_, and draw derives the picture and tint from them
// each time, so a change of state needs no refresh. A new text or font rebuilds the label, while a
// new colour or size adjusts the one that exists.
Button* Button::create(std::string_view normal, std::string_view pressed,
                       std::string_view disabled) {
    Button* button = make<Button>();
    button->loadPictures(normal, pressed, disabled);
    return button;
}

Button::Button() {
    setTouchEnabled(true);
}

void Button::loadPictures(std::string_view normal, std::string_view pressed,
                          std::string_view disabled) {
    loadNormalPicture(normal);
    pressed_ = pictureNamed(pressed);
    disabled_ = pictureNamed(disabled);
}

// The pressed and disabled pictures stay as they were.
void Button::loadNormalPicture(std::string_view normal) {
    normal_ = pictureNamed(normal);
    takeSizeOf(normal_.get());
}

void Button::setTitleText(std::string_view text) {
    titleText_ = text;
    rebuildTitle();
}

void Button::setTitleFont(std::string_view fontName, float fontSize) {
    titleFont_ = fontName;
    titleSize_ = fontSize;
    rebuildTitle();
}

void Button::setTitleColor(Rgb color) {
    titleColor_ = color;
    // The colour is stored as well, so it may be set before there is a title.
    if (title_) title_->setTextColor(color);
}

void Button::rebuildTitle() {
    if (title_) {
        title_->removeFromParent();
        // title_ is a plain pointer that does not keep the label alive, so it must not outlast the
        // removal.
        title_ = nullptr;
    }
    if (titleText_.empty()) return;
    // A title of several lines centres each of them on the button.
    title_ = Label::create(titleText_, titleFont_, titleSize_, {}, TextAlign::Center);
    title_->setAnchorPoint({0.5f, 0.5f});
    title_->setTextColor(titleColor_);
    // With the anchor in the label's middle, this point is its centre: (100, 40) on a button of
    // 200 by 80.
    title_->setPosition(contentSize().width / 2, contentSize().height / 2);
    addChild(title_, 1);
}

void Button::setContentSize(Size size) {
    Widget::setContentSize(size);
    if (title_) title_->setPosition(size.width / 2, size.height / 2);
}

void Button::addClickListener(ClickListener listener) {
    clickListeners_.push_back(std::move(listener));
}

bool Button::onTouchBegan(const Touch&) {
    held_ = true;
    fingerOnIt_ = true;
    return true;
}

void Button::onTouchMoved(const Touch& touch) {
    // Sliding off the button drops the pressed look and sliding back restores it, as held_ is left
    // alone.
    fingerOnIt_ = hitTest(touch.location);
}

void Button::onTouchEnded(const Touch& touch) {
    // Cleared before the listeners run, so they see the button released, and also when the touch
    // ends elsewhere and makes no click.
    held_ = false;
    fingerOnIt_ = false;
    if (!acceptsTouchAt(touch.location)) return;
    // A listener may add another one, which would invalidate a loop over the member itself; the
    // new one first hears the next click.
    std::vector<ClickListener> listeners = clickListeners_;
    for (const ClickListener& listener : listeners) listener(this);
}

void Button::onTouchCancelled(const Touch&) {
    held_ = false;
    fingerOnIt_ = false;
}

const Texture* Button::shownPicture() const {
    // A disabled button without a picture for that state falls through to the normal one, since
    // isPressedDown is false while disabled.
    if (!isEnabled() && disabled_) return disabled_.get();
    if (isPressedDown() && pressed_) return pressed_.get();
    return normal_.get();
}

namespace {

std::uint8_t darkened(std::uint8_t channel) {
    // Rounded to the nearest value: 200 becomes 140.
    return static_cast<std::uint8_t>(std::lround(channel * Button::kPressedBrightness));
}

}  // namespace

// Only the button's own picture darkens: children such as a dialog panel hung under a button
// keep their look.
void Button::draw(Canvas& canvas, const Affine& world, Rgba tint) {
    if (isPressedDown() && !pressed_)
        tint = {darkened(tint.r), darkened(tint.g), darkened(tint.b), tint.a};
    drawPicture(canvas, shownPicture(), world, tint);
}

}  // namespace kiln
