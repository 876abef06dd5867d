# Language pictures: each language's own name on a pill, and the 'automatic' choice's symbol.
import icons
from draw import darker, fitting_size
from fonts import CJK, SANS_BOLD
from style import WHITE, pill

FOLDER = "UI_layers"
SUB = "Language/txt_"
SIZE = (720, 300)  # shown at 0.18 in the language dialog, 0.125 on the settings row
COLOUR = (36, 120, 210)

NAMES = {
    "America_en.png": ("English", SANS_BOLD, 0),
    "China_cn.png": ("简体中文", CJK, 4),
    "Russia_ru.png": ("Русский", SANS_BOLD, 0),
    "Taiwan_zh.png": ("繁體中文", CJK, 4),
}


def name_pill(text, font, embolden):
    w, h = SIZE
    c, body = pill(w, h, COLOUR)
    cy = (body[1] + body[3]) / 2 - 6
    size = fitting_size(text, font, w - 150, 150)
    mark = c.text_mask(text, font, size, w / 2, cy, embolden=embolden)
    c.shadow(mark, (0, 5), 2, colour=darker(COLOUR, 0.6), opacity=0.5)
    c.fill(mark, WHITE)
    return c.finish()


def auto_pill():
    """The automatic choice: the game writes its title over the middle, so the symbol is faint."""
    w, h = SIZE
    c, body = pill(w, h, COLOUR)
    c.fill(icons.auto_cycle(c, w / 2, (body[1] + body[3]) / 2 - 6, 250), WHITE, 0.4)
    return c.finish()


def build(out):
    for name, (text, font, embolden) in NAMES.items():
        out.picture(FOLDER, SUB + name, name_pill(text, font, embolden))
    out.picture(FOLDER, SUB + "Auto.png", auto_pill())
