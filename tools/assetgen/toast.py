# The toast panel "info-box.png": a nine-slice picture the game tints green or red.
from draw import Canvas
from style import WHITE

FOLDER = "UI_layers"
SIZE = 96
INSET = 32  # each corner lies wholly inside a 32-pixel border, so thirds slice it cleanly


def info_box():
    """Mid grey rather than white, so that a tint leaves white text readable on it."""
    c = Canvas(SIZE, SIZE)
    body = c.rounded_mask((2, 2, SIZE - 2, SIZE - 2), 26)
    c.fill(body, (130, 130, 130, 235))
    c.fill(c.rounded_mask((5, 5, SIZE - 5, SIZE - 5), 23), (196, 196, 196, 235))
    c.fill(c.rounded_mask((8, 6, SIZE - 8, 12), 3), WHITE, 0.35)
    return c.finish()


def build(out):
    out.picture(FOLDER, "info-box.png", info_box())
