// Scenes and colour layers take the visible design size when created.
#include "engine/scene/Scene.h"

// engine
#include "engine/base/RunningEngine.h"
#include "engine/render/Canvas.h"
#include "engine/render/View.h"

namespace kiln {

namespace {
// Sizes scenes and colour layers from the running engine's view when init() runs, and draws a
// layer as one filled quad; with no engine running, the size is a default Size.
Size visibleSize() {
    return engineRuns() ? runningEngine().view.visibleSize() : Size{};
}
}  // namespace

bool Scene::init() {
    setContentSize(visibleSize());
    return true;
}

ColorLayer::ColorLayer(Rgba color) {
    setColor(color.rgb());
    setOpacity(color.a);
}

ColorLayer* ColorLayer::create(Rgba color, Size size) {
    ColorLayer* layer = create(color);
    // Comes after create(color) so that this size replaces the one set during creation.
    layer->setContentSize(size);
    return layer;
}

bool ColorLayer::init() {
    setContentSize(visibleSize());
    return true;
}

void ColorLayer::draw(Canvas& canvas, const Affine& world, Rgba tint) {
    if (tint.a == 0) return;
    canvas.fill(Quad::of(world, contentSize()), tint);
}

}  // namespace kiln
