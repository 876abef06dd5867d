# Every asset name the game loads, with the widgets it looks up: what a check holds the output to.

# Pictures by the name the game asks for (looked up through the search folders).
PIECE_PICTURES = ["1x1.png", "2x1.png", "2x2.png", "3xl.png", "3x1.png", "5xl.png", "3x3.png",
                  "4x1.png", "5x1.png"]
# The board's cells and squares, and the drop preview's ghost and lit square of each piece colour.
BOARD_PICTURES = ["1x1bg.png", "1x1bg_dark.png"] + PIECE_PICTURES + [
    name.removesuffix(".png") + suffix for name in PIECE_PICTURES
    for suffix in ("_ghost.png", "_lit.png")]
BOARD_PICTURE_SIZE = (104, 104)

PICTURES = BOARD_PICTURES + [
    "UI_mainlayer_1/1player.png", "UI_mainlayer_1/hardmode2.png", "UI_mainlayer_1/timeplay.png",
    "UI_mainlayer_1/trophy.png", "UI_mainlayer_1/leaderboard.png",
    "UI_mainlayer_1/leaderboard_unlogin.png", "UI_mainlayer_1/fbconnect.png",
    "UI_mainlayer_1/BtnInfo.png", "UI_mainlayer_1/title.png", "UI_mainlayer_1/best.png",
    "UI_gamelayer_1/empty_info.png", "UI_gamelayer_1/hand.png",
    "UI_gameoverlayer_1/result_line.png",
    # the night pictures of the dialogs' panels, swapped in for the layouts' day ones
    "UI_gameoptionlayer_1/panel_dark.png", "UI_gameoverlayer_1/scorebg_dark.png",
    "UI_resumelayer_1/panel_dark.png",
    "UI_facebooklayer_1/fb-default.png", "UI_facebooklayer_1/fbshare.jpg",
    "UI_facebooklayer_1/fbinvite.png", "UI_facebooklayer_1/fblogout.png",
    "UI_facebooklayer_1/arrow_down.png", "UI_facebooklayer_1/fb-friends.png",
    "UI_facebooklayer_1/fb-friends_pressed.png", "fb-default.png",
    "CombineScene/tableselect0.png", "CombineScene/tableselect1.png", "CombineScene/home.png",
    "CombineScene/cell_settings.png", "CombineScene/cell_settings_sel.png",
    "CombineScene/switch0.png", "CombineScene/switch1.png", "CombineScene/bright.png",
    "CombineScene/dark.png", "CombineScene/cell_morefun.png", "CombineScene/cell_morefun_sel.png",
    "CombineScene/morefun_0.png", "CombineScene/morefun_1.png", "CombineScene/morefun_2.png",
    "CombineScene/morefun_3.png",
    "info-box.png",
    "Language/txt_America_en.png", "Language/txt_China_cn.png", "Language/txt_Russia_ru.png",
    "Language/txt_Taiwan_zh.png", "Language/txt_Auto.png",
    "Language/panel.png", "Language/panel_dark.png", "Language/chosen.png",
] + [  # the menu's pictures with words, in each language but English
    f"UI_mainlayer_1/{name}_{suffix}.png"
    for name in ["1player", "hardmode2", "timeplay", "best"] for suffix in ["cn", "zh", "ru"]
]

BITMAP_FONTS = ["timeplay.fnt", "1player.fnt", "2player.fnt"]
# What the score labels and the clock show.
BITMAP_FONT_GLYPHS = "0123456789:"

SOUNDS = [
    "computer-mouse-click-01.mp3", "fishing-pole-whoosh-soft-01.mp3",
    "cartoon-sounds-slide-whistle-down-fast-01.mp3", "cartoon-sounds-piano-gliss-up-01.mp3",
    "cartoon-sounds-piano-gliss-down-01.mp3", "magic-chime-01.mp3",
    "cartoon-sounds-xylophone-gliss-up-03.mp3", "comical-sounds-comic-bang-01.mp3",
    "cartoon-sounds-slide-whistle-down-slow-01.mp3",
]
LONG_SOUNDS = {"cartoon-sounds-slide-whistle-down-slow-01.mp3", "magic-chime-01.mp3"}

# The smallest touch area of a button, in design units of the 768-wide screen: 48 of 360 screen
# widths, a fingertip on a phone.
MIN_TOUCH_UNITS = 768 * 48 / 360

# The scales the main menu's code gives its buttons, as factors of the screen's width factor;
# a button's touch area is its picture's size times that.
MENU_BUTTON_SCALES = {
    "UI_mainlayer_1/trophy.png": 0.3,
    "UI_mainlayer_1/leaderboard.png": 0.3 * 0.7,
    "UI_mainlayer_1/leaderboard_unlogin.png": 0.3 * 0.7,
    "UI_mainlayer_1/fbconnect.png": 0.75,
    "UI_mainlayer_1/BtnInfo.png": 0.42 * 0.7,
    "UI_facebooklayer_1/fb-default.png": 2,
}

# The scales the dialogs built in code give their buttons, as factors of the width factor.
DIALOG_BUTTON_SCALES = {
    f"Language/txt_{name}": 0.18
    for name in ["America_en.png", "China_cn.png", "Russia_ru.png", "Taiwan_zh.png", "Auto.png"]
}

# Layout files and the widgets looked up in each, by name and kind.
LAYOUTS = {
    "UI_gamelayer_1/UI_gamelayer_1.json": {
        "Button_pause": "Button", "Button_trophy": "Button",
        "AtlasLabel_current_score": "Widget", "AtlasLabel_highest_score": "Widget",
    },
    "UI_gameoptionlayer_1/UI_gameoptionlayer_1.json": {
        "Button_resume": "Button", "Button_home": "Button", "Button_home_disable": "Button",
        "Button_bright": "Button", "Button_dark": "Button", "Button_voice_on": "Button",
        "Button_voice_off": "Button",
    },
    "UI_gameoverlayer_1/UI_gameoverlayer_1.json": {
        "Button_restart": "Button", "Button_home": "Button", "Button_trophy": "Button",
        "Button_share": "Button", "Image_scorebg": "Image", "AtlasLabel_score": "Widget",
        "Label_title": "Widget", "Label_best": "Widget", "Image_newbest": "Image",
        "Label_newbest": "Widget",
    },
    "UI_resumelayer_1/UI_resumelayer_1.json": {
        "Image_panel": "Image", "Label_title": "Widget", "Button_continue": "Button",
        "Button_newgame": "Button", "Label_continue": "Widget", "Label_newgame": "Widget",
    },
}

# Layout buttons that never take a touch: the screens turn their touch off or keep them hidden.
UNTOUCHABLE_BUTTONS = {
    "UI_gamelayer_1/UI_gamelayer_1.json": {"Button_trophy"},
    "UI_gameoptionlayer_1/UI_gameoptionlayer_1.json": {"Button_home_disable"},
}

# Font names the game asks for, and a text each must be able to show.
FONT_NAMES = {
    "Marker Felt.ttf": "Settings Day／Night Rate us",
    "arial.ttf": "设定 白天／夜晚 設定 鼓勵一下 請先登入 FB",
    "IntourisTiqua.ttf": "Настройки Денём／Ночь aвтоматический",
    "Arial": "Share Succeed! 请先登入 FB Логин пожалуйста",
    "Optima-BoldItalic": "100",
}
