# Builders for layout files in the engine's format (docs/layout-format.md), authored for 768 x 1024.
DESIGN_SIZE = [768, 1024]


def document(children):
    return {
        "format": "kiln-layout",
        "version": 1,
        "design_size": DESIGN_SIZE,
        "root": {"kind": "Widget", "name": "root", "anchor": [0, 0], "size": DESIGN_SIZE, "children": children},
    }


def _widget(kind, name, tag, position, size, scale, z, visible, children):
    w = {"kind": kind, "name": name, "position": list(position), "anchor": [0.5, 0.5],
         "scale": [scale, scale], "size": list(size), "visible": visible, "z": z, "tag": tag}
    if children:
        w["children"] = children
    return w


def button(name, tag, position, normal, size, scale, pressed="", disabled="", z=1,
           visible=True, children=None):
    w = _widget("Button", name, tag, position, size, scale, z, visible, children)
    w.update({"normal": normal, "pressed": pressed, "disabled": disabled, "title": ""})
    return w


def image(name, tag, position, picture, size, scale, z=0, children=None):
    w = _widget("Image", name, tag, position, size, scale, z, True, children)
    w["picture"] = picture
    return w


def placeholder(name, tag, position, size):
    """A plain widget that only marks where the game puts a label of its own."""
    return _widget("Widget", name, tag, position, size, 1, 0, True, None)
