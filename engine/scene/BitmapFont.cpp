// BMFont text parsing (field by field, with line-numbered errors) and loading of the page pictures.
#include "engine/scene/BitmapFont.h"

// standard library
#include <algorithm>
#include <charconv>
#include <cstdint>
#include <filesystem>
#include <vector>

// engine
#include "engine/base/Fatal.h"
#include "engine/base/RunningEngine.h"
#include "engine/io/Files.h"
#include "engine/scene/TextureCache.h"

namespace fs = std::filesystem;

namespace kiln {

namespace {

// Turns BMFont text into tables of glyphs, kerning and pages, then ties each page to its texture.
// parseBitmapFont() cuts the text into lines; a LineFields splits each line and readLine() stores
// it in the font. LineFields remembers its first error, so several fields can be read before one
// check. A page line must come before the characters that use it. The parser hands errors back as
// text, while BitmapFont::load() treats any failure as fatal.
constexpr char32_t kLastCodepoint = 0x10FFFF;

// The carriage return counts as blank because lines are cut at the newline alone, so files with
// Windows line ends parse the same.
bool isBlank(char c) {
    return c == ' ' || c == '\t' || c == '\r';
}

std::string inQuotes(std::string_view text) {
    return "\"" + std::string(text) + "\"";
}

// The key=value fields of one line after its tag; values in double quotes may hold spaces.
class LineFields {
  public:
    // False (with error()) for an unterminated quote.
    bool split(std::string_view line) {
        // Both helpers below move this one position forward, so their order of calls matters.
        std::size_t i = 0;
        auto skipBlanks = [&] {
            while (i < line.size() && isBlank(line[i])) ++i;
        };
        auto word = [&] {
            const std::size_t start = i;
            while (i < line.size() && !isBlank(line[i]) && line[i] != '=') ++i;
            return line.substr(start, i - start);
        };
        skipBlanks();
        tag_ = word();
        for (skipBlanks(); i < line.size(); skipBlanks()) {
            // The equals sign must follow the key directly: "x = 5" is read as a bare x, an empty
            // key with an empty value, and a bare 5, so x counts as missing.
            const std::string_view key = word();
            if (i >= line.size() || line[i] != '=')
                continue;  // a bare word carries nothing we read
            ++i;
            std::string_view value;
            if (i < line.size() && line[i] == '"') {
                // The next quote ends the value; there is no escape for a quote inside it.
                const std::size_t close = line.find('"', i + 1);
                if (close == std::string_view::npos) {
                    error_ = "unterminated quote in " + inQuotes(key);
                    return false;
                }
                value = line.substr(i + 1, close - i - 1);
                i = close + 1;
            } else {
                const std::size_t start = i;
                while (i < line.size() && !isBlank(line[i])) ++i;
                // An unquoted value ends only at a blank, so lists such as 1,2,3 stay whole and
                // may hold further equals signs.
                value = line.substr(start, i - start);
            }
            fields_.emplace_back(key, value);
        }
        return true;
    }

    std::string_view tag() const { return tag_; }

    // A required integer; 0 and a remembered error when absent or not an integer.
    int number(std::string_view key) {
        const std::optional<std::string_view> value = find(key);
        if (!value) return fail(std::string(tag_) + ": missing " + inQuotes(key));
        return parse(key, *value);
    }
    // The fallback stands in for an absent key only; a value that is present but malformed is
    // still an error.
    int number(std::string_view key, int fallback) {
        const std::optional<std::string_view> value = find(key);
        return value ? parse(key, *value) : fallback;
    }
    std::string_view text(std::string_view key) {
        const std::optional<std::string_view> value = find(key);
        // An empty value counts as missing, so file="" is refused.
        if (!value || value->empty()) fail(std::string(tag_) + ": missing " + inQuotes(key));
        return value.value_or("");
    }

    const std::string& error() const { return error_; }
    // Keeps the first message, as later ones often follow from it. The 0 lets number() and parse()
    // return the call directly.
    int fail(std::string message) {
        if (error_.empty()) error_ = std::move(message);
        return 0;
    }

  private:
    // When a key is repeated on a line, its first value wins.
    std::optional<std::string_view> find(std::string_view key) const {
        for (const auto& [k, v] : fields_)
            if (k == key) return v;
        return std::nullopt;
    }
    int parse(std::string_view key, std::string_view value) {
        int result = 0;
        const char* end = value.data() + value.size();
        const auto [stop, status] = std::from_chars(value.data(), end, result);
        // The whole value must be one integer that fits an int: "12px" stops early and a number
        // too large sets the status. A minus sign is accepted, a plus sign is not.
        if (status != std::errc() || stop != end || value.empty())
            return fail(std::string(tag_) + ": bad number " + inQuotes(value) + " for " +
                        inQuotes(key));
        return result;
    }

    // The tag and fields are views into the line given to split(), so that text must outlive this
    // object. The error is a string of its own.
    std::string_view tag_;
    std::vector<std::pair<std::string_view, std::string_view>> fields_;
    std::string error_;
};

// Reads one line into the font; false with fields.error() when it is malformed.
bool readLine(LineFields& fields, BitmapFontData& font, bool& haveCommon) {
    // Lines with other tags, and empty ones, match no branch and pass without effect.
    const std::string_view tag = fields.tag();
    if (tag == "common") {
        font.lineHeight = fields.number("lineHeight");
        font.base = fields.number("base");
        if (fields.error().empty() && font.lineHeight <= 0)
            fields.fail("common: lineHeight must be positive");
        haveCommon = true;
    } else if (tag == "page") {
        const int id = fields.number("id");
        const std::string_view file = fields.text("file");
        if (fields.error().empty()) font.pages[id] = std::string(file);
    } else if (tag == "char") {
        const int id = fields.number("id");
        // Braced values are evaluated from left to right, so the error names the first bad field
        // in this order. Only the page may be left out, and then it is 0.
        BitmapGlyph glyph{fields.number("x"),        fields.number("y"),
                          fields.number("width"),    fields.number("height"),
                          fields.number("xoffset"),  fields.number("yoffset"),
                          fields.number("xadvance"), fields.number("page", 0)};
        // Failed fields read as 0, so the checks below would judge made-up values.
        if (!fields.error().empty()) return false;
        const std::string name = "char " + std::to_string(id);
        // Zero sizes pass, as a space may have no picture. The page check guarantees that each
        // stored glyph names a known page, which load() relies on.
        if (id < 0 || static_cast<char32_t>(id) > kLastCodepoint)
            fields.fail(name + ": not a character");
        else if (glyph.x < 0 || glyph.y < 0 || glyph.width < 0 || glyph.height < 0)
            fields.fail(name + ": negative rectangle");
        else if (!font.pages.contains(glyph.page))
            fields.fail(name + ": page " + std::to_string(glyph.page) +
                        " is not declared before it");
        else
            font.glyphs[static_cast<char32_t>(id)] = glyph;
    } else if (tag == "kerning") {
        const int first = fields.number("first"), second = fields.number("second");
        const int amount = fields.number("amount");
        if (fields.error().empty())
            font.kerning[{static_cast<char32_t>(first), static_cast<char32_t>(second)}] = amount;
    }
    return fields.error().empty();
}

[[noreturn]] void failLoading(std::string_view fontFile, const std::string& what) {
    fatal("bitmap font " + inQuotes(fontFile) + ": " + what);
}

}  // namespace

// The pointer leads into this font's own table, so it must not be used after the font data is
// gone.
const BitmapGlyph* BitmapFontData::glyph(char32_t codepoint) const {
    auto it = glyphs.find(codepoint);
    return it == glyphs.end() ? nullptr : &it->second;
}

// The order of the pair matters. Pairs without an entry give 0, so the result can be added to an
// advance unchecked.
int BitmapFontData::kerningBetween(char32_t first, char32_t second) const {
    auto it = kerning.find({first, second});
    return it == kerning.end() ? 0 : it->second;
}

BitmapFontParseResult parseBitmapFont(std::string_view text) {
    BitmapFontData font;
    bool haveCommon = false;
    int lineNumber = 0;
    // A last line without a newline is still read, because a failed search is cut to the text's
    // length. For "ab\n" the passes see "ab" and then an empty line; start then becomes 4, past
    // the size of 3, and the loop ends.
    for (std::size_t start = 0; start <= text.size();) {
        const std::size_t newline = std::min(text.find('\n', start), text.size());
        const std::string_view line = text.substr(start, newline - start);
        start = newline + 1;
        ++lineNumber;
        LineFields fields;
        // A line that failed to split is not read into the font, and the first bad line ends the
        // parse.
        if (!fields.split(line) || !readLine(fields, font, haveCommon))
            return {std::nullopt, "line " + std::to_string(lineNumber) + ": " + fields.error()};
    }
    if (!haveCommon) return {std::nullopt, "no \"common\" line"};
    if (font.pages.empty()) return {std::nullopt, "no \"page\" line"};
    return {std::move(font), {}};
}

BitmapFont BitmapFont::load(std::string_view fontFile) {
    const RunningEngine& engine = runningEngine();
    const fs::path path = engine.files.fullPath(fontFile);
    if (path.empty()) failLoading(fontFile, "file not found");
    std::optional<std::string> text = engine.files.readText(path.string());
    if (!text) failLoading(fontFile, "cannot be read");
    BitmapFontParseResult parsed = parseBitmapFont(*text);
    if (!parsed.font) failLoading(fontFile, parsed.error);

    // The font data is moved out of the parse result, so everything below reads font.data instead.
    BitmapFont font{std::string(fontFile), std::move(*parsed.font), {}};
    for (const auto& [id, file] : font.data.pages) {
        // Page files are looked up relative to the font file's own folder.
        const std::string picture = (path.parent_path() / file).string();
        // Checked apart from decoding so that the message tells a missing picture from an
        // unreadable one.
        if (!fs::exists(picture))
            failLoading(fontFile, "page picture " + inQuotes(picture) + " not found");
        Texture* texture = engine.textures.find(picture);
        if (!texture)
            failLoading(fontFile, "page picture " + inQuotes(picture) + " cannot be decoded");
        font.pages.emplace(id, texture);
    }
    for (const auto& [codepoint, glyph] : font.data.glyphs) {
        // This lookup cannot miss: parsing admitted only declared pages, and the loop above added
        // a texture for each.
        const Texture& page = *font.pages.at(glyph.page);
        // The sums are made in 64 bits because two large ints could overflow. On a page 256 wide,
        // x 250 with width 6 just fits, while width 7 reaches 257 and is refused.
        if (std::int64_t{glyph.x} + glyph.width > page.width() ||
            std::int64_t{glyph.y} + glyph.height > page.height())
            failLoading(fontFile, "character " + std::to_string(codepoint) +
                                      " lies outside its page picture");
    }
    return font;
}

}  // namespace kiln
