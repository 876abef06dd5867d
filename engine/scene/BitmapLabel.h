// A bitmap-font text label, one quad per character; its font file and text change at run time.
#pragma once

// standard library
#include <string>
#include <string_view>
#include <vector>

// engine
#include "engine/scene/BitmapFont.h"
#include "engine/scene/Node.h"
#include "engine/scene/TextLayout.h"

namespace kiln {

class BitmapLabel : public Node {
  public:
    // fontFile is a .fnt resource name; a missing or broken font stops the program. Characters
    // the font lacks are left out. The content size is the extent of the laid-out text.
    static BitmapLabel* create(std::string_view text, std::string_view fontFile,
                               TextAlign align = TextAlign::Left);
    BitmapLabel();

    void setText(std::string_view text);
    const std::string& text() const { return text_; }
    void setFontFile(std::string_view fontFile);
    const std::string& fontFile() const { return font_.file; }
    // How lines of different widths line up with each other.
    void setAlignment(TextAlign align);
    TextAlign alignment() const { return align_; }

  protected:
    void draw(Canvas& canvas, const Affine& world, Rgba tint) override;

  private:
    struct PlacedGlyph {
        const Texture* page;
        Rect source;  // pixels from the page's top left
        Rect box;     // content space
    };

    void relayout();

    std::string text_;
    BitmapFont font_;
    TextAlign align_ = TextAlign::Left;
    std::vector<PlacedGlyph> glyphs_;
};

}  // namespace kiln
