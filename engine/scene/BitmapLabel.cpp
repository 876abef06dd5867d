// Bitmap-font layout: pen advance with kerning, line by line, aligned within the widest line.
#include "engine/scene/BitmapLabel.h"

// standard library
#include <algorithm>
#include <optional>

// engine
#include "engine/render/Canvas.h"

namespace kiln {

// Lays text out as one textured quad per visible character of a bitmap font. The create function
// and the setters store their value and call relayout, which rebuilds the placed glyphs and the
// content size from text, font and alignment; draw only replays those rectangles under the world
// transform. Placed glyphs hold plain pointers to page textures that font_ keeps alive, so a new
// font must be followed by a relayout before the next draw.
BitmapLabel::BitmapLabel() {
    setAnchorPoint({0.5f, 0.5f});
}

BitmapLabel* BitmapLabel::create(std::string_view text, std::string_view fontFile,
                                 TextAlign align) {
    BitmapLabel* label = make<BitmapLabel>();
    label->text_ = text;
    label->align_ = align;
    label->font_ = BitmapFont::load(fontFile);
    label->relayout();
    return label;
}

void BitmapLabel::setText(std::string_view text) {
    if (text == text_) return;
    text_ = text;
    relayout();
}

void BitmapLabel::setFontFile(std::string_view fontFile) {
    if (fontFile == font_.file) return;
    font_ = BitmapFont::load(fontFile);
    relayout();
}

void BitmapLabel::setAlignment(TextAlign align) {
    if (align == align_) return;
    align_ = align;
    relayout();
}

// Works in two passes because the widest line and the total height, which alignment and the upward
// y need, are known only once every line is placed.
void BitmapLabel::relayout() {
    const BitmapFontData& data = font_.data;
    struct LineExtent {
        std::size_t firstGlyph;
        float width;
    };
    std::vector<LineExtent> lines;
    glyphs_.clear();

    // First pass: pen positions from each line's left edge, y measured down from the text's top.
    float pen = 0, right = 0;
    std::optional<char32_t> previous;  // the last character placed on this line, for kerning
    // A last glyph 12 wide at 20 with an advance of 10 ends at 32, past the pen's 30; a trailing
    // space instead moves the pen past the last picture. The larger one counts.
    auto endLine = [&] { lines.back().width = std::max(pen, right); };
    if (!text_.empty()) lines.push_back({0, 0});
    for (const Utf8Char& c : decodeUtf8(text_)) {
        if (c.codepoint == U'\n') {
            endLine();
            lines.push_back({glyphs_.size(), 0});
            pen = right = 0;
            previous.reset();
            continue;
        }
        const BitmapGlyph* glyph = data.glyph(c.codepoint);
        // A skipped character leaves pen and previous alone, so its neighbours are kerned as if
        // they stood side by side.
        if (!glyph) continue;
        if (previous) pen += static_cast<float>(data.kerningBetween(*previous, c.codepoint));
        const float left = pen + static_cast<float>(glyph->xoffset);
        // A character with an empty picture, such as a space, gets no quad but still advances the
        // pen below.
        if (glyph->width > 0 && glyph->height > 0) {
            const float top =
                static_cast<float>(lines.size() - 1) * static_cast<float>(data.lineHeight) +
                static_cast<float>(glyph->yoffset);
            glyphs_.push_back(
                {font_.pages.at(glyph->page).get(),
                 Rect(static_cast<float>(glyph->x), static_cast<float>(glyph->y),
                      static_cast<float>(glyph->width), static_cast<float>(glyph->height)),
                 Rect(left, top, static_cast<float>(glyph->width),
                      static_cast<float>(glyph->height))});
        }
        right = std::max(right, left + static_cast<float>(glyph->width));
        pen += static_cast<float>(glyph->xadvance);
        previous = c.codepoint;
    }
    if (!lines.empty()) endLine();

    // Second pass: align each line within the widest and turn y upwards.
    float width = 0;
    for (const LineExtent& line : lines) width = std::max(width, line.width);
    const float height = static_cast<float>(lines.size()) * static_cast<float>(data.lineHeight);
    for (std::size_t i = 0; i < lines.size(); ++i) {
        const std::size_t end = i + 1 < lines.size() ? lines[i + 1].firstGlyph : glyphs_.size();
        const float shift = (width - lines[i].width) * alignFraction(align_);
        for (std::size_t g = lines[i].firstGlyph; g < end; ++g) {
            Rect& box = glyphs_[g].box;
            // The origin becomes the box's bottom edge: in a text 40 high, a box 10 tall whose top
            // is 5 down starts at 40 - 5 - 10 = 25.
            box.origin = {box.origin.x + shift, height - box.origin.y - box.size.height};
        }
    }
    setContentSize({width, height});
}

void BitmapLabel::draw(Canvas& canvas, const Affine& world, Rgba tint) {
    if (tint.a == 0) return;
    for (const PlacedGlyph& glyph : glyphs_)
        canvas.drawTexture(
            *glyph.page, glyph.source,
            Quad::of(Affine::translation(glyph.box.origin.x, glyph.box.origin.y).then(world),
                     glyph.box.size),
            tint);
}

}  // namespace kiln
