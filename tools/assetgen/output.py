# Writes generated files into the asset folders, byte for byte the same on every run.
import json
import re
from pathlib import Path

from PIL import Image


class Output:
    """The asset tree being written, and a record of every picture in it for review and checks."""

    def __init__(self, root):
        self.root = Path(root)
        self.pictures = {}  # "folder/name" -> the picture as written

    def _path(self, folder, name):
        path = self.root / folder / name
        path.parent.mkdir(parents=True, exist_ok=True)
        return path

    def picture(self, folder, name, image):
        """Saves a PNG (or a JPEG for a .jpg name) with no metadata at all."""
        clean = Image.frombytes(image.mode, image.size, image.tobytes())
        if name.endswith(".jpg"):
            clean = clean.convert("RGB")
            clean.save(self._path(folder, name), "JPEG", quality=90, optimize=True,
                       subsampling=0)
        else:
            clean.save(self._path(folder, name), "PNG", optimize=True)
        self.pictures[f"{folder}/{name}"] = clean
        return clean.size

    def text(self, folder, name, content):
        self._path(folder, name).write_text(content, encoding="utf-8", newline="\n")

    def json(self, folder, name, value):
        """Indented JSON with short arrays (positions, sizes, lists of names) kept on one line."""
        text = json.dumps(value, indent=2, ensure_ascii=False)
        text = re.sub(r"\[\s+([^\[\]{}]*?)\s+\]",
                      lambda m: "[" + ", ".join(v.strip() for v in m.group(1).split(",\n")) + "]",
                      text)
        self.text(folder, name, text + "\n")

    def binary(self, folder, name, data):
        self._path(folder, name).write_bytes(data)
