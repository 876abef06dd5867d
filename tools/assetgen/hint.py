# The first game's hint: a hand whose index finger touches a piece and drags it onto the board.
from draw import Canvas, union
from style import INK, WHITE

FOLDER = "UI_layers"
HAND = "UI_gamelayer_1/hand.png"
WIDTH, HEIGHT = 172, 208
# Where the fingertip touches, in pixels from the top left: the game anchors the picture there
# (kept in step with FirstGameHint.cpp).
FINGERTIP = (74, 10)


def hand_mask(c):
    """A right hand seen from its back, the index finger pointing up, the others folded."""
    m, d = c.mask()
    d.rounded_rectangle((56, 10, 92, 120), 18, fill=255)                 # index finger
    for i, x in enumerate((90, 116, 140)):                               # folded fingers
        d.rounded_rectangle((x - 2, 72 + 8 * i, x + 26, 136), 14, fill=255)
    d.rounded_rectangle((50, 96, 164, 192), 36, fill=255)                # palm
    thumb, t = c.mask()
    t.rounded_rectangle((40, 100, 72, 170), 16, fill=255)
    return union(m, c.rotate(thumb, 32, 60, 168))


def creases(c):
    """The lines between the folded fingers."""
    m, d = c.mask()
    for x in (91, 115, 139):
        d.line([(x, 100), (x, 124)], 3, fill=255)
    return m


def hand():
    c = Canvas(WIDTH, HEIGHT)
    shape = hand_mask(c)
    c.shadow(shape, (3, 5), 5, opacity=0.35)
    c.fill(c.grow(shape, 5), INK)
    c.fill_vertical(shape, WHITE, (226, 230, 240), 10, 192)
    c.fill(creases(c), INK, 0.55)
    return c.finish()


def build(out):
    out.picture(FOLDER, HAND, hand())
