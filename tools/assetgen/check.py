# Checks an asset tree: every name the game loads exists and loads, layouts name their widgets.
import json
import shlex
import subprocess
import tempfile
import wave
from pathlib import Path

from PIL import Image

import fonts
import manifest

SEARCH_FOLDERS = ("UI_layers", "fonts", "GameLayer", "multimedia")
MAX_SHORT_SOUND = 1.5  # seconds
MAX_LONG_SOUND = 2.0


class Checker:
    def __init__(self, root):
        self.root = Path(root)
        self.faults = []
        self.notes = []

    def fault(self, message):
        self.faults.append(message)

    def find(self, name):
        """The file for a resource name, searched in the launch's folder order, or None."""
        for folder in SEARCH_FOLDERS:
            path = self.root / folder / name
            if path.is_file():
                return path
        return None

    def picture(self, name):
        path = self.find(name)
        if path is None:
            self.fault(f"{name}: missing")
            return None
        try:
            with Image.open(path) as im:
                im.load()
                return im.copy()
        except OSError as err:
            self.fault(f"{name}: does not decode: {err}")
            return None

    def check_pictures(self):
        for name in manifest.PICTURES:
            im = self.picture(name)
            if im is not None and name in manifest.BOARD_PICTURES \
                    and im.size != manifest.BOARD_PICTURE_SIZE:
                self.fault(f"{name}: {im.size[0]}x{im.size[1]}, the board needs 104x104")

    def check_bitmap_font(self, name):
        path = self.find(name)
        if path is None:
            return self.fault(f"{name}: missing")
        tags, chars = {}, {}
        for number, line in enumerate(path.read_text(encoding="utf-8").splitlines(), 1):
            if not line.strip():
                continue
            tag, *fields = shlex.split(line)
            try:
                values = dict(field.split("=", 1) for field in fields)
            except ValueError:
                return self.fault(f"{name}:{number}: not key=value fields")
            if tag == "char":
                chars[int(values["id"])] = {k: int(v) for k, v in values.items()}
            tags.setdefault(tag, values)
        for tag in ("info", "common", "page", "chars"):
            if tag not in tags:
                return self.fault(f"{name}: no '{tag}' line")
        page_path = path.parent / tags["page"]["file"]
        if not page_path.is_file():
            return self.fault(f"{name}: page picture {tags['page']['file']} missing")
        with Image.open(page_path) as page:
            page_size = page.size
        common = tags["common"]
        if (int(common["scaleW"]), int(common["scaleH"])) != page_size:
            self.fault(f"{name}: scaleW/scaleH differ from the page picture's size {page_size}")
        if int(tags["chars"]["count"]) != len(chars):
            self.fault(f"{name}: chars count {tags['chars']['count']} but {len(chars)} char lines")
        for ch in manifest.BITMAP_FONT_GLYPHS:
            if ord(ch) not in chars:
                self.fault(f"{name}: no glyph for {ch!r}")
        for cid, c in chars.items():
            if c["x"] + c["width"] > page_size[0] or c["y"] + c["height"] > page_size[1]:
                self.fault(f"{name}: glyph {cid} lies outside the page")

    def check_layout(self, name, wanted):
        path = self.find(name)
        if path is None:
            return self.fault(f"{name}: missing")
        try:
            doc = json.loads(path.read_text(encoding="utf-8"))
        except ValueError as err:
            return self.fault(f"{name}: not valid JSON: {err}")
        if doc.get("format") != "kiln-layout" or doc.get("version") != 1:
            self.fault(f"{name}: not a version 1 kiln-layout file")
        children = {w.get("name"): w for w in doc.get("root", {}).get("children", [])}
        for widget_name, kind in wanted.items():
            widget = children.get(widget_name)
            if widget is None:
                self.fault(f"{name}: no widget {widget_name}")
            elif widget.get("kind") != kind:
                self.fault(f"{name}: {widget_name} is a {widget.get('kind')}, not a {kind}")
        self._check_widgets(name, doc.get("root", {}))

    def _check_widgets(self, layout_name, widget):
        for key in ("picture", "normal", "pressed", "disabled"):
            picture_name = widget.get(key)
            if not picture_name:
                continue
            im = self.picture(picture_name)
            if im is not None and list(im.size) != widget.get("size", list(im.size)):
                self.fault(f"{layout_name}: {widget['name']} has size {widget['size']}, "
                           f"its picture {picture_name} is {im.size[0]}x{im.size[1]}")
        for child in widget.get("children", []):
            self._check_widgets(layout_name, child)

    def check_touch_areas(self):
        """Every button a finger can press is at least MIN_TOUCH_UNITS wide and high."""
        def check(where, size, scale):
            w, h = size[0] * scale[0], size[1] * scale[1]
            if min(w, h) < manifest.MIN_TOUCH_UNITS - 1e-9:
                self.fault(f"{where}: touch area {w:.1f} x {h:.1f} units, "
                           f"under {manifest.MIN_TOUCH_UNITS:.1f}")

        for name, scale in {**manifest.MENU_BUTTON_SCALES,
                            **manifest.DIALOG_BUTTON_SCALES}.items():
            im = self.picture(name)
            if im is not None:
                check(name, im.size, (scale, scale))
        for name in manifest.LAYOUTS:
            path = self.find(name)
            if path is None:
                continue
            try:
                doc = json.loads(path.read_text(encoding="utf-8"))
            except ValueError:
                continue  # check_layout reports it
            for widget in doc.get("root", {}).get("children", []):
                if widget.get("kind") == "Button" and \
                        widget.get("name") not in manifest.UNTOUCHABLE_BUTTONS.get(name, ()):
                    check(f"{name}: {widget.get('name')}", widget.get("size", [0, 0]),
                          widget.get("scale", [1, 1]))

    def check_sounds(self):
        for name in manifest.SOUNDS:
            path = self.find(name)
            if path is None:
                self.fault(f"{name}: missing")
                continue
            with tempfile.TemporaryDirectory(prefix="assetgen-check-") as tmp:
                wav = Path(tmp) / "decoded.wav"
                done = subprocess.run(["lame", "--quiet", "--decode", str(path), str(wav)],
                                      capture_output=True, text=True)
                if done.returncode != 0 or not wav.is_file():
                    self.fault(f"{name}: does not decode: {done.stderr.strip()}")
                    continue
                with wave.open(str(wav)) as w:
                    seconds = w.getnframes() / w.getframerate()
                    shape = (w.getnchannels(), w.getframerate())
            limit = MAX_LONG_SOUND if name in manifest.LONG_SOUNDS else MAX_SHORT_SOUND
            if shape != (1, 44100):
                self.fault(f"{name}: {shape[0]} channels at {shape[1]} Hz, not mono 44.1 kHz")
            if not 0.05 < seconds <= limit + 0.1:  # the decoder adds a frame of padding
                self.fault(f"{name}: lasts {seconds:.2f} s, limit {limit} s")
            self.notes.append(f"{name}: decodes, {seconds:.2f} s")

    def check_font_map(self):
        path = self.find("fontmap.json")
        if path is None:
            return self.fault("fontmap.json: missing")
        table = json.loads(path.read_text(encoding="utf-8"))
        if table != fonts.FONT_MAP:
            self.fault("fontmap.json: differs from the generator's table; regenerate")
        for font_name, sample in manifest.FONT_NAMES.items():
            if font_name not in table:
                self.fault(f"fontmap.json: no entry for {font_name!r}")
                continue
            for file in table[font_name] + table.get("fallback", []):
                if not Path(file).is_file():
                    self.fault(f"fontmap.json: {font_name!r} names {file}, not installed")
            missing = {ch for ch in sample if not ch.isspace()
                       and fonts.font_for(font_name, ch) is None}
            if missing:
                self.fault(f"fontmap.json: {font_name!r} cannot show {''.join(sorted(missing))}")

    def run(self):
        self.check_pictures()
        for name in manifest.BITMAP_FONTS:
            self.check_bitmap_font(name)
        for name, wanted in manifest.LAYOUTS.items():
            self.check_layout(name, wanted)
        self.check_touch_areas()
        self.check_sounds()
        self.check_font_map()
        return self.faults
