# The game-over dialog: its score panel, its four buttons and their layout file.
import icons
import layout
import options_dialog
from draw import lighter
from style import BUTTON_COLOURS, header_mark, panel, touch_pixels

FOLDER = "UI_layers"
SUB = "UI_gameoverlayer_1/"
SHARE_SCALE = 0.3
# The share button is shown small, so its pictures carry more padding for the same touch area.
SHARE_PX = touch_pixels(SHARE_SCALE)
PANEL_CENTRE = (384, 540)
PANEL_UNITS = (560, 440)
SCORE_Y = 590  # centre of the score well, where the game puts the score label

BUTTONS = {
    "restart": (BUTTON_COLOURS["go"], icons.restart),
    "trophy": (BUTTON_COLOURS["trophy"], icons.trophy),
    "share": (BUTTON_COLOURS["share"], icons.share),
}


def score_panel():
    """The whole dialog panel: a gold header with a star, and a recessed well for the score."""
    w, h = PANEL_UNITS[0] * 2, PANEL_UNITS[1] * 2
    gold = BUTTON_COLOURS["trophy"]
    c, body = panel(w, h, 60, header=gold, header_h=170)
    header_mark(c, icons.star(c, w / 2, body[1] + 88, 190), gold, 5, 3)
    # The well's centre in picture pixels, from the panel centre and the score's design y.
    wy = h / 2 - (SCORE_Y - PANEL_CENTRE[1]) * 2
    well = c.rounded_mask((w / 2 - 340, wy - 100, w / 2 + 340, wy + 100), 44)
    c.fill(well, (214, 220, 232))
    inner = c.rounded_mask((w / 2 - 334, wy - 92, w / 2 + 334, wy + 100), 40)
    c.fill_vertical(inner, (232, 236, 244), lighter((232, 236, 244), 0.6), wy - 92, wy + 100)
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
    panel_size = out.picture(FOLDER, SUB + "scorebg.png", score_panel())

    def button(name, tag, position, key, scale, sub=SUB):
        return layout.button(name, tag, position, f"{sub}{key}.png", sizes[key], scale,
                             pressed=f"{sub}{key}_pressed.png")

    row_y = 410
    doc = layout.document([
        layout.image("Image_scorebg", 31, PANEL_CENTRE, SUB + "scorebg.png", panel_size, 0.5),
        layout.placeholder("AtlasLabel_score", 32, (384, SCORE_Y), (320, 80)),
        button("Button_home", 33, (244, row_y), "home", options_dialog.SMALL_SCALE,
               sub=options_dialog.SUB),
        button("Button_restart", 34, (384, row_y), "restart", 0.55),
        button("Button_trophy", 35, (524, row_y), "trophy", options_dialog.SMALL_SCALE),
        button("Button_share", 36, (606, 716), "share", SHARE_SCALE),
    ])
    out.json(FOLDER, SUB + "UI_gameoverlayer_1.json", doc)
