// Loading widget trees from layout files and looking up their named widgets.
#pragma once

// standard library
#include <string_view>

// engine
#include "engine/ui/Button.h"
#include "engine/ui/ImageView.h"
#include "engine/ui/Widget.h"

namespace kiln {

// The root widget of a layout file found through the search paths, autoreleased. A missing or
// broken file, or a picture it names that is missing, stops the program with a message naming
// the file and the widget.
Widget* loadLayout(std::string_view fileName);

// A direct child of the root with exactly that name, of the kind asked for. A name that is not
// there, or is there with another kind, stops the program naming the file and the widget.
Widget* childWidget(Widget* root, std::string_view name);
Button* childButton(Widget* root, std::string_view name);
ImageView* childImage(Widget* root, std::string_view name);

}  // namespace kiln
