#!/usr/bin/python3
# Draws the example networks' profile pictures: a coloured rounded square with the user's initial.
# Run from anywhere; it rewrites pics/*.png next to this file.
from pathlib import Path

from PIL import Image, ImageDraw, ImageFont

FONT = "/usr/share/fonts/truetype/dejavu/DejaVuSans-Bold.ttf"
SIZE = 128
PEOPLE = {  # picture name: (initial, colour)
    "ann": ("A", (232, 96, 76)),
    "bea": ("B", (76, 160, 232)),
    "cal": ("C", (96, 190, 120)),
    "dan": ("D", (238, 170, 60)),
    "eve": ("E", (150, 110, 220)),
}


def avatar(initial, colour):
    picture = Image.new("RGBA", (SIZE, SIZE), (0, 0, 0, 0))
    draw = ImageDraw.Draw(picture)
    draw.rounded_rectangle((0, 0, SIZE - 1, SIZE - 1), radius=28, fill=colour + (255,))
    font = ImageFont.truetype(FONT, 80)
    draw.text((SIZE / 2, SIZE / 2 + 4), initial, font=font, fill=(255, 255, 255, 255), anchor="mm")
    return picture


def main():
    folder = Path(__file__).resolve().parent / "pics"
    folder.mkdir(exist_ok=True)
    for name, (initial, colour) in PEOPLE.items():
        clean = avatar(initial, colour)
        Image.frombytes(clean.mode, clean.size, clean.tobytes()).save(folder / f"{name}.png",
                                                                       "PNG", optimize=True)


if __name__ == "__main__":
    main()
