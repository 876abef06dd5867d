# Pictures of the settings, more-apps and thanks scene: tabs, home, row cards, switch, icons.
import icons
from draw import Canvas, darker, lighter
from fonts import SANS_BOLD
from style import BUTTON_COLOURS, PIECE_COLOURS, WHITE, round_button

FOLDER = "UI_layers"
SUB = "CombineScene/"
ROW = (1496, 240)  # shown at 0.5: a full-width row 120 units high
TITLE_ORANGE = (255, 127, 0)
SETTINGS_ROW = (52, 92, 170)
MOREFUN_ROW = (120, 70, 180)


def tab_dot(selected, size=280):
    """A page tab: a white-rimmed dot, orange when its page is shown."""
    c = Canvas(size, size)
    disc = c.circle_mask(size / 2, size / 2 - 6, 0.4 * size)
    c.shadow(disc, (0, 6), 6, opacity=0.3)
    c.fill(disc, WHITE)
    inner = c.circle_mask(size / 2, size / 2 - 6, 0.31 * size)
    if selected:
        c.fill_vertical(inner, lighter(TITLE_ORANGE, 0.25), TITLE_ORANGE)
    else:
        c.fill(inner, (170, 176, 188))
    return c.finish()


def row_card(colour, highlighted):
    """A settings or more-apps row: a full-width bar for a white label, a glow when touched."""
    w, h = ROW
    c = Canvas(w, h, supersample=2)
    body = c.rounded_mask((8, 10, w - 8, h - 14), 44)
    c.shadow(body, (0, 5), 5, opacity=0.35)
    face = lighter(colour, 0.2) if highlighted else colour
    c.fill(body, lighter(face, 0.5) if highlighted else darker(face, 0.25))
    inner = c.rounded_mask((14, 14, w - 14, h - 20), 40)
    c.fill_vertical(inner, lighter(face, 0.18), face, 14, h - 20)
    return c.finish()


def switch(on, width=640, height=320):
    """The sound-effects switch: a green track with the knob right when effects play."""
    c = Canvas(width, height)
    track = c.rounded_mask((20, 30, width - 20, height - 40), (height - 70) / 2)
    c.shadow(track, (0, 6), 6, opacity=0.3)
    colour = BUTTON_COLOURS["go"] if on else (150, 156, 168)
    c.fill_vertical(track, darker(colour, 0.2), lighter(colour, 0.1), 30, height - 40)
    r = (height - 70) / 2 - 16
    kx = width - 20 - 16 - r if on else 20 + 16 + r
    knob = c.circle_mask(kx, height / 2 - 5, r)
    c.shadow(knob, (0, 6), 6, opacity=0.35)
    c.fill_vertical(knob, WHITE, (226, 230, 238), height / 2 - 5 - r, height / 2 - 5 + r)
    mark = (icons.sound_on if on else icons.sound_off)(c, kx, height / 2 - 5, 1.1 * r)
    c.fill(mark, colour)
    return c.finish()


def app_icon(colour, draw_mark, size=200):
    """A more-apps icon: a rounded square in the app's colour with its pictogram."""
    c = Canvas(size, size)
    box = c.rounded_mask((6, 4, size - 6, size - 10), 0.22 * size)
    c.shadow(box, (0, 4), 4, opacity=0.35)
    c.fill_vertical(box, lighter(colour, 0.25), darker(colour, 0.1), 4, size - 10)
    draw_mark(c, size)
    return c.finish()


def _blocks_mark(c, size):
    for (col, row), name in {(0, 0): "4x1.png", (1, 0): "2x1.png", (0, 1): "2x2.png",
                             (1, 1): "5x1.png"}.items():
        x, y = size * (0.25 + col * 0.27), size * (0.22 + row * 0.27)
        c.fill(c.rounded_mask((x, y, x + 0.24 * size, y + 0.24 * size), 0.05 * size), WHITE)
        c.fill(c.rounded_mask((x + 6, y + 6, x + 0.24 * size - 6, y + 0.24 * size - 6),
                              0.04 * size), PIECE_COLOURS[name])


def _letters_mark(c, size):
    c.fill(c.text_mask("Aa", SANS_BOLD, 0.42 * size, size / 2, size * 0.46), WHITE)


def _pictogram(icon):
    return lambda c, size: c.fill(icon(c, size / 2, size * 0.46, 0.78 * size), WHITE)


MORE_APPS = [
    ((40, 150, 240), _blocks_mark),
    ((240, 100, 60), _letters_mark),
    ((60, 180, 110), _pictogram(icons.star)),
    ((150, 90, 230), _pictogram(icons.clock)),
]


def build(out):
    out.picture(FOLDER, SUB + "tableselect0.png", tab_dot(False))
    out.picture(FOLDER, SUB + "tableselect1.png", tab_dot(True))
    out.picture(FOLDER, SUB + "home.png", round_button(192, BUTTON_COLOURS["home"], icons.home))
    out.picture(FOLDER, SUB + "cell_settings.png", row_card(SETTINGS_ROW, False))
    out.picture(FOLDER, SUB + "cell_settings_sel.png", row_card(SETTINGS_ROW, True))
    out.picture(FOLDER, SUB + "cell_morefun.png", row_card(MOREFUN_ROW, False))
    out.picture(FOLDER, SUB + "cell_morefun_sel.png", row_card(MOREFUN_ROW, True))
    out.picture(FOLDER, SUB + "switch0.png", switch(False))
    out.picture(FOLDER, SUB + "switch1.png", switch(True))
    # Like the pause dialog's theme button, the icon shows the theme a touch switches to.
    out.picture(FOLDER, SUB + "bright.png", round_button(480, BUTTON_COLOURS["day"], icons.sun))
    out.picture(FOLDER, SUB + "dark.png", round_button(480, BUTTON_COLOURS["night"], icons.moon))
    for i, (colour, mark) in enumerate(MORE_APPS):
        out.picture(FOLDER, f"{SUB}morefun_{i}.png", app_icon(colour, mark))
