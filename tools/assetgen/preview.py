# Mock-ups of the game's screens at 768 x 1024, built from the generated files, for review by eye.
import json
from pathlib import Path

from PIL import Image, ImageDraw, ImageFont

import bmfont
import fonts

W, H = 768, 1024
SEARCH_FOLDERS = ("UI_layers", "fonts", "GameLayer", "multimedia")
LANGUAGE_SAMPLES = {
    "English": ("Marker Felt.ttf", ["Settings", "More Fun", "Voice", "Day／Night", "Rate us",
                                    "Restore Scores", "Auto", "Login FB first"]),
    "简体中文": ("arial.ttf", ["设定", "推荐 App", "音效", "白天／夜晚", "鼓励一下", "成绩回复",
                           "自动侦测", "请先登入 FB"]),
    "繁體中文": ("arial.ttf", ["設定", "推薦 App", "音效", "白天／夜晚", "鼓勵一下", "成績回復",
                           "自動偵測", "請先登入 FB"]),
    "Русский": ("IntourisTiqua.ttf", ["Настройки", "Больше веселья", "Голос", "Денём／Ночь",
                                      "Оценка приложения", "Восстановить множество",
                                      "aвтоматический", "Логин пожалуйста"]),
}
# Sizes at which the game draws system-font text, in units on a 768-wide screen.
TEXT_SIZES = {"settings row": 50, "scene title": 70, "toast": 40, "thanks row": 30}


class Screen:
    """A 768 x 1024 picture addressed in design units, origin at the bottom left."""

    def __init__(self, pictures, colour):
        self.pictures = pictures
        self.image = Image.new("RGBA", (W, H), tuple(colour) + (255,))

    def find(self, name):
        """A picture by the name the game uses, looked up through the search folders in order."""
        for folder in SEARCH_FOLDERS:
            if f"{folder}/{name}" in self.pictures:
                return self.pictures[f"{folder}/{name}"]
        raise KeyError(name)

    def put(self, picture, x, y, scale, anchor=(0.5, 0.5), opacity=1.0):
        pic = self.find(picture) if isinstance(picture, str) else picture
        w, h = max(1, round(pic.width * scale)), max(1, round(pic.height * scale))
        pic = pic.convert("RGBA").resize((w, h), Image.LANCZOS)
        if opacity < 1.0:
            pic.putalpha(pic.getchannel("A").point(lambda v: round(v * opacity)))
        self.image.alpha_composite(pic, (round(x - anchor[0] * w),
                                         round(H - y - (1 - anchor[1]) * h)))

    def veil(self, colour, alpha):
        self.image.alpha_composite(Image.new("RGBA", (W, H), tuple(colour) + (alpha,)))

    def text(self, text, font_name, size, x, y, colour, anchor="mm"):
        line = text_line(text, font_name, size, colour)
        ax = {"l": 0.0, "m": 0.5}[anchor[0]]
        self.put(line, x, y, 1.0, anchor=(ax, 0.5))


def text_line(text, font_name, size, colour):
    """One line of text, each character from the first mapped font that has it."""
    runs = []
    for ch in text:
        path = fonts.font_for(font_name, ch) or fonts.SANS
        if runs and runs[-1][0] == path:
            runs[-1][1].append(ch)
        else:
            runs.append((path, [ch]))
    widths = [ImageFont.truetype(p, size).getlength("".join(cs)) for p, cs in runs]
    img = Image.new("RGBA", (max(1, round(sum(widths))) + 4, round(size * 1.4)), (0, 0, 0, 0))
    draw, x = ImageDraw.Draw(img), 2
    for (path, chars), w in zip(runs, widths):
        draw.text((x, img.height / 2), "".join(chars), font=ImageFont.truetype(path, size),
                  fill=tuple(colour), anchor="lm")
        x += w
    return img


def draw_widget(screen, widget, x, y, scale, hidden):
    """Draws a layout widget whose anchor lands on design point (x, y), then its children."""
    if not widget.get("visible", True) or widget["name"] in hidden:
        return
    size = widget.get("size", [0, 0])
    left, bottom = x - 0.5 * size[0] * scale, y - 0.5 * size[1] * scale
    children = sorted(widget.get("children", []), key=lambda c: c.get("z", 0))
    for child in (c for c in children if c.get("z", 0) < 0):
        _draw_child(screen, child, left, bottom, scale, hidden)
    picture = widget.get("picture") or widget.get("normal")
    if picture:
        screen.put(picture, x, y, scale)
    for child in (c for c in children if c.get("z", 0) >= 0):
        _draw_child(screen, child, left, bottom, scale, hidden)


def _draw_child(screen, child, left, bottom, scale, hidden):
    cx, cy = child["position"]
    draw_widget(screen, child, left + cx * scale, bottom + cy * scale,
                scale * child["scale"][0], hidden)


def draw_layout(screen, doc, hidden=(), y_override=None):
    """The root's children as the game adapts them on a 768-wide screen (factor 1, no shift)."""
    for widget in sorted(doc["root"]["children"], key=lambda c: c.get("z", 0)):
        x, y = widget["position"]
        draw_widget(screen, widget, x, y_override.get(widget["name"], y) if y_override else y,
                    widget["scale"][0], set(hidden))


def _layout(assets, name):
    return json.loads((Path(assets) / "UI_layers" / name).read_text(encoding="utf-8"))


def _widget_position(doc, name):
    return next(w["position"] for w in doc["root"]["children"] if w["name"] == name)


# Board metrics on a 768 x 1024 screen, as start-up computes them.
BOX = (W - 2 * 105 - 18) / 10
POS_Y = H * 0.5 - 4.5 * (BOX + 2)
GAP = 105
PLACED = {
    "4x1.png": [(0, 0), (1, 0), (2, 0), (3, 0)], "2x2.png": [(8, 0), (9, 0), (8, 1), (9, 1)],
    "5xl.png": [(0, 1), (0, 2), (0, 3), (1, 1), (2, 1)], "3x1.png": [(5, 0), (6, 0), (7, 0)],
    "1x1.png": [(4, 5)], "3xl.png": [(6, 4), (6, 5), (7, 5)], "5x1.png": [(9, 3), (9, 4), (9, 5),
                                                                           (9, 6), (9, 7)],
}
TRAY = [("3x3.png", [(-1, 0), (1, 0), (-1, 1), (0, 1), (1, 1), (-1, 2), (0, 2), (1, 2), (0, 0)]),
        ("2x1.png", [(0, 0), (1, 0)]), ("3xl.png", [(0, 0), (1, 0), (0, 1)])]


def cell_centre(col, row):
    return GAP + BOX / 2 + col * (BOX + 2), POS_Y + row * (BOX + 2)


def board_screen(out, assets, night, mode="1player"):
    screen = Screen(out.pictures, (0, 0, 0) if night else (255, 255, 255))
    cell = "1x1bg_dark.png" if night else "1x1bg.png"
    for col in range(10):
        for row in range(10):
            screen.put(cell, *cell_centre(col, row), BOX / 104)
    for name, cells in PLACED.items():
        for col, row in cells:
            screen.put(name, *cell_centre(col, row), BOX / 104)
    slots = [cell_centre(1, 0)[0], (cell_centre(4, 0)[0] + cell_centre(5, 0)[0]) / 2,
             cell_centre(8, 0)[0]]
    tray_y = POS_Y - 3 * BOX
    for x, (name, squares) in zip(slots, TRAY):
        for dx, dy in squares:
            screen.put(name, x + dx * (BOX + 2) / 2, tray_y + dy * (BOX + 2) / 2,
                       BOX / 104 / 2)
    doc = _layout(assets, "UI_gamelayer_1/UI_gamelayer_1.json")
    y_top = cell_centre(0, 9)[1] + BOX + 30
    bar = ("Button_pause", "Button_trophy", "AtlasLabel_current_score", "AtlasLabel_highest_score")
    draw_layout(screen, doc, y_override={n: y_top for n in bar})
    font = Path(assets) / "fonts" / f"{mode}.fnt"
    for name, text in (("AtlasLabel_current_score", "1280"), ("AtlasLabel_highest_score", "4520")):
        screen.put(bmfont.render_text(font, text), _widget_position(doc, name)[0], y_top, 0.5)
    if mode == "timeplay":
        tx = _widget_position(doc, "Button_trophy")[0]
        screen.put(bmfont.render_text(font, "1:47"), tx, y_top + 62, 0.4)
    return screen


def options_dialog(out, assets, night):
    screen = board_screen(out, assets, night)
    screen.veil((255, 255, 255), 150)
    doc = _layout(assets, "UI_gameoptionlayer_1/UI_gameoptionlayer_1.json")
    hidden = {"Button_resume", "Button_home_disable",
              "Button_bright" if night else "Button_dark", "Button_voice_off"}
    draw_layout(screen, doc, hidden)
    return screen


def gameover_dialog(out, assets, night, mode):
    screen = board_screen(out, assets, night, mode)
    screen.veil((255, 255, 255), 150)
    doc = _layout(assets, "UI_gameoverlayer_1/UI_gameoverlayer_1.json")
    new_best = mode != "timeplay"
    hidden = ({"Button_share"} if mode != "1player" else set()) | \
        (set() if new_best else {"Image_newbest"})
    draw_layout(screen, doc, hidden)
    x, y = _widget_position(doc, "AtlasLabel_score")
    screen.put(bmfont.render_text(Path(assets) / "fonts" / f"{mode}.fnt", "12480"), x, y, 0.5)
    title = "Time's up" if mode == "timeplay" else "No more moves"
    screen.text(title, "Marker Felt.ttf", 44, *_widget_position(doc, "Label_title"),
                (255, 255, 255))
    screen.text("Best: 12480" if new_best else "Best: 20160", "Marker Felt.ttf", 32,
                *_widget_position(doc, "Label_best"), (90, 96, 112))
    if new_best:
        screen.text("New best!", "Marker Felt.ttf", 28, *_widget_position(doc, "Label_newbest"),
                    (255, 255, 255))
    return screen


def main_menu(out, night):
    """The carousel and buttons where the main menu places them on a 768 x 1024 screen."""
    screen = Screen(out.pictures, (0, 0, 0) if night else (255, 255, 255))
    sub = "UI_mainlayer_1/"
    slots = [(W / 2, H / 2 - 0.1 * H + 150 - 150, 1.0, 1.0),
             (W / 2 + 150 * 0.866, H / 2 - 0.1 * H + 150 + 75, 0.75, 155 / 255),
             (W / 2 - 150 * 0.866, H / 2 - 0.1 * H + 150 + 75, 0.75, 155 / 255)]
    for slot, card in sorted(zip(slots, ("1player", "hardmode2", "timeplay")),
                             key=lambda p: p[0][2]):
        x, y, k, opacity = slot
        screen.put(sub + card + ".png", x, y, 0.4 * k, opacity=opacity)
    rate = screen.find(sub + "trophy.png")
    screen.put(sub + "trophy.png", W * 0.5, H * 0.9, 0.3)
    screen.put(bmfont.render_text(Path(out.root) / "fonts" / "1player.fnt", "4520"),
               W * 0.5, H * 0.9 - 0.7 * rate.height * 0.3, 0.6)
    settings_h = screen.find(sub + "BtnInfo.png").height * 0.42 * 0.7
    screen.put(sub + "BtnInfo.png", W * 0.6, settings_h / 2 + 40, 0.42 * 0.7)
    screen.put(sub + "leaderboard_unlogin.png", W * 0.4, settings_h / 2 + 40, 0.3 * 0.7)
    fb_h = screen.find(sub + "fbconnect.png").height * 0.75
    screen.put(sub + "fbconnect.png", W * 0.5, fb_h / 2 + settings_h + 60, 0.75)
    return screen


SETTINGS_ROWS = ["Voice", "Day／Night", "English", "Restore Scores", "Rate us"]


def settings_scene(out, night, language="English"):
    """The settings page with its rows, tabs, home button and title, and the language dialog."""
    grey = (25, 25, 25) if night else (153, 153, 153)
    screen = Screen(out.pictures, grey)
    font_name, texts = LANGUAGE_SAMPLES[language]
    labels = [texts[2], texts[3], language, texts[5], texts[4]]
    sub = "CombineScene/"
    icons = [sub + "switch1.png", sub + ("bright.png" if night else "dark.png"),
             "Language/txt_" + {"English": "America_en.png", "简体中文": "China_cn.png",
                                          "繁體中文": "Taiwan_zh.png",
                                          "Русский": "Russia_ru.png"}[language], None, None]
    table_w, table_top = W - 20, H - 100
    for i, (label, icon) in enumerate(zip(labels, icons)):
        y0 = table_top - (i + 1) * 120
        screen.put(sub + "cell_settings.png", 10, y0, 0.5, anchor=(0, 0))
        screen.text(label, font_name, 50, 10 + 0.1 * table_w, y0 + 60, (255, 255, 255), "lm")
        if icon:
            screen.put(icon, 10 + 0.8 * table_w, y0 + 60, 0.125)
    for i in range(3):
        screen.put(sub + ("tableselect1.png" if i == 0 else "tableselect0.png"),
                   W * 0.5 + (i - 1) * 70, 50, 0.2)
    screen.put(sub + "home.png", 50, H - 50, 0.5)
    screen.text(texts[0], font_name, 70, W * 0.5, H - 50, (255, 127, 0))
    return screen


def language_dialog(out, night):
    screen = settings_scene(out, night)
    screen.veil((0, 0, 0), 150)
    g = 50
    w = (W - 5 * g) / 4
    names = ["America_en.png", "China_cn.png", "Russia_ru.png", "Taiwan_zh.png"]
    for i, name in enumerate(names):
        screen.put("Language/txt_" + name, g + w / 2 + (g + w) * i, H / 2, 0.18)
    screen.put("Language/txt_Auto.png", W / 2, H / 2 - 150, 0.18)
    screen.text("Auto", "Marker Felt.ttf", 36, W / 2, H / 2 - 150, (255, 255, 255))
    return screen


def text_sheet():
    """Every language's texts at each size the game uses, on white and on black."""
    rows = []
    for language, (font_name, texts) in LANGUAGE_SAMPLES.items():
        for label, size in TEXT_SIZES.items():
            rows.append((f"{language} {label} {size}", font_name, size, "  ".join(texts[:4])))
            rows.append(("", font_name, size, "  ".join(texts[4:])))
    lines = [(caption, text_line(text, font_name, size, (0, 0, 0)),
              text_line(text, font_name, size, (255, 255, 255)))
             for caption, font_name, size, text in rows]
    width = max(dark.width for _, dark, _ in lines) + 20
    height = sum(dark.height + 16 for _, dark, _ in lines)
    sheet = Image.new("RGBA", (2 * width, height), (255, 255, 255, 255))
    sheet.paste((0, 0, 0, 255), (width, 0, 2 * width, height))
    draw, caption_font, y = ImageDraw.Draw(sheet), ImageFont.truetype(fonts.SANS, 11), 0
    for caption, dark, light in lines:
        draw.text((10, y), caption, font=caption_font, fill=(200, 0, 0))
        sheet.alpha_composite(dark, (10, y + 12))
        sheet.alpha_composite(light, (width + 10, y + 12))
        y += dark.height + 16
    return sheet


def write_all(out, assets, folder):
    """Writes the mock-ups into the review folder and returns their paths."""
    folder = Path(folder)
    shots = {}
    for night in (False, True):
        theme = "night" if night else "day"
        shots[f"board-{theme}"] = board_screen(out, assets, night, "timeplay")
        shots[f"options-{theme}"] = options_dialog(out, assets, night)
        shots[f"menu-{theme}"] = main_menu(out, night)
        shots[f"settings-{theme}"] = settings_scene(out, night)
        shots[f"language-{theme}"] = language_dialog(out, night)
    for mode in ("1player", "2player", "timeplay"):
        shots[f"gameover-{mode}"] = gameover_dialog(out, assets, mode == "2player", mode)
    for language in ("简体中文", "Русский"):
        shots[f"settings-{language}"] = settings_scene(out, False, language)
    paths = []
    for name, screen in shots.items():
        path = folder / f"screen-{name}.png"
        screen.image.convert("RGB").save(path)
        paths.append(path)
    path = folder / "text-four-languages.png"
    text_sheet().convert("RGB").save(path)
    paths.append(path)
    return paths
