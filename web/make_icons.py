#!/usr/bin/python3
"""The page's icons: three by three of the game's blocks on a dark ground, at the sizes an installed web
app needs. Debian's Python, whose PIL (python3-pil) draws them.

    web/make_icons.py SITE      writes SITE/icon.png (64), SITE/icon-192.png and SITE/icon-512.png
"""
import pathlib
import sys

from PIL import Image

ROOT = pathlib.Path(__file__).resolve().parent.parent


def main() -> int:
    site = pathlib.Path(sys.argv[1])
    block = Image.open(ROOT / "assets/GameLayer/1x1.png").convert("RGBA")
    for name, size in (("icon.png", 64), ("icon-192.png", 192), ("icon-512.png", 512)):
        icon = Image.new("RGBA", (size, size), (20, 24, 36, 255))
        cell = round(size * 0.7 / 3)  # the three cells fill the safe zone of a maskable icon
        piece = block.resize((cell, cell), Image.LANCZOS)
        left = (size - 3 * cell) // 2
        for row in range(3):
            for column in range(3):
                icon.alpha_composite(piece, (left + column * cell, left + row * cell))
        icon.save(site / name, optimize=True)
    return 0


if __name__ == "__main__":
    sys.exit(main())
