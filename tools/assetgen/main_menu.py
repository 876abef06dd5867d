# Main menu pictures: the three mode cards of the carousel and the menu's round buttons.
from PIL import Image

import icons
from draw import Canvas, darker, lighter, mix
from fonts import SANS_BOLD
from style import BUTTON_COLOURS, MODE_COLOURS, PIECE_COLOURS, WHITE, pill, round_button

FOLDER = "UI_layers"
SUB = "UI_mainlayer_1/"
CARD = (760, 900)  # drawn at this size, then stored at SHOWN_CARD
# The front card shows at 0.4 x the width factor; this size keeps the front card clear of the
# buttons below it and lets the side cards peek out on 4:3 screens too.
SHOWN_CARD = (640, 758)


def mini_board(c, x0, y0, side, filled, n=6):
    """A small board of n x n cells; filled maps (column, row from the top) to a piece colour."""
    pitch = side / n
    for col in range(n):
        for row in range(n):
            box = (x0 + col * pitch + 3, y0 + row * pitch + 3,
                   x0 + (col + 1) * pitch - 3, y0 + (row + 1) * pitch - 3)
            colour = filled.get((col, row))
            if colour is None:
                c.fill(c.rounded_mask(box, 0.18 * pitch), (226, 230, 238))
                continue
            c.fill(c.rounded_mask(box, 0.18 * pitch), darker(colour, 0.25))
            face = (box[0] + 3, box[1] + 2, box[2] - 3, box[3] - 7)
            c.fill_vertical(c.rounded_mask(face, 0.14 * pitch), lighter(colour, 0.3), colour,
                            face[1], face[3])


def _cells(rows):
    """A board picture from rows of text: '.' free, a letter the first letter of a piece picture."""
    by_letter = {"v": "1x1.png", "s": "2x1.png", "l": "2x2.png", "p": "3xl.png", "o": "3x1.png",
                 "b": "5xl.png", "t": "3x3.png", "r": "4x1.png", "a": "5x1.png"}
    return {(col, row): PIECE_COLOURS[by_letter[ch]]
            for row, line in enumerate(rows) for col, ch in enumerate(line) if ch != "."}


BOARDS = {
    "1player": _cells(["......", "......", "..ss..", "....a.", "bb..a.", "bloooa"]),
    "hardmode2": _cells(["v..v.v", ".v..v.", "v.vv..", ".v..vv", "vv.v.v", "v.vv.v"]),
    "timeplay": _cells(["......", "......", "....p.", "...pp.", "rrrr..", "ttt.aa"]),
}


def mode_card(key, title, colour, badge=None):
    w, h = CARD
    c = Canvas(w, h, supersample=2)
    body = c.rounded_mask((20, 16, w - 20, h - 34), 70)
    c.shadow(body, (0, 12), 12, opacity=0.35)
    c.fill_vertical(body, lighter(colour, 0.15), darker(colour, 0.25), 16, h - 34)
    face = c.rounded_mask((34, 28, w - 34, h - 52), 60)
    c.fill_vertical(face, lighter(colour, 0.3), colour, 28, h - 52)
    # the board picture in a white tray
    tray = c.rounded_mask((130, 90, w - 130, 90 + 500), 48)
    c.shadow(tray, (0, 8), 8, colour=darker(colour, 0.6), opacity=0.35)
    c.fill(tray, WHITE)
    mini_board(c, 160, 120, w - 320, BOARDS[key])
    if badge:
        badge(c, colour)
    text = c.text_mask(title, SANS_BOLD, 92, w / 2, 730)
    c.shadow(text, (0, 6), 3, colour=darker(colour, 0.6), opacity=0.55)
    c.fill(text, WHITE)
    # a play mark: touching the card in front starts the mode
    play = icons.play(c, w / 2, 812, 64)
    c.fill(play, WHITE, 0.9)
    return c.finish().convert("RGBa").resize(SHOWN_CARD, Image.LANCZOS).convert("RGBA")


BADGE = (590, 540, 120)  # centre and radius of the round badge on a card's board corner


def _badge_disc(c, colour):
    cx, cy, r = BADGE
    disc = c.circle_mask(cx, cy, r)
    c.shadow(disc, (0, 8), 8, opacity=0.35)
    c.fill(disc, WHITE)
    c.fill(c.circle_mask(cx, cy, r - 14), lighter(colour, 0.75))


def clock_badge(c, colour):
    _badge_disc(c, colour)
    cx, cy, r = BADGE
    c.fill(icons.clock(c, cx, cy, 2 * r - 20), darker(colour, 0.2))


def flame_badge(c, colour):
    _badge_disc(c, colour)
    cx, cy, _ = BADGE
    m, d = c.mask()
    # a flame: a drop with a pointed top and a smaller drop cut out of its heart
    d.polygon([(cx, cy - 92), (cx + 62, cy + 2), (cx - 62, cy + 2)], fill=255)
    d.ellipse((cx - 64, cy - 34, cx + 64, cy + 86), fill=255)
    core, dc = c.mask()
    dc.polygon([(cx + 4, cy - 18), (cx + 34, cy + 36), (cx - 30, cy + 36)], fill=255)
    dc.ellipse((cx - 34, cy + 12, cx + 34, cy + 74), fill=255)
    c.fill(m, colour)
    c.fill(core, mix(colour, (255, 220, 60), 0.7))


def badge_button(size, colour, icon, badge_colour=None, badge_icon=None):
    """A round button, optionally with a small round badge at its lower right."""
    base = round_button(size, colour, icon)
    if not badge_icon:
        return base
    c = Canvas(size, size)
    bx, by, r = 0.76 * size, 0.74 * size, 0.16 * size
    disc = c.circle_mask(bx, by, r)
    c.fill(c.grow(disc, 0.025 * size), WHITE)
    c.fill_vertical(disc, lighter(badge_colour, 0.2), badge_colour, by - r, by + r)
    c.fill(badge_icon(c, bx, by, 1.2 * r), WHITE)
    base.alpha_composite(c.finish())
    return base


def rate_button(size=360, room_below=60):
    """The rate button, with clear room under it: the menu puts the best score 0.7 x this
    picture's height below its centre, and the room keeps those digits off the button."""
    button = badge_button(size, BUTTON_COLOURS["trophy"], icons.trophy, BUTTON_COLOURS["go"],
                          icons.star)
    picture = Image.new("RGBA", (size, size + room_below), (0, 0, 0, 0))
    picture.paste(button, (0, 0))
    return picture


def connect_button(width=320, height=96):
    """The social connect button: a wide pill with the 'people' pictogram and a plus."""
    c, body = pill(width, height, BUTTON_COLOURS["social"])
    mid = (body[1] + body[3]) / 2 - 3
    c.fill(icons.people(c, width / 2 - 34, mid, 72), WHITE)
    m, d = c.mask()
    x, h = width / 2 + 64, 20
    d.line([(x - h, mid), (x + h, mid)], 10, fill=255)
    d.line([(x, mid - h), (x, mid + h)], 10, fill=255)
    c.fill(m, WHITE)
    return c.finish()


def build(out):
    out.picture(FOLDER, SUB + "1player.png",
                mode_card("1player", "1 PLAYER", MODE_COLOURS["1player"]))
    out.picture(FOLDER, SUB + "hardmode2.png",
                mode_card("hardmode2", "HARD MODE", MODE_COLOURS["2player"], flame_badge))
    out.picture(FOLDER, SUB + "timeplay.png",
                mode_card("timeplay", "TIME PLAY", MODE_COLOURS["timeplay"], clock_badge))
    out.picture(FOLDER, SUB + "trophy.png", rate_button())
    out.picture(FOLDER, SUB + "leaderboard.png", badge_button(440, BUTTON_COLOURS["go"],
                                                               icons.podium))
    out.picture(FOLDER, SUB + "leaderboard_unlogin.png",
                badge_button(440, BUTTON_COLOURS["muted"], icons.podium, BUTTON_COLOURS["home"],
                             icons.person))
    out.picture(FOLDER, SUB + "fbconnect.png", connect_button())
    out.picture(FOLDER, SUB + "BtnInfo.png", badge_button(320, BUTTON_COLOURS["settings"],
                                                           icons.gear))
