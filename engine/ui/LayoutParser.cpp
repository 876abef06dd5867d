// Strict reading of layout-file JSON (jansson) into widget descriptions, with located errors.
#include "engine/ui/LayoutParser.h"

// standard library
#include <cmath>
#include <cstring>
#include <limits>
#include <memory>

// libraries
#include <jansson.h>

namespace kiln {

namespace {

// Turns layout text into a tree of widget descriptions, or into one message that locates the first
// fault. parseLayout loads the JSON, headerError checks the top level, and WidgetReader then
// descends from the root, with read and readField calling each other for children. Small
// converters return nullopt for a wrong type or range, and their callers word the message. Unknown
// fields are faults too, so a misspelt name does not pass unnoticed.
constexpr int kMaxDepth = 64;  // deeper trees are a broken file, not a screen

// Lets a unique_ptr hold the document's reference. Values fetched from objects and arrays are
// borrowed from it, so they are not released one by one and must not be used after it is gone.
struct JsonDeleter {
    void operator()(json_t* value) const { json_decref(value); }
};

// Reads one widget object after another, remembering the first fault and where it happened.
class WidgetReader {
  public:
    // False, with error() set, when the object is not a valid widget. Widgets are named in
    // messages by their path of names; label stands in for a widget that has no name.
    bool read(json_t* object, const std::string& parentPath, const std::string& label, int depth,
              WidgetDescription& out);
    const std::string& error() const { return error_; }

  private:
    // Returns false so that a caller can report a fault and leave in one statement.
    bool fail(const std::string& path, const std::string& message) {
        error_ = "widget \"" + path + "\": " + message;
        return false;
    }
    bool readField(const char* key, json_t* value, const std::string& path, int depth,
                   WidgetDescription& out);

    std::string error_;
};

// Takes whole and fractional numbers alike. One beyond the float range, such as 1e39, is refused
// here, as the cast could not represent it.
std::optional<float> numberOf(const json_t* value) {
    if (!json_is_number(value)) return std::nullopt;
    double number = json_number_value(value);
    if (!std::isfinite(number) || std::fabs(number) > std::numeric_limits<float>::max())
        return std::nullopt;
    return static_cast<float>(number);
}

// Takes JSON integers only, so 2.0 is refused, and so is 3000000000, which does not fit a 32-bit
// int.
std::optional<int> intOf(const json_t* value) {
    if (!json_is_integer(value)) return std::nullopt;
    json_int_t number = json_integer_value(value);
    if (number < std::numeric_limits<int>::min() || number > std::numeric_limits<int>::max())
        return std::nullopt;
    return static_cast<int>(number);
}

// [a, b] of two numbers.
std::optional<Point> pairOf(const json_t* value) {
    // The length is checked too, so a third number is a fault and not ignored.
    if (!json_is_array(value) || json_array_size(value) != 2) return std::nullopt;
    auto first = numberOf(json_array_get(value, 0));
    auto second = numberOf(json_array_get(value, 1));
    if (!first || !second) return std::nullopt;
    return Point{*first, *second};
}

// Three whole numbers from 0 to 255: [255, 128, 0] passes, while [256, 0, 0] and [1.0, 0, 0] do
// not.
std::optional<Rgb> colorOf(const json_t* value) {
    if (!json_is_array(value) || json_array_size(value) != 3) return std::nullopt;
    std::uint8_t channels[3];
    for (std::size_t i = 0; i < 3; ++i) {
        auto channel = intOf(json_array_get(value, i));
        // Checked before the cast to a byte, which would turn 256 into 0.
        if (!channel || *channel < 0 || *channel > 255) return std::nullopt;
        channels[i] = static_cast<std::uint8_t>(*channel);
    }
    return Rgb{channels[0], channels[1], channels[2]};
}

// A missing "kind" arrives as null, which jansson's type test answers with false, so it ends like
// an unknown name. Comparing with kindName keeps the accepted spellings equal to those in
// messages.
std::optional<WidgetKind> kindOf(const json_t* value) {
    if (!json_is_string(value)) return std::nullopt;
    for (WidgetKind kind : {WidgetKind::Widget, WidgetKind::Button, WidgetKind::Image})
        if (kindName(kind) == json_string_value(value)) return kind;
    return std::nullopt;
}

// Guards the button branch of readField. A field added here needs its own line there too, or it
// would be read as the title colour, which that branch handles last.
bool isButtonField(std::string_view key) {
    for (std::string_view field :
         {"normal", "pressed", "disabled", "title", "font", "font_size", "title_color"})
        if (key == field) return true;
    return false;
}

std::string joinPath(const std::string& parentPath, const std::string& part) {
    return parentPath.empty() ? part : parentPath + "/" + part;
}

bool WidgetReader::read(json_t* object, const std::string& parentPath, const std::string& label,
                        int depth, WidgetDescription& out) {
    // Used until the name is known: the third child of "panel" is reported as "panel/#2".
    std::string unnamed = joinPath(parentPath, label);
    // The root has depth 0, so 65 levels pass and the next one fails before anything deeper is
    // read.
    if (depth > kMaxDepth) return fail(unnamed, "widgets are nested too deeply");
    if (!json_is_object(object)) return fail(unnamed, "must be an object");
    const json_t* name = json_object_get(object, "name");
    // A missing name, one that is not a text and an empty one all end here.
    if (!json_is_string(name) || json_string_length(name) == 0)
        return fail(unnamed, "needs a \"name\" text");
    out.name = json_string_value(name);
    std::string here = joinPath(parentPath, out.name);
    // The kind must be known before the loop, because readField accepts a picture or button field
    // according to out.kind, wherever "kind" stands in the object.
    auto kind = kindOf(json_object_get(object, "kind"));
    if (!kind) return fail(here, "\"kind\" must be \"Widget\", \"Button\" or \"Image\"");
    out.kind = *kind;

    const char* key = nullptr;
    json_t* value = nullptr;
    json_object_foreach(object, key, value) {
        // The first fault ends the reading and leaves out partly filled; parseLayout then returns
        // no root.
        if (!readField(key, value, here, depth, out)) return false;
    }
    return true;
}

bool WidgetReader::readField(const char* key, json_t* value, const std::string& path, int depth,
                             WidgetDescription& out) {
    std::string_view field = key;
    // Builds on fail, so it returns false too and its result can be returned directly.
    auto wrong = [&](const char* expected) {
        return fail(path, "\"" + std::string(field) + "\" must be " + expected);
    };
    auto text = [&](std::string& into) {
        if (!json_is_string(value)) return wrong("a text");
        into = json_string_value(value);
        return true;
    };
    // store runs only for a valid pair, so a bad value leaves the description unchanged.
    auto pair = [&](auto&& store) {
        auto p = pairOf(value);
        if (!p) return wrong("[number, number]");
        store(*p);
        return true;
    };

    // Accepted here so that they do not reach the unknown-field fault at the end.
    if (field == "kind" || field == "name") return true;  // read first
    if (field == "position") return pair([&](Point p) { out.position = p; });
    if (field == "anchor") return pair([&](Point p) { out.anchor = p; });
    if (field == "scale") {
        return pair([&](Point p) {
            out.scaleX = p.x;
            out.scaleY = p.y;
        });
    }
    if (field == "size") {
        auto p = pairOf(value);
        // Zero is allowed, unlike in "design_size".
        if (!p || p->x < 0 || p->y < 0) return wrong("[width, height], not negative");
        // Stays unset when the field is absent, which tells build to leave the widget's size
        // alone.
        out.size = Size(p->x, p->y);
        return true;
    }
    if (field == "visible") {
        // Only JSON booleans count; 0 and 1 are refused.
        if (!json_is_boolean(value)) return wrong("true or false");
        out.visible = json_is_true(value);
        return true;
    }
    if (field == "z" || field == "tag") {
        auto number = intOf(value);
        if (!number) return wrong("a whole number");
        (field == "z" ? out.z : out.tag) = *number;
        return true;
    }
    if (field == "children") {
        if (!json_is_array(value)) return wrong("an array of widgets");
        // Sized before the loop, so that each child is read straight into its slot and the
        // references passed down stay valid.
        out.children.resize(json_array_size(value));
        for (std::size_t i = 0; i < out.children.size(); ++i) {
            std::string label = "#" + std::to_string(i);
            // A fault deeper down has already set the error with its full path, so it is passed up
            // unchanged.
            if (!read(json_array_get(value, i), path, label, depth + 1, out.children[i]))
                return false;
        }
        return true;
    }
    if (field == "picture") {
        // An empty picture name on another kind is a fault as well, since the kind is tested
        // before the value.
        if (out.kind != WidgetKind::Image) return fail(path, "only an Image has a \"picture\"");
        return text(out.picture);
    }
    if (isButtonField(field)) {
        if (out.kind != WidgetKind::Button)
            return fail(path, "only a Button has \"" + std::string(field) + "\"");
        if (field == "normal") return text(out.normal);
        if (field == "pressed") return text(out.pressed);
        if (field == "disabled") return text(out.disabled);
        if (field == "title") return text(out.title);
        if (field == "font") return text(out.font);
        if (field == "font_size") {
            auto size = numberOf(value);
            // A missing conversion and a size of 0 or less share one message.
            if (!size || *size <= 0) return wrong("a number above 0");
            out.fontSize = *size;
            return true;
        }
        // Of the button fields only "title_color" is left at this point.
        auto color = colorOf(value);
        if (!color) return wrong("[r, g, b] whole numbers from 0 to 255");
        out.titleColor = *color;
        return true;
    }
    return fail(path, "unknown field \"" + std::string(field) + "\"");
}

// Returns the first fault of the top level, or an empty text when there is none, which is what
// parseLayout tests.
std::string headerError(json_t* document) {
    if (!json_is_object(document)) return "the file must hold one JSON object";
    const json_t* format = json_object_get(document, "format");
    // The type test comes first, as jansson gives a null pointer for the text of another type and
    // strcmp must not receive it.
    if (!json_is_string(format) || std::strcmp(json_string_value(format), "kiln-layout") != 0)
        return "\"format\" must be \"kiln-layout\"";
    const json_t* version = json_object_get(document, "version");
    // The version must be a JSON integer, so 1.0 is refused.
    if (!json_is_integer(version) || json_integer_value(version) != 1)
        return "\"version\" must be 1";
    const char* key = nullptr;
    json_t* value = nullptr;
    json_object_foreach(document, key, value) {
        std::string_view field = key;
        if (field == "design_size") {
            auto size = pairOf(value);
            if (!size || size->x <= 0 || size->y <= 0)
                return "\"design_size\" must be [width, height] above 0";
        } else if (field != "format" && field != "version" && field != "root") {
            return "unknown top-level field \"" + std::string(field) + "\"";
        }
    }
    // Only the presence of the root is checked here; its content is left to WidgetReader.
    if (!json_object_get(document, "root")) return "no \"root\" widget";
    return "";
}

}  // namespace

// Gives the spelling used in layout files, both for kindOf to compare with and for the lookup
// messages in Layout.cpp.
std::string_view kindName(WidgetKind kind) {
    switch (kind) {
        case WidgetKind::Widget:
            return "Widget";
        case WidgetKind::Button:
            return "Button";
        case WidgetKind::Image:
            return "Image";
    }
    // Reached only for a value outside the enumeration.
    return "?";
}

LayoutParse parseLayout(std::string_view text) {
    json_error_t jsonError;
    // Without the flag jansson would accept a repeated key and keep one of its values; with it the
    // file is refused. The length is passed along, so the text need not end in a null character.
    std::unique_ptr<json_t, JsonDeleter> document(
        json_loadb(text.data(), text.size(), JSON_REJECT_DUPLICATES, &jsonError));
    if (!document) {
        return {std::nullopt, "not valid JSON at line " + std::to_string(jsonError.line) +
                                  ", column " + std::to_string(jsonError.column) + ": " +
                                  jsonError.text};
    }
    // Must pass before the root is read, since it ensures that the document is an object with a
    // "root".
    if (std::string error = headerError(document.get()); !error.empty())
        return {std::nullopt, error};
    WidgetDescription root;
    WidgetReader reader;
    if (!reader.read(json_object_get(document.get(), "root"), "", "(root)", 0, root))
        return {std::nullopt, reader.error()};
    // The description holds its own copies of the texts, so it outlives the document released on
    // return.
    return {std::move(root), ""};
}

}  // namespace kiln
