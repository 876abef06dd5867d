// Reads the text of a layout file into a description of its widget tree, with no engine needed.
#pragma once

// standard library
#include <optional>
#include <string>
#include <string_view>
#include <vector>

// engine
#include "engine/base/Color.h"
#include "engine/base/Geometry.h"

namespace kiln {

enum class WidgetKind { Widget, Button, Image };

// The name of a kind as layout files write it: "Widget", "Button", "Image".
std::string_view kindName(WidgetKind kind);

// One widget of a layout file with every default filled in (docs/layout-format.md).
struct WidgetDescription {
    WidgetKind kind = WidgetKind::Widget;
    std::string name;
    Point position{0, 0};
    Point anchor{0.5f, 0.5f};
    float scaleX = 1, scaleY = 1;
    std::optional<Size> size;  // none: the picture's size, else zero
    bool visible = true;
    int z = 0;
    int tag = -1;
    std::string picture;                    // Image
    std::string normal, pressed, disabled;  // Button; "" stands for the normal picture
    std::string title;
    std::string font = "Arial";
    float fontSize = 24;
    Rgb titleColor = colors::white;
    std::vector<WidgetDescription> children;
};

// Either the root widget or a message saying what is wrong and in which widget.
struct LayoutParse {
    std::optional<WidgetDescription> root;
    std::string error;
};

// Accepts exactly the format of our layout files: invalid JSON, a wrong or missing header, an
// unknown kind or field, a field of the wrong type or a field of another kind is an error.
LayoutParse parseLayout(std::string_view text);

}  // namespace kiln
