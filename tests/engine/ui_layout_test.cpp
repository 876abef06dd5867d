// Layout files: strict parsing, widgets built from them, checked lookups and the faults that stop.
#include "engine/ui/Layout.h"

// standard library
#include <cstdint>
#include <random>
#include <string>

// engine
#include "engine/scene/Label.h"
#include "engine/ui/LayoutParser.h"

// tests
#include "UiFixture.h"

namespace kiln::testing {
namespace {

// The example of docs/layout-format.md.
constexpr const char* kExample = R"({
  "format": "kiln-layout",
  "version": 1,
  "design_size": [768, 1024],
  "root": {
    "kind": "Widget", "name": "root", "size": [768, 1024],
    "children": [
      { "kind": "Button", "name": "Button_pause",
        "position": [60, 970], "anchor": [0.5, 0.5], "scale": [1, 1], "size": [96, 96],
        "visible": true, "z": 0, "tag": 11,
        "normal": "UI_gamelayer_1/pause.png", "pressed": "UI_gamelayer_1/pause_pressed.png",
        "disabled": "", "title": "", "font": "Arial", "font_size": 24 },
      { "kind": "Image", "name": "Image_scorebg", "picture": "UI_gameoverlayer_1/scorebg.png",
        "position": [384, 600] },
      { "kind": "Widget", "name": "AtlasLabel_score", "position": [384, 600], "size": [200, 60] }
    ]
  }
})";

// A layout file around one root widget given as JSON.
std::string layoutWithRoot(const std::string& root) {
    // The text goes in as it is, so a case can pass something that is no widget at all, such as 3.
    return R"({"format": "kiln-layout", "version": 1, "root": )" + root + "}";
}

TEST(LayoutParserTest, ReadsTheDocumentedExampleAndFillsTheDefaults) {
    LayoutParse parsed = parseLayout(kExample);
    // Stops the test here on failure, since the next line reads through the optional.
    ASSERT_TRUE(parsed.root) << parsed.error;
    const WidgetDescription& root = *parsed.root;
    EXPECT_EQ(root.name, "root");
    EXPECT_EQ(root.size, (Size{768, 1024}));
    // Also guards the indexing below.
    ASSERT_EQ(root.children.size(), 3u);

    const WidgetDescription& pause = root.children[0];
    EXPECT_EQ(pause.kind, WidgetKind::Button);
    EXPECT_EQ(pause.position, (Point{60, 970}));
    EXPECT_EQ(pause.tag, 11);
    EXPECT_EQ(pause.normal, "UI_gamelayer_1/pause.png");
    EXPECT_EQ(pause.pressed, "UI_gamelayer_1/pause_pressed.png");
    EXPECT_EQ(pause.disabled, "");

    const WidgetDescription& image = root.children[1];  // only kind, name, picture, position given
    EXPECT_EQ(image.kind, WidgetKind::Image);
    EXPECT_EQ(image.picture, "UI_gameoverlayer_1/scorebg.png");
    EXPECT_EQ(image.anchor, (Point{0.5f, 0.5f}));
    EXPECT_EQ(image.scaleX, 1);
    EXPECT_EQ(image.scaleY, 1);
    // The size is optional, and an absent one differs from a size of zero: the widget may then
    // take its picture's size.
    EXPECT_FALSE(image.size);
    EXPECT_TRUE(image.visible);
    EXPECT_EQ(image.z, 0);
    // Stands for no tag given.
    EXPECT_EQ(image.tag, -1);
    EXPECT_TRUE(image.children.empty());
    EXPECT_EQ(root.children[2].kind, WidgetKind::Widget);
}

struct BrokenLayout {
    const char* name;
    // A string and not a plain pointer, because many cases are put together at run time.
    std::string text;
    const char* error;  // a part of the message
};

class LayoutParserErrorTest : public ::testing::TestWithParam<BrokenLayout> {};

TEST_P(LayoutParserErrorTest, NamesTheFaultAndTheWidget) {
    LayoutParse parsed = parseLayout(GetParam().text);
    // A fault anywhere gives up the whole tree; no part of it is returned.
    EXPECT_FALSE(parsed.root);
    // Looks for a fragment only, so the rest of the wording may change without breaking the case.
    EXPECT_NE(parsed.error.find(GetParam().error), std::string::npos) << parsed.error;
}

// The two required fields without their braces, so that a case can add one faulty field and close
// the object itself.
const std::string kOk = R"("kind": "Widget", "name": "root")";

// Each text has one fault meant to be found. The cases on top-level fields can use an empty root,
// since the expected message names the field and not the root. A tag of 4294967296 is 2 to the
// 32nd, a whole number too large for an int. Messages give the widget's path, and a nameless child
// appears by its index: the second child of panel is "root/panel/#1". A nameless root is "(root)".
INSTANTIATE_TEST_SUITE_P(
    Faults, LayoutParserErrorTest,
    ::testing::Values(
        BrokenLayout{"Empty", "", "not valid JSON"},
        BrokenLayout{"TruncatedJson", std::string(kExample).substr(0, 200), "not valid JSON"},
        BrokenLayout{"DuplicateKey", layoutWithRoot("{" + kOk + R"(, "z": 1, "z": 2})"),
                     "not valid JSON"},
        BrokenLayout{"NotAnObject", "[1, 2]", "one JSON object"},
        BrokenLayout{"WrongFormat", R"({"format": "other", "version": 1, "root": {}})",
                     "\"format\""},
        BrokenLayout{"WrongVersion", R"({"format": "kiln-layout", "version": 2, "root": {}})",
                     "\"version\""},
        BrokenLayout{"NoRoot", R"({"format": "kiln-layout", "version": 1})", "no \"root\""},
        BrokenLayout{"UnknownTopField",
                     R"({"format": "kiln-layout", "version": 1, "extra": 0, "root": {}})",
                     "unknown top-level field \"extra\""},
        BrokenLayout{
            "BadDesignSize",
            R"({"format": "kiln-layout", "version": 1, "design_size": [0, 5], "root": {}})",
            "\"design_size\""},
        BrokenLayout{"RootNotAnObject", layoutWithRoot("3"), "\"(root)\": must be an object"},
        BrokenLayout{"NoName", layoutWithRoot(R"({"kind": "Widget"})"),
                     "\"(root)\": needs a \"name\""},
        BrokenLayout{"UnknownKind", layoutWithRoot(R"({"kind": "Slider", "name": "s"})"),
                     "widget \"s\": \"kind\" must be"},
        BrokenLayout{"PositionOfOneNumber", layoutWithRoot("{" + kOk + R"(, "position": [1]})"),
                     "widget \"root\": \"position\" must be [number, number]"},
        BrokenLayout{"AnchorAsText", layoutWithRoot("{" + kOk + R"(, "anchor": "centre"})"),
                     "\"anchor\" must be"},
        BrokenLayout{"NegativeSize", layoutWithRoot("{" + kOk + R"(, "size": [-1, 4]})"),
                     "\"size\" must be"},
        BrokenLayout{"VisibleAsNumber", layoutWithRoot("{" + kOk + R"(, "visible": 1})"),
                     "\"visible\" must be true or false"},
        BrokenLayout{"FractionalZ", layoutWithRoot("{" + kOk + R"(, "z": 1.5})"),
                     "\"z\" must be a whole number"},
        BrokenLayout{"TagBeyondInt", layoutWithRoot("{" + kOk + R"(, "tag": 4294967296})"),
                     "\"tag\" must be a whole number"},
        BrokenLayout{"UnknownField", layoutWithRoot("{" + kOk + R"(, "positon": [1, 2]})"),
                     "unknown field \"positon\""},
        BrokenLayout{"PictureOnAButton",
                     layoutWithRoot(R"({"kind": "Button", "name": "b", "picture": "a.png"})"),
                     "only an Image has a \"picture\""},
        BrokenLayout{"NormalOnAnImage",
                     layoutWithRoot(R"({"kind": "Image", "name": "i", "normal": "a.png"})"),
                     "only a Button has \"normal\""},
        BrokenLayout{"ZeroFontSize",
                     layoutWithRoot(R"({"kind": "Button", "name": "b", "font_size": 0})"),
                     "\"font_size\" must be"},
        BrokenLayout{
            "ColourChannelOver255",
            layoutWithRoot(R"({"kind": "Button", "name": "b", "title_color": [0, 256, 0]})"),
            "\"title_color\" must be"},
        BrokenLayout{"ChildrenNotAnArray", layoutWithRoot("{" + kOk + R"(, "children": {}})"),
                     "\"children\" must be an array"},
        BrokenLayout{
            "FaultDeepInTheTree",
            layoutWithRoot("{" + kOk + R"(, "children": [{"kind": "Widget", "name": "panel",
                         "children": [{"kind": "Image", "name": "icon"}, {"kind": "Widget"}]}]})"),
            "widget \"root/panel/#1\": needs a \"name\""}),
    [](const ::testing::TestParamInfo<BrokenLayout>& param) {
        // Becomes part of the test's name, so the names in the table must be unique and made of
        // letters and digits.
        return std::string(param.param.name);
    });

TEST(LayoutParserTest, DeepNestingIsAnErrorNotACrash) {
    std::string root;
    // Each round opens one object and one array, which the "]}" of the second loop closes again.
    // The text is therefore valid JSON, and only its depth can be refused.
    for (int i = 0; i < 200; ++i) root += R"({"kind": "Widget", "name": "w", "children": [)";
    root += R"({"kind": "Widget", "name": "leaf"})";
    for (int i = 0; i < 200; ++i) root += "]}";
    LayoutParse parsed = parseLayout(layoutWithRoot(root));
    EXPECT_FALSE(parsed.root);
    EXPECT_NE(parsed.error.find("nested too deeply"), std::string::npos) << parsed.error;
}

// Damaged copies of a valid file always give either a tree or a message, never a crash (the
// sanitizer builds check the memory side).
TEST(LayoutParserTest, DamagedFilesGiveATreeOrAMessage) {
    // A fixed seed, with plain remainders instead of library distributions, gives the same damage
    // on every run, so a failing round can be repeated.
    std::mt19937 random(20240601);
    const std::string original = kExample;
    // Mostly characters that mean something in JSON, so that edits often hit its structure, along
    // with a backslash and two bytes that are not valid UTF-8 on their own.
    const std::string alphabet = "{}[]\",:0123456789.-eE truefalsnul\\\x80\xff";
    for (int round = 0; round < 3000; ++round) {
        // Every round starts from the intact text; damage does not pile up from one round to the
        // next.
        std::string text = original;
        // One to four edits.
        int edits = 1 + static_cast<int>(random() % 4);
        for (int e = 0; e < edits; ++e) {
            std::size_t at = random() % text.size();
            switch (random() % 3) {
                case 0:
                    text[at] = alphabet[random() % alphabet.size()];
                    break;
                case 1:
                    // Removes one to eight characters; erase() stops at the end of the text if
                    // fewer are left.
                    text.erase(at, 1 + random() % 8);
                    break;
                default:
                    text.insert(at, 1, alphabet[random() % alphabet.size()]);
                    break;
            }
            // The next edit takes a remainder by the text's size, which must not be zero.
            if (text.empty()) text = "{";
        }
        LayoutParse parsed = parseLayout(text);
        // True when exactly one of the two is there: a tree with an empty error, or no tree with a
        // message. Both together or neither fails, and the text is printed.
        EXPECT_NE(parsed.root.has_value(), !parsed.error.empty()) << text;
    }
}

class LayoutLoadTest : public UiTest {
  protected:
    LayoutLoadTest() {
        // The two button pictures share a size but not a colour, so that a pixel tells which is
        // shown. The icon has a size of its own, so that a widget sized by its picture can be told
        // from one sized otherwise.
        writePicture("ui/normal.png", 80, 40, {255, 0, 0, 255});
        writePicture("ui/pressed.png", 80, 40, {0, 255, 0, 255});
        writePicture("ui/icon.png", 30, 20, {0, 0, 255, 255});
    }

    // Loads a layout whose root, a screen-sized widget anchored at its origin, holds the given
    // children (JSON array items).
    Widget* load(const std::string& children) {
        // With the root's origin at the scene's origin, the positions of its direct children can
        // be read as world positions in the checks.
        writeText("screen.json", layoutWithRoot(R"({"kind": "Widget", "name": "root",
            "size": [768, 1024], "anchor": [0, 0], "children": [)" +
                                                children + "]}"));
        // Goes through the file and not the parser alone, so pictures are looked up and widgets
        // really built.
        return loadLayout("screen.json");
    }
};

TEST_F(LayoutLoadTest, BuildsEachKindWithItsPlacementAndLooks) {
    Widget* root = load(R"(
        {"kind": "Button", "name": "Button_play", "position": [100, 200], "anchor": [0, 1],
         "scale": [2, 0.5], "z": 3, "tag": 7, "normal": "ui/normal.png", "pressed": "ui/pressed.png",
         "title": "Go", "font": "Arial", "font_size": 20, "title_color": [1, 2, 3]},
        {"kind": "Image", "name": "Image_icon", "picture": "ui/icon.png", "position": [5, 6],
         "visible": false, "z": -2},
        {"kind": "Image", "name": "Image_stretched", "picture": "ui/icon.png", "size": [60, 60]},
        {"kind": "Widget", "name": "Panel", "size": [10, 20],
         "children": [{"kind": "Image", "name": "Image_nested", "picture": "ui/icon.png"}]})");
    // Needed before the pixel and touch checks below, which work on what the scene shows.
    scene->addChild(root);
    EXPECT_EQ(root->name(), "root");
    EXPECT_EQ(root->contentSize(), (Size{768, 1024}));
    // Image_nested is not among the four, as it belongs to Panel.
    EXPECT_EQ(root->childCount(), 4u);

    Button* play = childButton(root, "Button_play");
    EXPECT_EQ(play->position(), (Point{100, 200}));
    EXPECT_EQ(play->anchorPoint(), (Point{0, 1}));
    EXPECT_EQ(play->scaleX(), 2);
    EXPECT_EQ(play->scaleY(), 0.5f);
    EXPECT_EQ(play->localZOrder(), 3);
    EXPECT_EQ(play->tag(), 7);
    // The layout gives no size, so it comes from the picture, and it is the size before scaling.
    EXPECT_EQ(play->contentSize(), (Size{80, 40}));  // the normal picture's size
    EXPECT_TRUE(play->isVisible());
    EXPECT_EQ(play->titleText(), "Go");
    // The title is a child node of the button, here its first.
    auto* title = dynamic_cast<Label*>(play->children().front());
    ASSERT_NE(title, nullptr);
    EXPECT_EQ(title->fontSize(), 20);
    EXPECT_EQ(title->textColor(), (Rgb{1, 2, 3}));
    // anchored at its top left: the picture (red, green while pressed) hangs from (100, 200)
    EXPECT_EQ(pixelAt({250, 195}), (Rgba{255, 0, 0, 255}));
    // The button's 80 x 40 picture, scaled by 2 and 0.5, covers 160 x 20: x from 100 to 260 and y
    // from 180 to 200. The finger goes down just inside its top left corner. The pixel read at x
    // 250 lies inside only because of the scale, as the unscaled picture would end at 180.
    down({102, 198});
    EXPECT_EQ(pixelAt({250, 195}), (Rgba{0, 255, 0, 255}));
    // Lifts the finger, so that no touch is left under way for the rest of the test.
    up({102, 198});

    ImageView* icon = childImage(root, "Image_icon");
    // The texture keeps the name written in the layout, not a path on disk.
    EXPECT_EQ(icon->texture()->name(), "ui/icon.png");
    EXPECT_EQ(icon->contentSize(), (Size{30, 20}));
    EXPECT_FALSE(icon->isVisible());
    EXPECT_EQ(icon->localZOrder(), -2);
    EXPECT_EQ(icon->tag(), -1);
    // It comes second in the file, so this also shows that the children are sorted by z and not
    // left in file order.
    EXPECT_EQ(root->children().front(), icon);  // drawn first for its negative z
    // A size given in the layout wins over the picture's 30 x 20.
    EXPECT_EQ(childImage(root, "Image_stretched")->contentSize(), (Size{60, 60}));

    Widget* panel = childWidget(root, "Panel");
    EXPECT_EQ(panel->contentSize(), (Size{10, 20}));
    EXPECT_EQ(panel->childCount(), 1u);
    EXPECT_EQ(childWidget(root, "Button_play"), play);  // any kind is a widget
}

struct LayoutFault {
    const char* name;
    // The file's name is expected in the message as well, so the two must agree.
    const char* file;     // nullptr: no file written
    std::string content;  // of the file
    // Run on the loaded root. It does nothing in the cases where loading itself must stop the
    // program.
    std::function<void(Widget*)> lookup;
    const char* message;  // a regular expression on standard error
};

class LayoutFaultTest : public LayoutLoadTest, public ::testing::WithParamInterface<LayoutFault> {};

// One widget of each kind with a picture, so that each can be asked for as the other.
const std::string kTwoWidgets = layoutWithRoot(R"({"kind": "Widget", "name": "root", "children": [
    {"kind": "Image", "name": "Image_bg", "picture": "ui/icon.png"},
    {"kind": "Button", "name": "Button_ok", "normal": "ui/normal.png"}]})");

TEST_P(LayoutFaultTest, StopsWithAMessageNamingTheFileAndTheWidget) {
    const LayoutFault& fault = GetParam();
    // Written before the check below starts its child process, which then finds the file in place.
    if (fault.file) writeText(fault.file, fault.content);
    // Loading and lookup both run inside the child process, so either may be what stops it. If
    // both return normally the check fails, so a fault that goes unnoticed is caught too.
    EXPECT_EXIT(fault.lookup(loadLayout(fault.file ? fault.file : "absent.json")),
                ::testing::ExitedWithCode(1), fault.message);
}

// The first four cases fail while loading, and a message about a widget gives its path from the
// root, such as "root/Button_ok". The others load well and fail in the lookup, where the message
// has only the name asked for. A lookup sees direct children alone: Deep sits inside Panel, so
// asking the root for it finds no widget. A widget that exists but is of another kind gets a
// message of its own.
INSTANTIATE_TEST_SUITE_P(
    Faults, LayoutFaultTest,
    ::testing::Values(
        LayoutFault{"MissingFile", nullptr, "", [](Widget*) {},
                    "layout \"absent.json\": file not found"},
        LayoutFault{"InvalidJson", "broken.json", "{\"format\": ", [](Widget*) {},
                    "layout \"broken.json\": not valid JSON"},
        LayoutFault{"UnknownKind", "kind.json",
                    layoutWithRoot(R"({"kind": "Widget", "name": "root", "children": [
                        {"kind": "Slider", "name": "Slider_volume"}]})"),
                    [](Widget*) {}, "layout \"kind.json\": widget \"root/Slider_volume\""},
        LayoutFault{"MissingPicture", "pictures.json",
                    layoutWithRoot(R"({"kind": "Widget", "name": "root", "children": [
                        {"kind": "Button", "name": "Button_ok", "pressed": "ui/gone.png"}]})"),
                    [](Widget*) {},
                    "layout \"pictures.json\": widget \"root/Button_ok\": missing picture "
                    "\"ui/gone.png\""},
        LayoutFault{"MissingWidgetName", "screen.json", kTwoWidgets,
                    [](Widget* root) { childButton(root, "Button_cancel"); },
                    "layout \"screen.json\": no widget \"Button_cancel\""},
        LayoutFault{"ButtonAskedOfAnImage", "screen.json", kTwoWidgets,
                    [](Widget* root) { childButton(root, "Image_bg"); },
                    "layout \"screen.json\": widget \"Image_bg\" is not of kind Button"},
        LayoutFault{"ImageAskedOfAButton", "screen.json", kTwoWidgets,
                    [](Widget* root) { childImage(root, "Button_ok"); },
                    "layout \"screen.json\": widget \"Button_ok\" is not of kind Image"},
        LayoutFault{"NameOnlyOnAGrandchild", "nested.json",
                    layoutWithRoot(R"({"kind": "Widget", "name": "root", "children": [
                        {"kind": "Widget", "name": "Panel", "children": [
                            {"kind": "Widget", "name": "Deep"}]}]})"),
                    [](Widget* root) { childWidget(root, "Deep"); },
                    "layout \"nested.json\": no widget \"Deep\""}),
    [](const ::testing::TestParamInfo<LayoutFault>& param) {
        // The case's name in place of a number, so that a failing fault can be picked out and run
        // alone.
        return std::string(param.param.name);
    });

}  // namespace
}  // namespace kiln::testing
