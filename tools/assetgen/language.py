# Language pictures: each language's own name on a pill, the automatic choice's wider pill that
# the game writes its title on, the card the language dialog lays its buttons on, and the main
# menu's pictures with words in the languages other than English.
import icons
import main_menu
from draw import Canvas, darker, fitting_size, subtract
from fonts import CJK, SANS_BOLD, SANS_CONDENSED_BOLD
from style import MODE_COLOURS, PANEL_THEMES, WHITE, padded, panel, pill

FOLDER = "UI_layers"
SUB = "Language/txt_"
PILL = (720, 300)  # shown at 0.18 in the language dialog, 0.125 on the settings row
# The pills fill the dialog's grid columns across; their pictures reach above and below the pill
# with transparent rows, so the touch area is a fingertip high (see manifest.DIALOG_BUTTON_SCALES).
TOUCH_HEIGHT = 570
# The automatic pill is wider and a little taller: the game writes its title over it at a font
# size of 200 (100 in two lines for Russian), and the longest title, "自动侦测", is 800 wide.
AUTO_PILL = (1320, 330)
COLOUR = (36, 120, 210)

NAMES = {
    "America_en.png": ("English", SANS_BOLD, 0),
    "China_cn.png": ("简体中文", CJK, 4),
    "Russia_ru.png": ("Русский", SANS_BOLD, 0),
    "Taiwan_zh.png": ("繁體中文", CJK, 3),  # dense characters: a lighter stroke keeps them open
}

# The mark of the language in effect: a ring round its pill (drawn at the pill's scale, centred on
# it) with a tick on a disc riding on the ring's top right corner, clear of the pill's words.
CHOSEN_TICK_RADIUS = 70
CHOSEN_PAD = CHOSEN_TICK_RADIUS + 16
CHOSEN = (PILL[0] + 2 * CHOSEN_PAD, PILL[1] + 2 * CHOSEN_PAD)
CHOSEN_COLOUR = (250, 170, 20)

# The card behind the dialog's buttons, stretched by nine slices; one per theme.
PANEL_SIZE = 240
PANELS = {f"Language/panel{suffix}.png": colours for suffix, colours in PANEL_THEMES.items()}


# The menu's words by the suffix the game gives a picture's name in that language (English keeps
# the plain name): font, stroke for a font without a bold face, card names, best-score caption.
MENU_WORDS = {
    "cn": (CJK, 3, {"1player": "单人模式", "hardmode2": "困难模式", "timeplay": "计时模式"}, "最高分"),
    "zh": (CJK, 3, {"1player": "單人模式", "hardmode2": "困難模式", "timeplay": "計時模式"}, "最高分"),
    "ru": (SANS_CONDENSED_BOLD, 0,
           {"1player": "1 ИГРОК", "hardmode2": "СЛОЖНЫЙ", "timeplay": "НА ВРЕМЯ"}, "РЕКОРД"),
}


def menu_pictures(out):
    for suffix, (font, embolden, titles, best) in MENU_WORDS.items():
        size = main_menu.title_size(list(titles.values()), font)
        for key, _, colour in main_menu.MODES:
            out.picture(FOLDER, f"{main_menu.SUB}{key}_{suffix}.png",
                        main_menu.mode_card(key, titles[key], MODE_COLOURS[colour],
                                            main_menu.BADGES[key], font, size, embolden))
        out.picture(FOLDER, f"{main_menu.SUB}best_{suffix}.png",
                    main_menu.best_caption(best, font, embolden / 3))  # small: a finer stroke


def name_pill(text, font, embolden):
    w, h = PILL
    c, body = pill(w, h, COLOUR)
    cy = (body[1] + body[3]) / 2 - 6
    size = fitting_size(text, font, w - 150, 150)
    mark = c.text_mask(text, font, size, w / 2, cy, embolden=embolden)
    c.shadow(mark, (0, 5), 2, colour=darker(COLOUR, 0.6), opacity=0.5)
    c.fill(mark, WHITE)
    return padded(c.finish(), w, TOUCH_HEIGHT)


def auto_pill():
    """The automatic choice: a small 'chosen automatically' symbol at the left end, clear of the
    title that the game centres on the pill."""
    w, h = AUTO_PILL
    c, body = pill(w, h, COLOUR)
    cy = (body[1] + body[3]) / 2 - 6
    c.fill(icons.auto_cycle(c, body[0] + 110, cy, 140), WHITE, 0.75)
    return padded(c.finish(), w, TOUCH_HEIGHT)


def chosen_mark():
    w, h = CHOSEN
    c = Canvas(w, h)
    pill_w, pill_h = PILL
    left, top = CHOSEN_PAD, CHOSEN_PAD
    outer = c.rounded_mask((left - 14, top - 14, left + pill_w + 14, top + pill_h + 14),
                           0.42 * pill_h + 14)
    inner = c.rounded_mask((left + 4, top + 4, left + pill_w - 4, top + pill_h - 4),
                           0.42 * pill_h - 4)
    c.fill(subtract(outer, inner), CHOSEN_COLOUR)
    r = CHOSEN_TICK_RADIUS
    cx, cy = left + pill_w - 0.2 * r, top + 0.2 * r
    disc = c.circle_mask(cx, cy, r)
    c.shadow(disc, (0, 4), 4, opacity=0.3)
    c.fill(disc, CHOSEN_COLOUR)
    c.fill(icons.check(c, cx, cy, 1.4 * r), WHITE)
    return c.finish()


def dialog_card(face, edge):
    c, _ = panel(PANEL_SIZE, PANEL_SIZE, 56, face=face, edge=edge)
    return c.finish()


def build(out):
    for name, (text, font, embolden) in NAMES.items():
        out.picture(FOLDER, SUB + name, name_pill(text, font, embolden))
    out.picture(FOLDER, SUB + "Auto.png", auto_pill())
    out.picture(FOLDER, "Language/chosen.png", chosen_mark())
    for name, colours in PANELS.items():
        out.picture(FOLDER, name, dialog_card(**colours))
    menu_pictures(out)
