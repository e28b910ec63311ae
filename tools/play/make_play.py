#!/usr/bin/env python3
"""Writes the play scene (assets/scenes/play.json): the managers, one branch per mode holding its level
boards (from the table in levels.py), the HUD and the shared panels. Run from anywhere:
tools/play/make_play.py [--assets DIR]"""
import os
import re
import sys

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), ".."))
from scenekit import (ASSETS, BOTTOM, GOLD, IVORY, TOP, TOP_LEFT, TOP_RIGHT, UPRIGHT_BOTTOM, UPRIGHT_HEIGHT,  # noqa: E402
                      UPRIGHT_TOP, anchored, assets_dir, at_fraction, call, emoji, fill_safe, fill_window, image, node,
                      ref, shape, text, upright, wide, write_scene)
from play.levels import MODES  # noqa: E402

TEAL = "#1F7A73"
INK = "#1B1F4B"
MIST = "#CFE9EC"
SKY = "#9FD8E0"
WHITE = "#FFFFFF"

# Columns, cell size and tile templates of each board preset (the board sets the same columns and
# cells when it builds: MatrixDefault). Smaller cells take tiles drawn for them.
PRESETS = {"Small": (12, 101, ""), "Medium": (14, 89, "Medium"), "Large": (16, 60, "Large")}
CUSTOM_CELL = 101
SLIDING = ("None", "Up", "Down", "Left", "Right")

# The upright play screen, on the 1920 x 3413 upright canvas: a top band for the HUD, a bottom band for
# the buttons within thumb reach, and the board's rectangle between them (the board turns and scales
# into it). At 390 x 844 CSS px one CSS px is 4.9 units: 12 px text is 59 units, a 44 px button 217.
TOP_BAND = 400
BOTTOM_BAND = 300
BOARD_AREA = (UPRIGHT_TOP - TOP_BAND) - (UPRIGHT_BOTTOM + BOTTOM_BAND)
BOARD_CENTRE = (UPRIGHT_TOP - TOP_BAND + UPRIGHT_BOTTOM + BOTTOM_BAND) / 2
BUTTONS_Y = UPRIGHT_BOTTOM + 30 + 127  # 253-unit buttons 30 units above the safe area's bottom
# Tiles stop growing at this pitch (65 CSS px at 390 wide), so a small board does not become giant.
UPRIGHT_MAX_PITCH = 320
# Upright, a panel's card grows to nearly the screen's width; its buttons and small captions grow a little
# more, to a thumb's 44 CSS px and to 12 CSS px.
CARD_GROWTH = 1.9
BUTTON_GROWTH = 1.06
CAPTION_GROWTH = 1.3
# On a short landscape screen (a phone sideways: 1080 units are 390 CSS px, so 12 px text is 33 units and
# a 44 px button 122) a card grows to nearly the screen's height, and its buttons and captions as upright.
WIDE_CARD_GROWTH = 1.28
# The HUD's small captions and its buttons there, kept within the top band.
WIDE_CAPTION_GROWTH = 1.4
WIDE_BUTTON_GROWTH = 1.3
WIDE_TIME_BAR = 0.76


def grown(o, growth):
    """o (a child of a panel's card) a little larger again on an upright or a short screen, about its own centre."""
    pos = o.get("position", [0, 0])
    return wide(upright(anchored(o, (0.5, 0.5)), pos, scale=growth), scale=growth)
MODE_FIELDS = ("branch", "record", "message", "hints", "swaps", "home", "levels")


def check_table(modes):
    """Refuses a table the scene could not be built from, naming the mode and level at fault."""
    seen = set()
    for m, mode in enumerate(modes, 1):
        missing = [f for f in MODE_FIELDS if f not in mode]
        if missing:
            raise SystemExit("levels.py: mode %d has no %s" % (m, ", ".join(missing)))
        for key in ("branch", "record"):
            if (key, mode[key]) in seen:
                raise SystemExit("levels.py: two modes share the %s %r" % (key, mode[key]))
            seen.add((key, mode[key]))
        if not mode["levels"]:
            raise SystemExit("levels.py: %s has no levels" % mode["branch"])
        for n, row in enumerate(mode["levels"], 1):
            where = "levels.py: %s level %d: " % (mode["branch"], n)
            if not 5 <= len(row) <= 7:
                raise SystemExit(where + "a row is (board, kinds, seconds, sliding, tiles[, bombs[, locked]])")
            shape_name, kinds, seconds, sliding, tiles = row[:5]
            if shape_name not in PRESETS and not re.fullmatch(r"[1-9][0-9]*x[1-9][0-9]*", str(shape_name)):
                raise SystemExit(where + "board %r is neither ROWSxCOLUMNS nor one of %s"
                                 % (shape_name, ", ".join(PRESETS)))
            if sliding not in SLIDING:
                raise SystemExit(where + "sliding %r is not one of %s" % (sliding, ", ".join(SLIDING)))
            if not os.path.exists(os.path.join(ASSETS, "tilesets", "%s.json" % tiles)):
                raise SystemExit(where + "no tileset %r in assets/tilesets" % tiles)
            counts = zip(("kinds", "seconds", "bombs", "locked"), (1, 1, 0, 0), (kinds, seconds) + tuple(row[5:]))
            for name, least, value in counts:
                if not isinstance(value, int) or isinstance(value, bool) or value < least:
                    raise SystemExit(where + "%s must be a whole number of at least %d, not %r" % (name, least, value))


def animator(controller, unscaled=True):
    c = {"type": "Animator", "controller": controller}
    if unscaled:
        c["updateUnscaled"] = True
    return c


def pic(name, pos, size, color, picture=None, **extra):
    return node(name, position=pos, size=size, components=[image(color, picture, **extra)])


def label(name, pos, size, value, font, color, bold=True, align=None):
    return node(name, position=pos, size=size, components=[text(value, font, color, bold, align)])


# ---------- level boards ----------

def board(mode, number, row):
    shape_name, kinds, seconds, sliding, tiles, *extra = row
    play = {"type": "HandleGameplay", "Mode": mode["record"], "_ArcadeGravityDirection": sliding}
    if shape_name in PRESETS:
        columns, cell, templates = PRESETS[shape_name]
        play["matrixSize"] = shape_name
    else:
        rows, columns = (int(n) for n in shape_name.split("x"))
        cell, templates = CUSTOM_CELL, ""
        play["matrixSize"] = "Custom"
    play.update({"maxTypeOfItems": kinds, "timer": seconds, "pairoObj": {"template": "Tile" + templates},
                 "emptySprite": {"template": "EmptyCell" + templates}, "LineEffect": {"template": "LineEffect"},
                 "itemSprites": {"tileset": tiles}})
    if shape_name not in PRESETS:
        play.update({"rowItems": rows, "columnItem": columns, "sizeOfItem": cell})
    for key, value in zip(("ArcadeExplosionItems", "ArcadeExplosionItemsLockedCouple"), extra):
        play[key] = value
    grid = {"type": "GridLayout", "cellSize": [cell, cell], "spacing": [4, 4], "constraintCount": columns,
            "startCorner": "TopLeft", "startAxis": "Horizontal", "childAlignment": "MiddleCenter"}
    # The board's rectangle is the space under the HUD's band (upright, between the bands), where BoardFit
    # turns and scales it on an upright or a sideways phone's screen.
    level = node("Level%d" % number, active=False, position=[0, -70], size=[1880, 940],
                 components=[play, grid, {"type": "BoardFit", "margin": 0.5, "maxPitch": UPRIGHT_MAX_PITCH}])
    return upright(anchored(level, (0, 0), (1, 1)), [0, BOARD_CENTRE], (0, 0), (1, 1), size=[1920, BOARD_AREA])


def mode_branch(mode):
    branch = "Canvas/" + mode["branch"]
    count = len(mode["levels"])
    rules = {"type": "GameMode_Classic", "GameModeName": mode["record"], "Message": mode["message"],
             "Hint": mode["hints"], "Swap": mode["swaps"],
             "Levels": [ref("%s/Level%d" % (branch, n)) for n in range(1, count + 1)]}
    levels = [board(mode, n, row) for n, row in enumerate(mode["levels"], 1)]
    # The branch fills the safe area (its size is what anchored objects inside it keep to); the boards stay centred.
    return upright(fill_safe(node(mode["branch"], active=False, size=[1920, 1080], components=[rules], children=levels)),
                   [0, 0], size=[1920, UPRIGHT_HEIGHT])


# ---------- HUD ----------

def square_button(name, pos, icon, calls, badge=False):
    children = [node("Icon", size=[64, 64], components=[image(WHITE, emoji(icon))])]
    if badge:
        children.append(node("Badge", position=[40, 40], size=[46, 46],
                             components=[image("#D62839", shape("circle"))],
                             children=[node("Count", size=[46, 46], components=[text("0", 26, WHITE, True)])]))
    return node(name, position=pos, size=[110, 110],
                components=[image("#FFFFFF26", shape("roundrect", 0.3), True), {"type": "Button", "onClick": calls}],
                children=children)


def left_bar(name, left, y, width, height, color, wide_width=None):
    """A bar anchored at its left end, so scaling it along x fills it from the left; wide_width shortens
    it on a short screen (its script owns the bar's scale)."""
    fill = pic("Fill", [width // 2, 0], [width, height], color, shape("roundrect", 0.5))
    if wide_width:
        fill = wide(anchored(fill, (0.5, 0.5)), pos=[wide_width / 2, 0], size=[wide_width, height])
    return node(name, position=[left, y], children=[fill])


def stars_bar():
    left, width, y = -125, 420, 446
    stars = [pic("Star%d" % (k + 1), [left + width * at, y], [22, 22], "#FFFFFF4D", emoji("2B50"))
             for k, at in enumerate((0.3, 0.65, 0.98))]  # where the score bar reaches each star
    manager = {"type": "UI_StarsManager", "Star1": ref("Canvas/HUD/Stars/Star1"), "Star2": ref("Canvas/HUD/Stars/Star2"),
               "Star3": ref("Canvas/HUD/Stars/Star3"), "colorDisable": "#FFFFFF4D", "colorEnable": WHITE,
               "StarBar": ref("Canvas/HUD/Stars/Bar"), "swapRewardIf3Stars": 1, "hard": 15}
    return anchored(node("Stars", position=[0, 0], components=[manager], children=[
        pic("BarBack", [left + width // 2, y], [width, 12], "#FFFFFF24", shape("roundrect", 0.5)),
        left_bar("Bar", left, y, width, 12, GOLD),
    ] + stars), TOP)


def hud():
    gui = {"type": "GUI_UI", "level": ref("Canvas/HUD/Level"), "bestScore": ref("Canvas/HUD/Best"),
           "score": ref("Canvas/HUD/Score"), "hint": ref("Canvas/HUD/HintButton/Badge/Count"),
           "swap": ref("Canvas/HUD/SwapButton/Badge/Count"), "timerBar": ref("Canvas/HUD/TimeBar"),
           "timer": ref("Canvas/HUD/Timer"), "Combo": ref("Canvas/HUD/Combo"), "mode": ref("Canvas/HUD/Mode"),
           "undoButton": ref("Canvas/HUD/UndoButton")}
    combo = node("Combo", position=[-330, 478], size=[100, 100], components=[
        {"type": "Combo", "combo": ref("Canvas/HUD/Combo/Number"), "circleTimer": ref("Canvas/HUD/Combo/Timer")},
        animator("combo", unscaled=False),
    ], children=[
        node("Back", size=[100, 100], components=[image("#0B1F3AB0", shape("circle"))]),
        node("Timer", size=[100, 100], components=[image(GOLD, shape("ring", thickness=0.12), fillMethod="Radial360")]),
        label("Number", [0, 0], [90, 56], "0", 44, WHITE),
    ])
    # The HUD fills the safe area: the level label keeps to its top-left corner, the buttons to its
    # top-right, the scores, stars, clock and time bar to the middle of its top edge. Upright, the labels
    # and the clock make the top band and the buttons the bottom band, each grown for a phone's thumb.
    row1, row2 = UPRIGHT_TOP - 80, UPRIGHT_TOP - 180
    # The band's backdrop keeps to the safe area's top and reaches OVER units beyond it on the other
    # sides, so a notch's inset above it (and one at either side) is covered too: the band grows by it.
    over, upright_band = 600, TOP_BAND + 20
    bar = upright(anchored(pic("TopBar", [0, 478 + over / 2], [1920 + 2 * over, 124 + over], "#06202A99"),
                           TOP_LEFT, TOP_RIGHT),
                  [0, UPRIGHT_TOP - upright_band / 2 + over / 2], size=[1920 + 2 * over, upright_band + over])
    return upright(fill_safe(node("HUD", size=[1920, 1080], components=[gui], children=[
        bar,
        upright(anchored(label("Level", [-700, 494], [440, 60], "Level 1", 48, IVORY, True, "Left"), TOP_LEFT),
                [-546, row1], scale=1.7),
        # The mode's name for players, from the mode table; it goes with the HUD.
        wide(upright(anchored(label("Mode", [-700, 446], [440, 36], "", 26, SKY, False, "Left"), TOP_LEFT),
                     [-920 + 440 * 1.2, row2], scale=2.4),
             WIDE_CAPTION_GROWTH, [-700 + 440 * (WIDE_CAPTION_GROWTH - 1) / 2, 440]),
        upright(anchored(combo, TOP), [-840, UPRIGHT_TOP - 300], TOP_LEFT, scale=1.8),
        wide(upright(anchored(label("ScoreLabel", [-40, 522], [240, 30], "SCORE", 24, SKY), TOP), [60, row1 + 20], scale=2.6),
             WIDE_CAPTION_GROWTH, [-40, 522]),
        wide(upright(anchored(label("Score", [-40, 486], [300, 52], "0", 46, WHITE), TOP), [60, row2 + 10], scale=2),
             pos=[-40, 478]),
        wide(upright(anchored(label("BestLabel", [210, 522], [200, 30], "BEST", 24, SKY), TOP), [360, row1 + 20], scale=2.6),
             WIDE_CAPTION_GROWTH, [210, 522]),
        wide(upright(anchored(label("Best", [210, 486], [240, 52], "0", 40, "#FFE9A8"), TOP), [360, row2 + 10], scale=2),
             pos=[210, 478]),
        upright(stars_bar(), [200 - 2 * 85, UPRIGHT_TOP - 280 - 2 * 446], scale=2),
        # The clock keeps clear of the undo button at its right.
        upright(anchored(pic("TimerIcon", [328, 486], [52, 52], WHITE, emoji("23F1 FE0F")), TOP),
                [560, (row1 + row2) / 2], TOP_RIGHT, scale=2),
        upright(anchored(label("Timer", [418, 486], [120, 56], "---", 46, WHITE, True, "Left"), TOP),
                [770, (row1 + row2) / 2], TOP_RIGHT, scale=2),
        # Undo (shown where the mode offers it), Hint, Swap and Pause side by side.
        wide(upright(anchored(square_button("UndoButton", [530, 478], "21A9 FE0F", [call("Canvas/HUD", "Undo")]), TOP_RIGHT),
                [-540, BUTTONS_Y], BOTTOM, scale=2.3),
             WIDE_BUTTON_GROWTH, [447, 460]),
        wide(upright(anchored(square_button("HintButton", [650, 478], "1F4A1", [call("Canvas/HUD", "Hint")], badge=True), TOP_RIGHT),
                [-180, BUTTONS_Y], BOTTOM, scale=2.3),
             WIDE_BUTTON_GROWTH, [593, 460]),
        wide(upright(anchored(square_button("SwapButton", [770, 478], "1F500", [call("Canvas/HUD", "Swap")], badge=True), TOP_RIGHT),
                [180, BUTTONS_Y], BOTTOM, scale=2.3),
             WIDE_BUTTON_GROWTH, [739, 460]),
        wide(upright(anchored(square_button("PauseButton", [890, 478], "23F8 FE0F", [call("MenuManager", "Pause")]), TOP_RIGHT),
                [540, BUTTONS_Y], BOTTOM, scale=2.3),
             WIDE_BUTTON_GROWTH, [885, 460]),
        # On a short screen the time bar stops short of the grown buttons.
        wide(upright(anchored(pic("TimeBarBack", [0, 404], [1880, 14], "#FFFFFF1F", shape("roundrect", 0.5)), TOP),
                     [0, UPRIGHT_TOP - TOP_BAND + 40], size=[1880, 20]),
             pos=[-940 + 1880 * WIDE_TIME_BAR / 2, 404], size=[1880 * WIDE_TIME_BAR, 14]),
        upright(anchored(left_bar("TimeBar", -940, 404, 1880, 14, "#4CD964", 1880 * WIDE_TIME_BAR), TOP),
                [-940, UPRIGHT_TOP - TOP_BAND + 40]),
    ])), [0, 0], size=[1920, UPRIGHT_HEIGHT])


# ---------- panels ----------

def button(name, pos, size, caption, calls, primary=True):
    """A pill button; the gold one is the panel's answer to Enter."""
    comps = [image(GOLD if primary else TEAL, shape("roundrect", 0.5), True), {"type": "Button", "onClick": calls}]
    if primary:
        comps.append({"type": "DefaultButton"})
    return grown(node(name, position=pos, size=size, components=comps, children=[
        node("Label", size=size, components=[text(caption, 44, INK if primary else WHITE, True)]),
    ]), BUTTON_GROWTH)


def back_marked(button_node):
    """The screen's way back: Escape presses it."""
    button_node["components"].append({"type": "BackButton"})
    return button_node


def home_button(pos, size=(300, 110)):
    return button("HomeButton", pos, list(size), "Home", [call("MenuManager", "Home")], primary=False)


# Link lines, their glow and unlock bursts go to the scene root while they play; a panel's own canvas
# of a higher order keeps every panel above them.
ABOVE_EFFECTS = {"type": "Canvas", "sortingOrder": 1}


def panel(name, height, body, extra=None, icon=None, title=None, backdrop="#0000008C"):
    """A dimmed full-screen panel with a bordered card; the icon and title sit at the card's top."""
    top = height / 2
    head = [node("Border", size=[980, height],
                 components=[image("#FFFFFF40", shape("outline", 0.08, thickness=0.012))])]
    if icon:
        head.append(pic("Icon", [0, top - 95], [110, 110], WHITE, emoji(icon)))
    if title:
        head.append(label("Title", [0, top - (200 if icon else 90)], [920, 90], title, 72, IVORY))
    card = node("Card", size=[980, height], components=[image("#17224F", shape("roundrect", 0.08))],
                children=head + body)
    card = wide(upright(anchored(card, (0.5, 0.5)), [0, 0], scale=CARD_GROWTH), scale=WIDE_CARD_GROWTH)
    return fill_window(node(name, active=False, size=[1920, 1080],
                            components=[image(backdrop, raycast=True), animator("panel"), ABOVE_EFFECTS] + (extra or []),
                            children=[card]))


def message(y, value):
    return label("Message", [0, y], [900, 50], value, 32, MIST, False)


def close(panel_name):
    return call("Canvas/" + panel_name, "SetTrigger", ["close"])


def start_panel():
    gui = {"type": "GUI_STARTGAME", "mode": ref("Canvas/StartPanel/Card/Mode"),
           "level": ref("Canvas/StartPanel/Card/Level"), "message": ref("Canvas/StartPanel/Card/Message"),
           "picture": ref("Canvas/StartPanel/Card/Picture/Pic")}
    # The mode's picture on a tile of its own (GUI_STARTGAME sets it from the mode table).
    picture = node("Picture", position=[0, 205], children=[
        node("Frame", size=[130, 130], components=[image(IVORY, shape("roundrect", 0.14))]),
        node("Pic", size=[100, 100], components=[image(WHITE, emoji("1F9E9"))]),
    ])
    # An opaque backdrop: the board is not studied before the clock runs.
    return panel("StartPanel", 660, [
        picture,
        label("Mode", [0, 90], [920, 90], "", 58, IVORY),
        label("Level", [0, 10], [900, 60], "", 48, GOLD),
        label("Message", [0, -65], [920, 50], "", 32, MIST, False),
        button("PlayButton", [-170, -205], [300, 110], "Play", [call("MenuManager", "PlayGame")]),
        # The way back (Escape too): a mode chosen by mistake costs nothing.
        back_marked(home_button([170, -205])),
    ], [gui], backdrop=INK)


def figures(panel_name, y, columns):
    """A row of figures: a small caption over each value; PanelFigures fills the values when it shows.
    columns: (field, caption) in order; a "best" column carries the new-best badge under its value."""
    width = 220
    left = -width * (len(columns) - 1) / 2
    row = "Canvas/%s/Card/Figures/" % panel_name
    cells, fields = [], {}
    for k, (field, caption) in enumerate(columns):
        name = caption.title().replace(" ", "")
        parts = [grown(label("Caption", [0, 34], [width, 34], caption.upper(), 24, SKY), CAPTION_GROWTH),
                 label("Value", [0, -14], [width, 60], "0", 48, WHITE)]
        if field == "best":
            parts.append(grown(node("NewBest", position=[0, -62], size=[width, 34], active=False, components=[
                text("New best!", 26, GOLD, True)]), CAPTION_GROWTH))
            fields["newBest"] = ref(row + name + "/NewBest")
        cells.append(node(name, position=[left + width * k, 0], children=parts))
        fields[field] = ref(row + name + "/Value")
    return node("Figures", position=[0, y], components=[dict({"type": "PanelFigures"}, **fields)], children=cells)


def success_panel():
    card = "Canvas/SuccessPanel/Card/"
    gui = {"type": "GUI_Success", "Star1": ref(card + "Stars/Star1"), "Star2": ref(card + "Stars/Star2"),
           "Star3": ref(card + "Stars/Star3"), "reward": ref(card + "Reward"),
           "colorDisable": "#FFFFFF40", "colorEnable": WHITE}
    stars = [pic("Star%d" % (k + 1), pos, [130, 130], "#FFFFFF40", emoji("2B50"))
             for k, pos in enumerate(([-160, 0], [0, 26], [160, 0]))]
    return panel("SuccessPanel", 820, [
        node("Stars", position=[0, 80], components=[animator("stars")], children=stars),
        figures("SuccessPanel", -100, [("score", "Score"), ("best", "Best"), ("timeLeft", "Time left"),
                                       ("combo", "Best combo")]),
        node("Reward", position=[0, -200], size=[700, 50], components=[{"type": "CanvasGroup", "alpha": 0}], children=[
            node("Text", size=[700, 50], components=[text("Three stars: +1 swap", 32, GOLD, True)]),
        ]),
        button("NextButton", [-170, -310], [300, 110], "Next", [call("MenuManager", "Next")]),
        home_button([170, -310]),
    ], [gui], "1F389", "Level complete!")


def retry_panel(name, icon, title, why):
    return panel(name, 700, [
        message(40, why),
        figures(name, -90, [("score", "Score"), ("best", "Best"), ("level", "Level")]),
        button("RetryButton", [-170, -250], [300, 110], "Retry", [call("MenuManager", "Restart")]),
        home_button([170, -250]),
    ], icon=icon, title=title)


def panels():
    return [
        start_panel(),
        success_panel(),
        panel("WinPanel", 620, [
            message(-20, "You cleared every level of this mode"),
            button("AgainButton", [-170, -200], [300, 110], "Again", [call("MenuManager", "Next")]),
            home_button([170, -200]),
        ], icon="1F3C6", title="Mode complete!"),
        retry_panel("OutOfSwapPanel", "1F635", "Game over", "No more moves left on this board"),
        retry_panel("OutOfTimePanel", "23F0", "Time's up!", "The clock ran out before the board was clear"),
        panel("CantLinkPanel", 600, [
            label("SwapsLabel", [-40, -30], [400, 56], "Swaps left:", 40, MIST, False, "Right"),
            label("SwapsLeft", [252, -30], [140, 56], "0", 48, GOLD, True, "Left"),
            button("SwapButton", [0, -190], [300, 110], "Swap",
                   [call("Canvas/HUD", "Swap"), close("CantLinkPanel")]),
        ], icon="1F500", title="No pairs left"),
        panel("VideoAdsPanel", 600, [
            message(-30, "Watch a short video to get 5 hints"),
            button("WatchButton", [-170, -190], [300, 110], "Watch", [call("Ads", "RewardShow"), close("VideoAdsPanel")]),
            button("CloseButton", [170, -190], [300, 110], "Later", [close("VideoAdsPanel")], primary=False),
        ], icon="1F3AC", title="More hints?"),
        panel("PausePanel", 680, [
            grown(square_button("MusicButton", [-80, 115], "1F3B5", [call("MenuManager", "TurnMusic")]), BUTTON_GROWTH),
            grown(square_button("SoundButton", [80, 115], "1F50A", [call("MenuManager", "TurnSound")]), BUTTON_GROWTH),
            button("ResumeButton", [0, -45], [600, 110], "Resume", [call("MenuManager", "Pause")]),
            button("RestartButton", [-155, -195], [290, 110], "Restart", [call("MenuManager", "Restart")], primary=False),
            home_button([155, -195], (290, 110)),
        ], title="Paused", backdrop=INK),  # opaque: a paused clock gives no free look at the board
        fill_window(node("Loading", active=False, size=[1920, 1080],
                         components=[image("#000000B3", raycast=True), animator("loading"), ABOVE_EFFECTS],
                         children=[label("Label", [0, 0], [800, 90], "Loading...", 56, IVORY)])),
    ]


def hint_path():
    """The hinted pair's link path, drawn faintly over the board as the link line would lay it."""
    line = {"type": "LineRenderer", "width": 8, "startColor": "#3FE0FF66", "endColor": "#3FE0FF66"}
    return node("HintPath", components=[line, {"type": "HintPath", "line": ref("Canvas/HintPath")}])


# The keyboard ring: the tile's own rounded square in a colour of its own (gold is the pick's, cyan the hint's).
RING = "#FF5FD2"


def keyboard_cursor():
    ring = {"type": "Image", "picture": shape("outline", radius=0.14, thickness=0.07), "color": RING,
            "raycastTarget": False}
    return node("KeyboardCursor", size=[120, 120], components=[
        ring,
        {"type": "KeyboardCursor", "hintButton": ref("Canvas/HUD/HintButton"), "swapButton": ref("Canvas/HUD/SwapButton"),
         "pauseButton": ref("Canvas/HUD/PauseButton"),
         "undoButton": ref("Canvas/HUD/UndoButton"), "ring": ref("Canvas/KeyboardCursor")},
        {"type": "FocusPause"},
    ])


# ---------- managers ----------

def managers(modes):
    sounds = ["correct", "pick", "wrong", "winning", "swap", "timerOut", "gameover", "unlock", "click"]
    sound = {"type": "SoundManager", "musics": ["music1", "music2", "music3"], "musicVolume": 0.45, "sounds": sounds}
    sound.update({name: name for name in sounds if name != "click"})
    sound["soundClick"] = "click"
    panel_refs = [("GUI_StartUI", "StartPanel"), ("GUI_UI", "HUD"), ("GUI_Success", "SuccessPanel"),
                  ("GUI_Pause", "PausePanel"), ("GUI_OutOfSwap", "OutOfSwapPanel"),
                  ("GUI_ShowRunOutOfTime", "OutOfTimePanel"), ("GUI_CantLinkItems", "CantLinkPanel"),
                  ("GUI_WIN", "WinPanel"), ("GUI_VIDEOADS", "VideoAdsPanel")]
    menu = {"type": "MenuManager"}
    menu.update({field: ref("Canvas/" + name) for field, name in panel_refs})
    menu.update({"swapCantLinkUI": ref("Canvas/CantLinkPanel/Card/SwapsLeft"),
                 "Sound": ref("Canvas/PausePanel/Card/SoundButton/Icon"),
                 "soundOn": emoji("1F50A"), "soundOff": emoji("1F507"),
                 "Music": ref("Canvas/PausePanel/Card/MusicButton/Icon"),
                 "musicOn": emoji("1F3B5"), "musicOff": emoji("1F515"), "Loading": ref("Canvas/Loading"),
                 "outOfSwapMessage": ref("Canvas/OutOfSwapPanel/Card/Message"),
                 "wrongPickMessage": "A wrong pair ends No Mistake"})
    branches = {"type": "GameModeManager"}
    branches.update({m["branch"]: ref("Canvas/" + m["branch"]) for m in modes})
    return [
        node("GameManager", components=[{"type": "GameManager", "FloatingText": {"template": "FloatingText"},
                                         "comboTime": 2, "targetFramRate": 60}]),
        node("SoundManager", components=[sound]),
        node("MenuManager", components=[menu]),
        node("Ads", components=[{"type": "Admobs"}]),
        node("Review", active=False, components=[{"type": "AndroidReview"}]),
        node("GameModeManager", components=[branches]),
        node("BestScores", components=[{"type": "BestScoreRecorder"}]),
    ]


def play_scene(modes=MODES):
    check_table(modes)
    backdrop = [
        fill_window(node("Background", size=[1920, 1080], components=[image("#0E3B43", gradientBottom=INK)])),
        at_fraction(pic("Glow1", [-620, 260], [900, 900], "#3FE0FF0D", shape("circle", softness=0.5)), [-620, 260]),
        at_fraction(pic("Glow2", [700, -300], [1000, 1000], "#B48CFF0D", shape("circle", softness=0.5)), [700, -300]),
        fill_window(node("Vignette", size=[2400, 1500],
                         components=[image("#00000040", shape("ring", thickness=0.35, softness=0.6))])),
    ]
    shown = panels()
    # The interstitial and the review ask when a won level's panel comes up: never over a board in play,
    # so nothing covers the first level of a fresh install and the review follows the first win; the
    # review waits for Next or Home, so it never covers the stars and the score.
    for p in shown:
        if p["name"] in ("SuccessPanel", "WinPanel"):
            p.setdefault("children", []).append(
                node("AdTrigger", components=[{"type": "Adview", "admobs": ref("Ads"), "review": ref("Review"),
                                               "reviewOnLeave": True}]))
    canvas = node("Canvas", components=[{"type": "Canvas"}],
                  children=backdrop + [mode_branch(m) for m in modes] + [hint_path(), hud()] + shown + [keyboard_cursor()])
    return {"clearColor": INK, "targetFrameRate": 60, "objects": managers(modes) + [canvas]}


def main():
    write_scene(assets_dir(__doc__), "play", play_scene(), ascii_only=False)


if __name__ == "__main__":
    main()
