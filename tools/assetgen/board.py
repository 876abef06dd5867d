# Board pictures: the day and night empty cells and the nine piece squares, all 104 x 104.
from style import PIECE_COLOURS, bevel_square, empty_cell

FOLDER = "GameLayer"
DAY_CELL = ((236, 238, 242), (222, 225, 231))
NIGHT_CELL = ((44, 47, 54), (56, 60, 68))


def build(out):
    out.picture(FOLDER, "1x1bg.png", empty_cell(*DAY_CELL))
    out.picture(FOLDER, "1x1bg_dark.png", empty_cell(*NIGHT_CELL))
    for name, colour in PIECE_COLOURS.items():
        out.picture(FOLDER, name, bevel_square(colour))
