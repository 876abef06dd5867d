# Pictograms as coverage masks: each fits a square of side s centred on (cx, cy).
import math

from draw import subtract, union


def _poly_circle(cx, cy, r, n, phase=0.0):
    return [(cx + r * math.cos(phase + 2 * math.pi * k / n),
             cy + r * math.sin(phase + 2 * math.pi * k / n)) for k in range(n)]


def pause(c, cx, cy, s):
    m, d = c.mask()
    w, h = 0.2 * s, 0.62 * s
    for x in (cx - 0.17 * s, cx + 0.17 * s):
        d.rounded_rectangle((x - w / 2, cy - h / 2, x + w / 2, cy + h / 2), 0.07 * s, fill=255)
    return m


def play(c, cx, cy, s):
    m, d = c.mask()
    r = 0.36 * s
    pts = _poly_circle(cx + 0.06 * s, cy, r, 3)
    d.polygon(pts, fill=255)
    d.line(pts + [pts[0]], 0.08 * s, fill=255)  # rounded corners
    return m


def trophy(c, cx, cy, s):
    m, d = c.mask()
    top, cup_bottom = cy - 0.36 * s, cy + 0.1 * s
    # cup: a bowl whose lower half is round
    d.pieslice((cx - 0.26 * s, top - 0.32 * s, cx + 0.26 * s, cup_bottom), 0, 180, fill=255)
    d.rectangle((cx - 0.26 * s, top, cx + 0.26 * s, top + 0.12 * s), fill=255)
    # handles
    for side in (-1, 1):
        hx = cx + side * 0.27 * s
        d.arc((hx - 0.13 * s, top + 0.01 * s, hx + 0.13 * s, top + 0.27 * s),
              -90 if side > 0 else 90, 90 if side > 0 else 270, 0.055 * s, fill=255)
    # stem and base
    d.polygon([(cx - 0.06 * s, cup_bottom - 0.02 * s), (cx + 0.06 * s, cup_bottom - 0.02 * s),
               (cx + 0.09 * s, cy + 0.26 * s), (cx - 0.09 * s, cy + 0.26 * s)], fill=255)
    d.rounded_rectangle((cx - 0.22 * s, cy + 0.25 * s, cx + 0.22 * s, cy + 0.37 * s),
                        0.03 * s, fill=255)
    return m


def star(c, cx, cy, s, fill_ratio=0.42):
    m, d = c.mask()
    pts = []
    for k in range(10):
        r = 0.42 * s if k % 2 == 0 else 0.42 * s * fill_ratio
        a = -math.pi / 2 + k * math.pi / 5
        pts.append((cx + r * math.cos(a), cy + 0.03 * s + r * math.sin(a)))
    d.polygon(pts, fill=255)
    return m


def rating_stars(c, cx, cy, s):
    """Three stars in an arch, the middle one large: the sign of rating something."""
    middle = star(c, cx, cy - 0.1 * s, 0.74 * s)
    sides = [star(c, cx + dx * 0.36 * s, cy + 0.2 * s, 0.42 * s) for dx in (-1, 1)]
    return union(middle, *sides)


def restart(c, cx, cy, s):
    """A clockwise circular arrow, its head at twelve o'clock pointing right."""
    m, d = c.mask()
    r, w = 0.27 * s, 0.11 * s
    d.arc((cx - r, cy - r, cx + r, cy + r), -20, 262, w, fill=255)
    top = cy - r
    d.polygon([(cx + 0.17 * s, top), (cx - 0.03 * s, top - 0.16 * s),
               (cx - 0.03 * s, top + 0.16 * s)], fill=255)
    return m


def home(c, cx, cy, s):
    m, d = c.mask()
    d.polygon([(cx, cy - 0.38 * s), (cx + 0.4 * s, cy - 0.02 * s), (cx - 0.4 * s, cy - 0.02 * s)],
              fill=255)
    d.line([(cx - 0.36 * s, cy - 0.04 * s), (cx, cy - 0.36 * s), (cx + 0.36 * s, cy - 0.04 * s)],
           0.08 * s, fill=255)
    d.rectangle((cx - 0.27 * s, cy - 0.08 * s, cx + 0.27 * s, cy + 0.34 * s), fill=255)
    d.rectangle((cx + 0.14 * s, cy - 0.34 * s, cx + 0.24 * s, cy - 0.14 * s), fill=255)  # chimney
    door, dd = c.mask()
    dd.rounded_rectangle((cx - 0.08 * s, cy + 0.08 * s, cx + 0.08 * s, cy + 0.36 * s), 0.04 * s,
                         fill=255)
    return subtract(m, door)


def share(c, cx, cy, s):
    m, d = c.mask()
    pts = [(cx + 0.22 * s, cy - 0.24 * s), (cx - 0.22 * s, cy), (cx + 0.22 * s, cy + 0.24 * s)]
    d.line([pts[0], pts[1], pts[2]], 0.07 * s, fill=255)
    for x, y in pts:
        d.circle(x, y, 0.12 * s, fill=255)
    return m


def sun(c, cx, cy, s):
    m, d = c.mask()
    d.circle(cx, cy, 0.2 * s, fill=255)
    for k in range(8):
        a = k * math.pi / 4
        d.line([(cx + 0.29 * s * math.cos(a), cy + 0.29 * s * math.sin(a)),
                (cx + 0.4 * s * math.cos(a), cy + 0.4 * s * math.sin(a))], 0.075 * s, fill=255)
    return m


def moon(c, cx, cy, s):
    m = c.circle_mask(cx, cy, 0.34 * s)
    cut = c.circle_mask(cx + 0.2 * s, cy - 0.15 * s, 0.28 * s)
    return subtract(m, cut)


def _speaker(c, cx, cy, s):
    m, d = c.mask()
    x0 = cx - 0.34 * s
    d.rounded_rectangle((x0, cy - 0.11 * s, x0 + 0.18 * s, cy + 0.11 * s), 0.03 * s, fill=255)
    d.polygon([(x0 + 0.12 * s, cy - 0.11 * s), (x0 + 0.34 * s, cy - 0.3 * s),
               (x0 + 0.34 * s, cy + 0.3 * s), (x0 + 0.12 * s, cy + 0.11 * s)], fill=255)
    return m, d


def sound_on(c, cx, cy, s):
    m, d = _speaker(c, cx, cy, s)
    for r in (0.16 * s, 0.3 * s):
        ox = cx + 0.02 * s
        d.arc((ox - r, cy - r, ox + r, cy + r), -50, 50, 0.07 * s, fill=255)
    return m


def sound_off(c, cx, cy, s):
    m, d = _speaker(c, cx, cy, s)
    x, h = cx + 0.2 * s, 0.13 * s
    d.line([(x - h, cy - h), (x + h, cy + h)], 0.075 * s, fill=255)
    d.line([(x - h, cy + h), (x + h, cy - h)], 0.075 * s, fill=255)
    return m


def gear(c, cx, cy, s):
    m, d = c.mask()
    d.circle(cx, cy, 0.29 * s, fill=255)
    for k in range(8):
        a = k * math.pi / 4
        ux, uy = math.cos(a), math.sin(a)
        vx, vy = -uy, ux
        r0, r1, w = 0.2 * s, 0.42 * s, 0.075 * s
        d.polygon([(cx + ux * r0 + vx * w, cy + uy * r0 + vy * w),
                   (cx + ux * r1 + vx * w * 0.8, cy + uy * r1 + vy * w * 0.8),
                   (cx + ux * r1 - vx * w * 0.8, cy + uy * r1 - vy * w * 0.8),
                   (cx + ux * r0 - vx * w, cy + uy * r0 - vy * w)], fill=255)
    return subtract(m, c.circle_mask(cx, cy, 0.12 * s))


def podium(c, cx, cy, s):
    m, d = c.mask()
    w = 0.22 * s
    for dx, h in ((-1, 0.38), (0, 0.6), (1, 0.26)):
        x = cx + dx * (w + 0.03 * s)
        d.rounded_rectangle((x - w / 2, cy + 0.34 * s - h * s, x + w / 2, cy + 0.34 * s), 0.03 * s,
                            fill=255)
    return m


def person(c, cx, cy, s):
    m, d = c.mask()
    d.circle(cx, cy - 0.14 * s, 0.17 * s, fill=255)
    d.pieslice((cx - 0.32 * s, cy + 0.08 * s, cx + 0.32 * s, cy + 0.68 * s), 180, 360, fill=255)
    return m


def person_plus(c, cx, cy, s):
    m = person(c, cx - 0.1 * s, cy, s * 0.9)
    p, dp = c.mask()
    x, y, h = cx + 0.3 * s, cy - 0.14 * s, 0.12 * s
    dp.line([(x - h, y), (x + h, y)], 0.07 * s, fill=255)
    dp.line([(x, y - h), (x, y + h)], 0.07 * s, fill=255)
    return union(m, p)


def people(c, cx, cy, s):
    back = person(c, cx + 0.16 * s, cy - 0.04 * s, s * 0.75)
    front = person(c, cx - 0.1 * s, cy + 0.02 * s, s * 0.9)
    gap = person(c, cx - 0.1 * s, cy + 0.02 * s, s * 1.05)
    return union(subtract(back, gap), front)


def logout(c, cx, cy, s):
    m, d = c.mask()
    # door frame open on the right
    d.line([(cx + 0.02 * s, cy - 0.34 * s), (cx - 0.3 * s, cy - 0.34 * s),
            (cx - 0.3 * s, cy + 0.34 * s), (cx + 0.02 * s, cy + 0.34 * s)], 0.08 * s, fill=255)
    d.line([(cx - 0.1 * s, cy), (cx + 0.26 * s, cy)], 0.09 * s, fill=255)
    d.polygon([(cx + 0.4 * s, cy), (cx + 0.2 * s, cy - 0.17 * s), (cx + 0.2 * s, cy + 0.17 * s)],
              fill=255)
    return m


def chevron_left(c, cx, cy, s):
    m, d = c.mask()
    d.line([(cx + 0.12 * s, cy - 0.28 * s), (cx - 0.16 * s, cy), (cx + 0.12 * s, cy + 0.28 * s)],
           0.13 * s, fill=255)
    return m


def clock(c, cx, cy, s, hand_minutes=10):
    """A clock face (ring and hands), hands at two o'clock and the given minute mark."""
    m, d = c.mask()
    r = 0.4 * s
    d.ellipse((cx - r, cy - r, cx + r, cy + r), outline=255, width=0.09 * s)
    for k in range(12):
        a = k * math.pi / 6
        d.circle(cx + 0.29 * s * math.cos(a), cy + 0.29 * s * math.sin(a), 0.022 * s, fill=255)
    ah = math.radians(hand_minutes * 6 - 90)
    d.line([(cx, cy), (cx + 0.25 * s * math.cos(ah), cy + 0.25 * s * math.sin(ah))], 0.06 * s,
           fill=255)
    d.line([(cx, cy), (cx, cy - 0.16 * s)], 0.07 * s, fill=255)
    d.circle(cx, cy, 0.05 * s, fill=255)
    return m


def auto_cycle(c, cx, cy, s):
    """Two arrows chasing each other round a circle: 'chosen automatically'."""
    m, d = c.mask()
    r, w = 0.32 * s, 0.09 * s
    for start in (200, 20):
        d.arc((cx - r, cy - r, cx + r, cy + r), start, start + 130, w, fill=255)
        a = math.radians(start + 130)
        ex, ey = cx + r * math.cos(a), cy + r * math.sin(a)
        tx, ty = -math.sin(a), math.cos(a)  # direction of travel
        nx, ny = math.cos(a), math.sin(a)
        d.polygon([(ex + tx * 0.16 * s, ey + ty * 0.16 * s),
                   (ex + nx * 0.13 * s, ey + ny * 0.13 * s),
                   (ex - nx * 0.13 * s, ey - ny * 0.13 * s)], fill=255)
    return m



def check(c, cx, cy, s):
    """A tick: the mark of the choice in effect."""
    m, d = c.mask()
    d.line([(cx - 0.3 * s, cy), (cx - 0.08 * s, cy + 0.22 * s), (cx + 0.32 * s, cy - 0.24 * s)],
           0.13 * s, fill=255)
    for x, y in ((cx - 0.3 * s, cy), (cx + 0.32 * s, cy - 0.24 * s)):
        d.circle(x, y, 0.065 * s, fill=255)
    return m
