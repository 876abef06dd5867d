// System-font labels measured and rendered face run by face run into a texture.
#include "engine/scene/Label.h"

// standard library
#include <algorithm>
#include <cmath>
#include <set>

// engine
#include "engine/base/RunningEngine.h"
#include "engine/io/Files.h"
#include "engine/render/Canvas.h"
#include "engine/render/View.h"
#include "engine/scene/FontRasterizer.h"

namespace kiln {

namespace {

// Falls back to 1 when no engine runs or the view reports a scale of 0 or less, because relayout()
// and draw() divide by the result.
float viewPixelScale() {
    const float scale = engineRuns() ? runningEngine().view.scale() : 1.f;
    return scale > 0 ? scale : 1.f;
}

// Rounds up so that a partly covered pixel still gets a place, with a small tolerance for float
// error: 100.2 gives 101, but 100.0005 gives 100.
int pixelsOf(float designUnits, float scale) {
    return static_cast<int>(std::ceil(designUnits * scale - 1e-3f));
}

// Multiplies two channels as fractions of 255, rounding down: 255 leaves the other value as it is,
// and 128 with 128 gives 64. The product is computed as int, so it cannot overflow a byte before
// the division.
std::uint8_t scaled(std::uint8_t value, std::uint8_t factor) {
    return static_cast<std::uint8_t>(value * factor / 255);
}

}  // namespace

Label::Label() {
    setAnchorPoint({0.5f, 0.5f});
}

Label* Label::create(std::string_view text, std::string_view fontName, float fontSize,
                     Size dimensions, TextAlign hAlign, VerticalAlign vAlign) {
    // The fields are set directly rather than through the setters, so the text is laid out once.
    // The chain has to be in place by then, since relayout() loads its faces.
    Label* label = make<Label>();
    label->text_ = text;
    label->fontName_ = fontName;
    label->chain_ = FontResolver::shared().resolve(fontName, runningEngine().files);
    label->fontSize_ = fontSize;
    label->dimensions_ = dimensions;
    label->hAlign_ = hAlign;
    label->vAlign_ = vAlign;
    label->relayout();
    return label;
}

void Label::setText(std::string_view text) {
    if (text == text_) return;
    text_ = text;
    relayout();
}

void Label::setFontName(std::string_view fontName) {
    if (fontName == fontName_) return;
    chain_ = FontResolver::shared().resolve(fontName, runningEngine().files);
    fontName_ = fontName;
    relayout();
}

void Label::setFontSize(float size) {
    if (size == fontSize_) return;
    fontSize_ = size;
    relayout();
}

void Label::setDimensions(Size dimensions) {
    if (dimensions == dimensions_) return;
    dimensions_ = dimensions;
    relayout();
}

// Alignment moves neither line breaks nor sizes, so the layout stands and the next texture() call
// renders the lines at their new offsets.
void Label::setHorizontalAlignment(TextAlign align) {
    if (align != hAlign_) textureStale_ = true;
    hAlign_ = align;
}

void Label::setVerticalAlignment(VerticalAlign align) {
    if (align != vAlign_) textureStale_ = true;
    vAlign_ = align;
}

std::vector<std::string> Label::lines() const {
    std::vector<std::string> texts;
    for (const Line& line : lines_) texts.push_back(line.text);
    return texts;
}

void Label::relayout() {
    FontResolver& resolver = FontResolver::shared();
    pixelScale_ = viewPixelScale();
    pixelSize_ = std::max(1, static_cast<int>(std::lround(fontSize_ * pixelScale_)));
    std::vector<const FontFace*> faces;
    // Kept in the order of chain_.files, because FaceRun::face indexes both.
    for (const auto& file : chain_.files) faces.push_back(&resolver.face(file, pixelSize_));

    // Adds up the widths of the face runs in a piece. Line breaking needs the width alone; the
    // finished lines keep their runs too, for rasterize().
    auto measure = [&](std::string_view piece, std::vector<FaceRun>* runsOut) {
        std::vector<FaceRun> runs = resolver.faceRuns(chain_, piece);
        int width = 0;
        for (const FaceRun& run : runs)
            width +=
                faces[run.face]->width(std::string(piece.substr(run.begin, run.end - run.begin)));
        if (runsOut) *runsOut = std::move(runs);
        return width;
    };
    const float wrapWidth = dimensions_.width > 0 ? dimensions_.width * pixelScale_ : 0;
    lines_.clear();
    std::set<std::size_t> facesUsed{0};  // blank lines still take the first face's height
    for (std::string_view text : breakLines(text_, wrapWidth, [&](std::string_view piece) {
             return static_cast<float>(measure(piece, nullptr));
         })) {
        // The line owns a copy of its text, and its runs are offsets into that copy, not into
        // text_.
        Line line{std::string(text), {}, 0};
        line.width = measure(text, &line.runs);
        for (const FaceRun& run : line.runs) facesUsed.insert(run.face);
        lines_.push_back(std::move(line));
    }

    // Lines of mixed faces share one baseline and one line height, the largest of the faces used.
    ascent_ = lineSkip_ = 0;
    // The deepest reach under the baseline. It is taken apart from the ascent, as the two may come
    // from different faces: ascent 15 of height 20 beside ascent 12 of height 22 gives 15 above
    // and 10 below.
    int below = 0;
    for (std::size_t face : facesUsed) {
        ascent_ = std::max(ascent_, faces[face]->ascent());
        below = std::max(below, faces[face]->height() - faces[face]->ascent());
        lineSkip_ = std::max(lineSkip_, faces[face]->lineSkip());
    }
    // Three lines with a skip of 20, an ascent of 15 and 5 below take 2 * 20 + 15 + 5 = 60 pixels.
    // The empty case is tested first because size() - 1 is unsigned and would wrap.
    textHeight_ =
        lines_.empty() ? 0 : static_cast<int>(lines_.size() - 1) * lineSkip_ + ascent_ + below;
    int widest = 0;
    for (const Line& line : lines_) widest = std::max(widest, line.width);

    pixelWidth_ = dimensions_.width > 0 ? pixelsOf(dimensions_.width, pixelScale_) : widest;
    pixelHeight_ = dimensions_.height > 0 ? pixelsOf(dimensions_.height, pixelScale_) : textHeight_;
    // Given dimensions are kept exactly although the texture is rounded up to whole pixels: a
    // width of 33.5 at scale 1.5 is 51 pixels wide, yet the content stays 33.5.
    setContentSize({dimensions_.width > 0 ? dimensions_.width : pixelWidth_ / pixelScale_,
                    dimensions_.height > 0 ? dimensions_.height : pixelHeight_ / pixelScale_});
    textureStale_ = true;
}

void Label::render() {
    // Cleared before the early return, so a label with nothing to show is not tried again until a
    // change marks it stale.
    textureStale_ = false;
    texture_.reset();
    if (lines_.empty() || pixelWidth_ <= 0 || pixelHeight_ <= 0) return;
    // The spare height is shared out by the alignment: 100 pixels around 60 of text at a fraction
    // of 0.5 start the block at 20. Text taller than the label makes the difference negative.
    const int blockTop =
        static_cast<int>(std::lround((pixelHeight_ - textHeight_) * alignFraction(vAlign_)));
    Raster raster{lines_,   chain_,  pixelSize_, pixelWidth_, pixelHeight_,
                  blockTop, ascent_, lineSkip_,  hAlign_};
    // Drawn before raster is moved into the callback below. The callback owns that copy and does
    // not refer to the label, which may have changed or gone by the time it runs.
    DecodedImage image = rasterize(raster);
    auto* texture = new Texture("label:" + text_, std::move(image), [raster = std::move(raster)] {
        return std::optional<DecodedImage>(rasterize(raster));
    });
    texture_ = texture;
    texture->release();  // texture_ holds the only reference
}

DecodedImage Label::rasterize(const Raster& raster) {
    FontResolver& resolver = FontResolver::shared();
    std::vector<std::uint8_t> coverage(static_cast<std::size_t>(raster.width) * raster.height, 0);
    for (std::size_t i = 0; i < raster.lines.size(); ++i) {
        const Line& line = raster.lines[i];
        int x = static_cast<int>(
            std::lround((raster.width - line.width) * alignFraction(raster.hAlign)));
        const int lineTop = raster.top + static_cast<int>(i) * raster.lineSkip;
        for (const FaceRun& run : line.runs) {
            const FontFace& face = resolver.face(raster.chain.files[run.face], raster.pixelSize);
            const std::string piece = line.text.substr(run.begin, run.end - run.begin);
            // Lowers a face with a smaller ascent so that baselines meet: with a line ascent of
            // 15, a face of ascent 12 starts 3 pixels further down.
            face.drawCoverage(piece, x, lineTop + raster.ascent - face.ascent(), coverage,
                              raster.width, raster.height);
            x += face.width(piece);
        }
    }
    // Every pixel is white and the coverage becomes its alpha, so draw() can tint one texture for
    // both text and shadow, and a new colour needs no rendering.
    DecodedImage image{raster.width, raster.height,
                       std::vector<std::uint8_t>(coverage.size() * 4, 255)};
    for (std::size_t i = 0; i < coverage.size(); ++i) image.rgba[i * 4 + 3] = coverage[i];
    return image;
}

Texture* Label::texture() {
    if (textureStale_) render();
    return texture_.get();
}

void Label::draw(Canvas& canvas, const Affine& world, Rgba tint) {
    if (tint.a == 0) return;
    // Must come before texture(): a changed view scale needs new metrics, and relayout() marks the
    // old texture stale.
    if (viewPixelScale() != pixelScale_) relayout();
    const Texture* drawn = texture();
    if (!drawn) return;
    const Rect source{0, 0, static_cast<float>(drawn->width()),
                      static_cast<float>(drawn->height())};
    const Size size = source.size * (1 / pixelScale_);
    // The texture's top edge sits on the content's top edge.
    auto quadAt = [&](Point offset) {
        // Any excess from rounding up hangs below the content: 51 pixels at scale 1.5 are 34
        // units, so a content height of 33.5 shifts the quad by -0.5.
        return Quad::of(Affine::translation(offset.x, offset.y + contentSize().height - size.height)
                            .then(world),
                        size);
    };
    // Drawn first so that the text covers it. The shadow keeps its own colour and takes just the
    // alpha of the node's tint.
    if (shadow_)
        canvas.drawTexture(*drawn, source, quadAt(shadow_->offset),
                           Rgba(shadow_->color, scaled(tint.a, shadow_->opacity)));
    const Rgba textTint(scaled(tint.r, textColor_.r), scaled(tint.g, textColor_.g),
                        scaled(tint.b, textColor_.b), tint.a);
    canvas.drawTexture(*drawn, source, quadAt({}), textTint);
}

}  // namespace kiln
