// The texts a dialog writes on the places its layout marks for them ("Label_..." widgets).
#pragma once

// engine
#include "engine/base/Color.h"
#include "engine/scene/Label.h"
#include "engine/ui/Widget.h"

namespace quorvex {

// An empty label in the language's font, size in design units of the 768-wide layout.
kiln::Label* dialogText(float size, kiln::Rgb color);

// Centres the label on its place in the layout, shrunk (never enlarged) to the place's width.
void fitOnto(kiln::Label* label, const kiln::Widget* place);

}  // namespace quorvex
