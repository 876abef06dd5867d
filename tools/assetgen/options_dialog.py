# The pause dialog: its panel, its seven buttons and their layout file.
import icons
import layout
from style import (BUTTON_COLOURS, PANEL_THEMES, header_mark, padded, panel, round_button,
                   touch_pixels)

FOLDER = "UI_layers"
SUB = "UI_gameoptionlayer_1/"
BUTTON_PX = 240   # the drawn button, shown at 120 units (scale 0.5)
SCALE = 0.5
# The smallest scale the dialogs show a round button at (the game-over dialog's home button,
# which shows these pictures, and its trophy); every button picture is padded to a fingertip
# there, and its drawn button stays BUTTON_PX.
SMALL_SCALE = 0.42
PICTURE_PX = touch_pixels(SMALL_SCALE)
ROW_Y = 500
PANEL_CENTRE = (384, 545)
PANEL_UNITS = (540, 330)  # the panel body, drawn at twice this size

# Each theme button shows the theme it switches to, as the settings scene's day/night row does.
BUTTONS = {
    "resume": (BUTTON_COLOURS["go"], icons.play),
    "home": (BUTTON_COLOURS["home"], icons.home),
    "home_disable": (BUTTON_COLOURS["disabled"], icons.home),
    "moon": (BUTTON_COLOURS["night"], icons.moon),
    "sun": (BUTTON_COLOURS["day"], icons.sun),
    "sound_on": (BUTTON_COLOURS["sound"], icons.sound_on),
    "sound_off": (BUTTON_COLOURS["muted"], icons.sound_off),
}


def pause_panel(face, edge):
    w, h = PANEL_UNITS[0] * 2, PANEL_UNITS[1] * 2
    header = BUTTON_COLOURS["home"]
    c, body = panel(w, h, 56, face=face, edge=edge, header=header, header_h=150)
    header_mark(c, icons.pause(c, w / 2, body[1] + 78, 150), header, 4, 2)
    return c.finish()


def picture_name(key, pressed=False):
    return f"{SUB}{key}{'_pressed' if pressed else ''}.png"


def dialog_button(colour, icon, pressed=False, picture_px=PICTURE_PX):
    """A dialog's round button in a picture padded for the touch area."""
    return padded(round_button(BUTTON_PX, colour, icon, pressed=pressed), picture_px)


def build(out):
    for key, (colour, icon) in BUTTONS.items():
        out.picture(FOLDER, picture_name(key), dialog_button(colour, icon))
        if key != "home_disable":
            out.picture(FOLDER, picture_name(key, True), dialog_button(colour, icon, True))
    # The night panel has the day panel's size: the game swaps the picture, not the layout.
    for suffix, colours in PANEL_THEMES.items():
        panel_size = out.picture(FOLDER, f"{SUB}panel{suffix}.png", pause_panel(**colours))
    size = (PICTURE_PX, PICTURE_PX)

    def button(name, tag, x, key, y=ROW_Y, z=1, children=None, pressed=True):
        return layout.button(name, tag, (x, y), picture_name(key), size, SCALE,
                             pressed=picture_name(key, True) if pressed else "", z=z,
                             children=children)

    home_x = 534
    # The panel hangs under the home button, which stays visible while the dialog is open, so
    # it follows the button's scaling and shift on every screen. Positions of a child are in
    # the button's own picture pixels, measured from its lower left corner.
    half = PICTURE_PX * SCALE / 2
    panel_child = layout.image(
        "Image_panel", 20,
        (round((PANEL_CENTRE[0] - (home_x - half)) / SCALE),
         round((PANEL_CENTRE[1] - (ROW_Y - half)) / SCALE)),
        SUB + "panel.png", panel_size, 1.0, z=-1)
    doc = layout.document([
        button("Button_resume", 21, 384, "resume", y=650),
        button("Button_home", 22, home_x, "home", z=0, children=[panel_child]),
        button("Button_home_disable", 23, home_x, "home_disable", pressed=False),
        button("Button_bright", 24, 234, "moon"),
        button("Button_dark", 25, 234, "sun"),
        button("Button_voice_on", 26, 384, "sound_on"),
        button("Button_voice_off", 27, 384, "sound_off"),
    ])
    out.json(FOLDER, SUB + "UI_gameoptionlayer_1.json", doc)
