// Layout files to widgets through the search paths, and the checked lookups of named widgets.
#include "engine/ui/Layout.h"

// standard library
#include <string>

// engine
#include "engine/base/Fatal.h"
#include "engine/base/RunningEngine.h"
#include "engine/io/Files.h"
#include "engine/scene/TextureCache.h"
#include "engine/ui/LayoutParser.h"

namespace kiln {

namespace {

// Builds widget trees from layout files and looks up named children in them, stopping the program
// with a located message on a fault. loadLayout reads the text, parseLayout turns it into
// descriptions, and build makes the widgets from the root down, so no widget is created before the
// whole file has parsed. Each widget remembers the file name, which the lookups later put in their
// messages.
[[noreturn]] void layoutFault(std::string_view fileName, const std::string& message) {
    fatal("layout \"" + std::string(fileName) + "\": " + message);
}

// Checks a picture up front so that a missing one is reported with its widget.
void requirePicture(std::string_view fileName, const std::string& path,
                    const std::string& picture) {
    // An empty name is no fault: the widget simply has no picture of its own there.
    if (!picture.empty() && !runningEngine().textures.find(picture))
        layoutFault(fileName, "widget \"" + path + "\": missing picture \"" + picture + "\"");
}

Widget* createOfKind(const WidgetDescription& description, std::string_view fileName,
                     const std::string& path) {
    switch (description.kind) {
        case WidgetKind::Button: {
            // The three names are checked before Button::create, whose own stop for a missing
            // picture would not name the widget.
            for (const std::string* picture :
                 {&description.normal, &description.pressed, &description.disabled})
                requirePicture(fileName, path, *picture);
            Button* button =
                Button::create(description.normal, description.pressed, description.disabled);
            button->setTitleFont(description.font, description.fontSize);
            button->setTitleColor(description.titleColor);
            // The text comes last: until then there is no label to rebuild, so the label is made
            // once, with its final font and colour.
            button->setTitleText(description.title);
            return button;
        }
        case WidgetKind::Image:
            requirePicture(fileName, path, description.picture);
            return ImageView::create(description.picture);
        case WidgetKind::Widget:
            break;
    }
    // Reached for the plain kind, which needs no fields of its own.
    return Widget::create();
}

Widget* build(const WidgetDescription& description, std::string_view fileName,
              const std::string& parentPath) {
    // The path of names serves the messages: a child "ok" of "panel" becomes "panel/ok", and the
    // root is its bare name.
    std::string path = parentPath.empty() ? description.name : parentPath + "/" + description.name;
    Widget* widget = createOfKind(description, fileName, path);
    widget->setName(description.name);
    widget->setLayoutFile(fileName);
    widget->setPosition(description.position);
    widget->setAnchorPoint(description.anchor);
    widget->setScaleX(description.scaleX);
    widget->setScaleY(description.scaleY);
    // Must follow the creation, where a picture sets the content size. Without a size in the file
    // that size remains.
    if (description.size) widget->setContentSize(*description.size);
    widget->setVisible(description.visible);
    widget->setLocalZOrder(description.z);
    widget->setTag(description.tag);
    // Children are complete, with their own subtrees, before they are added. The recursion is
    // bounded by the nesting limit of the parser.
    for (const WidgetDescription& child : description.children)
        widget->addChild(build(child, fileName, path), child.z);
    return widget;
}

// The root's direct child of that name, as T; stops the program when there is none.
template <class T>
T* child(Widget* root, std::string_view name, std::string_view kind) {
    std::string widget = "widget \"" + std::string(name) + "\"";
    // The root is tested before the origin text below reads from it.
    if (!root) fatal("no layout to look up " + widget + " in");
    // A tree built in code has no layout file, so its root's name identifies it instead.
    std::string origin = root->layoutFile().empty() ? "widget tree \"" + root->name() + "\""
                                                    : "layout \"" + root->layoutFile() + "\"";
    Node* found = root->childByName(name);
    if (!found) fatal(origin + ": no " + widget + " among the root's children");
    // The cast also accepts derived classes, so childWidget finds a Button or an ImageView as
    // well, while childButton refuses a plain widget.
    T* typed = dynamic_cast<T*>(found);
    if (!typed) fatal(origin + ": " + widget + " is not of kind " + std::string(kind));
    return typed;
}

}  // namespace

Widget* loadLayout(std::string_view fileName) {
    std::optional<std::string> text = runningEngine().files.readText(fileName);
    if (!text) layoutFault(fileName, "file not found or unreadable");
    LayoutParse parsed = parseLayout(*text);
    // Without a root the parse carries its error text, which already names the place within the
    // file.
    if (!parsed.root) layoutFault(fileName, parsed.error);
    return build(*parsed.root, fileName, "");
}

Widget* childWidget(Widget* root, std::string_view name) {
    return child<Widget>(root, name, kindName(WidgetKind::Widget));
}

Button* childButton(Widget* root, std::string_view name) {
    return child<Button>(root, name, kindName(WidgetKind::Button));
}

ImageView* childImage(Widget* root, std::string_view name) {
    return child<ImageView>(root, name, kindName(WidgetKind::Image));
}

}  // namespace kiln
