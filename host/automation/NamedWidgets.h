// The named widgets of the game's screens and live dialogs: listed by the dump, found by press.
#pragma once

// standard library
#include <optional>
#include <string_view>
#include <vector>

// engine
#include "engine/base/Geometry.h"
#include "engine/ui/Widget.h"

namespace quorvex::desktop {

// A subtree whose named widgets belong to one screen or dialog.
struct WidgetOwner {
    // "MainTurnLayer", "GameLayer", "CombineScene", a dialog's class name or "LeaderboardScreen"
    const char* name;
    kiln::Node* root;
};

// The dialogs with a live instance, by class name.
std::vector<WidgetOwner> liveDialogs();

struct NamedWidget {
    const char* owner;
    kiln::Widget* widget;
    kiln::Point centre;  // of its content rectangle, in world design units
    kiln::Size size;     // of its world bounding box: its size on the screen
    bool visible;        // it and all its ancestors are visible
    bool enabled;        // buttons: enabled and touch enabled as well
};

// The main menu's, the board's and the settings scene's, then each live dialog's widgets with a
// name (layout roots, named "root", left out), each owner's in drawing order. A widget inside a
// dialog belongs to the dialog even where the dialog sits on a screen's layer.
std::vector<NamedWidget> namedWidgets();

// Of the widgets named name that are visible and centred on the screen, the one a touch at its
// centre reaches first: the last drawn. Nothing when there is none.
std::optional<NamedWidget> topmostVisibleWidget(std::string_view name);

}  // namespace quorvex::desktop
