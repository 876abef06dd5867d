# Pictures of the social screen and the friend race: avatars, its four buttons and the row card.
import icons
from draw import Canvas, darker, lighter
from style import BUTTON_COLOURS, WHITE, pill, round_button

FOLDER = "UI_layers"
SUB = "UI_facebooklayer_1/"


def default_avatar(size):
    """A neutral person silhouette on a soft blue-grey rounded square."""
    c = Canvas(size, size)
    box = c.rounded_mask((0, 0, size, size), 0.22 * size)
    c.fill_vertical(box, (196, 210, 232), (150, 168, 200))
    figure = icons.person(c, size / 2, size * 0.56, 0.9 * size)
    c.fill(figure, WHITE, 0.95)
    return c.finish()


def share_banner(width=400, height=128):
    """The share button, a JPEG and so without transparency: a full-bleed purple bar."""
    colour = BUTTON_COLOURS["share"]
    c = Canvas(width, height)
    c.fill_vertical(c.rounded_mask((0, 0, width, height), 0), lighter(colour, 0.2),
                    darker(colour, 0.15))
    c.fill(icons.share(c, width / 2 - 60, height / 2, 92), WHITE)
    c.fill(icons.star(c, width / 2 + 60, height / 2, 96), (255, 214, 80))
    return c.finish()


def wide_button(width, height, colour, icon):
    c, body = pill(width, height, colour)
    c.fill(icon(c, width / 2, (body[1] + body[3]) / 2 - 2, 0.72 * height), WHITE)
    return c.finish()


def friend_row(pressed, width=520, height=140):
    """A friends-table row: a light card; names and scores are drawn in blue or red on it."""
    face = (214, 232, 255) if pressed else WHITE
    edge = (120, 170, 240) if pressed else (210, 216, 228)
    c = Canvas(width, height, supersample=2)
    card = c.rounded_mask((3, 3, width - 3, height - 7), 26)
    c.shadow(card, (0, 3), 3, opacity=0.25)
    c.fill(card, edge)
    c.fill_vertical(c.rounded_mask((6, 6, width - 6, height - 10), 23), face,
                    darker(face, 0.04))
    return c.finish()


def build(out):
    out.picture(FOLDER, SUB + "fb-default.png", default_avatar(64))
    out.picture(FOLDER, "fb-default.png", default_avatar(128))
    out.picture(FOLDER, SUB + "fbshare.jpg", share_banner())
    out.picture(FOLDER, SUB + "fbinvite.png",
                wide_button(200, 72, BUTTON_COLOURS["go"], icons.person_plus))
    out.picture(FOLDER, SUB + "fblogout.png",
                round_button(256, BUTTON_COLOURS["muted"], icons.logout))
    out.picture(FOLDER, SUB + "arrow_down.png",
                round_button(128, BUTTON_COLOURS["home"], icons.chevron_left))
    out.picture(FOLDER, SUB + "fb-friends.png", friend_row(False))
    out.picture(FOLDER, SUB + "fb-friends_pressed.png", friend_row(True))
