#!/usr/bin/env python3
"""Subsets the fonts the game's font map names to the characters the game can show: every
character of its string tables and texts (the game's sources, its layouts, the font map) and
printable ASCII. The subset fonts land under OUT at the places the map names, so that the page
finds them where the desktop does. The last font of the fallback chain keeps every character: it
draws the names of friends and players, which can be any text. Like the others it drops its
hinting instructions (the page draws text at the screen's pixel ratio; a quarter of that font's
bytes) and keeps its kerning.

    web/subset_fonts.py OUT        prints the fonts written, one path (as the map names it) a line
"""
import json
import pathlib
import subprocess
import sys

ROOT = pathlib.Path(__file__).resolve().parent.parent
TEXT_SOURCES = ["data", "app", "core", "screens", "services"]


def game_text() -> str:
    chars = {chr(c) for c in range(0x20, 0x7F)}
    files = [p for folder in TEXT_SOURCES for p in (ROOT / folder).rglob("*") if p.suffix in (".cpp", ".h")]
    files += list((ROOT / "assets").rglob("*.json"))
    for path in files:
        chars |= set(path.read_text(encoding="utf-8"))
    return "".join(sorted(c for c in chars if c.isprintable() or c == " "))


def main() -> int:
    if len(sys.argv) != 2:
        print(__doc__, file=sys.stderr)
        return 2
    out = pathlib.Path(sys.argv[1])
    font_map = json.loads((ROOT / "assets/fonts/fontmap.json").read_text(encoding="utf-8"))
    whole = font_map["fallback"][-1]
    fonts = sorted({f for chain in font_map.values() for f in chain if pathlib.Path(f).is_file()})
    out.mkdir(parents=True, exist_ok=True)
    text_file = out / "text.txt"
    text_file.write_text(game_text(), encoding="utf-8")
    for font in fonts:
        target = out / font.lstrip("/")
        target.parent.mkdir(parents=True, exist_ok=True)
        characters = "--unicodes=*" if font == whole else f"--text-file={text_file}"
        subprocess.run(["pyftsubset", font, characters, f"--output-file={target}",
                        "--font-number=0", "--layout-features=*", "--legacy-kern", "--notdef-outline",
                        "--no-hinting", "--drop-tables+=FFTM"], check=True)
        print(font)
    return 0


if __name__ == "__main__":
    sys.exit(main())
