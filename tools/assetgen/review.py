# Contact sheets for reviewing the pictures by eye, on white and on black; written outside assets/.
from pathlib import Path

from PIL import Image, ImageDraw, ImageFont

import bmfont
import fonts
import style

CELL = 250
THUMB = 220
COLUMNS = 6


def contact_sheets(out, folder):
    """One sheet per background, every picture in name order, scaled down only when large."""
    folder = Path(folder)
    folder.mkdir(parents=True, exist_ok=True)
    names = sorted(out.pictures)
    label_font = ImageFont.truetype(fonts.SANS, 12)
    rows = (len(names) + COLUMNS - 1) // COLUMNS
    written = []
    for tone, bg, ink in (("white", (255, 255, 255), (60, 60, 60)),
                          ("black", (0, 0, 0), (200, 200, 200))):
        sheet = Image.new("RGBA", (COLUMNS * CELL, rows * CELL), bg + (255,))
        draw = ImageDraw.Draw(sheet)
        for i, name in enumerate(names):
            pic = out.pictures[name].convert("RGBA")
            scale = min(1.0, THUMB / max(pic.size))
            if scale < 1.0:
                pic = pic.resize((max(1, round(pic.width * scale)), max(1, round(pic.height * scale))),
                                 Image.LANCZOS)
            x0, y0 = (i % COLUMNS) * CELL, (i // COLUMNS) * CELL
            sheet.alpha_composite(pic, (x0 + (CELL - pic.width) // 2, y0 + 4 + (THUMB - pic.height) // 2))
            w, h = out.pictures[name].size
            draw.text((x0 + CELL // 2, y0 + CELL - 14), f"{name.rsplit('/', 1)[1]}  {w}x{h}",
                      font=label_font, fill=ink, anchor="mm")
        path = folder / f"pictures-on-{tone}.png"
        sheet.convert("RGB").save(path)
        written.append(path)
    return written


def font_samples(assets, folder):
    """Each digit font at full size and at the half size the game draws it, on white and black."""
    samples = ["0123456789", "2:00  1:05", "+100 -5 1/3 12,345.6"]
    strips = []
    for name in style.MODE_COLOURS:
        fnt = Path(assets) / bmfont.FOLDER / f"{name}.fnt"
        for scale in (1.0, 0.5):
            strips.extend(bmfont.render_text(fnt, text, scale) for text in samples)
    width = max(s.width for s in strips) + 20
    height = sum(s.height for s in strips) + 10 * len(strips)
    sheet = Image.new("RGBA", (2 * width, height), (255, 255, 255, 255))
    sheet.paste((0, 0, 0, 255), (width, 0, 2 * width, height))
    y = 0
    for s in strips:
        sheet.alpha_composite(s, (10, y))
        sheet.alpha_composite(s, (width + 10, y))
        y += s.height + 10
    path = Path(folder) / "digit-fonts.png"
    sheet.convert("RGB").save(path)
    return path
