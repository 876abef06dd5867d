# The board screen's top bar: pause button, trophy, score places, friend panel and their layout file.
import icons
import layout
from draw import Canvas, darker, lighter
from style import BUTTON_COLOURS, WHITE, padded, round_button, touch_pixels

FOLDER = "UI_layers"
SUB = "UI_gamelayer_1/"
BUTTON_PX = 192  # drawn at twice the size shown, scaled by 0.5 in the layout
SCALE = 0.5
PAUSE_PX = touch_pixels(SCALE)  # the pause picture, padded round the button to a fingertip
BAR_Y = 960  # the game moves the bar to just above the board in portrait; this is landscape's


def trophy_badge(size=128):
    """The decorative trophy beside the best score: a gold cup with a darker outline."""
    c = Canvas(size, size)
    gold = BUTTON_COLOURS["trophy"]
    cup = icons.trophy(c, size / 2, size / 2, 0.92 * size)
    c.shadow(cup, (0, 0.03 * size), 0.02 * size, opacity=0.3)
    c.fill(c.grow(cup, 0.02 * size), darker(gold, 0.35))
    c.fill_vertical(cup, lighter(gold, 0.45), gold, 0.1 * size, 0.8 * size)
    shine = icons.star(c, size / 2, 0.36 * size, 0.22 * size)
    c.fill(shine, WHITE, 0.85)
    return c.finish()


def friend_panel(width=180, height=150):
    """The next-friend box of the friend race: a light card the portrait and score sit on."""
    c = Canvas(width, height)
    body = c.rounded_mask((4, 4, width - 4, height - 8), 24)
    c.shadow(body, (0, 3), 4, opacity=0.3)
    c.fill(body, (210, 216, 228))
    c.fill_vertical(c.rounded_mask((7, 7, width - 7, height - 11), 21), WHITE, (236, 240, 248))
    arrow = icons.chevron_left(c, width - 30, height / 2, 40)
    c.fill(c.rotate(arrow, -90, width - 30, height / 2), (120, 170, 240))
    return c.finish()


def build(out):
    pause = padded(round_button(BUTTON_PX, BUTTON_COLOURS["home"], icons.pause), PAUSE_PX)
    out.picture(FOLDER, SUB + "pause.png", pause)
    out.picture(FOLDER, SUB + "pause_pressed.png",
                padded(round_button(BUTTON_PX, BUTTON_COLOURS["home"], icons.pause, pressed=True),
                       PAUSE_PX))
    trophy_size = out.picture(FOLDER, SUB + "trophy.png", trophy_badge())
    out.picture(FOLDER, SUB + "empty_info.png", friend_panel())

    doc = layout.document([
        layout.button("Button_pause", 11, (56, BAR_Y), SUB + "pause.png", pause.size, SCALE,
                      pressed=SUB + "pause_pressed.png"),
        layout.placeholder("AtlasLabel_current_score", 12, (250, BAR_Y), (240, 60)),
        layout.button("Button_trophy", 13, (468, BAR_Y), SUB + "trophy.png", trophy_size, 0.5),
        layout.placeholder("AtlasLabel_highest_score", 14, (618, BAR_Y), (240, 60)),
    ])
    out.json(FOLDER, SUB + "UI_gamelayer_1.json", doc)
