# Board pictures: the day and night empty cells, the nine piece squares, and for each piece colour
# the drop preview's ghost square and lit line square; all 104 x 104.
from style import PIECE_COLOURS, bevel_square, empty_cell, ghost_square, lit_square

FOLDER = "GameLayer"
DAY_CELL = ((236, 238, 242), (222, 225, 231))
NIGHT_CELL = ((44, 47, 54), (56, 60, 68))


def preview_names(name):
    """The ghost and lit pictures of a piece picture: "3x1.png" gives "3x1_ghost.png" and
    "3x1_lit.png"."""
    stem = name.removesuffix(".png")
    return f"{stem}_ghost.png", f"{stem}_lit.png"


def build(out):
    out.picture(FOLDER, "1x1bg.png", empty_cell(*DAY_CELL))
    out.picture(FOLDER, "1x1bg_dark.png", empty_cell(*NIGHT_CELL))
    for name, colour in PIECE_COLOURS.items():
        out.picture(FOLDER, name, bevel_square(colour))
        ghost, lit = preview_names(name)
        out.picture(FOLDER, ghost, ghost_square(colour))
        out.picture(FOLDER, lit, lit_square(colour))
