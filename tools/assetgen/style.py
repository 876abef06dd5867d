# The house look shared by every picture: colours, bevelled squares, round buttons and panels.
import math

from PIL import Image

from draw import Canvas, darker, lighter, mix
from manifest import MIN_TOUCH_UNITS

WHITE = (255, 255, 255)
INK = (40, 44, 56)

# A dialog panel's face and hairline edge in each theme, by the suffix of its night picture's name
# ("panel.png" by day, "panel_dark.png" at night).
PANEL_THEMES = {
    "": dict(face=WHITE, edge=(214, 218, 228)),
    "_dark": dict(face=(52, 56, 66), edge=(78, 84, 98)),
}


def touch_pixels(scale):
    """The even picture size in pixels whose touch area reaches MIN_TOUCH_UNITS at the given
    scale (even, so a button of even size sits exactly in the middle of its padding)."""
    return 2 * math.ceil(MIN_TOUCH_UNITS / scale / 2)


def padded(picture, width, height=None):
    """The picture centred on a transparent canvas of width x height: a button's touch area is
    its picture's size, so this widens the area while the drawn button keeps its size."""
    height = width if height is None else height
    if picture.width > width or picture.height > height:
        raise ValueError(f"{picture.size} does not fit in {width}x{height}")
    canvas = Image.new("RGBA", (width, height), (0, 0, 0, 0))
    canvas.paste(picture, ((width - picture.width) // 2, (height - picture.height) // 2))
    return canvas

# One clear hue per piece picture, spaced round the colour wheel.
PIECE_COLOURS = {
    "1x1.png": (146, 92, 230),   # violet
    "2x1.png": (40, 170, 240),   # sky
    "2x2.png": (110, 200, 60),   # lime
    "3xl.png": (240, 90, 170),   # pink
    "3x1.png": (255, 140, 30),   # orange
    "5xl.png": (60, 100, 235),   # blue
    "3x3.png": (20, 190, 170),   # teal
    "4x1.png": (235, 60, 60),    # red
    "5x1.png": (250, 195, 20),   # amber
}

# Each mode has its own colour, used by its menu card and its digit font.
MODE_COLOURS = {
    "timeplay": (255, 150, 20),
    "1player": (40, 130, 240),
    "2player": (225, 40, 110),
}

# Button faces by role.
BUTTON_COLOURS = {
    "go": (60, 190, 90),        # resume, restart, play
    "home": (50, 140, 235),
    "share": (150, 90, 230),
    "trophy": (250, 170, 20),
    "day": (250, 160, 20),
    "night": (70, 80, 190),
    "sound": (20, 180, 170),
    "muted": (120, 130, 150),
    "disabled": (170, 172, 178),
    "settings": (100, 110, 130),
    "social": (60, 90, 200),
}


def bevel_square(colour, size=104):
    """A rounded square with a soft bevel: darker rim below, lit face and a faint gloss."""
    c = Canvas(size, size)
    r = 0.2 * size
    rim = c.rounded_mask((1, 1, size - 1, size - 1), r)
    c.fill_vertical(rim, lighter(colour, 0.1), darker(colour, 0.3))
    face = c.rounded_mask((0.07 * size, 0.06 * size, 0.93 * size, 0.86 * size), 0.75 * r)
    c.fill_vertical(face, lighter(colour, 0.28), colour, 0.06 * size, 0.86 * size)
    gloss = c.rounded_mask((0.14 * size, 0.1 * size, 0.86 * size, 0.4 * size), 0.5 * r)
    c.fill_vertical(gloss, WHITE + (80,), WHITE + (0,), 0.1 * size, 0.4 * size)
    return c.finish()


def ghost_square(colour, size=104):
    """Where a dragged piece would land: a light face of the piece's colour inside a clear rim of
    the colour itself, flat, so that it never reads as a placed square."""
    c = Canvas(size, size)
    r = 0.2 * size
    c.fill(c.rounded_mask((2, 2, size - 2, size - 2), r), darker(colour, 0.2))
    inset = 0.09 * size
    c.fill(c.rounded_mask((inset, inset, size - inset, size - inset), r - inset / 2),
           lighter(colour, 0.62))
    return c.finish()


def lit_square(colour, size=104):
    """A cell of a line that the dragged piece would complete: the piece's colour at its
    brightest, with a white glow ring inside a rim of the colour, on day and night cells alike."""
    c = Canvas(size, size)
    r = 0.2 * size
    c.fill(c.rounded_mask((1, 1, size - 1, size - 1), r), darker(colour, 0.1))
    ring = 0.05 * size
    c.fill(c.rounded_mask((ring, ring, size - ring, size - ring), r - ring / 2), WHITE)
    inset = 0.1 * size
    face = c.rounded_mask((inset, inset, size - inset, size - inset), r - inset / 2)
    c.fill_vertical(face, lighter(colour, 0.35), lighter(colour, 0.05), inset, size - inset)
    gloss = c.rounded_mask((0.16 * size, 0.14 * size, 0.84 * size, 0.42 * size), 0.5 * r)
    c.fill_vertical(gloss, WHITE + (110,), WHITE + (0,), 0.14 * size, 0.42 * size)
    return c.finish()


def empty_cell(face, edge, size=104):
    """A quiet flat rounded square for a free cell, with a hairline edge of a near colour."""
    c = Canvas(size, size)
    r = 0.2 * size
    c.fill(c.rounded_mask((1, 1, size - 1, size - 1), r), edge)
    c.fill(c.rounded_mask((4, 4, size - 4, size - 4), 0.8 * r), face)
    return c.finish()


def round_button(diameter, colour, icon, pressed=False, icon_colour=WHITE):
    """A round icon button: soft shadow, darker rim, lit face and a white pictogram.

    The pressed look is darker and sits lower, as if pushed in."""
    d = diameter
    c = Canvas(d, d)
    cx, cy, r = d / 2, d / 2 - 0.025 * d, 0.445 * d
    if pressed:
        colour, cy = darker(colour, 0.15), cy + 0.02 * d
    disc = c.circle_mask(cx, cy, r)
    c.shadow(disc, (0, 0.03 * d if not pressed else 0.012 * d), 0.02 * d, opacity=0.35)
    c.fill_vertical(disc, lighter(colour, 0.1), darker(colour, 0.3), cy - r, cy + r)
    face = c.circle_mask(cx, cy - 0.025 * d, 0.9 * r)
    c.fill_vertical(face, lighter(colour, 0.25), colour, cy - r, cy + 0.8 * r)
    gloss = c.ellipse_mask((cx - 0.62 * r, cy - 0.86 * r, cx + 0.62 * r, cy - 0.2 * r))
    c.fill_vertical(gloss, WHITE + (70,), WHITE + (0,), cy - 0.86 * r, cy - 0.2 * r)
    mark = icon(c, cx, cy - 0.025 * d, 1.18 * r)
    c.shadow(mark, (0, 0.012 * d), 0.004 * d, colour=darker(colour, 0.5), opacity=0.45)
    c.fill(mark, icon_colour)
    return c.finish()


def panel(width, height, radius, face=WHITE, edge=(214, 218, 228), header=None, header_h=0):
    """A dialog panel: drop shadow, hairline edge, white face, optionally a coloured header band.

    Returns the canvas, for the caller to draw on, and the body's box."""
    c = Canvas(width, height, supersample=2)
    m = 0.04 * min(width, height)
    body = c.rounded_mask((m, m, width - m, height - m * 1.6), radius)
    c.shadow(body, (0, 0.5 * m), 0.5 * m, opacity=0.3)
    c.fill(body, edge)
    inner = c.rounded_mask((m + 3, m + 3, width - m - 3, height - m * 1.6 - 3), radius - 3)
    c.fill_vertical(inner, face, mix(face, edge, 0.35), m, height - m)
    if header:
        band = c.rounded_mask((m + 3, m + 3, width - m - 3, m + header_h), radius - 3)
        c.fill_vertical(band, lighter(header, 0.15), header, m, m + header_h)
    return c, (m, m, width - m, height - m * 1.6)


def header_mark(c, mask, header, offset, blur):
    """A white mark on a dialog's header band, lifted by a shadow in the band's dark tone."""
    c.shadow(mask, (0, offset), blur, colour=darker(header, 0.5), opacity=0.5)
    c.fill(mask, WHITE)


def pill(width, height, colour, radius=None):
    """A rounded bar with the bevel of the buttons, for wide buttons and labels."""
    c = Canvas(width, height)
    r = height * 0.42 if radius is None else radius
    m = 0.06 * height
    body = c.rounded_mask((m, m, width - m, height - 1.6 * m), r)
    c.shadow(body, (0, 0.04 * height), 0.03 * height, opacity=0.3)
    c.fill_vertical(body, lighter(colour, 0.1), darker(colour, 0.28), m, height - m)
    face = c.rounded_mask((m + 0.05 * height, m + 0.04 * height, width - m - 0.05 * height,
                           height - 1.6 * m - 0.09 * height), r * 0.9)
    c.fill_vertical(face, lighter(colour, 0.22), colour, m, height - 2 * m)
    return c, (m, m, width - m, height - 1.6 * m)
