// Text: line breaking, font names and fallback, labels in four languages, bitmap fonts.
//
//   helpers, line breaking, font names, system-font labels, BMFont parsing, bitmap-font labels
#include "engine/scene/BitmapLabel.h"
#include "engine/scene/FontResolver.h"
#include "engine/scene/Label.h"
#include "engine/scene/TextLayout.h"

// standard library
#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

// libraries
#include <SDL.h>
#include <SDL_image.h>
#include <SDL_ttf.h>

// engine
#include "engine/render/Canvas.h"

// tests
#include "EngineFixture.h"
#include "TestSupport.h"

namespace fs = std::filesystem;

namespace kiln::testing {
namespace {

// --- helpers -------------------------------------------------------------------------------------

void writeFile(const fs::path& path, std::string_view content) {
    // An output stream does not create folders, so the parents must exist first, as for
    // "fonts/small.fnt" in a fresh temp folder. Folders that are already there are no error.
    fs::create_directories(path.parent_path());
    // Binary mode keeps the bytes exactly as given. The stream is a temporary, so it is flushed
    // and closed at the end of this statement and the code under test can read the complete file
    // at once.
    std::ofstream(path, std::ios::binary) << content;
}

// Makes a plain white picture of the given size to stand behind a font page. The ASSERT macros
// return from the function they are in, which is why this returns void; a failure here ends the
// helper, and the caller still runs on.
void writePicture(const fs::path& path, int width, int height) {
    fs::create_directories(path.parent_path());
    SDL_Surface* surface =
        SDL_CreateRGBSurfaceWithFormat(0, width, height, 32, SDL_PIXELFORMAT_ABGR8888);
    ASSERT_NE(surface, nullptr);
    // With all 32 bits set, each channel is full whatever the channel order, so the colour needs
    // no mapping to the pixel format and the picture is fully opaque.
    SDL_FillRect(surface, nullptr, 0xFFFFFFFF);
    ASSERT_EQ(IMG_SavePNG(surface, path.c_str()), 0);
    SDL_FreeSurface(surface);
}

// Keeps every textured quad the stage draws.
class RecordingCanvas : public Canvas {
  public:
    // The texture is borrowed, by address, to tell pages and labels apart; the other fields are
    // copies. Whoever reads the texture after the frame relies on its owner still holding it.
    struct Draw {
        const Texture* texture;
        Rect source;
        Quad quad;
        Rgba tint;
    };
    void clear(Rgba) override {}
    void fill(const Quad&, Rgba) override {}
    void drawTexture(const Texture& texture, const Rect& source, const Quad& quad,
                     Rgba tint) override {
        draws.push_back({&texture, source, quad, tint});
    }
    void pushClip(const Rect&) override {}
    void popClip() override {}

    std::vector<Draw> draws;
};

// The box of a texture's pixels with alpha above one half, in pixels from the top left.
struct InkBox {
    // The start values are chosen so that the first inked pixel replaces both ends: the minimum
    // starts far above any coordinate and the maximum below zero. With no ink they stay that way
    // and the middles mean nothing, so check count first.
    int minX = 1 << 30, minY = 1 << 30, maxX = -1, maxY = -1, count = 0;
    // The maximum is the last inked column itself, hence the + 1 for its right edge. Ink in
    // columns 2 to 5 covers 2 to 6, and its middle is (2 + 5 + 1) / 2 = 4.
    float midX() const { return (minX + maxX + 1) / 2.f; }
    float midY() const { return (minY + maxY + 1) / 2.f; }
};
InkBox inkOf(const Texture& texture) {
    InkBox box;
    // Pixels are four bytes each, row after row from the top, with alpha in the fourth byte. The
    // cast makes the index arithmetic run in size_t rather than int.
    for (int y = 0; y < texture.height(); ++y)
        for (int x = 0; x < texture.width(); ++x)
            if (texture.pixels()[(static_cast<std::size_t>(y) * texture.width() + x) * 4 + 3] >
                128) {
                box.minX = std::min(box.minX, x), box.maxX = std::max(box.maxX, x);
                box.minY = std::min(box.minY, y), box.maxY = std::max(box.maxY, y);
                ++box.count;
            }
    return box;
}

// --- line breaking -------------------------------------------------------------------------------

struct BreakCase {
    // Becomes the last part of the test's name, so it must be unique in its suite and made of
    // letters and digits, without spaces. The other case tables here follow the same rule.
    const char* name;
    const char* text;
    // In characters, given the measuring function the test passes in. Zero turns wrapping off,
    // leaving the newlines as the sole breaks.
    float maxWidth;
    std::vector<std::string> lines;
};

class BreakLinesTest : public ::testing::TestWithParam<BreakCase> {};

// Every character is one unit wide, so expected lines can be counted by eye.
TEST_P(BreakLinesTest, SplitsAsExpected) {
    const BreakCase& c = GetParam();
    // Counts code points rather than bytes: "Привет" is 6 wide although it takes 12 bytes in
    // UTF-8, so it just fits the width of 6 in its case.
    auto width = [](std::string_view piece) {
        return static_cast<float>(decodeUtf8(piece).size());
    };
    std::vector<std::string> lines;
    // The pieces are copied into strings to compare with the expected list. emplace_back is needed
    // because the conversion from string_view to string is explicit.
    for (std::string_view line : breakLines(c.text, c.maxWidth, width)) lines.emplace_back(line);
    EXPECT_EQ(lines, c.lines);
}

// Empty text gives no lines, but an empty line between two newlines is kept, and "\r\n" counts as
// one break. In the closing case "中文" would fit the width of 2, yet "，" may not start a line, so
// "文" moves down with it. In the opening case "「" may not end a line, so "好" stands alone. "Score:
// 最" is 7 + 1 = 8 wide and just fits.
INSTANTIATE_TEST_SUITE_P(
    Text, BreakLinesTest,
    ::testing::Values(
        BreakCase{"Empty", "", 10, {}},
        BreakCase{"NewlinesWithoutWidth", "one\ntwo\r\n\nfour", 0, {"one", "two", "", "four"}},
        BreakCase{"WordsWrapAtSpaces", "the quick brown fox", 10, {"the quick", "brown fox"}},
        BreakCase{"TrailingSpacesDropped", "ab    cd  ", 3, {"ab", "cd"}},
        BreakCase{"LongWordBreaksBetweenLetters",
                  "supercalifragilistic",
                  8,
                  {"supercal", "ifragili", "stic"}},
        BreakCase{"CyrillicCountsCharactersNotBytes", "Привет мир", 6, {"Привет", "мир"}},
        BreakCase{
            "ChineseBreaksBetweenCharacters", "简体中文字体测试", 3, {"简体中", "文字体", "测试"}},
        BreakCase{"ClosingPunctuationStaysWithItsCharacter",
                  "中文，标点。",
                  2,
                  {"中", "文，", "标", "点。"}},
        BreakCase{"OpeningPunctuationStaysWithTheNext", "好「引号」", 2, {"好", "「引", "号」"}},
        BreakCase{"MixedLatinAndChinese", "Score: 最高分", 8, {"Score: 最", "高分"}},
        BreakCase{"NewlineInsideWrappedText", "ab cd\nef", 2, {"ab", "cd", "ef"}}),
    [](const ::testing::TestParamInfo<BreakCase>& param) { return std::string(param.param.name); });

// A bad byte costs one replacement and decoding resumes at the very next byte, so the 'b' after
// 0xFF survives. A three-byte surrogate therefore gives three replacements, not one, and a
// character cut short gives one for each byte that is left.
TEST(Utf8Test, MalformedBytesBecomeOneReplacementEach) {
    struct Case {
        const char* bytes;
        std::vector<char32_t> codepoints;
    };
    // The first literal is split in two because a hex escape takes in as many hex digits as follow
    // it: written together, "\xFFb" would be read as one escape and swallow the 'b'.
    const Case cases[] = {
        {"a\xFF"
         "b",
         {U'a', kReplacementChar, U'b'}},
        {"\xC0\xAF", {kReplacementChar, kReplacementChar}},                        // overlong '/'
        {"\xED\xA0\x80", {kReplacementChar, kReplacementChar, kReplacementChar}},  // surrogate
        {"\xE4\xB8", {kReplacementChar, kReplacementChar}},                        // truncated 中
        {"中😀", {U'中', U'😀'}},
    };
    for (const Case& c : cases) {
        std::vector<char32_t> decoded;
        for (const Utf8Char& ch : decodeUtf8(c.bytes)) decoded.push_back(ch.codepoint);
        EXPECT_EQ(decoded, c.codepoints) << c.bytes;
    }
}

// --- font names ----------------------------------------------------------------------------------

constexpr const char* kFontDir = "/usr/share/fonts/truetype/";
// A bare file name, compared with the last part of a resolved path, so those checks do not depend
// on the folder. The font map test puts "wqy/" in front of it to build a full path.
constexpr const char* kChineseFace = "wqy-microhei.ttc";

struct NameCase {
    const char* name;
    // The file expected first in the chain, as a name without its folder.
    const char* primaryFile;
};

// The engine fixture is already a gtest class, so the parameter comes in through
// WithParamInterface; TestWithParam would add a second Test base. The other parameterised engine
// tests are built the same way.
class FontNameTest : public EngineTest, public ::testing::WithParamInterface<NameCase> {};

// With nothing packaged, the built-in table maps every name the game uses to an installed
// free font, and Chinese glyphs come from the CJK face behind it.
TEST_P(FontNameTest, BuiltInTableResolvesToInstalledFonts) {
    const FontChain chain = FontResolver::shared().resolve(GetParam().name, engine.files());
    // Must stop the test here, since front() on an empty vector is undefined.
    ASSERT_FALSE(chain.files.empty());
    EXPECT_EQ(chain.files.front().filename(), GetParam().primaryFile);
    // Looks through the whole chain because the place of the Chinese face behind the primary one
    // is left open.
    EXPECT_TRUE(std::any_of(chain.files.begin(), chain.files.end(),
                            [](const fs::path& f) { return f.filename() == kChineseFace; }));
}

// The three spellings of Arial fix the rule that neither letter case nor the ".ttf" ending changes
// the result. The other names fix the weight and style of the substitute: bold for two of them,
// bold italic for the Optima name.
INSTANTIATE_TEST_SUITE_P(
    Text, FontNameTest,
    ::testing::Values(NameCase{"Arial", "LiberationSans-Regular.ttf"},
                      NameCase{"arial.ttf", "LiberationSans-Regular.ttf"},
                      NameCase{"ARIAL.TTF", "LiberationSans-Regular.ttf"},
                      NameCase{"Marker Felt.ttf", "DejaVuSans-Bold.ttf"},
                      NameCase{"Optima-BoldItalic", "LiberationSans-BoldItalic.ttf"},
                      NameCase{"IntourisTiqua.ttf", "LiberationSerif-Bold.ttf"}));

class PackagedFontTest : public EngineTest {
  protected:
    // The member temp is built before this body runs, so its path is ready. The paths are set
    // before a test writes its files, so each test can add a font or a map afterwards, in either
    // folder.
    PackagedFontTest() { engine.files().setSearchPaths({temp.path(), temp.path() / "fonts"}); }
    TempDir temp;
};

// Uses a name the built-in table also knows, where it stands for DejaVuSans-Bold.ttf. A different
// face is copied in under that name, so the two sources cannot be mistaken for each other.
TEST_F(PackagedFontTest, AFontFileInTheAssetsWinsOverTheTable) {
    fs::copy_file(std::string(kFontDir) + "dejavu/DejaVuSansMono.ttf",
                  temp.path() / "Marker Felt.ttf");
    const FontChain chain = FontResolver::shared().resolve("Marker Felt.ttf", engine.files());
    // Compares the full path, since the folder is what shows that the packaged copy was chosen.
    EXPECT_EQ(chain.files.front(), temp.path() / "Marker Felt.ttf");
}

TEST_F(PackagedFontTest, APackagedFontMapReplacesTheBuiltInTable) {
    const std::string serif = std::string(kFontDir) + "dejavu/DejaVuSerif.ttf";
    // The raw strings are spliced with the installed paths to give "Arial" two candidates, the
    // first of them missing, and a "fallback" list with the Chinese face. The map goes into the
    // second search folder; the next test puts its maps in the first.
    writeFile(temp.path() / "fonts" / "fontmap.json",
              R"({"Arial": ["/nonexistent/first-choice.ttf", ")" + serif + R"("],
                  "fallback": [")" +
                  std::string(kFontDir) + "wqy/" + kChineseFace + R"("]})");
    const FontChain chain = FontResolver::shared().resolve("Arial", engine.files());
    // Exactly two files: the one usable candidate and the map's own fallback. A third would mean
    // that entries of the built-in table had been added to the chain.
    ASSERT_EQ(chain.files.size(), 2u);
    EXPECT_EQ(chain.files[0], serif);  // the missing first choice is passed over
    EXPECT_EQ(chain.files[1].filename(), kChineseFace);
    // The built-in table knows this name but the packaged map does not, so the exit proves that
    // the map replaces the table instead of extending it. EXPECT_EXIT runs the call in a child
    // process and matches the pattern against its error output, so the test itself carries on.
    EXPECT_EXIT(FontResolver::shared().resolve("Optima-BoldItalic", engine.files()),
                ::testing::ExitedWithCode(1), "font \"Optima-BoldItalic\" is neither");
}

TEST_F(PackagedFontTest, UnknownNamesAndBrokenMapsStopTheProgramNamingThem) {
    // No map has been written yet, so this is the built-in table refusing the name. It goes
    // through Label::create to show that making a label ends the program in the same way as asking
    // the resolver.
    EXPECT_EXIT(Label::create("x", "Comic Sans MS", 20), ::testing::ExitedWithCode(1),
                "font \"Comic Sans MS\"");
    // Each step overwrites the same map in the first search folder. The calls that read it run in
    // child processes, so nothing the resolver remembers there can reach the next step.
    writeFile(temp.path() / "fontmap.json", R"({"Arial": ["/nonexistent/a.ttf"]})");
    // The expected message is a regular expression, so the literal parentheses are escaped.
    EXPECT_EXIT(FontResolver::shared().resolve("Arial", engine.files()),
                ::testing::ExitedWithCode(1),
                "font \"Arial\" resolves to no installed font file \\(tried /nonexistent/a.ttf\\)");
    writeFile(temp.path() / "fontmap.json", R"({"Arial": "not a list"})");
    EXPECT_EXIT(FontResolver::shared().resolve("Arial", engine.files()),
                ::testing::ExitedWithCode(1), "fontmap.json.*Arial");
    writeFile(temp.path() / "fontmap.json", "{ broken");
    EXPECT_EXIT(FontResolver::shared().resolve("Arial", engine.files()),
                ::testing::ExitedWithCode(1), "fontmap.json\": line 1");
}

class LabelTest : public EngineTest {};

// A run is a stretch of neighbouring characters drawn with one face. The colon and the space stay
// with the Latin face, the three Chinese characters form one run, and the "!" returns to the first
// face instead of staying with the fallback.
TEST_F(LabelTest, CharactersTheFaceLacksFallBackToTheNextFaceInRuns) {
    FontResolver& resolver = FontResolver::shared();
    const FontChain chain = resolver.resolve("Arial", engine.files());
    const std::string text = "Score: 最高分!";
    const std::vector<FaceRun> runs = resolver.faceRuns(chain, text);
    ASSERT_EQ(runs.size(), 3u);
    // The run's ends are byte offsets, which is what substr needs. "Score: " is bytes 0 to 7, and
    // the three Chinese characters, at three bytes each, are 7 to 16.
    EXPECT_EQ(text.substr(runs[0].begin, runs[0].end - runs[0].begin), "Score: ");
    EXPECT_EQ(runs[0].face, 0u);
    EXPECT_EQ(text.substr(runs[1].begin, runs[1].end - runs[1].begin), "最高分");
    // The face number is an index into the chain's files, so it has to be read with the same chain
    // that was passed to faceRuns.
    EXPECT_EQ(chain.files[runs[1].face].filename(), kChineseFace);
    EXPECT_EQ(runs[2].face, 0u);
}

// --- system-font labels --------------------------------------------------------------------------

struct LanguageCase {
    const char* name;
    const char* text;
    const char* font;  // the font file the game uses for that language
};

class LanguageTest : public EngineTest, public ::testing::WithParamInterface<LanguageCase> {
  protected:
    // The test opens fonts itself, so SDL_ttf must be started first. The library counts its
    // starts, so this pair of calls does not shut it down for others who have started it too.
    LanguageTest() { TTF_Init(); }
    ~LanguageTest() override { TTF_Quit(); }
};

// Real glyphs, no empty boxes: every character is drawn with a face that has a glyph for it
// (checked with SDL_ttf on that file directly), and every character leaves ink.
TEST_P(LanguageTest, RendersEveryCharacterWithAFaceThatHasIt) {
    const LanguageCase& c = GetParam();
    FontResolver& resolver = FontResolver::shared();
    const FontChain chain = resolver.resolve(c.font, engine.files());
    const std::string text = c.text;
    for (const FaceRun& run : resolver.faceRuns(chain, text)) {
        // The size does not matter for asking whether a glyph exists. Index 0 is the first face in
        // the file, which matters for a collection such as the .ttc.
        TTF_Font* face = TTF_OpenFontIndex(chain.files[run.face].c_str(), 16, 0);
        ASSERT_NE(face, nullptr);
        // Decodes the run alone, so the offsets in each character count from the start of the run
        // and not from the start of the text.
        for (const Utf8Char& ch :
             decodeUtf8(std::string_view(text).substr(run.begin, run.end - run.begin))) {
            EXPECT_TRUE(TTF_GlyphIsProvided32(face, ch.codepoint))
                << "U+" << std::hex << static_cast<unsigned>(ch.codepoint) << " in "
                << chain.files[run.face];
            // A space has a glyph but leaves no ink, so the ink check would fail on it.
            if (ch.codepoint == U' ') continue;
            // Each character gets a label of its own, so one that draws nothing cannot hide behind
            // its neighbours. Adding run.begin turns the offset within the run into one within the
            // whole text.
            Label* single =
                Label::create(text.substr(run.begin + ch.begin, ch.end - ch.begin), c.font, 30);
            ASSERT_NE(single->texture(), nullptr);
            EXPECT_GT(inkOf(*single->texture()).count, 0)
                << "no ink for U+" << std::hex << static_cast<unsigned>(ch.codepoint);
        }
        TTF_CloseFont(face);
    }
    Label* label = Label::create(text, c.font, 30);
    EXPECT_GT(label->contentSize().width, 30.f);
    // Accepts 25 to 45 for a single line at font size 30, because the faces differ in their line
    // heights.
    EXPECT_NEAR(label->contentSize().height, 35.f, 10.f);
}

INSTANTIATE_TEST_SUITE_P(Text, LanguageTest,
                         ::testing::Values(LanguageCase{"English", "English", "Marker Felt.ttf"},
                                           LanguageCase{"Simplified", "简体中文", "arial.ttf"},
                                           LanguageCase{"Traditional", "繁體中文", "arial.ttf"},
                                           LanguageCase{"Russian", "Русский", "IntourisTiqua.ttf"},
                                           LanguageCase{"Mixed", "Score: 最高分", "Arial"}),
                         [](const ::testing::TestParamInfo<LanguageCase>& param) {
                             return std::string(param.param.name);
                         });

struct WrapCase {
    const char* name;
    const char* text;
    const char* font;
    // A space where a break swallows the space between two words, and nothing where lines break
    // between Chinese characters.
    const char* joiner;  // what the line breaks replaced
};

class LabelWrapTest : public EngineTest, public ::testing::WithParamInterface<WrapCase> {};

// Puts the lines back together and compares them with the source, which shows that wrapping
// neither loses nor repeats a character, then checks the label's size against the number of lines.
TEST_P(LabelWrapTest, WrapsWithinTheWidthAndGrowsWithTheLines) {
    const WrapCase& c = GetParam();
    constexpr float kWidth = 300;
    Label* oneLine = Label::create(c.text, c.font, 30);
    Label* wrapped =
        Label::create(c.text, c.font, 30, {kWidth, 0}, TextAlign::Center, VerticalAlign::Center);
    const std::vector<std::string> lines = wrapped->lines();
    // With fewer lines the height checks below would say little about growth.
    ASSERT_GE(lines.size(), 3u);

    std::string joined;
    for (const std::string& line : lines) {
        // Measures each line again as a label without a width, since the wrapped label always
        // reports the width it was given.
        EXPECT_LE(Label::create(line, c.font, 30)->contentSize().width, kWidth) << line;
        joined += (joined.empty() ? "" : c.joiner) + line;
    }
    EXPECT_EQ(joined, c.text);
    EXPECT_EQ(wrapped->contentSize().width, kWidth);
    const float lineHeight = oneLine->contentSize().height;
    // The bounds leave room for line spacing that differs from the height of a lone line. With 3
    // lines and a line height of 35 the label must be taller than 2.5 * 35 = 87.5 and shorter than
    // 3.5 * 35 * 1.2 = 147.
    EXPECT_GT(wrapped->contentSize().height,
              (static_cast<float>(lines.size()) - 0.5f) * lineHeight);
    EXPECT_LT(wrapped->contentSize().height,
              (static_cast<float>(lines.size()) + 0.5f) * lineHeight * 1.2f);
}

INSTANTIATE_TEST_SUITE_P(
    Text, LabelWrapTest,
    ::testing::Values(
        WrapCase{"English",
                 "A long English sentence that cannot possibly fit on one line of the toast",
                 "Arial", " "},
        WrapCase{"Chinese", "简体中文的句子没有空格也一样会在字与字之间换行显示", "arial.ttf", ""},
        WrapCase{"Traditional", "繁體中文的句子沒有空格也一樣會在字與字之間換行顯示", "arial.ttf",
                 ""},
        WrapCase{"Russian", "Длинное русское предложение тоже переносится по словам на строки",
                 "IntourisTiqua.ttf", " "}),
    [](const ::testing::TestParamInfo<WrapCase>& param) { return std::string(param.param.name); });

TEST_F(LabelTest, ContentSizeIsTheTextsOrTheDimensionsGiven) {
    Label* fitted = Label::create("Hello", "Arial", 40);
    ASSERT_NE(fitted->texture(), nullptr);
    // Texture pixels and design units agree here because the view's pixel scale is one; at a scale
    // of two the texture is twice as large as the content size.
    EXPECT_EQ(fitted->contentSize(), Size(static_cast<float>(fitted->texture()->width()),
                                          static_cast<float>(fitted->texture()->height())));
    // A height of 0 means "as tall as the text", while a width that is given is kept even if the
    // text is narrower.
    EXPECT_EQ(Label::create("Hello", "Arial", 40, {300, 0})->contentSize(),
              Size(300, fitted->contentSize().height));
    EXPECT_EQ(Label::create("Hello", "Arial", 40, {300, 120})->contentSize(), Size(300, 120));
    EXPECT_EQ(Label::create("", "Arial", 40)->contentSize(), Size(0, 0));
    // Empty text has no texture at all, so callers must be ready for null.
    EXPECT_EQ(Label::create("", "Arial", 40)->texture(), nullptr);
    // A lone newline is two empty lines, and empty lines take up height, so it comes out about
    // twice as tall as "Hello".
    EXPECT_GT(Label::create("\n", "Arial", 40)->contentSize().height,
              fitted->contentSize().height * 1.8f);

    // A copy, because the label is changed below and its original size is the measure for what
    // follows.
    const Size small = fitted->contentSize();
    fitted->setFontSize(80);
    EXPECT_GT(fitted->contentSize().height, small.height * 1.8f);
    fitted->setText("Hello\nworld");
    // Twice the font size and two lines make about four times the first height; 3.6 leaves room
    // for rounding and line spacing.
    EXPECT_GT(fitted->contentSize().height, small.height * 3.6f);
    fitted->setFontName("Optima-BoldItalic");
    EXPECT_EQ(fitted->fontName(), "Optima-BoldItalic");
    EXPECT_EQ(fitted->lines(), (std::vector<std::string>{"Hello", "world"}));
}

TEST_F(LabelTest, TextIsRenderedAtThePixelScaleAndKeepsItsDesignSize) {
    // Must be measured before the frame size changes, while the pixel scale is still one.
    const Size atOne = Label::create("Sharp text", "Arial", 30)->contentSize();
    // Doubling both sides of the frame gives a pixel scale of two. The label is made after this,
    // so it is rendered at the new scale: the texture doubles and the content size stays within
    // rounding of the first one.
    engine.view().setFrameSize({768 * 2, 1024 * 2});
    Label* label = Label::create("Sharp text", "Arial", 30);
    EXPECT_NEAR(label->texture()->height(), 2 * atOne.height, 2.f);
    EXPECT_NEAR(label->contentSize().width, atOne.width, 2.f);
    EXPECT_NEAR(label->contentSize().height, atOne.height, 1.f);
}

class LabelAlignTest : public EngineTest,
                       public ::testing::WithParamInterface<std::tuple<TextAlign, VerticalAlign>> {
};

// The ink of a short text lands at the edge or the middle of a 400 x 200 box, as aligned.
TEST_P(LabelAlignTest, PlacesTheTextInsideTheDimensions) {
    const auto [h, v] = GetParam();
    Label* label = Label::create("Hi", "Arial", 40, {400, 200}, h, v);
    const InkBox ink = inkOf(*label->texture());
    // Without ink the box keeps its start values, and a check such as minX would then fail for a
    // misleading reason.
    ASSERT_GT(ink.count, 0);
    switch (h) {
        case TextAlign::Left:
            EXPECT_LT(ink.minX, 10);
            break;
        case TextAlign::Center:
            EXPECT_NEAR(ink.midX(), 200, 5);
            break;
        case TextAlign::Right:
            // The texture covers the whole box, margins included, so its last column is 399 and
            // the ink must end within a few pixels of it.
            EXPECT_GT(ink.maxX, 390);
            break;
    }
    switch (v) {  // texture rows run from the top
        case VerticalAlign::Top:
            EXPECT_LT(ink.minY, 20);
            break;
        case VerticalAlign::Center:
            EXPECT_NEAR(ink.midY(), 100, 10);
            break;
        case VerticalAlign::Bottom:
            // Looser than the right edge because "Hi" has no descenders: its ink ends at the
            // baseline, and the line's descent still lies below that.
            EXPECT_GT(ink.maxY, 175);
            break;
    }
}

// Three horizontal by three vertical alignments, nine tests in all.
INSTANTIATE_TEST_SUITE_P(
    Text, LabelAlignTest,
    ::testing::Combine(::testing::Values(TextAlign::Left, TextAlign::Center, TextAlign::Right),
                       ::testing::Values(VerticalAlign::Top, VerticalAlign::Center,
                                         VerticalAlign::Bottom)));

TEST_F(LabelTest, RendersAgainOnlyAfterAChangeToTheText) {
    Label* label = Label::create("Same", "Arial", 30);
    const Retained<Texture> first = label->texture();  // held, so a new one gets a new address
    // Neither colour touches the texture, as both are applied as a tint when drawing, and setting
    // the same text again counts as no change. The texture must therefore be the same object after
    // all three calls.
    label->setTextColor({255, 0, 0});
    label->setText("Same");
    label->setColor({0, 0, 255});
    EXPECT_EQ(label->texture(), first.get());
    // Alignment changes where the lines sit inside the texture, so it does call for a new one.
    label->setHorizontalAlignment(TextAlign::Right);
    const Retained<Texture> second = label->texture();
    EXPECT_NE(second.get(), first.get());
    label->setText("Other");
    EXPECT_NE(label->texture(), second.get());
}

// The stage draws the shadow first, offset and in its own colour, then the text tinted by the
// text colour and the node colour; both take the node's opacity.
TEST_F(LabelTest, DrawsShadowThenTextWithTheirTints) {
    Label* label = Label::create("Tint", "Arial", 40);
    label->setPosition(200, 300);
    label->setTextColor({0, 255, 0});
    label->setColor({255, 128, 255});
    label->setOpacity(200);
    // The shadow's colour, its offset and its own opacity, in that order.
    label->enableShadow({{255, 0, 0}, {3, -4}, 128});
    scene->addChild(label);
    RecordingCanvas canvas;
    engine.frame(kFrame, &canvas);

    ASSERT_EQ(canvas.draws.size(), 2u);
    const auto& shadow = canvas.draws[0];
    const auto& text = canvas.draws[1];
    // The two opacities multiply in whole numbers: 200 * 128 / 255 = 100, with the fraction
    // dropped.
    EXPECT_EQ(shadow.tint, Rgba(255, 0, 0, 200 * 128 / 255));
    // Text colour times node colour, channel by channel: green is 255 * 128 / 255 = 128, red and
    // blue are 0 because the text colour has none. Alpha is the node's opacity.
    EXPECT_EQ(text.tint, Rgba(0, 128, 0, 200));
    EXPECT_EQ(text.texture, label->texture());
    const Size size = label->contentSize();
    // Corner 0 is the bottom left and corner 2 the top right, with y growing upwards. The label's
    // position is its middle, so each corner lies half the size away from (200, 300).
    EXPECT_EQ(text.quad.corners[0], Point(200 - size.width / 2, 300 - size.height / 2));
    EXPECT_EQ(text.quad.corners[2], Point(200 + size.width / 2, 300 + size.height / 2));
    // The shadow is the same quad moved 3 to the right and, as y grows upwards, 4 down.
    EXPECT_EQ(shadow.quad.corners[0], text.quad.corners[0] + Point(3, -4));

    // The canvas keeps adding draws from frame to frame, so the first frame's two must go before
    // counting the second's.
    canvas.draws.clear();
    label->disableShadow();
    engine.frame(kFrame, &canvas);
    EXPECT_EQ(canvas.draws.size(), 1u);
}

// --- BMFont parsing ------------------------------------------------------------------------------

constexpr const char* kSmallFont =
    "info face=\"Digits Bold\" size=32 bold=1 italic=0 charset=\"\" unicode=1 padding=0,0,0,0 "
    "spacing=1,1\n"
    "common lineHeight=40 base=32 scaleW=64 scaleH=32 pages=1 packed=0\n"
    "page id=0 file=\"small.png\"\n"
    "chars count=3\n"
    "char id=65   x=0  y=0 width=20 height=30 xoffset=1  yoffset=4 xadvance=22 page=0 chnl=15\n"
    "char id=86   x=20 y=0 width=18 height=28 xoffset=-1 yoffset=6 xadvance=19 page=0 chnl=15\n"
    "char id=32   x=0  y=0 width=0  height=0  xoffset=0  yoffset=0 xadvance=10 page=0 chnl=15\n"
    "kernings count=1\n"
    "kerning first=65 second=86 amount=-3\n";

TEST(BitmapFontParseTest, ReadsMetricsPagesCharactersAndKerning) {
    const BitmapFontParseResult result = parseBitmapFont(kSmallFont);
    // Stops before the result is dereferenced, and prints the parser's own message if there is no
    // font.
    ASSERT_TRUE(result.font) << result.error;
    const BitmapFontData& font = *result.font;
    EXPECT_EQ(font.lineHeight, 40);
    EXPECT_EQ(font.base, 32);
    EXPECT_EQ(font.pages, (std::map<int, std::string>{{0, "small.png"}}));
    ASSERT_NE(font.glyph('V'), nullptr);
    const BitmapGlyph v = *font.glyph('V');
    EXPECT_EQ(
        std::vector<int>({v.x, v.y, v.width, v.height, v.xoffset, v.yoffset, v.xadvance, v.page}),
        std::vector<int>({20, 0, 18, 28, -1, 6, 19, 0}));
    EXPECT_EQ(font.glyph('Z'), nullptr);
    EXPECT_EQ(font.kerningBetween('A', 'V'), -3);
    // Kerning belongs to an ordered pair: the file lists A then V, so V then A falls back to 0.
    EXPECT_EQ(font.kerningBetween('V', 'A'), 0);
}

struct FontErrorCase {
    const char* name;
    // A string rather than a pointer, because many cases are put together from kHeader and one
    // more line.
    std::string text;
    const char* error;  // expected in the message
};

class BitmapFontErrorTest : public ::testing::TestWithParam<FontErrorCase> {};

TEST_P(BitmapFontErrorTest, ReportsWhatAndWhere) {
    const BitmapFontParseResult result = parseBitmapFont(GetParam().text);
    EXPECT_FALSE(result.font);
    EXPECT_NE(result.error.find(GetParam().error), std::string::npos) << result.error;
}

const std::string kHeader = "common lineHeight=40 base=32\npage id=0 file=\"a.png\"\n";

// Errors within a line are reported by line number, while checks on a finished character name its
// id. "1x" shows that a number must be digits to its end, and 99999999999 is too large for a
// 32-bit int. The header declares page 0 alone, so page 2 is refused; a char line may leave "page"
// out, as the negative rectangle case does and still gets as far as the rectangle check.
INSTANTIATE_TEST_SUITE_P(
    Text, BitmapFontErrorTest,
    ::testing::Values(
        FontErrorCase{"Empty", "", "no \"common\" line"},
        FontErrorCase{"MissingPage", "common lineHeight=40 base=32\nchars count=0\n",
                      "no \"page\" line"},
        FontErrorCase{
            "BadNumber",
            kHeader + "char id=65 x=1x y=0 width=1 height=1 xoffset=0 yoffset=0 xadvance=1\n",
            "line 3: char: bad number \"1x\" for \"x\""},
        FontErrorCase{"MissingField",
                      kHeader + "char id=65 x=0 y=0 height=1 xoffset=0 yoffset=0 xadvance=1\n",
                      "line 3: char: missing \"width\""},
        FontErrorCase{
            "NegativeRectangle",
            kHeader + "char id=65 x=0 y=0 width=-4 height=1 xoffset=0 yoffset=0 xadvance=1\n",
            "char 65: negative rectangle"},
        FontErrorCase{
            "UndeclaredPage",
            kHeader + "char id=65 x=0 y=0 width=1 height=1 xoffset=0 yoffset=0 xadvance=1 page=2\n",
            "char 65: page 2"},
        FontErrorCase{
            "NumberTooLarge",
            kHeader +
                "char id=65 x=0 y=0 width=99999999999 height=1 xoffset=0 yoffset=0 xadvance=1\n",
            "bad number \"99999999999\""},
        FontErrorCase{"UnterminatedQuote", "common lineHeight=40 base=32\npage id=0 file=\"a.png\n",
                      "line 2"},
        FontErrorCase{"PageWithoutFile", "common lineHeight=40 base=32\npage id=0\n",
                      "page: missing \"file\""},
        FontErrorCase{"ZeroLineHeight", "common lineHeight=0 base=0\npage id=0 file=\"a.png\"\n",
                      "lineHeight must be positive"},
        FontErrorCase{"BadKerning", kHeader + "kerning first=65 second=86 amount=x\n",
                      "line 3: kerning"}),
    [](const ::testing::TestParamInfo<FontErrorCase>& param) {
        return std::string(param.param.name);
    });

// --- bitmap-font labels --------------------------------------------------------------------------

// Two fonts in a folder on the search path: "small.fnt" above and "big.fnt" with other metrics
// and its own page.
class BitmapLabelTest : public EngineTest {
  protected:
    // The pictures are large enough for the glyph rectangles: small.png matches the 64 x 32 its
    // font declares, and the 40 x 50 glyph fits into the 64 x 64 of big.png. big.fnt has no glyph
    // but "A", not even a space, which the run-time change test relies on.
    BitmapLabelTest() {
        writeFile(temp.path() / "fonts" / "small.fnt", kSmallFont);
        writePicture(temp.path() / "fonts" / "small.png", 64, 32);
        writeFile(temp.path() / "fonts" / "big.fnt",
                  "common lineHeight=60 base=50\npage id=0 file=\"pages/big.png\"\n"
                  "char id=65 x=0 y=0 width=40 height=50 xoffset=0 yoffset=5 xadvance=44\n");
        writePicture(temp.path() / "fonts" / "pages" / "big.png", 64, 64);
        engine.files().setSearchPaths({temp.path() / "fonts"});
    }

    // The glyph quads one frame draws, by bottom-left corner and size, for a label at the origin.
    std::vector<Rect> drawnBoxes(BitmapLabel* label) {
        // With the anchor and the position at zero, the quads' stage coordinates are the same as
        // the label's own, so the expected boxes can be worked out from the font alone.
        label->setAnchorPoint({0, 0});
        label->setPosition(0, 0);
        // A label may be passed in a second time after a change, and must not be added to the
        // scene again.
        if (!label->parent()) scene->addChild(label);
        RecordingCanvas canvas;
        engine.frame(kFrame, &canvas);
        std::vector<Rect> boxes;
        for (const auto& draw : canvas.draws) {
            const Quad& q = draw.quad;
            // Two opposite corners are enough to describe the box, since the label is not rotated.
            boxes.emplace_back(q.corners[0], Size(q.corners[2].x - q.corners[0].x,
                                                  q.corners[2].y - q.corners[0].y));
            // These lists grow with each call and are not cleared here. A test that calls twice
            // and wants the pages of the second call has to clear them in between.
            lastPages.push_back(draw.texture);
            lastSources.push_back(draw.source);
        }
        return boxes;
    }

    TempDir temp;
    std::vector<const Texture*> lastPages;
    std::vector<Rect> lastSources;
};

// A (advance 22) then V kerned by -3: V's pen is at 19. Boxes sit yoffset below the line's top.
TEST_F(BitmapLabelTest, PlacesGlyphsByOffsetsAdvanceAndKerning) {
    BitmapLabel* label = BitmapLabel::create("AV", "small.fnt");
    // 22 for A, 3 less for the kerning, 19 for V: 38 wide, and one line of 40 high.
    EXPECT_EQ(label->contentSize(), Size(38, 40));
    // A starts at 0 + 1 = 1. V starts at its pen 19 - 1 = 18. Both bottoms come out at 6, since 4
    // + 30 and 6 + 28 are equal.
    EXPECT_EQ(drawnBoxes(label),
              (std::vector<Rect>{{1, 40 - 4 - 30, 20, 30}, {18, 40 - 6 - 28, 18, 28}}));
    // Source rectangles are in page pixels from the top left, just as the char lines give them.
    EXPECT_EQ(lastSources, (std::vector<Rect>{{0, 0, 20, 30}, {20, 0, 18, 28}}));
}

TEST_F(BitmapLabelTest, SkipsCharactersTheFontLacks) {
    // The kerning pair must be looked up between the characters that remain. If the two skipped
    // ones broke the pair, the width would be 22 + 19 = 41.
    BitmapLabel* label = BitmapLabel::create("A?中V", "small.fnt");
    EXPECT_EQ(label->contentSize(), Size(38, 40));  // laid out as "AV", kerning included
    EXPECT_EQ(drawnBoxes(label).size(), 2u);
}

TEST_F(BitmapLabelTest, AlignsLinesWithinTheWidest) {
    struct Case {
        TextAlign align;
        float secondLineX;  // "A" under "AVA": widest line 22 - 3 + 19 + 22 = 60, "A" is 22 wide
    };
    // The spare width is 60 - 22 = 38: none of it goes before the line on the left, half in the
    // centre, all of it on the right. The 1 is A's xoffset.
    for (const Case& c : {Case{TextAlign::Left, 1}, Case{TextAlign::Center, 1 + 19},
                          Case{TextAlign::Right, 1 + 38}}) {
        BitmapLabel* label = BitmapLabel::create("AVA\nA", "small.fnt", c.align);
        EXPECT_EQ(label->contentSize(), Size(60, 80));
        const std::vector<Rect> boxes = drawnBoxes(label);
        ASSERT_EQ(boxes.size(), 4u);
        // Quads come in text order, so number 3 is the "A" of the second line. That line's top is
        // at 80 - 40 = 40, and the glyph's bottom at 40 - 4 - 30 = 6.
        EXPECT_EQ(boxes[3].origin, Point(c.secondLineX, 80 - 40 - 4 - 30));
        // Otherwise the next round's frame would draw this label too, and there would be more than
        // four boxes.
        label->removeFromParent();
    }
}

TEST_F(BitmapLabelTest, TextAndFontFileChangeAtRunTime) {
    BitmapLabel* label = BitmapLabel::create("A", "small.fnt");
    // Called for its side effect: it draws a frame and so records the page in lastPages.
    drawnBoxes(label);
    const Texture* smallPage = lastPages.at(0);

    label->setText("AA A");
    EXPECT_EQ(label->contentSize(), Size(22 + 22 + 10 + 22, 40));
    // The text stays and is laid out again with the new font. Without the space, three A's of
    // advance 44 give 132, and the line height becomes 60.
    label->setFontFile("big.fnt");  // no space in this font: skipped
    EXPECT_EQ(label->fontFile(), "big.fnt");
    EXPECT_EQ(label->contentSize(), Size(3 * 44, 60));
    lastPages.clear();
    const std::vector<Rect> boxes = drawnBoxes(label);
    ASSERT_EQ(boxes.size(), 3u);
    // The third pen position is 2 * 44 = 88, and the bottom is 60 - 5 - 50 = 5.
    EXPECT_EQ(boxes[2], Rect(88, 60 - 5 - 50, 40, 50));
    EXPECT_NE(lastPages.at(0), smallPage);
    EXPECT_EQ(lastPages.at(0)->width(), 64);
    EXPECT_EQ(lastPages.at(0)->height(), 64);

    label->setText("");
    EXPECT_EQ(label->contentSize(), Size(0, 0));
}

TEST_F(BitmapLabelTest, BrokenFontsStopTheProgramNamingTheFile) {
    writeFile(temp.path() / "fonts" / "badline.fnt", kHeader + "char id=65 x=0 y=zero\n");
    writeFile(temp.path() / "fonts" / "nopage.fnt",
              "common lineHeight=40 base=32\npage id=0 file=\"gone.png\"\n");
    // A well-formed line whose rectangle does not fit: 60 + 10 = 70 is past the page's width of
    // 64.
    writeFile(temp.path() / "fonts" / "outside.fnt", std::string(kSmallFont) +
                                                         "char id=66 x=60 y=0 width=10 height=10 "
                                                         "xoffset=0 yoffset=0 xadvance=1\n");
    // The messages are regular expressions; ".*" lets any folder stand before the picture's name.
    const struct {
        const char* file;
        const char* message;
    } cases[] = {
        {"missing.fnt", "bitmap font \"missing.fnt\": file not found"},
        {"badline.fnt", "bitmap font \"badline.fnt\": line 3: char: bad number \"zero\""},
        {"nopage.fnt", "bitmap font \"nopage.fnt\": page picture \".*gone.png\" not found"},
        {"outside.fnt", "bitmap font \"outside.fnt\": character 66 lies outside"},
    };
    for (const auto& c : cases) {
        EXPECT_EXIT(BitmapLabel::create("A", c.file), ::testing::ExitedWithCode(1), c.message)
            << c.file;
        // A label with a working font is made outside the checked statement, so the exit can only
        // come from changing the font. Both ways of loading a font must end the program with the
        // same message.
        BitmapLabel* label = BitmapLabel::create("A", "small.fnt");
        EXPECT_EXIT(label->setFontFile(c.file), ::testing::ExitedWithCode(1), c.message) << c.file;
    }
}

}  // namespace
}  // namespace kiln::testing
