// A system-font text label: wrapping, alignment, colour and shadow, sharp at the pixel scale.
#pragma once

// standard library
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

// engine
#include "engine/render/Texture.h"
#include "engine/scene/FontResolver.h"
#include "engine/scene/Node.h"
#include "engine/scene/TextLayout.h"

namespace kiln {

class Label : public Node {
  public:
    // With dimensions 0 x 0 the label fits its text, one line per '\n'. A width wraps the text
    // within it; a height of 0 then grows with the lines, a given height is kept. The content
    // size is the dimensions where given, the text's size elsewhere. A font name that resolves
    // to no font file stops the program.
    static Label* create(std::string_view text, std::string_view fontName, float fontSize,
                         Size dimensions = {}, TextAlign hAlign = TextAlign::Left,
                         VerticalAlign vAlign = VerticalAlign::Top);
    Label();

    void setText(std::string_view text);
    const std::string& text() const { return text_; }
    void setFontName(std::string_view fontName);
    const std::string& fontName() const { return fontName_; }
    void setFontSize(float size);  // design units
    float fontSize() const { return fontSize_; }
    void setDimensions(Size dimensions);
    Size dimensions() const { return dimensions_; }
    void setHorizontalAlignment(TextAlign align);
    TextAlign horizontalAlignment() const { return hAlign_; }
    void setVerticalAlignment(VerticalAlign align);
    VerticalAlign verticalAlignment() const { return vAlign_; }

    // The text's own colour; the node's colour and opacity tint it further.
    void setTextColor(Rgb color) { textColor_ = color; }
    Rgb textColor() const { return textColor_; }

    // A copy of the text drawn behind it, shifted by offset in the label's own units.
    struct Shadow {
        Rgb color = colors::black;
        Point offset{2, -2};
        std::uint8_t opacity = 255;
    };
    void enableShadow(const Shadow& shadow) { shadow_ = shadow; }
    void disableShadow() { shadow_.reset(); }
    const std::optional<Shadow>& shadow() const { return shadow_; }

    // The text as laid out, one entry per line.
    std::vector<std::string> lines() const;
    // The rendered text, white glyphs on transparent at the view's pixel scale; nullptr when
    // there is nothing to show. Rendered again only after a change.
    Texture* texture();

  protected:
    void draw(Canvas& canvas, const Affine& world, Rgba tint) override;

  private:
    struct Line {
        std::string text;
        std::vector<FaceRun> runs;
        int width;  // pixels
    };

    // What drawing the laid-out text needs, kept by its texture to draw it again: the texture
    // holds no pixels of its own once a backend has its copy.
    struct Raster {
        std::vector<Line> lines;
        FontChain chain;
        int pixelSize, width, height, top, ascent, lineSkip;
        TextAlign hAlign;
    };

    void relayout();  // lines, metrics and content size at the current pixel scale
    void render();
    static DecodedImage rasterize(const Raster& raster);

    std::string text_, fontName_;
    float fontSize_ = 0;
    Size dimensions_;
    TextAlign hAlign_ = TextAlign::Left;
    VerticalAlign vAlign_ = VerticalAlign::Top;
    Rgb textColor_ = colors::white;
    std::optional<Shadow> shadow_;

    // layout, in pixels at pixelScale_
    FontChain chain_;
    float pixelScale_ = 1;
    int pixelSize_ = 1;
    std::vector<Line> lines_;
    int ascent_ = 0, lineSkip_ = 0, textHeight_ = 0;
    int pixelWidth_ = 0, pixelHeight_ = 0;

    Retained<Texture> texture_;
    bool textureStale_ = true;
};

}  // namespace kiln
