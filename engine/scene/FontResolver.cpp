// Font name lookup (packaged file, fontmap.json or built-in table) and the open-font cache.
#include "engine/scene/FontResolver.h"

// standard library
#include <algorithm>
#include <cctype>
#include <optional>
#include <string>

// libraries
#include <jansson.h>

// engine
#include "engine/base/Fatal.h"
#include "engine/io/Files.h"
#include "engine/scene/FontRasterizer.h"
#include "engine/scene/TextLayout.h"
#include "engine/scene/sdl/TtfFontRasterizer.h"

namespace fs = std::filesystem;

namespace kiln {

namespace {

// Turns a font name into an ordered chain of existing files, divides text among the faces of that
// chain, and opens each face on first use. Resolving tries the name as a packaged file, then
// through a font table, and appends the table's fallback files in either case. Parsed tables and
// opened faces stay in maps of the one shared resolver, whose entries are not removed here, so
// references handed out remain valid while it lives.
constexpr std::string_view kFontMapName = "fontmap.json";
constexpr std::string_view kFontMapInFontsFolder = "fonts/fontmap.json";
constexpr std::string_view kFallbackKey = "fallback";
// Whether a face has a glyph does not depend on the size, so coverage asks one size of each file.
constexpr int kCoverageSize = 32;

// The four-iterator form of std::equal makes texts of different lengths unequal. The casts matter
// because tolower is undefined for negative char values, which UTF-8 bytes can be.
bool equalIgnoringCase(std::string_view a, std::string_view b) {
    return std::equal(a.begin(), a.end(), b.begin(), b.end(), [](char x, char y) {
        return std::tolower(static_cast<unsigned char>(x)) ==
               std::tolower(static_cast<unsigned char>(y));
    });
}

std::string inQuotes(std::string_view text) {
    return "\"" + std::string(text) + "\"";
}

// The strings of a JSON array, or a packaging fault naming the map and the key.
std::vector<std::string> stringList(const json_t* value, const std::string& mapPath,
                                    const char* key) {
    if (!json_is_array(value))
        fatal("font map " + inQuotes(mapPath) + ": " + inQuotes(key) + " is not a list of files");
    std::vector<std::string> list;
    std::size_t index;
    const json_t* item;
    json_array_foreach(value, index, item) {
        if (!json_is_string(item))
            fatal("font map " + inQuotes(mapPath) + ": " + inQuotes(key) + " holds a non-string");
        // The text is copied, so the list outlives the JSON tree that tableFor releases.
        list.emplace_back(json_string_value(item));
    }
    return list;
}

}  // namespace

FontResolver& FontResolver::shared() {
    static FontResolver resolver;
    return resolver;
}

FontResolver::FontResolver() : rasterizer_(std::make_unique<TtfFontRasterizer>()) {}

// Defined here because the header only forward-declares the face and rasterizer types, and
// unique_ptr needs them complete to delete them.
FontResolver::~FontResolver() = default;

// Picks the packaged map if there is one, else the built-in table; the two are not merged. The
// returned reference points into a static or a std::map entry, so later insertions do not disturb
// it.
const FontResolver::FontTable& FontResolver::tableFor(const Files& files) {
    // Free fonts from Debian's packages (the same choice as the packaged map), used when the
    // assets carry no font map.
    static const FontTable builtIn{
        {
            {"Arial",
             {"/usr/share/fonts/truetype/liberation2/LiberationSans-Regular.ttf",
              "/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf"}},
            {"arial.ttf",
             {"/usr/share/fonts/truetype/liberation2/LiberationSans-Regular.ttf",
              "/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf"}},
            {"Marker Felt.ttf", {"/usr/share/fonts/truetype/dejavu/DejaVuSans-Bold.ttf"}},
            {"Optima-BoldItalic",
             {"/usr/share/fonts/truetype/liberation2/LiberationSans-BoldItalic.ttf"}},
            {"IntourisTiqua.ttf",
             {"/usr/share/fonts/truetype/liberation2/LiberationSerif-Bold.ttf",
              "/usr/share/fonts/truetype/dejavu/DejaVuSerif-Bold.ttf"}},
        },
        {"/usr/share/fonts/truetype/wqy/wqy-microhei.ttc",
         "/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf"},
    };

    fs::path mapPath = files.fullPath(kFontMapName);
    if (mapPath.empty()) mapPath = files.fullPath(kFontMapInFontsFolder);
    if (mapPath.empty()) return builtIn;
    const std::string key = mapPath.string();
    // Keyed by full path, so search paths that lead to another map get their own table, while a
    // map already parsed is not read again.
    if (auto it = packagedTables_.find(key); it != packagedTables_.end()) return it->second;

    std::optional<std::string> text = files.readText(mapPath.string());
    if (!text) fatal("font map " + inQuotes(key) + " cannot be read");
    json_error_t error;
    json_t* root = json_loadb(text->data(), text->size(), 0, &error);
    if (!root || !json_is_object(root))
        fatal("font map " + inQuotes(key) + ": line " + std::to_string(error.line) + ": " +
              (root ? "not a JSON object" : error.text));
    FontTable table;
    const char* name;
    const json_t* value;
    json_object_foreach(root, name, value) {
        if (kFallbackKey == name)
            table.fallback = stringList(value, key, name);
        else
            table.names.emplace(name, stringList(value, key, name));
    }
    json_decref(root);
    return packagedTables_.emplace(key, std::move(table)).first->second;
}

// The order of the chain is its meaning: the name's own files come first and the shared fallbacks
// last. The result holds at least one file, which faceRuns relies on when it falls back to index
// 0.
FontChain FontResolver::resolve(std::string_view fontName, const Files& files) {
    FontChain chain;
    auto addExisting = [&](std::string_view candidate) {
        fs::path path = files.fullPath(candidate);
        // Drops missing files and repeats, keeping the earlier place. With the built-in table and
        // all files installed, "Arial" gives Liberation Sans, DejaVu Sans and the wqy file; DejaVu
        // Sans is not added again as a fallback.
        if (!path.empty() &&
            std::find(chain.files.begin(), chain.files.end(), path) == chain.files.end())
            chain.files.push_back(std::move(path));
    };

    addExisting(fontName);
    // A name without an extension gets a second try, so "Title" also finds a packaged "Title.ttf".
    if (chain.files.empty() && fs::path(fontName).extension().empty())
        addExisting(std::string(fontName) + ".ttf");

    const FontTable& table = tableFor(files);
    if (chain.files.empty()) {
        auto entry = table.names.find(fontName);
        // An exact match wins; only then is the table scanned in key order without regard to case,
        // so "ARIAL.TTF" still finds "arial.ttf".
        if (entry == table.names.end())
            entry = std::find_if(table.names.begin(), table.names.end(), [&](const auto& e) {
                return equalIgnoringCase(e.first, fontName);
            });
        if (entry == table.names.end())
            fatal("font " + inQuotes(fontName) + " is neither a packaged file nor in the font map");
        std::string tried;
        // Every existing candidate joins the chain, not just the first, so the later ones supply
        // glyphs before the general fallbacks do.
        for (const std::string& candidate : entry->second) {
            addExisting(candidate);
            tried += (tried.empty() ? "" : ", ") + candidate;
        }
        if (chain.files.empty())
            fatal("font " + inQuotes(fontName) + " resolves to no installed font file (tried " +
                  tried + ")");
    }
    for (const std::string& candidate : table.fallback) addExisting(candidate);
    return chain;
}

std::vector<FaceRun> FontResolver::faceRuns(const FontChain& chain, std::string_view utf8) {
    std::vector<const FontFace*> faces;
    // Same order as chain.files, so a position in faces is also the file number stored in a run.
    for (const fs::path& file : chain.files) faces.push_back(&face(file, kCoverageSize));
    std::vector<FaceRun> runs;
    for (const Utf8Char& c : decodeUtf8(utf8)) {
        auto provider = std::find_if(faces.begin(), faces.end(), [&](const FontFace* f) {
            return f->providesGlyph(c.codepoint);
        });
        const std::size_t face =
            provider == faces.end() ? 0 : static_cast<std::size_t>(provider - faces.begin());
        // Neighbouring characters with the same face extend one run. If a three-byte Chinese
        // character between "ab" and "c" needs file 1, the runs are [0, 2) with 0, [2, 5) with 1
        // and [5, 6) with 0.
        if (!runs.empty() && runs.back().face == face)
            runs.back().end = c.end;
        else
            runs.push_back({c.begin, c.end, face});
    }
    return runs;
}

bool FontResolver::providesGlyph(const fs::path& file, char32_t codepoint) {
    return face(file, kCoverageSize).providesGlyph(codepoint);
}

// Opens on the first request for a path and size pair and returns the same face afterwards; each
// new size of a file adds another entry. A file that cannot be opened stops the program.
const FontFace& FontResolver::face(const fs::path& file, int pixelSize) {
    auto key = std::make_pair(file.string(), pixelSize);
    if (auto it = faces_.find(key); it != faces_.end()) return *it->second;
    std::string error;
    std::unique_ptr<FontFace> opened = rasterizer_->open(file, pixelSize, error);
    if (!opened) fatal("cannot open font file " + inQuotes(key.first) + ": " + error);
    return *faces_.emplace(std::move(key), std::move(opened)).first->second;
}

}  // namespace kiln
