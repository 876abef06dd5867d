// A one-line text field: focused by a touch, it takes typed text, Backspace and Enter.
#pragma once

// standard library
#include <cstddef>
#include <functional>
#include <string>
#include <string_view>

// engine
#include "engine/ui/Widget.h"

namespace kiln {

class ColorLayer;
class Label;

// A touch on the field focuses it: the platform's keyboard comes up (its text input starts) and
// a caret blinks after the text. Typed text goes in at the end through the filter, control
// characters and broken UTF-8 dropped, up to the length limit in characters; Backspace takes the
// last character away; Enter submits. The hint shows while the field is empty. The field keeps the
// keyboard until it is unfocused, submitted or leaves the scene. Touch is enabled from the start.
class TextField : public Widget {
  public:
    // size: the field's box; the text is centred on its height and starts at its left edge.
    static TextField* create(Size size, std::string_view fontName, float fontSize);
    TextField();

    void setText(std::string_view text);  // as typed: filtered, cut to the limit
    const std::string& text() const { return text_; }
    void setHint(std::string_view hint);
    const std::string& hint() const;
    void setMaxLength(std::size_t characters);
    void setTextColor(Rgb color);
    void setHintColor(Rgb color);

    // What typed text becomes before it goes in (the code field turns letters upper-case and
    // refuses some); the whole text, filtered, is then cut to the limit.
    using Filter = std::function<std::string(std::string_view typed)>;
    void setFilter(Filter filter) { filter_ = std::move(filter); }
    using Listener = std::function<void(TextField*)>;
    void setSubmitListener(Listener listener) { submitted_ = std::move(listener); }
    void setChangeListener(Listener listener) { changed_ = std::move(listener); }

    void focus();
    void unfocus();
    bool isFocused() const;
    bool isCaretShown() const;

    void onExit() override;

  protected:
    bool onTouchBegan(const Touch& touch) override;
    void onTouchEnded(const Touch& touch) override;

  private:
    void build(Size size, std::string_view fontName, float fontSize);
    void type(std::string_view utf8);
    void editKey(Key key);
    void refresh();  // label, hint and caret after a change

    std::string text_;
    std::size_t maxLength_ = 64;
    Filter filter_;
    Listener submitted_, changed_;
    Label* label_ = nullptr;
    Label* hint_ = nullptr;
    ColorLayer* caret_ = nullptr;
};

// UTF-8 helpers of text fields: the characters of a text, valid UTF-8 without control characters.
std::size_t utf8Characters(std::string_view text);
std::string typedText(std::string_view utf8);  // broken sequences and control characters dropped
std::string dropLastCharacter(std::string_view text);
std::string firstCharacters(std::string_view text, std::size_t characters);

}  // namespace kiln
