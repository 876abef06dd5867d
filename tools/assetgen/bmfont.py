# Bitmap digit fonts for scores and the clock, in the BMFont text format with one page picture.
import shlex

from PIL import Image, ImageDraw, ImageFilter, ImageFont

from draw import darker, lighter, vertical_gradient
from fonts import SANS_CONDENSED_BOLD
from style import MODE_COLOURS

FOLDER = "fonts"
CHARS = "0123456789:/+-., "
FONT_SIZE = 140  # digits about 100 pixels tall, drawn at half size; condensed, so scores stay narrow
OUTLINE = 7
SHADOW_OFFSET, SHADOW_BLUR = 6, 3
PAD = OUTLINE + SHADOW_OFFSET + 2 * SHADOW_BLUR
PAGE_WIDTH = 1024
SPACING = 2


def _glyph(font, ch, colour, box):
    """One character: soft shadow, dark outline, then the face lit from above."""
    left, top, right, bottom = box
    w, h = right - left + 2 * PAD, bottom - top + 2 * PAD
    origin = (PAD - left, PAD - top)
    body = Image.new("L", (w, h), 0)
    ImageDraw.Draw(body).text(origin, ch, font=font, fill=255, anchor="ls",
                              stroke_width=OUTLINE, stroke_fill=255)
    face = Image.new("L", (w, h), 0)
    ImageDraw.Draw(face).text(origin, ch, font=font, fill=255, anchor="ls")

    out = Image.new("RGBA", (w, h), (0, 0, 0, 0))
    shadow = Image.new("L", (w, h), 0)
    shadow.paste(body, (0, SHADOW_OFFSET))
    shadow = shadow.filter(ImageFilter.GaussianBlur(SHADOW_BLUR)).point(lambda v: v * 100 // 255)
    out.alpha_composite(_tinted((0, 0, 0), shadow))
    out.alpha_composite(_tinted(darker(colour, 0.55), body))
    gradient = vertical_gradient((w, h), lighter(colour, 0.45), colour, PAD, h - PAD)
    gradient.putalpha(face)
    out.alpha_composite(gradient)
    return out


def _tinted(colour, alpha):
    layer = Image.new("RGBA", alpha.size, tuple(colour) + (0,))
    layer.putalpha(alpha)
    return layer


def build_font(out, name, colour):
    font = ImageFont.truetype(SANS_CONDENSED_BOLD, FONT_SIZE)
    ascent, descent = font.getmetrics()
    base = ascent + PAD
    line_height = ascent + descent + 2 * PAD
    placed, x, y, row_h = [], SPACING, SPACING, 0
    for ch in CHARS:
        advance = round(font.getlength(ch)) + OUTLINE
        if ch == " ":
            placed.append((ch, None, (0, 0, 0, 0), advance))
            continue
        box = font.getbbox(ch, anchor="ls")
        glyph = _glyph(font, ch, colour, box)
        if x + glyph.width + SPACING > PAGE_WIDTH:
            x, y, row_h = SPACING, y + row_h + SPACING, 0
        placed.append((ch, glyph, (x, y, box[0] - PAD, base + box[1] - PAD), advance))
        x += glyph.width + SPACING
        row_h = max(row_h, glyph.height)
    page_h = y + row_h + SPACING
    page = Image.new("RGBA", (PAGE_WIDTH, page_h + (-page_h) % 4), (0, 0, 0, 0))
    lines = [
        f'info face="DejaVuSansCondensed-Bold" size={FONT_SIZE} bold=1 italic=0 charset="" unicode=1 '
        f"stretchH=100 smooth=1 aa=1 padding={PAD},{PAD},{PAD},{PAD} spacing={SPACING},{SPACING} "
        f"outline={OUTLINE}",
        f"common lineHeight={line_height} base={base} scaleW={page.width} scaleH={page.height} "
        f"pages=1 packed=0 alphaChnl=0 redChnl=0 greenChnl=0 blueChnl=0",
        f'page id=0 file="{name}_0.png"',
        f"chars count={len(placed)}",
    ]
    for ch, glyph, (gx, gy, xoff, yoff), advance in placed:
        gw, gh = (glyph.width, glyph.height) if glyph else (0, 0)
        if glyph:
            page.alpha_composite(glyph, (gx, gy))
        lines.append(f"char id={ord(ch):<4} x={gx:<5} y={gy:<5} width={gw:<5} height={gh:<5} "
                     f"xoffset={xoff:<5} yoffset={yoff:<5} xadvance={advance:<5} page=0 chnl=15")
    lines.append("kernings count=0")
    out.picture(FOLDER, f"{name}_0.png", page)
    out.text(FOLDER, f"{name}.fnt", "\n".join(lines) + "\n")


def build(out):
    for name, colour in MODE_COLOURS.items():
        build_font(out, name, colour)


def render_text(fnt_path, text, scale=1.0):
    """Lays out text with a written font the way a BMFont reader does (for the review sheets)."""
    chars, common, page_file = {}, {}, None
    for line in open(fnt_path, encoding="utf-8"):
        tag, *fields = shlex.split(line)
        values = dict(f.split("=", 1) for f in fields)
        if tag == "char":
            chars[chr(int(values["id"]))] = {k: int(v) for k, v in values.items()}
        elif tag == "common":
            common = {k: int(v) for k, v in values.items()}
        elif tag == "page":
            page_file = values["file"]
    page = Image.open(fnt_path.parent / page_file).convert("RGBA")
    width = sum(chars[ch]["xadvance"] for ch in text) + 2 * PAD
    canvas = Image.new("RGBA", (width, common["lineHeight"]), (0, 0, 0, 0))
    x = PAD
    for ch in text:
        c = chars[ch]
        if c["width"]:
            glyph = page.crop((c["x"], c["y"], c["x"] + c["width"], c["y"] + c["height"]))
            canvas.alpha_composite(glyph, (x + c["xoffset"], c["yoffset"]))
        x += c["xadvance"]
    if scale != 1.0:
        canvas = canvas.resize((round(canvas.width * scale), round(canvas.height * scale)),
                               Image.LANCZOS)
    return canvas
