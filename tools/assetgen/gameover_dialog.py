# The game-over dialog: its panel, its four buttons, the new-best badge and their layout file; and
# the panel of the line over a finished board whose result was closed.
import icons
import layout
import options_dialog
from draw import darker, lighter
from style import BUTTON_COLOURS, PANEL_THEMES, header_mark, panel, pill, touch_pixels

FOLDER = "UI_layers"
SUB = "UI_gameoverlayer_1/"
SHARE_SCALE = 0.3
# The share button is shown small, so its pictures carry more padding for the same touch area.
SHARE_PX = touch_pixels(SHARE_SCALE)

# The panel in design units of the 768 x 1024 layout, and the rows on it from the top: the title
# on the header band (a star at its left end, the share button at its right), the well with the
# score, the badge of a new best riding on the well's upper edge, the mode's best and the buttons.
PANEL_CENTRE = (384, 530)
PANEL_UNITS = (560, 560)
HEADER_UNITS = 88
# The panel picture's margin (drop shadow) above the body, as style.panel draws it.
TOP_MARGIN_UNITS = 0.04 * min(PANEL_UNITS)
BODY_TOP = PANEL_CENTRE[1] + PANEL_UNITS[1] / 2 - TOP_MARGIN_UNITS
TITLE_Y = BODY_TOP - HEADER_UNITS / 2
SIDE_MARK_X = 162  # the star on the header's left end, across from the share button
SHARE_X = 606
TITLE_UNITS = (320, 64)  # the title's room between the star and the share button
SCORE_Y = 601  # centre of the score well, where the game puts the score label
WELL_HALF_HEIGHT = 60
BADGE_Y = SCORE_Y + WELL_HALF_HEIGHT + 4
BADGE_PX = (620, 100)  # drawn at scale 0.5
BADGE_TEXT_UNITS = (194, 40)  # the words' room between the badge's two stars
BEST_Y = 497
BEST_UNITS = (440, 44)
ROW_Y = 380

# An amber deep enough for a white title to read on it.
HEADER_COLOUR = (214, 104, 10)
BADGE_COLOUR = (230, 50, 90)
# The frozen board's line: a nine-slice panel cut in equal thirds, its corners within them.
LINE_PANEL_PX = 150

BUTTONS = {
    "restart": (BUTTON_COLOURS["go"], icons.restart),
    "trophy": (BUTTON_COLOURS["trophy"], icons.trophy),
    "share": (BUTTON_COLOURS["share"], icons.share),
}


def to_picture(x, y, centre, size_px, scale=0.5):
    """A design point as pixels of a picture centred on centre and drawn at scale (y down)."""
    return (size_px[0] / 2 + (x - centre[0]) / scale,
            size_px[1] / 2 - (y - centre[1]) / scale)


# The score well's rim, its face and how much lighter the face grows downwards, in each theme, by
# the suffix of the panel's name.
WELL_THEMES = {"": ((214, 220, 232), (232, 236, 244), 0.6),
               "_dark": ((30, 33, 40), (40, 44, 53), 0.08)}


def score_panel(well_rim, well_face, well_lift, face, edge):
    """The whole dialog panel: a header band for the title with a star, and a well for the
    score."""
    w, h = PANEL_UNITS[0] * 2, PANEL_UNITS[1] * 2
    c, body = panel(w, h, 60, face=face, edge=edge, header=HEADER_COLOUR,
                    header_h=2 * HEADER_UNITS)
    sx, sy = to_picture(SIDE_MARK_X, TITLE_Y, PANEL_CENTRE, (w, h))
    header_mark(c, icons.star(c, sx, sy, 120), HEADER_COLOUR, 4, 2)
    _, wy = to_picture(0, SCORE_Y, PANEL_CENTRE, (w, h))
    half = 2 * WELL_HALF_HEIGHT
    well = c.rounded_mask((w / 2 - 340, wy - half, w / 2 + 340, wy + half), 44)
    c.fill(well, well_rim)
    inner = c.rounded_mask((w / 2 - 334, wy - half + 8, w / 2 + 334, wy + half), 40)
    c.fill_vertical(inner, well_face, lighter(well_face, well_lift), wy - half + 8, wy + half)
    return c.finish()


def new_best_badge():
    """A bright pill with a white star at each end; the game writes the words between them."""
    c, body = pill(*BADGE_PX, BADGE_COLOUR)
    cy = (body[1] + body[3]) / 2
    for cx in (body[0] + 44, body[2] - 44):
        header_mark(c, icons.star(c, cx, cy, 70), darker(BADGE_COLOUR, 0.1), 2, 1)
    return c.finish()


def line_panel():
    """The rounded panel behind the line over a frozen board, in the header's colour."""
    c, _ = pill(LINE_PANEL_PX, LINE_PANEL_PX, HEADER_COLOUR, radius=0.26 * LINE_PANEL_PX)
    return c.finish()


def build(out):
    sizes = {}
    for key, (colour, icon) in BUTTONS.items():
        picture_px = SHARE_PX if key == "share" else options_dialog.PICTURE_PX
        sizes[key] = out.picture(FOLDER, f"{SUB}{key}.png",
                                 options_dialog.dialog_button(colour, icon, False, picture_px))
        out.picture(FOLDER, f"{SUB}{key}_pressed.png",
                    options_dialog.dialog_button(colour, icon, True, picture_px))
    sizes["home"] = out.pictures[f"{FOLDER}/{options_dialog.picture_name('home')}"].size
    for suffix, colours in PANEL_THEMES.items():
        panel_size = out.picture(FOLDER, f"{SUB}scorebg{suffix}.png",
                                 score_panel(*WELL_THEMES[suffix], **colours))
    badge_size = out.picture(FOLDER, SUB + "newbest.png", new_best_badge())
    out.picture(FOLDER, SUB + "result_line.png", line_panel())

    def button(name, tag, position, key, scale, sub=SUB):
        return layout.button(name, tag, position, f"{sub}{key}.png", sizes[key], scale,
                             pressed=f"{sub}{key}_pressed.png")

    doc = layout.document([
        layout.image("Image_scorebg", 31, PANEL_CENTRE, SUB + "scorebg.png", panel_size, 0.5),
        layout.placeholder("AtlasLabel_score", 32, (384, SCORE_Y), (320, 80)),
        button("Button_home", 33, (244, ROW_Y), "home", options_dialog.SMALL_SCALE,
               sub=options_dialog.SUB),
        button("Button_restart", 34, (384, ROW_Y), "restart", 0.55),
        button("Button_trophy", 35, (524, ROW_Y), "trophy", options_dialog.SMALL_SCALE),
        button("Button_share", 36, (SHARE_X, TITLE_Y), "share", SHARE_SCALE),
        layout.placeholder("Label_title", 37, (384, TITLE_Y), TITLE_UNITS),
        layout.placeholder("Label_best", 38, (384, BEST_Y), BEST_UNITS),
        layout.image("Image_newbest", 39, (384, BADGE_Y), SUB + "newbest.png", badge_size, 0.5,
                     z=1),
        layout.placeholder("Label_newbest", 40, (384, BADGE_Y), BADGE_TEXT_UNITS),
    ])
    out.json(FOLDER, SUB + "UI_gameoverlayer_1.json", doc)
