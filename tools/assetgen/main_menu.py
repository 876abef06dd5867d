# Main menu pictures: the three mode cards of the carousel, the title, the best-score caption and
# the menu's buttons.
from PIL import Image, ImageFont

import icons
import manifest
from draw import Canvas, darker, fitting_size, lighter, mix, union
from fonts import SANS_BOLD, SANS_CONDENSED_BOLD
from style import (BUTTON_COLOURS, INK, MODE_COLOURS, PIECE_COLOURS, WHITE, padded, pill,
                   round_button, touch_pixels)

FOLDER = "UI_layers"
SUB = "UI_mainlayer_1/"
CARD = (720, 768)  # drawn at this size, then stored at SHOWN_CARD
# The front card shows at 0.4 x the width factor, the side cards at 0.3. At this size the front
# card stays clear of the social button below it and of the side cards on 4:3 screens, where
# the carousel is most crowded, and the side cards leave room for the title above them.
SHOWN_CARD = (600, 640)
# Each card's name sits on a white plate at the card's top, which the front card never covers.
# Side cards are drawn at 155/255 opacity over the white or black screen; near-black ink on white
# keeps at least 4.5 : 1 in both themes and on the front card.
PLATE = (36, 36, 684, 176)
TITLE_INK_DARKNESS = 0.9
MODES = [  # picture name, title, colour
    ("1player", "1 PLAYER", "1player"),
    ("hardmode2", "HARD MODE", "2player"),
    ("timeplay", "TIME PLAY", "timeplay"),
]
BOARD_TRAY = (150, 200, 570, 620)
BADGE = (548, 574, 100)  # centre and radius of the round badge on a card's board corner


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


def title_ink(colour):
    """The colour of a card's name: the card's hue, nearly black."""
    return darker(colour, TITLE_INK_DARKNESS)


def title_size(titles=None, font=SANS_CONDENSED_BOLD):
    """One font size for the three card names: the largest at which the longest fits its plate
    with room at the round ends."""
    room = PLATE[2] - PLATE[0] - 0.7 * (PLATE[3] - PLATE[1])
    titles = titles or [title for _, title, _ in MODES]
    return min(fitting_size(title, font, room, 96) for title in titles)


def mode_card(key, title, colour, badge=None, font=SANS_CONDENSED_BOLD, size=None, embolden=0):
    """A carousel card; other languages' cards pass their font, one size for the three names
    (title_size) and a stroke for fonts without a bold face."""
    w, h = CARD
    c = Canvas(w, h, supersample=2)
    body = c.rounded_mask((18, 14, w - 18, h - 30), 64)
    c.shadow(body, (0, 10), 10, opacity=0.35)
    c.fill_vertical(body, lighter(colour, 0.15), darker(colour, 0.25), 14, h - 30)
    face = c.rounded_mask((32, 26, w - 32, h - 46), 54)
    c.fill_vertical(face, lighter(colour, 0.3), colour, 26, h - 46)
    plate = c.rounded_mask(PLATE, (PLATE[3] - PLATE[1]) / 2)
    c.shadow(plate, (0, 5), 4, colour=darker(colour, 0.6), opacity=0.35)
    c.fill(plate, WHITE)
    c.fill(c.text_mask(title, font, size or title_size(), w / 2, (PLATE[1] + PLATE[3]) / 2,
                       embolden=embolden),
           title_ink(colour))
    # the board picture in a white tray
    tray = c.rounded_mask(BOARD_TRAY, 44)
    c.shadow(tray, (0, 8), 8, colour=darker(colour, 0.6), opacity=0.35)
    c.fill(tray, WHITE)
    inset = 26
    mini_board(c, BOARD_TRAY[0] + inset, BOARD_TRAY[1] + inset,
               BOARD_TRAY[2] - BOARD_TRAY[0] - 2 * inset, BOARDS[key])
    if badge:
        badge(c, colour)
    # a play mark: touching the card in front starts the mode
    play = icons.play(c, w / 2, (BOARD_TRAY[3] + h - 46) / 2, 60)
    c.fill(play, WHITE, 0.9)
    return c.finish().convert("RGBa").resize(SHOWN_CARD, Image.LANCZOS).convert("RGBA")


def _badge_disc(c, colour):
    cx, cy, r = BADGE
    disc = c.circle_mask(cx, cy, r)
    c.shadow(disc, (0, 8), 8, opacity=0.35)
    c.fill(disc, WHITE)
    c.fill(c.circle_mask(cx, cy, r - 12), lighter(colour, 0.75))


def clock_badge(c, colour):
    _badge_disc(c, colour)
    cx, cy, r = BADGE
    c.fill(icons.clock(c, cx, cy, 2 * r - 16), darker(colour, 0.2))


def flame_badge(c, colour):
    _badge_disc(c, colour)
    cx, cy, r = BADGE
    k = r / 120  # the flame is drawn for a badge of radius 120
    m, d = c.mask()
    # a flame: a drop with a pointed top and a smaller drop cut out of its heart
    d.polygon([(cx, cy - 92 * k), (cx + 62 * k, cy + 2 * k), (cx - 62 * k, cy + 2 * k)], fill=255)
    d.ellipse((cx - 64 * k, cy - 34 * k, cx + 64 * k, cy + 86 * k), fill=255)
    core, dc = c.mask()
    dc.polygon([(cx + 4 * k, cy - 18 * k), (cx + 34 * k, cy + 36 * k), (cx - 30 * k, cy + 36 * k)],
               fill=255)
    dc.ellipse((cx - 34 * k, cy + 12 * k, cx + 34 * k, cy + 74 * k), fill=255)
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


def menu_button(name, button):
    """A menu button padded to the touch area its scale in the menu needs."""
    side = touch_pixels(manifest.MENU_BUTTON_SCALES[SUB + name])
    return padded(button, max(side, button.width), max(side, button.height))


STAR_GOLD = (255, 208, 60)


def rate_button(size=360, room_below=60):
    """The rate button: gold rating stars on a violet disc, with clear room under it: the menu
    puts the best score 0.7 x this picture's height below its centre, and the room keeps those
    digits off the button."""
    button = round_button(size, BUTTON_COLOURS["share"], icons.rating_stars, icon_colour=STAR_GOLD)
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


CAPTION_AMBER = darker(BUTTON_COLOURS["trophy"], 0.45)


def best_caption(text="BEST", font=SANS_BOLD, embolden=0, width=270, height=88):
    """The caption beside the best score: a small gold trophy and "BEST" (or its word in another
    language) in white on a dark amber pill (over 5 : 1)."""
    c, body = pill(width, height, CAPTION_AMBER, radius=height * 0.4)
    mid = (body[1] + body[3]) / 2 - 2
    cup_x = body[0] + 0.5 * height
    c.fill(icons.trophy(c, cup_x, mid, 0.66 * height), STAR_GOLD)
    text_left, text_right = cup_x + 0.34 * height, body[2] - 0.3 * height
    size = fitting_size(text, font, text_right - text_left, 0.5 * height)
    c.fill(c.text_mask(text, font, size, (text_left + text_right) / 2, mid, embolden=embolden),
           WHITE)
    return c.finish()


TITLE = "Quorvex"
TITLE_WIDTH = 840
# One piece colour per letter, so the name reads as the game's blocks.
TITLE_COLOURS = ["1x1.png", "2x1.png", "2x2.png", "3xl.png", "3x1.png", "5xl.png", "3x3.png"]


def title_wordmark():
    """The game's name, each letter in a piece colour with a dark outline inside a white one:
    the dark outline carries it on the white screen, the white one on the black screen. The
    picture is cropped to what it shows, so that the menu can place it by its size."""
    outline, ring, margin = 9, 16, 4
    size = fitting_size(TITLE, SANS_BOLD, TITLE_WIDTH - 2 * (ring + margin + 8), 200)
    w, h = TITLE_WIDTH, round(1.6 * size)
    c = Canvas(w, h, supersample=2)
    font = ImageFont.truetype(SANS_BOLD, 100)
    left = (w - size / 100 * font.getlength(TITLE)) / 2
    baseline = h * 0.65
    letters = [c.text_mask(ch, SANS_BOLD, size, left + size / 100 * font.getlength(TITLE[:k]),
                           baseline, anchor="ls")
               for k, ch in enumerate(TITLE)]
    word = union(*letters)
    c.shadow(c.grow(word, ring), (0, 6), 5, opacity=0.3)
    c.fill(c.grow(word, ring), WHITE)
    c.fill(c.grow(word, outline), INK)
    cap_top = baseline + size / 100 * font.getbbox("Q", anchor="ls")[1]
    for mask, name in zip(letters, TITLE_COLOURS):
        colour = PIECE_COLOURS[name]
        c.fill_vertical(mask, lighter(colour, 0.35), colour, cap_top, baseline)
    picture = c.finish()
    x0, y0, x1, y1 = picture.getchannel("A").getbbox()
    return picture.crop((x0 - margin, y0 - margin, x1 + margin, y1 + margin))


BADGES = {"1player": None, "hardmode2": flame_badge, "timeplay": clock_badge}


def build(out):
    for key, title, colour in MODES:
        out.picture(FOLDER, f"{SUB}{key}.png",
                    mode_card(key, title, MODE_COLOURS[colour], BADGES[key]))
    out.picture(FOLDER, SUB + "title.png", title_wordmark())
    out.picture(FOLDER, SUB + "best.png", best_caption())
    out.picture(FOLDER, SUB + "trophy.png", menu_button("trophy.png", rate_button()))
    out.picture(FOLDER, SUB + "leaderboard.png",
                menu_button("leaderboard.png",
                            badge_button(440, BUTTON_COLOURS["go"], icons.podium)))
    out.picture(FOLDER, SUB + "leaderboard_unlogin.png",
                menu_button("leaderboard_unlogin.png",
                            badge_button(440, BUTTON_COLOURS["muted"], icons.podium,
                                         BUTTON_COLOURS["home"], icons.person)))
    out.picture(FOLDER, SUB + "fbconnect.png", menu_button("fbconnect.png", connect_button()))
    out.picture(FOLDER, SUB + "BtnInfo.png",
                menu_button("BtnInfo.png",
                            badge_button(320, BUTTON_COLOURS["settings"], icons.gear)))
