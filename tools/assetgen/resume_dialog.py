# The question asked when the card of a mode with an unfinished game is tapped: a panel in each
# theme with a header band for the title, and two round buttons with room for their words under
# them, Continue (the game where it was left) and New game; and their layout file.
import icons
import layout
import options_dialog
from style import BUTTON_COLOURS, PANEL_THEMES, header_mark, panel

FOLDER = "UI_layers"
SUB = "UI_resumelayer_1/"

# In design units of the 768 x 1024 layout, the rows from the top: the title on the band (a
# pause mark at its left end), the two buttons and their words.
PANEL_CENTRE = (384, 540)
PANEL_UNITS = (560, 400)
HEADER_UNITS = 88
TOP_MARGIN_UNITS = 0.04 * min(PANEL_UNITS)  # the panel picture's margin above the body
BODY_TOP = PANEL_CENTRE[1] + PANEL_UNITS[1] / 2 - TOP_MARGIN_UNITS
TITLE_Y = BODY_TOP - HEADER_UNITS / 2
SIDE_MARK_X = 162
TITLE_UNITS = (400, 64)  # right of the mark, to the band's end
BUTTON_Y = 540
WORDS_Y = 432
WORDS_UNITS = (230, 40)
CONTINUE_X, NEW_GAME_X = 264, 504
SCALE = 0.5

HEADER_COLOUR = (214, 104, 10)  # the result's amber: both speak of a game's fate
# Continue shows the pause dialog's resume pictures; New game a restart mark of its own colour.
NEW_GAME = (BUTTON_COLOURS["home"], icons.restart)


def question_panel(face, edge):
    w, h = PANEL_UNITS[0] * 2, PANEL_UNITS[1] * 2
    c, body = panel(w, h, 56, face=face, edge=edge, header=HEADER_COLOUR,
                    header_h=2 * HEADER_UNITS)
    mark_x = w / 2 + (SIDE_MARK_X - PANEL_CENTRE[0]) * 2
    mark_y = h / 2 - (TITLE_Y - PANEL_CENTRE[1]) * 2
    header_mark(c, icons.pause(c, mark_x, mark_y, 120), HEADER_COLOUR, 4, 2)
    return c.finish()


def build(out):
    new_game = f"{SUB}newgame"
    size = out.picture(FOLDER, f"{new_game}.png", options_dialog.dialog_button(*NEW_GAME))
    out.picture(FOLDER, f"{new_game}_pressed.png", options_dialog.dialog_button(*NEW_GAME, True))
    # The night panel has the day panel's size: the game swaps the picture, not the layout.
    for suffix, colours in PANEL_THEMES.items():
        panel_size = out.picture(FOLDER, f"{SUB}panel{suffix}.png", question_panel(**colours))

    def button(name, tag, x, picture):
        return layout.button(name, tag, (x, BUTTON_Y), f"{picture}.png", size, SCALE,
                             pressed=f"{picture}_pressed.png")

    doc = layout.document([
        layout.image("Image_panel", 51, PANEL_CENTRE, SUB + "panel.png", panel_size, 0.5, z=-1),
        layout.placeholder("Label_title", 52, (PANEL_CENTRE[0] + 40, TITLE_Y), TITLE_UNITS),
        button("Button_continue", 53, CONTINUE_X,
               options_dialog.picture_name("resume").removesuffix(".png")),
        button("Button_newgame", 54, NEW_GAME_X, new_game),
        layout.placeholder("Label_continue", 55, (CONTINUE_X, WORDS_Y), WORDS_UNITS),
        layout.placeholder("Label_newgame", 56, (NEW_GAME_X, WORDS_Y), WORDS_UNITS),
    ])
    out.json(FOLDER, SUB + "UI_resumelayer_1.json", doc)
