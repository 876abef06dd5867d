// Text fields: focus, typing through the filter, the caret and the hint.
#include "engine/ui/TextField.h"

// standard library
#include <algorithm>

// engine
#include "engine/action/Action.h"
#include "engine/base/RunningEngine.h"
#include "engine/base/Utf8.h"
#include "engine/scene/Label.h"
#include "engine/scene/Scene.h"

namespace kiln {

namespace {

constexpr double kCaretBlinkSeconds = 1.0;

// UTF-8 continuation bytes have the form 10xxxxxx: in "é" (C3 A9), C3 masks to C0 and starts the
// character, while A9 masks to 80 and continues it.
bool isContinuation(unsigned char byte) {
    return (byte & 0xC0) == 0x80;
}

}  // namespace

// Counts the bytes that start a character, so "aé", three bytes long, gives 2.
std::size_t utf8Characters(std::string_view text) {
    return static_cast<std::size_t>(std::count_if(text.begin(), text.end(), [](char c) {
        return !isContinuation(static_cast<unsigned char>(c));
    }));
}

std::string typedText(std::string_view utf8) {
    std::string kept;
    for (std::size_t at = 0; at < utf8.size();) {
        const std::size_t length = utf8SequenceLength(utf8, at);
        // Only one byte is skipped, so valid text right after a broken byte is still kept.
        if (length == 0) {
            ++at;
            continue;
        }
        const auto lead = static_cast<unsigned char>(utf8[at]);
        // The control characters tested here are single bytes, so longer sequences pass untested;
        // tabs and line breaks are dropped.
        if (length > 1 || (lead >= 0x20 && lead != 0x7f)) kept.append(utf8.substr(at, length));
        at += length;
    }
    return kept;
}

// Steps back over continuation bytes, then cuts before the byte that starts the character: "aé"
// (61 C3 A9) goes from end 3 to 2 and keeps 1 byte, "a". An empty text stays empty.
std::string dropLastCharacter(std::string_view text) {
    std::size_t end = text.size();
    while (end > 0 && isContinuation(static_cast<unsigned char>(text[end - 1]))) --end;
    return std::string(text.substr(0, end > 0 ? end - 1 : 0));
}

std::string firstCharacters(std::string_view text, std::size_t characters) {
    std::size_t seen = 0;
    for (std::size_t at = 0; at < text.size(); ++at) {
        if (isContinuation(static_cast<unsigned char>(text[at]))) continue;
        // Cuts where the first character too many starts, so no sequence is split: with a limit of
        // 2, "aéb" is cut at byte 3, before "b".
        if (seen++ == characters) return std::string(text.substr(0, at));
    }
    return std::string(text);
}

TextField* TextField::create(Size size, std::string_view fontName, float fontSize) {
    auto* field = make<TextField>();
    field->build(size, fontName, fontSize);
    return field;
}

TextField::TextField() {
    setTouchEnabled(true);
}

void TextField::build(Size size, std::string_view fontName, float fontSize) {
    setContentSize(size);
    label_ = Label::create("", fontName, fontSize);
    label_->setAnchorPoint({0, 0.5f});
    label_->setPosition(0, size.height / 2);
    addChild(label_);
    hint_ = Label::create("", fontName, fontSize);
    hint_->setAnchorPoint({0, 0.5f});
    hint_->setPosition(0, size.height / 2);
    hint_->setTextColor({150, 150, 150});
    addChild(hint_);
    caret_ =
        ColorLayer::create({255, 255, 255, 255}, {std::max(2.0f, fontSize / 12), fontSize * 1.1f});
    caret_->setVisible(false);
    addChild(caret_);
    // Must come last, since refresh() uses both labels and the caret.
    refresh();
}

void TextField::setText(std::string_view text) {
    std::string kept = typedText(text);
    // The filter gets the whole text, including what it returned earlier, so it has to accept its
    // own output.
    if (filter_) kept = filter_(kept);
    kept = firstCharacters(kept, maxLength_);
    // An unchanged result ends here without notifying, which also stops a change listener that
    // sets the same text again from recursing.
    if (kept == text_) return;
    text_ = std::move(kept);
    refresh();
    if (changed_) changed_(this);
}

void TextField::setHint(std::string_view hint) {
    hint_->setText(hint);
    refresh();
}

const std::string& TextField::hint() const {
    return hint_->text();
}

void TextField::setMaxLength(std::size_t characters) {
    maxLength_ = characters;
    // Runs the present text through again, so a lower limit shortens it at once and the listener
    // hears of it.
    setText(text_);
}

void TextField::setTextColor(Rgb color) {
    label_->setTextColor(color);
    caret_->setColor(color);
}

void TextField::setHintColor(Rgb color) {
    hint_->setTextColor(color);
}

void TextField::focus() {
    // A field outside the running scene is refused, because onExit() is what gives the focus back,
    // and the callbacks below hold a bare pointer to the field.
    if (isFocused() || !isRunning()) return;
    TextReceiver receiver;
    receiver.onText = [this](std::string_view utf8) { type(utf8); };
    receiver.onEditKey = [this](Key key) { editKey(key); };
    receiver.onLost = [this] { refresh(); };
    runningEngine().input.setTextFocus(this, std::move(receiver));
    refresh();
}

void TextField::unfocus() {
    if (isFocused()) runningEngine().input.clearTextFocus(this);
}

bool TextField::isFocused() const {
    return runningEngine().input.textFocus() == this;
}

bool TextField::isCaretShown() const {
    // Judged by the blink action, as blinking itself switches the caret's visibility.
    return caret_->runningActionCount() > 0;
}

void TextField::onExit() {
    unfocus();
    Widget::onExit();
}

bool TextField::onTouchBegan(const Touch&) {
    return true;
}

void TextField::onTouchEnded(const Touch& touch) {
    // A finger that slid off the field before lifting does not focus it.
    if (hitTest(touch.location)) focus();
}

void TextField::type(std::string_view utf8) {
    setText(text_ + std::string(utf8));
}

void TextField::editKey(Key key) {
    if (key == Key::Backspace && !text_.empty()) {
        // Shortens the text directly, without running the filter; on an empty field Backspace does
        // nothing and notifies nobody.
        text_ = dropLastCharacter(text_);
        refresh();
        if (changed_) changed_(this);
    } else if (key == Key::Enter) {
        Retained<TextField> keep(this);  // submitting may close what holds the field
        if (submitted_) submitted_(this);
    }
}

void TextField::refresh() {
    label_->setText(text_);
    // A text wider than the field is squeezed into it rather than running past its edge.
    const float natural = label_->contentSize().width;
    // A text 250 wide in a field 200 wide is scaled by 0.8; the caret, placed from the scaled
    // bounding box, then stands at 202.
    label_->setScale(natural > contentSize().width && natural > 0 ? contentSize().width / natural
                                                                  : 1);
    hint_->setVisible(text_.empty());
    caret_->setPosition(label_->boundingBox().size.width + 2,
                        (contentSize().height - caret_->contentSize().height) / 2);
    const bool focused = isFocused();
    // The blink starts only if none is running, so typing does not pile up actions on the caret.
    if (focused && !isCaretShown()) {
        caret_->setVisible(true);
        caret_->runAction(act::repeatForever(act::blink(kCaretBlinkSeconds, 1)));
    } else if (!focused) {
        caret_->stopAllActions();
        caret_->setVisible(false);
    }
}

}  // namespace kiln
