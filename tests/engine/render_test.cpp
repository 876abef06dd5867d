// Offscreen pictures probed at chosen pixels: placement, tint, turns, letterbox, clips, panels.
//
//   colour layers, sprites and tints; transforms; the show-all letterbox; clipping; nine-slice
//   panels; draw order and the overlay; pictures from files and back
#include "engine/render/sdl/Offscreen.h"

// standard library
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <memory>
#include <numbers>
#include <optional>
#include <ostream>
#include <string>
#include <utility>
#include <vector>

// libraries
#include <SDL.h>
#include <SDL_image.h>

// engine
#include "engine/scene/ClippingNode.h"
#include "engine/scene/NineSliceSprite.h"
#include "engine/scene/Sprite.h"
#include "engine/scene/sdl/SdlImageDecoder.h"

// tests
#include "EngineFixture.h"
#include "TestSupport.h"

namespace kiln::testing {
namespace {

// Draws small scenes into offscreen pictures and compares chosen pixels with colours worked out by
// hand. PictureTest supplies the path: helpers build textures and layers, draw() runs one engine
// frame into a new picture, and at() turns a design point into a pixel of the latest one.
// expectProbes() joins the last two, so a test sets up its tree first and then lists points and
// colours. Parameterised suites feed tables of labelled cases through one test body. Other tests
// read pixels directly where exact equality or window coordinates matter.
constexpr Rgba kRed{255, 0, 0, 255}, kGreen{0, 255, 0, 255}, kBlue{0, 0, 255, 255};
constexpr Rgba kWhite{255, 255, 255, 255}, kYellow{255, 255, 0, 255}, kBlack{0, 0, 0, 255};
constexpr Rgba kGrey{128, 128, 128, 255};
constexpr Rgba kBackground{30, 30, 30, 255};  // the stage's clear colour in these pictures

std::string describe(Rgba c) {
    return "(" + std::to_string(c.r) + ", " + std::to_string(c.g) + ", " + std::to_string(c.b) +
           ", " + std::to_string(c.a) + ")";
}

// Blending rounds differently per blitter; a step or two per channel is the same colour.
::testing::AssertionResult sameColor(Rgba actual, Rgba expected, int tolerance = 2) {
    // The channels widen to int here, so a difference may go negative before abs takes it; in
    // unsigned bytes it would wrap.
    auto close = [tolerance](int a, int b) { return std::abs(a - b) <= tolerance; };
    if (close(actual.r, expected.r) && close(actual.g, expected.g) && close(actual.b, expected.b) &&
        close(actual.a, expected.a))
        return ::testing::AssertionSuccess();
    return ::testing::AssertionFailure()
           << describe(actual) << " instead of " << describe(expected);
}

// Table cases print as their labels in test names.
template <class Case>
requires requires(const Case& c) {
    c.label;
}
// GoogleTest finds this overload through the namespace of the case type. The constraint keeps
// types without a label, such as Probe, on the default printing.
void PrintTo(const Case& c, std::ostream* out) {
    *out << c.label;
}

struct Probe {
    Point at;  // design units
    Rgba expected;
};

class PictureTest : public EngineTest {
  protected:
    PictureTest() {
        // One design unit is one pixel here, so design (x, y) reads pixel (x, 200 - y). Tests that
        // need another scale call setView again before drawing.
        setView({200, 200}, {200, 200});
        engine.stage().setClearColor(kBackground);
    }

    // A failing picture is kept for a look: its path is printed.
    void TearDown() override {
        // A test that fails before its first draw() has no picture to keep.
        if (!HasFailure() || !picture_) return;
        std::string name = ::testing::UnitTest::GetInstance()->current_test_info()->name();
        // Names of parameterised tests hold a slash, as in "Test/CentreAnchor", which would be
        // taken for a folder in the path.
        for (char& c : name)
            if (c == '/') c = '_';
        std::filesystem::path file = std::filesystem::path(::testing::TempDir()) / (name + ".png");
        if (picture_->savePng(file)) std::printf("picture kept at %s\n", file.string().c_str());
    }

    void setView(Size frame, Size design) {
        engine.view().setFrameSize(frame);
        engine.view().setDesignResolution(design);
    }

    // Draws one frame of the running scene and overlay into a fresh picture of the frame size.
    Offscreen& draw() {
        // The picture takes its size from the view now, so setView must come first. The new
        // picture is built before the old one is destroyed, and a reference returned earlier ends
        // with the old one.
        picture_ = std::make_unique<Offscreen>(engine.view());
        engine.frame(kFrame, &picture_->canvas());
        return *picture_;
    }

    // The pixel under a point in design units.
    Rgba at(Point design) {
        Rect port = engine.view().viewport();
        float s = engine.view().scale();
        // Design y grows upwards and pixel rows downwards, hence the subtraction from the
        // viewport's lower edge. The cast drops fractions: at a scale of 2 in a 400 x 400 frame,
        // design (49, 75) reads pixel (98, 250). It reads the latest picture, so draw() must have
        // run.
        return picture_->pixel(static_cast<int>(port.minX() + design.x * s),
                               static_cast<int>(port.maxY() - design.y * s));
    }

    // Each call draws a new frame, so a test may change its nodes and probe again. A failed probe
    // does not stop the others.
    void expectProbes(const std::vector<Probe>& probes) {
        draw();
        for (const Probe& probe : probes)
            EXPECT_TRUE(sameColor(at(probe.at), probe.expected))
                << "at (" << probe.at.x << ", " << probe.at.y << ")";
    }

    // A picture made in memory and registered in the texture cache; colour(x, y), y from the top.
    Texture* makePicture(const std::string& name, int width, int height,
                         const std::function<Rgba(int, int)>& colour) {
        // Four bytes a pixel, top row first, which is the layout the colour function's y follows.
        std::vector<std::uint8_t> rgba;
        for (int y = 0; y < height; ++y)
            for (int x = 0; x < width; ++x) {
                Rgba c = colour(x, y);
                rgba.insert(rgba.end(), {c.r, c.g, c.b, c.a});
            }
        auto* texture = new Texture(name, width, height, std::move(rgba));
        engine.textures().add(name, texture);
        // The cache keeps its own hold, so the creator's is given up here. The pointer returned is
        // borrowed and must not be released by the caller.
        texture->release();
        return texture;
    }

    Texture* plainPicture(Rgba colour) {
        // The cache name is fixed; the tests here make at most one plain picture each.
        return makePicture("plain", 8, 8, [=](int, int) { return colour; });
    }

    // 40 x 40: red top left, green top right, blue bottom left, white bottom right.
    Texture* quadrants() {
        return makePicture("quadrants", 40, 40, [](int x, int y) {
            if (y < 20) return x < 20 ? kRed : kGreen;
            return x < 20 ? kBlue : kWhite;
        });
    }

    // The rectangle is in the parent's space with its origin at the lower left; without a parent
    // the layer goes straight into the scene.
    ColorLayer* addLayer(Rgba colour, Rect rect, Node* parent = nullptr, int zOrder = 0) {
        ColorLayer* layer = ColorLayer::create(colour, rect.size);
        layer->setPosition(rect.origin);
        (parent ? parent : scene)->addChild(layer, zOrder);
        return layer;
    }

    std::unique_ptr<Offscreen> picture_;
};

// --- colour layers, sprites and tints -----------------------------------------------------------

TEST_F(PictureTest, AColourLayerFillsItsRectangleAndBlendsByItsAlpha) {
    addLayer(kRed, {20, 20, 60, 40});
    addLayer({0, 0, 255, 128}, {100, 100, 50, 50});
    // In the last probe 128/255 of the blue layer covers the background of 30: red and green keep
    // 30 * 127 / 255 = 15, and blue becomes 128 + 15 = 143. The third and fourth probes lie just
    // beyond the red layer's right and top edges.
    expectProbes({{{25, 25}, kRed},
                  {{79, 59}, kRed},
                  {{85, 30}, kBackground},
                  {{50, 65}, kBackground},
                  {{125, 125}, {15, 15, 143, 255}}});
}

struct PlacementCase {
    const char* label;
    Point anchor, position;
    bool flipped;
    // Counted in picture pixels from the top left, so {20, 0, 20, 20} is the green quadrant.
    Rect source;  // empty: the whole picture
    std::vector<Probe> probes;
};

class SpritePlacement : public PictureTest, public ::testing::WithParamInterface<PlacementCase> {};

TEST_P(SpritePlacement, PictureLandsWhereAnchorAndPositionPutIt) {
    const PlacementCase& c = GetParam();
    Sprite* sprite = Sprite::createWithTexture(quadrants());
    // The cut also sets the sprite's size: 20 x 20 centred on (100, 100) covers 90 to 110, so (85,
    // 100) must be background, though the whole picture would have reached it.
    if (c.source.size.width > 0) sprite->setTextureRect(c.source);
    sprite->setAnchorPoint(c.anchor);
    sprite->setPosition(c.position);
    sprite->setFlippedX(c.flipped);
    scene->addChild(sprite);
    expectProbes(c.probes);
}

// The 40 x 40 picture covers 80 to 120 both ways with a centre anchor, 100 to 140 with the anchor
// at its bottom left, and 60 to 100 at its top right. Background probes stand about five units
// outside those edges. Flipping swaps the left and right colours and leaves the rows alone.
INSTANTIATE_TEST_SUITE_P(
    Sprites, SpritePlacement,
    ::testing::Values(
        PlacementCase{"CentreAnchor",
                      {0.5f, 0.5f},
                      {100, 100},
                      false,
                      {},
                      {{{90, 110}, kRed},
                       {{110, 110}, kGreen},
                       {{90, 90}, kBlue},
                       {{110, 90}, kWhite},
                       {{75, 100}, kBackground},
                       {{100, 125}, kBackground}}},
        PlacementCase{"BottomLeftAnchor",
                      {0, 0},
                      {100, 100},
                      false,
                      {},
                      {{{110, 130}, kRed},
                       {{130, 130}, kGreen},
                       {{110, 110}, kBlue},
                       {{130, 110}, kWhite},
                       {{95, 105}, kBackground},
                       {{145, 120}, kBackground}}},
        PlacementCase{"TopRightAnchor",
                      {1, 1},
                      {100, 100},
                      false,
                      {},
                      {{{70, 90}, kRed}, {{90, 70}, kWhite}, {{105, 95}, kBackground}}},
        PlacementCase{
            "FlippedX",
            {0.5f, 0.5f},
            {100, 100},
            true,
            {},
            {{{90, 110}, kGreen}, {{110, 110}, kRed}, {{90, 90}, kWhite}, {{110, 90}, kBlue}}},
        PlacementCase{"TextureRect",
                      {0.5f, 0.5f},
                      {100, 100},
                      false,
                      {20, 0, 20, 20},
                      {{{92, 92}, kGreen},
                       {{108, 108}, kGreen},
                       {{85, 100}, kBackground},
                       {{100, 115}, kBackground}}}),
    [](const ::testing::TestParamInfo<PlacementCase>& param) { return param.param.label; });

struct TintCase {
    const char* label;
    Rgba picture;
    Rgb colour;
    std::uint8_t opacity;
    Rgba background;
    Rgba expected;
};

class SpriteTint : public PictureTest, public ::testing::WithParamInterface<TintCase> {};

TEST_P(SpriteTint, ColourMultipliesThePictureAndOpacityItsAlpha) {
    const TintCase& c = GetParam();
    engine.stage().setClearColor(c.background);
    Sprite* sprite = Sprite::createWithTexture(plainPicture(c.picture));
    sprite->setPosition(100, 100);
    // The 8 x 8 picture grows to 40 x 40, which keeps the probed middle far from any edge the
    // scaling might soften.
    sprite->setScale(5);
    sprite->setColor(c.colour);
    sprite->setOpacity(c.opacity);
    scene->addChild(sprite);
    expectProbes({{{100, 100}, c.expected}});
}

// ColourMultiplies: 200 * 128 / 255 is 100, 100 * 255 / 255 stays 100, and 50 * 0 is 0.
// StraightAlphaPicture: red weighs 128/255 and the blue behind it the remaining 127/255.
// OpacityTimesPictureAlpha: the two alphas multiply to 128 * 128 / 255 = 64, leaving 191 of the
// blue.
INSTANTIATE_TEST_SUITE_P(
    Sprites, SpriteTint,
    ::testing::Values(
        TintCase{"Untinted", {200, 100, 50, 255}, colors::white, 255, kBlack, {200, 100, 50, 255}},
        TintCase{"ColourMultiplies",
                 {200, 100, 50, 255},
                 {128, 255, 0},
                 255,
                 kBlack,
                 {100, 100, 0, 255}},
        TintCase{"OpacityBlends", kWhite, colors::white, 128, kBlack, {128, 128, 128, 255}},
        TintCase{"StraightAlphaPicture",
                 {255, 0, 0, 128},
                 colors::white,
                 255,
                 kBlue,
                 {128, 0, 127, 255}},
        TintCase{"OpacityTimesPictureAlpha",
                 {255, 0, 0, 128},
                 colors::white,
                 128,
                 kBlue,
                 {64, 0, 191, 255}},
        TintCase{"InvisibleAtZeroOpacity", kWhite, colors::white, 0, kBlue, kBlue}),
    [](const ::testing::TestParamInfo<TintCase>& param) { return param.param.label; });

TEST_F(PictureTest, CascadingParentsTintTheirChildrenAndOthersDoNot) {
    engine.stage().setClearColor(kBlack);
    Texture* white = plainPicture(kWhite);
    for (bool cascade : {true, false}) {
        // The cascading parent stands at x 50 and the other at x 150, so one picture shows both.
        // The boxes have no size, which puts the child's middle right at the parent's position.
        Node* parent = addBox({cascade ? 50.f : 150.f, 100, 0, 0});
        parent->setOpacity(128);
        parent->setColor({255, 0, 0});
        parent->setCascadeOpacity(cascade);
        parent->setCascadeColor(cascade);
        Sprite* child = Sprite::createWithTexture(white);
        child->setScale(4);
        // The child joins after the parent's tint is set, so the cascade has to reach late
        // arrivals too. White times red at opacity 128 over black gives (128, 0, 0).
        parent->addChild(child);
    }
    expectProbes({{{50, 100}, {128, 0, 0, 255}}, {{150, 100}, kWhite}});
}

// --- transforms ---------------------------------------------------------------------------------

TEST_F(PictureTest, ARotatedChildOfARotatedScaledParentIsDrawnByTheWholeTransform) {
    // 30 + 60 degrees clockwise and 2 x 0.5: the picture stands a quarter turn clockwise, at its
    // own size, hanging down and to the right of (100, 100).
    Node* parent = addBox({100, 100, 0, 0});
    parent->setRotation(30);
    parent->setScale(2);
    Sprite* child = Sprite::createWithTexture(quadrants());
    child->setAnchorPoint({0, 0});
    child->setRotation(60);
    child->setScale(0.5f);
    parent->addChild(child);
    // A quarter turn clockwise takes an offset (x, y) to (y, -x). The red quadrant's middle is
    // (10, 30) from the picture's lower left corner, so it goes to (30, -10), which is (130, 90)
    // in the scene.
    expectProbes({{{130, 90}, kRed},
                  {{130, 70}, kGreen},
                  {{110, 90}, kBlue},
                  {{110, 70}, kWhite},
                  {{120, 120}, kBackground},  // where the unrotated picture would be
                  {{90, 80}, kBackground},
                  {{145, 80}, kBackground}});
}

// The parameter is the angle in degrees; a negative one turns anticlockwise.
class TurnedPicture : public PictureTest, public ::testing::WithParamInterface<float> {};

// The quadrant picture, 40 x 40 around (100, 100), turned clockwise by the angle: each quadrant's
// middle lands where the turn takes it, nothing well inside the inscribed circle (radius 20) is
// missing, no seam between the triangles included, and nothing outside the circumscribed one
// (28.3) is drawn. The rasteriser may miss the odd pixel centre just inside an edge.
TEST_P(TurnedPicture, LandsTurnedWholeAndNowhereElse) {
    float degrees = GetParam();
    Sprite* sprite = Sprite::createWithTexture(quadrants());
    sprite->setRotation(degrees);
    sprite->setPosition(100, 100);
    scene->addChild(sprite);
    draw();
    float radians = degrees * std::numbers::pi_v<float> / 180;
    auto turned = [radians](Point offset) {
        // This is a clockwise turn with y upwards. At 90 degrees the red offset (-10, 10) becomes
        // (10, 10), so red is expected at (110, 110), where green stood before.
        return Point{100 + offset.x * std::cos(radians) + offset.y * std::sin(radians),
                     100 - offset.x * std::sin(radians) + offset.y * std::cos(radians)};
    };
    // These points are offsets from the sprite's middle, not design points; turned() makes design
    // points of them.
    const Probe middles[] = {
        {{-10, 10}, kRed}, {{10, 10}, kGreen}, {{-10, -10}, kBlue}, {{10, -10}, kWhite}};
    for (const Probe& middle : middles)
        EXPECT_TRUE(sameColor(at(turned(middle.at)), middle.expected))
            << "middle of the quadrant at (" << middle.at.x << ", " << middle.at.y << ")";
    int holes = 0, strays = 0;
    // The scan reaches 40 units out each way, well past the 28.3 of the farthest corner.
    for (float y = 60; y <= 140; ++y)
        for (float x = 60; x <= 140; ++x) {
            float distance = Point(x, y).distanceTo({100, 100});
            bool background = sameColor(at({x, y}), kBackground);
            // Each bool adds 0 or 1. The limits of 18 and 30 leave about two units of slack on
            // either side of the circles for edge pixels. None of the picture's colours is near
            // the background, so a background pixel inside really is a gap.
            holes += distance < 18 && background;
            strays += distance > 30 && !background;
        }
    EXPECT_EQ(holes, 0);
    EXPECT_EQ(strays, 0);
}

INSTANTIATE_TEST_SUITE_P(Transforms, TurnedPicture,
                         ::testing::Values(0.f, 30.f, 45.f, 90.f, 135.f, 180.f, 225.f, 270.f, -90.f,
                                           315.f, 359.f),
                         [](const ::testing::TestParamInfo<float>& param) {
                             // Test names may hold only letters, digits and underscores, so an
                             // angle such as -90 cannot serve as one.
                             return "Case" + std::to_string(param.index);
                         });

// --- the show-all letterbox ---------------------------------------------------------------------

struct LetterboxCase {
    const char* label;
    Size frame, design;
    std::vector<std::pair<SDL_Point, Rgba>> pixels;  // window pixels, origin top left
};

class Letterbox : public PictureTest, public ::testing::WithParamInterface<LetterboxCase> {};

TEST_P(Letterbox, TheDesignAreaIsCentredAndScaledWithBlackBars) {
    const LetterboxCase& c = GetParam();
    setView(c.frame, c.design);
    // Green marks the empty design area, which sets it apart from the black bars outside it.
    engine.stage().setClearColor(kGreen);
    // Red fills the lower left quarter, so a wrong scale, offset or vertical flip moves a colour
    // off its probe.
    addLayer(kRed, {0, 0, c.design.width / 2, c.design.height / 2});
    // These two layers reach into the bars on purpose: if drawing were not confined to the design
    // area, blue would replace the expected black.
    addLayer(kBlue, {c.design.width, -500, 1000, 2000});    // right of the design area: not shown
    addLayer(kBlue, {-1000, c.design.height, 3000, 1000});  // above it: not shown either
    Offscreen& picture = draw();
    ASSERT_EQ(picture.width(), static_cast<int>(c.frame.width));
    ASSERT_EQ(picture.height(), static_cast<int>(c.frame.height));
    for (const auto& [pixel, expected] : c.pixels)
        EXPECT_TRUE(sameColor(picture.pixel(pixel.x, pixel.y), expected))
            << "pixel (" << pixel.x << ", " << pixel.y << ")";
}

// The scale is the smaller of the two frame to design ratios, and the space left over is split
// evenly. ScaledUpWithBars: 400 x 200 over 100 x 100 gives 2 and bars of 100, so design x 50, the
// red layer's right edge, falls at pixel 100 + 50 * 2 = 200. The probes at 198 and 202 stand on
// either side of it.
INSTANTIATE_TEST_SUITE_P(View, Letterbox,
                         ::testing::Values(LetterboxCase{"BarsLeftAndRight",
                                                         {200, 100},
                                                         {100, 100},
                                                         {{{10, 50}, kBlack},
                                                          {{49, 50}, kBlack},
                                                          {{150, 50}, kBlack},
                                                          {{190, 50}, kBlack},
                                                          {{60, 90}, kRed},
                                                          {{140, 10}, kGreen}}},
                                           LetterboxCase{"BarsAboveAndBelow",
                                                         {100, 200},
                                                         {100, 100},
                                                         {{{50, 10}, kBlack},
                                                          {{50, 49}, kBlack},
                                                          {{50, 150}, kBlack},
                                                          {{50, 190}, kBlack},
                                                          {{10, 140}, kRed},
                                                          {{90, 60}, kGreen}}},
                                           LetterboxCase{"ScaledUpWithBars",
                                                         {400, 200},
                                                         {100, 100},
                                                         {{{50, 100}, kBlack},
                                                          {{350, 100}, kBlack},
                                                          {{102, 198}, kRed},
                                                          {{198, 102}, kRed},
                                                          {{202, 98}, kGreen},
                                                          {{298, 2}, kGreen}}},
                                           LetterboxCase{"SameShapeNoBars",
                                                         {300, 300},
                                                         {100, 100},
                                                         {{{1, 298}, kRed},
                                                          {{148, 152}, kRed},
                                                          {{1, 1}, kGreen},
                                                          {{298, 298}, kGreen},
                                                          {{298, 1}, kGreen}}}),
                         [](const ::testing::TestParamInfo<LetterboxCase>& param) {
                             return param.param.label;
                         });

// --- clipping -----------------------------------------------------------------------------------

struct ClipCase {
    const char* label;
    std::vector<Rect> clips;  // nested clipping nodes, outermost first, in world units
    std::vector<Probe> probes;
};

class Clipping : public PictureTest, public ::testing::WithParamInterface<ClipCase> {};

TEST_P(Clipping, ChildrenShowOnlyInsideEveryEnclosingClip) {
    setView({400, 400}, {200, 200});  // clips are mapped at two pixels per unit
    Node* parent = scene;
    Point parentOrigin;
    // Clips are listed in world units, but a node's position counts from its parent, so the
    // parent's origin is subtracted. The inner clip at (100, 100) inside one at (50, 50) is thus
    // placed at (50, 50).
    for (const Rect& clip : GetParam().clips) {
        ClippingNode* node = ClippingNode::create(clip.size);
        node->setPosition(clip.origin - parentOrigin);
        parent->addChild(node);
        parent = node;
        parentOrigin = clip.origin;
    }
    // Undoing the innermost origin makes the layer cover the whole design area in world units, so
    // whatever is missing from the picture was cut by a clip.
    addLayer(kRed, {-parentOrigin.x, -parentOrigin.y, 200, 200}, parent);
    expectProbes(GetParam().probes);
}

// Nested clips from 50 to 150 and 100 to 200 leave 100 to 150: (75, 75) lies in the outer one
// alone and (175, 175) in the inner one alone, and both stay empty. The last two cases pin down
// that an empty clip area draws nothing, rather than counting as no clip.
INSTANTIATE_TEST_SUITE_P(
    Clips, Clipping,
    ::testing::Values(ClipCase{"OneClip",
                               {{50, 50, 50, 50}},
                               {{{51, 51}, kRed},
                                {{99, 99}, kRed},
                                {{49, 75}, kBackground},
                                {{101, 75}, kBackground},
                                {{75, 49}, kBackground},
                                {{75, 101}, kBackground}}},
                      ClipCase{"NestedClipsIntersect",
                               {{50, 50, 100, 100}, {100, 100, 100, 100}},
                               {{{125, 125}, kRed},
                                {{75, 75}, kBackground},
                                {{175, 175}, kBackground},
                                {{125, 75}, kBackground}}},
                      ClipCase{"DisjointNestedClipsShowNothing",
                               {{0, 0, 50, 50}, {100, 100, 50, 50}},
                               {{{25, 25}, kBackground}, {{125, 125}, kBackground}}},
                      ClipCase{
                          "EmptyClipShowsNothing", {{50, 50, 0, 0}}, {{{50, 50}, kBackground}}}),
    [](const ::testing::TestParamInfo<ClipCase>& param) { return param.param.label; });

TEST_F(PictureTest, AClipCoversChildrenOnBothSidesOfZeroAndEndsWithItsNode) {
    ClippingNode* clip = ClippingNode::create({50, 50});
    clip->setPosition(50, 50);
    scene->addChild(clip);
    // In world units this layer covers x 0 to 75 and the green one 75 to 175, while the clip runs
    // from 50 to 100. Children with negative z are drawn before the node itself, so the clip has
    // to be in force before them and last until after the positive ones.
    addLayer(kRed, {-50, -50, 75, 200}, clip, -1);   // behind, reaching the clip's middle
    addLayer(kGreen, {25, -50, 100, 200}, clip, 1);  // in front, from the middle on
    addLayer(kBlue, {120, 60, 40, 40});              // a later sibling: unclipped
    ClippingNode* off = ClippingNode::create({10, 10});
    // With clipping off, the node's 10 x 10 size must not limit its child: (30, 180) lies outside
    // that size and still shows yellow.
    off->setClippingEnabled(false);
    off->setPosition(0, 150);
    scene->addChild(off);
    addLayer(kYellow, {0, 0, 40, 40}, off);
    expectProbes({{{60, 60}, kRed},
                  {{90, 90}, kGreen},
                  {{40, 60}, kBackground},
                  {{110, 60}, kBackground},
                  {{140, 80}, kBlue},
                  {{30, 180}, kYellow}});
}

// --- nine-slice panels --------------------------------------------------------------------------

class NineSlice : public PictureTest {
  protected:
    // 30 x 30 in thirds: coloured corners, grey edges, a white middle.
    NineSliceSprite* panel(Rect rect) {
        Texture* picture = makePicture("panel", 30, 30, [](int x, int y) {
            // Integer division gives the third, 0 to 2. Row 0 is the top of the picture, so red
            // and green end up at the panel's upper corners.
            int column = x / 10, row = y / 10;
            if (column == 1 && row == 1) return kWhite;
            if (column == 1 || row == 1) return kGrey;
            if (row == 0) return column == 0 ? kRed : kGreen;
            return column == 0 ? kBlue : kYellow;
        });
        NineSliceSprite* sprite = NineSliceSprite::createWithTexture(picture);
        // With the anchor at the lower left, the rectangle passed in is exactly the area the panel
        // covers.
        sprite->setAnchorPoint({0, 0});
        sprite->setPosition(rect.origin);
        sprite->setContentSize(rect.size);
        scene->addChild(sprite);
        return sprite;
    }
};

TEST_F(NineSlice, CornersKeepTheirSizeWhileEdgesAndMiddleStretch) {
    panel({20, 20, 160, 100});
    // The panel covers 20 to 180 by 20 to 120 and its caps stay 10 wide. (29, 111) is therefore
    // still in the red corner, (32, 115) already in the top edge, and (31, 31) and (169, 109) lie
    // just inside opposite ends of the middle.
    expectProbes({{{22, 118}, kRed},
                  {{29, 111}, kRed},
                  {{178, 118}, kGreen},
                  {{22, 22}, kBlue},
                  {{178, 22}, kYellow},
                  {{32, 115}, kGrey},
                  {{25, 108}, kGrey},
                  {{168, 25}, kGrey},
                  {{25, 70}, kGrey},
                  {{100, 115}, kGrey},
                  {{100, 70}, kWhite},
                  {{31, 31}, kWhite},
                  {{169, 109}, kWhite},
                  {{15, 70}, kBackground},
                  {{185, 70}, kBackground}});
}

TEST_F(NineSlice, APanelSmallerThanItsCapsShrinksThemAlike) {
    panel({20, 20, 10, 10});
    // Two caps of 10 do not fit into 10 units, so each shrinks to 5. The corners meet at (25, 25)
    // and no edge or middle is left.
    expectProbes({{{22, 28}, kRed},
                  {{28, 28}, kGreen},
                  {{22, 22}, kBlue},
                  {{28, 22}, kYellow},
                  {{32, 25}, kBackground}});
}

TEST_F(NineSlice, GivenInsetsAndTintApply) {
    NineSliceSprite* sprite = panel({20, 20, 160, 100});
    sprite->setInsets({5, 5, 5, 5});  // caps of 5: the rest of each corner now stretches
    // The 20 picture pixels between the caps now spread over 150 units, 7.5 each. The red pixels 5
    // to 9 reach from x 25 to 62.5, so (34, 118) is red, where caps of 10 would have shown the
    // grey edge.
    expectProbes({{{22, 118}, kRed}, {{34, 118}, kRed}, {{100, 118}, kGrey}, {{100, 70}, kWhite}});
    sprite->setColor({0, 255, 0});
    // The tint multiplies each slice: red times green is black, grey keeps its green channel of
    // 128, and white turns green.
    expectProbes({{{22, 118}, kBlack}, {{100, 118}, {0, 128, 0, 255}}, {{100, 70}, kGreen}});
}

TEST_F(NineSlice, CapsCoveringThePictureStretchItLikeAPlainSprite) {
    NineSliceSprite* sprite = panel({20, 20, 160, 100});
    sprite->setInsets({30, 15, 30, 15});  // too wide: cut down to halves, leaving no middle
    // Each picture pixel stretches to 160 / 30 = 5.33 units across, as in a plain sprite, so red
    // ends at about x 73 and (80, 118) is grey. (95, 75) and (105, 65) lie on either side of the
    // line where the halves meet, so neither a gap nor a shift may appear there.
    expectProbes({{{22, 118}, kRed},
                  {{80, 118}, kGrey},
                  {{95, 75}, kWhite},
                  {{105, 65}, kWhite},
                  {{178, 118}, kGreen},
                  {{170, 25}, kYellow}});
}

// --- draw order and the overlay -----------------------------------------------------------------

TEST_F(PictureTest, LaterArrivalsHigherZAndTheOverlayDrawOnTop) {
    addLayer(kWhite, {110, 110, 30, 30}, nullptr, 5);  // first in, but highest z
    addLayer(kGreen, {50, 50, 50, 50});
    ColorLayer* later = addLayer(kBlue, {75, 75, 50, 50});
    // Its position counts from the blue layer, so it covers 55 to 85 in the scene. At (60, 60) and
    // (70, 70) it hides the green; at (80, 80) its parent hides it.
    addLayer(kYellow, {-20, -20, 30, 30}, later,
             -1);  // behind its parent, over the earlier sibling
    addLayer(kRed, {150, 0, 50, 200}, nullptr, 1000);
    Node* overlay = ColorLayer::create({0, 255, 255, 255}, {20, 200});
    overlay->setPosition(170, 0);
    // The overlay belongs to the stage and not to the scene, so even a z of 1000 inside the scene
    // stays below it.
    engine.stage().setOverlay(overlay);
    // (115, 115) lies in both the white and the blue layer: z 5 wins although white was added
    // first. (160, 100) and (180, 100) both lie in the red layer, and just the second is under the
    // overlay.
    expectProbes({{{52, 52}, kGreen},
                  {{60, 60}, kYellow},
                  {{70, 70}, kYellow},
                  {{80, 80}, kBlue},
                  {{115, 115}, kWhite},
                  {{160, 100}, kRed},
                  {{180, 100}, {0, 255, 255, 255}}});
}

// --- pictures from files and back ---------------------------------------------------------------

class PictureFiles : public PictureTest {
  protected:
    PictureFiles() { engine.files().setSearchPaths({folder}); }

    TempDir temp_{"render-test"};  // no other test process shares it
    // Members are initialised in the order they are declared, so this must stay below temp_, whose
    // path it reads. Both are ready when the constructor body sets the search path.
    const std::filesystem::path folder = temp_.path();
};

TEST_F(PictureFiles, APngDecodedThroughTheSearchPathsBlendsAsStraightAlpha) {
    SDL_Surface* surface = SDL_CreateRGBSurfaceWithFormat(0, 4, 4, 32, SDL_PIXELFORMAT_RGBA32);
    ASSERT_NE(surface, nullptr);
    // SDL_FillRect stores the value without blending, so the file really holds an alpha of 128.
    SDL_FillRect(surface, nullptr, SDL_MapRGBA(surface->format, 255, 0, 0, 128));
    ASSERT_EQ(IMG_SavePNG(surface, (folder / "half.png").string().c_str()), 0);
    SDL_FreeSurface(surface);

    engine.stage().setClearColor(kBlue);
    Sprite* sprite = Sprite::create("half.png");
    sprite->setPosition(100, 100);
    sprite->setScale(10);
    scene->addChild(sprite);
    // Red weighs 128/255 over blue, as in the in-memory StraightAlphaPicture case; a premultiplied
    // reading of the file would give another red.
    expectProbes({{{100, 100}, {128, 0, 127, 255}}, {{50, 50}, kBlue}});
}

TEST_F(PictureFiles, APictureTellsItsSizeFromItsHeaderAndCutOrMissingFilesDoNot) {
    // Unequal sides let the test tell width from height.
    SDL_Surface* surface = SDL_CreateRGBSurfaceWithFormat(0, 7, 3, 32, SDL_PIXELFORMAT_RGBA32);
    ASSERT_NE(surface, nullptr);
    ASSERT_EQ(IMG_SavePNG(surface, (folder / "wide.png").string().c_str()), 0);
    SDL_FreeSurface(surface);
    std::ifstream png(folder / "wide.png", std::ios::binary);
    const std::string bytes((std::istreambuf_iterator<char>(png)), {});
    // In a PNG the width and height end at byte 24, so these bytes suffice for a size though the
    // file holds no image data. At 20 bytes the height is cut off.
    std::ofstream(folder / "header-only.png", std::ios::binary) << bytes.substr(0, 24);
    std::ofstream(folder / "cut.png", std::ios::binary) << bytes.substr(0, 20);
    // The space after the last escape ends it; a hex digit there would be read as part of the
    // escape.
    std::ofstream(folder / "photo.jpg", std::ios::binary) << "\xff\xd8\xff\xe0 no frame header";

    SdlImageDecoder decoder;
    for (const char* name : {"wide.png", "header-only.png"}) {
        std::optional<ImageSize> size = decoder.headerSize((folder / name).string());
        // Asserted, not merely expected, because the next lines read through the optional.
        ASSERT_TRUE(size) << name;
        EXPECT_EQ(size->width, 7) << name;
        EXPECT_EQ(size->height, 3) << name;
    }
    for (const char* name : {"cut.png", "photo.jpg", "missing.png"})
        EXPECT_FALSE(decoder.headerSize((folder / name).string())) << name;
}

TEST_F(PictureFiles, AScreenshotReadsBackAsDrawnAndAnUnwritablePathIsRefused) {
    addLayer(kRed, {0, 0, 100, 200});
    Offscreen& picture = draw();
    std::filesystem::path file = folder / "shot.png";
    ASSERT_TRUE(picture.savePng(file));
    SDL_Surface* loaded = IMG_Load(file.string().c_str());
    ASSERT_NE(loaded, nullptr);
    // IMG_Load picks a pixel format to suit the file, so the surface is converted before its bytes
    // are read as red, green, blue and alpha in that order.
    SDL_Surface* rgba = SDL_ConvertSurfaceFormat(loaded, SDL_PIXELFORMAT_RGBA32, 0);
    SDL_FreeSurface(loaded);
    ASSERT_NE(rgba, nullptr);
    EXPECT_EQ(rgba->w, 200);
    EXPECT_EQ(rgba->h, 200);
    auto pixelOf = [rgba](int x, int y) {
        // Rows lie pitch bytes apart, which may be more than four times the width.
        const auto* p = static_cast<const std::uint8_t*>(rgba->pixels) + y * rgba->pitch + x * 4;
        return Rgba{p[0], p[1], p[2], p[3]};
    };
    // PNG loses nothing, so the comparison allows no tolerance. Pixel 50 is in the red half and
    // pixel 150 in the cleared one.
    EXPECT_TRUE(sameColor(pixelOf(50, 100), picture.pixel(50, 100), 0));
    EXPECT_TRUE(sameColor(pixelOf(150, 100), kBackground, 0));
    SDL_FreeSurface(rgba);

    // The folder in this path does not exist, and savePng must report that by returning false.
    EXPECT_FALSE(picture.savePng(folder / "no such folder" / "shot.png"));
}

// The first of several copies of one size in a frame is scaled by the renderer; the later ones
// are drawn from a copy kept at that size, its opaque middle copied unblended. Every pixel of
// them must be the same, tinted, faded or plain.
TEST_F(PictureTest, APictureDrawnAgainAtOneSizeGivesTheSamePixelsAsScaledAfresh) {
    Texture* soft = makePicture("soft", 40, 40, [](int x, int y) {
        // The distance to the nearest border, 0 to 19. Alpha climbs by 40 from 0 to 200 over the
        // outer six pixels and is 255 from there on, which gives both a soft rim and an opaque
        // middle. The colours change with x and y, so a copy shifted by a pixel is noticed.
        int edge = std::min(std::min(x, 39 - x), std::min(y, 39 - y));
        return Rgba{static_cast<std::uint8_t>(60 + 4 * x), 120, static_cast<std::uint8_t>(5 * y),
                    static_cast<std::uint8_t>(edge >= 6 ? 255 : 40 * edge)};
    });
    const Rgba tints[] = {kWhite, {255, 200, 120, 255}, {255, 255, 255, 150}};
    for (int row = 0; row < 3; ++row)
        for (int column = 0; column < 3; ++column) {
            Sprite* sprite = Sprite::createWithTexture(soft);
            // 40 * 0.77 is 30.8, not a whole number of pixels, so the edges take part in the
            // rounding.
            sprite->setScale(0.77f);
            sprite->setColor({tints[row].r, tints[row].g, tints[row].b});
            sprite->setOpacity(tints[row].a);
            // Steps of exactly 60 pixels give the copies in a row the same fractional position;
            // otherwise their edges could differ for reasons unrelated to the kept copy.
            sprite->setPosition(30.f + 60.f * column, 30.f + 60.f * row);
            scene->addChild(sprite);
        }
    draw();
    draw();  // the sizes seen in the frame before are copied at once
    // Column 0 is the reference that columns 1 and 2 are held against, within the same row and so
    // with the same tint.
    for (int row = 0; row < 3; ++row)
        for (int column = 1; column < 3; ++column)
            for (int y = 0; y < 60; ++y)
                for (int x = 0; x < 60; ++x) {
                    // Row 0 is at the bottom of the picture: its cell covers design y 0 to 60,
                    // which is pixel rows 140 to 199.
                    const int top = 200 - 60 * (row + 1);
                    // The assertion stops at the first difference, sparing thousands of messages
                    // for one shifted copy.
                    ASSERT_TRUE(sameColor(picture_->pixel(60 * column + x, top + y),
                                          picture_->pixel(x, top + y), 0))
                        << "row " << row << ", column " << column << ", pixel " << x << ", " << y;
                }
}

TEST_F(PictureTest, APictureDrawsInEveryOffscreenWhateverOutlivesWhat) {
    Sprite* sprite = Sprite::createWithTexture(plainPicture(kYellow));
    sprite->setPosition(100, 100);
    scene->addChild(sprite);
    draw();
    EXPECT_TRUE(sameColor(at({100, 100}), kYellow));
    draw();  // the first picture and its renderer are gone; the upload is made again
    EXPECT_TRUE(sameColor(at({100, 100}), kYellow));
    Offscreen second(engine.view());  // two renderers at once
    // Draws through the stage without running a frame, so picture_ stays as it was and at() below
    // still reads it.
    engine.stage().draw(second.canvas());
    EXPECT_TRUE(sameColor(second.pixel(100, 100), kYellow));
    EXPECT_TRUE(sameColor(at({100, 100}), kYellow));
    // Frames have already run, so the scene is the sprite's last holder and the pointer must not
    // be used after this. With the sprite gone, clearing the cache lets go of the texture while
    // both renderers have drawn it; the closing frame has to run without touching it.
    sprite->removeFromParent();
    engine.textures().clear();  // the picture goes while both renderers live
    frames(1);
}

}  // namespace
}  // namespace kiln::testing
