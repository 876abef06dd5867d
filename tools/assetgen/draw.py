# Antialiased drawing primitives: shapes drawn 4x larger as masks, filled, shaded and downsampled.
import numpy as np
from PIL import Image, ImageChops, ImageDraw, ImageFilter, ImageFont

SUPERSAMPLE = 4


class Canvas:
    """An RGBA picture of the given output size, drawn on at SUPERSAMPLE times the resolution.

    Coordinates passed to every method are output pixels with the origin at the top left;
    they are scaled internally, so callers never see the supersampling. Large pictures may ask
    for a smaller factor: their curves are already long enough to look smooth."""

    def __init__(self, width, height, supersample=SUPERSAMPLE):
        self.width, self.height, self.ss = width, height, supersample
        self.image = Image.new("RGBA", (width * supersample, height * supersample), (0, 0, 0, 0))

    # Masks -----------------------------------------------------------------------------------

    def mask(self):
        """An empty coverage mask and a drawing context whose units are output pixels."""
        m = Image.new("L", self.image.size, 0)
        return m, ScaledDraw(ImageDraw.Draw(m), self.ss)

    def rounded_mask(self, box, radius):
        m, d = self.mask()
        d.rounded_rectangle(box, radius, fill=255)
        return m

    def ellipse_mask(self, box):
        m, d = self.mask()
        d.ellipse(box, fill=255)
        return m

    def circle_mask(self, cx, cy, r):
        return self.ellipse_mask((cx - r, cy - r, cx + r, cy + r))

    # Filling ---------------------------------------------------------------------------------

    def fill(self, mask, colour, opacity=1.0):
        """Composites a flat colour (RGB or RGBA) through the coverage mask."""
        rgba = tuple(colour) + ((255,) if len(colour) == 3 else ())
        layer = Image.new("RGBA", self.image.size, rgba[:3] + (0,))
        alpha = mask if rgba[3] == 255 and opacity == 1.0 else mask.point(
            lambda v: round(v * rgba[3] / 255 * opacity))
        layer.putalpha(alpha)
        self.image.alpha_composite(layer)

    def fill_vertical(self, mask, top_colour, bottom_colour, y0=0, y1=None):
        """Composites a vertical gradient running from y0 (top colour) to y1 (bottom colour)."""
        y1 = self.height if y1 is None else y1
        self.fill_image(mask, vertical_gradient(self.image.size, top_colour, bottom_colour,
                                                y0 * self.ss, y1 * self.ss))

    def fill_image(self, mask, picture):
        """Composites an RGBA picture of the canvas's internal size through the mask."""
        layer = picture.copy()
        layer.putalpha(ImageChops.multiply(layer.getchannel("A"), mask))
        self.image.alpha_composite(layer)

    def shadow(self, mask, offset=(0, 4), blur=6, colour=(0, 0, 0), opacity=0.35):
        """A soft drop shadow of the mask's shape; draw it before the shape itself."""
        dx, dy = offset
        moved = ImageChops.offset(mask, round(dx * self.ss), round(dy * self.ss))
        soft = moved.filter(ImageFilter.GaussianBlur(blur * self.ss))
        self.fill(soft, colour, opacity)

    def text_mask(self, text, font_path, size, cx, cy, anchor="mm", embolden=0.0):
        """Coverage mask of a line of text at the given point and anchor, size in output pixels;
        embolden thickens the strokes by that many pixels (for fonts without a bold face)."""
        m, d = self.mask()
        font = ImageFont.truetype(font_path, round(size * self.ss))
        stroke = round(embolden * self.ss)
        d.draw.text((cx * self.ss, cy * self.ss), text, font=font, fill=255, anchor=anchor,
                    stroke_width=stroke, stroke_fill=255)
        return m


    def grow(self, mask, px):
        """The mask dilated by px output pixels (an outline when filled under the original)."""
        # A blur cut off just above zero reaches about px beyond the edge, far faster than a
        # max filter of that radius, and keeps the new edge antialiased.
        soft = mask.filter(ImageFilter.GaussianBlur(px * self.ss / 2))
        return soft.point(lambda v: 0 if v < 4 else min(255, (v - 4) * 16))

    def rotate(self, mask, degrees, cx, cy):
        """The mask turned anticlockwise by degrees about the output point (cx, cy)."""
        return mask.rotate(degrees, resample=Image.BICUBIC, center=(cx * self.ss, cy * self.ss))

    def finish(self):
        """The output picture: a box-filtered reduction with premultiplied alpha (no fringes)."""
        small = self.image.convert("RGBa").reduce(self.ss)
        return small.convert("RGBA")


def fitting_size(text, font_path, max_width, max_size):
    """The largest font size, up to max_size, at which the text is at most max_width wide."""
    width = ImageFont.truetype(font_path, 100).getlength(text)
    return min(max_size, max_width * 100 / width)


class ScaledDraw:
    """An ImageDraw wrapper whose coordinates and widths are output pixels."""

    def __init__(self, draw, ss):
        self.draw, self.ss = draw, ss

    def _s(self, values):
        return [v * self.ss for v in values]

    def rounded_rectangle(self, box, radius, **kw):
        self.draw.rounded_rectangle(self._s(box), radius=radius * self.ss, **self._width(kw))

    def rectangle(self, box, **kw):
        self.draw.rectangle(self._s(box), **self._width(kw))

    def ellipse(self, box, **kw):
        self.draw.ellipse(self._s(box), **self._width(kw))

    def circle(self, cx, cy, r, **kw):
        self.ellipse((cx - r, cy - r, cx + r, cy + r), **kw)

    def polygon(self, points, **kw):
        self.draw.polygon([(x * self.ss, y * self.ss) for x, y in points], **kw)

    def line(self, points, width, **kw):
        """A polyline with round joints and round ends."""
        pts = [(x * self.ss, y * self.ss) for x, y in points]
        w = round(width * self.ss)
        self.draw.line(pts, width=w, joint="curve", **kw)
        for x, y in (pts[0], pts[-1]):
            self.draw.ellipse((x - w / 2, y - w / 2, x + w / 2, y + w / 2), **kw)

    def arc(self, box, start, end, width, **kw):
        self.draw.arc(self._s(box), start, end, width=round(width * self.ss), **kw)

    def pieslice(self, box, start, end, **kw):
        self.draw.pieslice(self._s(box), start, end, **kw)

    def _width(self, kw):
        if "width" in kw:
            kw = dict(kw, width=round(kw["width"] * self.ss))
        return kw


def subtract(mask, cut):
    return ImageChops.subtract(mask, cut)


def union(*masks):
    out = masks[0]
    for m in masks[1:]:
        out = ImageChops.lighter(out, m)
    return out


def vertical_gradient(size, top, bottom, y0, y1):
    """An RGBA picture of the given size whose colour runs from top (at y0) to bottom (at y1)."""
    w, h = size
    ys = np.arange(h, dtype=np.float64)
    t = np.clip((ys - y0) / max(1.0, (y1 - y0)), 0.0, 1.0)[:, None]
    a = np.array(tuple(top) + ((255,) if len(top) == 3 else ()), dtype=np.float64)
    b = np.array(tuple(bottom) + ((255,) if len(bottom) == 3 else ()), dtype=np.float64)
    rows = np.rint(a * (1.0 - t) + b * t).astype(np.uint8)
    return Image.fromarray(np.repeat(rows[:, None, :], w, axis=1).reshape(h, w, 4), "RGBA")


def mix(c1, c2, t):
    """Linear blend of two RGB colours, t = 0 gives c1."""
    return tuple(round(a + (b - a) * t) for a, b in zip(c1, c2))


def lighter(colour, t):
    return mix(colour, (255, 255, 255), t)


def darker(colour, t):
    return mix(colour, (0, 0, 0), t)

