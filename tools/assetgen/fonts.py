# Free fonts from Debian's font packages, and the table that maps the game's font names onto them.
from functools import lru_cache
from pathlib import Path

from fontTools.ttLib import TTFont

DEJAVU = "/usr/share/fonts/truetype/dejavu/"
LIBERATION = "/usr/share/fonts/truetype/liberation2/"
WQY = "/usr/share/fonts/truetype/wqy/wqy-microhei.ttc"

SANS_BOLD = DEJAVU + "DejaVuSans-Bold.ttf"
SANS_CONDENSED_BOLD = DEJAVU + "DejaVuSansCondensed-Bold.ttf"
SANS = DEJAVU + "DejaVuSans.ttf"
ROUND_BOLD = LIBERATION + "LiberationSans-Bold.ttf"
CJK = WQY

# The fonts the game asks for by name, each resolved to installed files tried in order; a
# character missing from every listed file falls through to the "fallback" list (CJK).
FONT_MAP = {
    "Arial": [LIBERATION + "LiberationSans-Regular.ttf", SANS],
    "arial.ttf": [LIBERATION + "LiberationSans-Regular.ttf", SANS],
    "Marker Felt.ttf": [SANS_BOLD],
    # A narrow bold serif: the longest Russian row labels fit their rows.
    "IntourisTiqua.ttf": [LIBERATION + "LiberationSerif-Bold.ttf", DEJAVU + "DejaVuSerif-Bold.ttf"],
    "Optima-BoldItalic": [LIBERATION + "LiberationSans-BoldItalic.ttf",
                          DEJAVU + "DejaVuSans-BoldOblique.ttf"],
    "fallback": [WQY, SANS],
}


@lru_cache(maxsize=None)
def _cmap(path):
    return frozenset(TTFont(path, fontNumber=0, lazy=True).getBestCmap())


def covers(path, ch):
    return ord(ch) in _cmap(path)


def font_for(name, ch):
    """The first file of the mapped name (then the fallback list) that has a glyph for ch."""
    for path in FONT_MAP[name] + FONT_MAP["fallback"]:
        if covers(path, ch):
            return path
    return None


def build(out):
    """Writes fonts/fontmap.json, after making sure every font it names is installed."""
    missing = sorted({p for paths in FONT_MAP.values() for p in paths if not Path(p).is_file()})
    if missing:
        raise SystemExit("assetgen: missing font files (install fonts-dejavu-core, "
                         "fonts-liberation2, fonts-wqy-microhei): " + ", ".join(missing))
    out.json("fonts", "fontmap.json", FONT_MAP)
