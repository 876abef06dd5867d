# The game-over dialog: its score panel, its four buttons and their layout file.
import icons
import layout
import options_dialog
from draw import lighter
from style import BUTTON_COLOURS, header_mark, panel, round_button

FOLDER = "UI_layers"
SUB = "UI_gameoverlayer_1/"
BUTTON_PX = 240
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
    for key, (colour, icon) in BUTTONS.items():
        out.picture(FOLDER, f"{SUB}{key}.png", round_button(BUTTON_PX, colour, icon))
        out.picture(FOLDER, f"{SUB}{key}_pressed.png",
                    round_button(BUTTON_PX, colour, icon, pressed=True))
    panel_size = out.picture(FOLDER, SUB + "scorebg.png", score_panel())
    size = (BUTTON_PX, BUTTON_PX)

    def button(name, tag, position, key, scale, sub=SUB):
        return layout.button(name, tag, position, f"{sub}{key}.png", size, scale,
                             pressed=f"{sub}{key}_pressed.png")

    row_y = 410
    doc = layout.document([
        layout.image("Image_scorebg", 31, PANEL_CENTRE, SUB + "scorebg.png", panel_size, 0.5),
        layout.placeholder("AtlasLabel_score", 32, (384, SCORE_Y), (320, 80)),
        button("Button_home", 33, (244, row_y), "home", 0.42, sub=options_dialog.SUB),
        button("Button_restart", 34, (384, row_y), "restart", 0.55),
        button("Button_trophy", 35, (524, row_y), "trophy", 0.42),
        button("Button_share", 36, (606, 716), "share", 0.3),
    ])
    out.json(FOLDER, SUB + "UI_gameoverlayer_1.json", doc)
