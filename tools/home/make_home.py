#!/usr/bin/env python3
"""Writes the home screen (assets/scenes/Home.json): title with drifting tiles, Classic and Arcade cards
opening their mode panels (one button per mode of tools/play/levels.py), the Journey card, music and
sound toggles, settings (volumes, How to play, Statistics, vibration and full screen, tile set, privacy
options, erase-all behind a confirmation), a row of link buttons, the loading
overlays, the first-run counter and the frame-time display. Run from anywhere:
tools/home/make_home.py [--assets DIR]"""
import os
import sys

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), ".."))
from scenekit import (BOTTOM, GOLD, IVORY, NAVY, TOP_RIGHT, UPRIGHT_BOTTOM, UPRIGHT_TOP,  # noqa: E402
                      anchored, assets_dir, at_fraction, call, card, dim, emoji, fill_window, fps_label, image, node,
                      obj, overlay, pill, ref, shape, text, upright, upright_layer, wide, write_scene)
from play.levels import MODES  # noqa: E402

HM = "Canvas/HomeMenu"
# Upright, the screen stacks: the toggles in the top corner, the title, the mode cards full width, the
# Journey card, the link row at the bottom; the panels and cards grow to nearly the screen's width.
TOGGLES_Y = UPRIGHT_TOP - 150
LINKS_Y = UPRIGHT_BOTTOM + 180
CARD_GROWTH = 2.2


def centred(o, pos, scale, wide_scale=None, wide_pos=None):
    """o kept at its place from its parent's centre, with an upright place and scale of its own, and on a
    short screen (a phone sideways) a scale and place of its own when given."""
    o = upright(anchored(o, (0.5, 0.5)), pos, scale=scale)
    return wide(o, wide_scale, wide_pos) if wide_scale or wide_pos else o


def full(o, scale=None, wide_scale=None):
    """A full-window layer that is the upright canvas upright, grown by scale about its centre (and on a
    short screen by wide_scale)."""
    o = upright_layer(o, scale)
    return wide(o, wide_scale) if wide_scale else o


# How to play and Statistics: the mode tips and the statistics' header grow again where the card alone
# leaves them under 12 CSS px (a sideways phone; an upright one); the statistics card grows upright to
# the width of a 390-px phone's 12 px texts (59 units).
WIDE_TIP_GROWTH = 1.32
# Upright, How to play is one column on a card the phone's width: the panel grows so its body text is
# 16 CSS px (33 units) on a 390-px phone, the lines too long for that width split, the pictures stand in
# a row and the mode tips in one column.
HOW_UPRIGHT = 2.4
STATISTICS_HEADER_GROWTH = 1.07
STATISTICS_UPRIGHT = 1.85


def wide_card(size, wide_size, upright_size=None):
    """A card (scenekit.card) of another size on a short screen (and upright, when given)."""
    parts = card(size)
    grow = (wide_size[0] - size[0], wide_size[1] - size[1])
    parts = [wide(anchored(p, (0.5, 0.5)), pos=p.get("position", [0, 0]),
                  size=[p["size"][0] + grow[0], p["size"][1] + grow[1]]) for p in parts]
    if upright_size:
        tall = (upright_size[0] - size[0], upright_size[1] - size[1])
        parts = [upright(p, p.get("position", [0, 0]), size=[p["size"][0] + tall[0], p["size"][1] + tall[1]])
                 for p in parts]
    return parts


def upright_card(size, upright_size):
    """A card (scenekit.card) of another size upright."""
    parts = card(size)
    grow = (upright_size[0] - size[0], upright_size[1] - size[1])
    return [upright(anchored(p, (0.5, 0.5)), p.get("position", [0, 0]),
                    size=[p["size"][0] + grow[0], p["size"][1] + grow[1]]) for p in parts]


def grown(o, scale, pos=None):
    """o (a child of a layer) larger on a short screen, about its own centre, at pos when given."""
    return wide(anchored(o, (0.5, 0.5)), scale, pos)


# The mode panels, in the order they open from the home cards: name, title, button colour.
PANELS = [("Classic", "Classic", "#E09F3E"), ("Arcade", "Arcade", "#2A9D8F")]



def open_mode(home, record):
    """The button's binding: the mode's own operation where the table names one, else OpenMode(record)."""
    return call(HM, home["open"]) if "open" in home else call(HM, "OpenMode", [record])

def img(name, size, color, picture=None, pos=None, ray=False):
    return node(name, size=size, components=[image(color, picture, ray)], position=pos)


def label(name, value, size, font, color, pos=None, bold=False):
    return node(name, size=size, components=[text(value, font, color, bold)], position=pos)


def rr(radius=0.3, softness=None):
    return shape("roundrect", radius, softness=softness)


def button(name, pos, size, calls, children, extra=None):
    return node(name, position=pos, size=size, components=[{"type": "Button", "onClick": calls}] + (extra or []),
                children=children)


def mode_card(name, pos, size, face, icon, title, promise, panel, extra=None):
    w, h = size
    return button(name, pos, size, [call("Canvas/Main/" + name, "Open")], [
        img("Shadow", size, "#00000055", rr(0.25, 0.1), [0, -10]),
        img("Face", size, face, rr(0.25)),
        img("Icon", [h * 0.6, h * 0.6], "#FFFFFF", emoji(icon), [-w / 2 + h * 0.5, 0]),
        label("Title", title, [w - h - 20, 70], 60, NAVY, [h * 0.5 - 10, 30], True),
        # The promise keeps the card's margins: a box clear of its right edge, a size whose line fits it.
        label("Promise", promise, [w - h - 20, 44], 28, "#2D3748", [h * 0.5 - 10, -36]),
    ], [{"type": "PanelSwitch", "target": ref("Canvas/" + panel)}] + (extra or []))


def round_button(name, pos, icon, calls, d=96, extra=None):
    return button(name, pos, [d, d], calls, [
        img("Face", [d, d], "#FFFFFF22", shape("circle")),
        img("Icon", [d * 0.62, d * 0.62], "#FFFFFF", emoji(icon)),
    ], extra)


def mode_panel(name, title, color, modes):
    """A card of mode buttons; three fit the screen's card, each one more makes the card a row taller."""
    rows = max(3, len(modes))
    height = 880 + 170 * (rows - 3)
    if height > 1080:
        raise SystemExit("mode panel %s: %d modes do not fit on the screen" % (name, len(modes)))
    top = height // 2
    children = [
        fill_window(img("Dim", [1920, 1080], "#0B0F2ACC", ray=True)),
        img("CardShadow", [1040, height], "#00000066", rr(0.08, 0.05), [0, -12]),
        img("Card", [1040, height], "#FFF6E5", rr(0.08)),
        label("Title", title, [900, 100], 72, NAVY, [0, top - 100], True),
    ]
    for i, mode in enumerate(modes):
        home, record = mode["home"], mode["record"]
        extra = [{"type": "ModeRecord", "GameModeName": record, "text": ref("Canvas/%s/%s/Record" % (name, record))}]
        if i == 0:
            extra.append({"type": "DefaultButton"})
        children.append(button(record, [0, top - 240 - 170 * i], [860, 150], [open_mode(home, record)], [
            img("Shadow", [860, 150], "#00000040", rr(0.3, 0.1), [0, -6]),
            img("Face", [860, 150], color, rr(0.3)),
            img("Icon", [96, 96], "#FFFFFF", emoji(home["emoji"]), [-350, 0]),
            # Dark ink on the bright faces: white on them read at 2 to 3:1.
            label("Name", home["button"], [560, 60], 48, NAVY, [20, 28], True),
            centred(label("Record", "", [320, 40], 28, NAVY, [-100, -32], True), [-100, -32], 1.4, 1.1),
            centred(label("Blurb", home["blurb"], [320, 40], 24, NAVY, [240, -32]), [240, -32], 1.4, 1.2),
        ], extra))
    children.append(centred(button("Back", [0, 105 - top], [300, 90], [call(HM, "Back")], [
        img("Face", [300, 90], NAVY, rr(0.5)),
        label("Label", "\u2190 Back", [280, 60], 38, "#FFF6E5", None, True),
    ], [{"type": "BackButton"}]), [0, 105 - top], 1.35, 1.15))
    return full(overlay(name, children), 1.8, 1.2)


def follow_tile_set(images, slots):
    """The sample tiles' pictures follow the chosen tile set: image k takes the set's picture slots[k]."""
    return {"type": "FollowTileSet", "images": [ref(path) for path in images], "slots": slots}


def drift_tiles():
    out = []
    emojis = ["1F34E", "1F431", "1F33B", "1F680", "1F352", "1F422", "1F308", "1F41D"]
    spots = [[-800, 400], [-600, 290], [-870, 40], [-870, -250], [470, 410], [600, 260], [870, 40], [870, -250]]
    for i, (e, p) in enumerate(zip(emojis, spots)):
        # Each keeps its place as a fraction of the window, so wide and tall windows have tiles at their sides.
        out.append(at_fraction(node("Tile %d" % i, position=p, size=[120, 120],
                        components=[{"type": "Animator", "controller": "drift", "updateUnscaled": True}],
                        children=[
                            img("Rim", [120, 120], "#E2CFA833", rr(0.18)),
                            img("Pic", [84, 84], "#FFFFFF88", emoji(e)),
                        ]), p))
    return out


def main_panel():
    # The idle motion rests after a quiet spell so a window left alone stops drawing.
    drift = full(fill_window(node("Drift", size=[1920, 1080], children=drift_tiles(),
                                  components=[{"type": "IdleRest", "restAfter": 20}, follow_tile_set(
                                      ["Canvas/Main/Drift/Tile %d/Pic" % i for i in range(8)], list(range(8)))])))
    return full(fill_window(node("Main", size=[1920, 1080], children=[
        drift,
        centred(label("Title", "Pairo", [1400, 170], 150, "#FFF6E5", [0, 360], True), [0, 1150], 1.6),
        centred(label("Subtitle", "Join two matching tiles with a path of up to three lines", [1400, 60], 34,
                      "#CFE9EC", [0, 250]), [0, 930], 1.75),
        centred(mode_card("ClassicCard", [-400, 40], [740, 230], "#FFD166", "1F9E9", "Classic",
                          "Clear the board, level by level", "Classic", [{"type": "DefaultButton"}]),
                [0, 420], CARD_GROWTH, 1.2, [-470, 40]),
        centred(mode_card("ArcadeCard", [400, 40], [740, 230], "#7FD1B9", "26A1", "Arcade",
                          "Bombs, the clock, no mistakes", "Arcade"), [0, -220], CARD_GROWTH, 1.2, [470, 40]),
    ])))


def journey_card():
    return centred(journey_face(), [0, -800], 2.3, 1.3)


def journey_face():
    return obj("Journey", (0, -250), (760, 140), [{"type": "Button", "onClick": [call("Canvas/Journey", "Open")]},
                                                   {"type": "PanelSwitch", "target": ref("Canvas/JourneyLoading")}], [
        obj("Shadow", (0, -8), (760, 140), [image("#00000055", shape("roundrect", 0.3, softness=0.1))]),
        obj("Face", None, (760, 140), [image(IVORY, shape("roundrect", 0.3))]),
        obj("Icon", (-300, 0), (90, 90), [image("#FFFFFF", emoji("1F5FA"))]),
        obj("Title", (50, 22), (420, 60), [text("Journey", 48, NAVY, True)]),
        obj("Promise", (50, -30), (420, 40), [text("Side game: rooms of creatures across a map", 26, "#4A5568")]),
    ])


def settings_button():
    return wide(upright(anchored(obj("SettingsButton", (860, 470), (110, 110),
               [{"type": "Button", "onClick": [call("Canvas/SettingsButton", "Open")]},
                {"type": "PanelSwitch", "target": ref("Canvas/Settings")}], [
        obj("Face", None, (110, 110), [image("#FFFFFF22", shape("circle"))]),
        obj("Icon", None, (70, 70), [image("#FFFFFF", emoji("2699"))]),
    ]), TOP_RIGHT), [790, TOGGLES_Y], scale=2), 1.2, [850, 466])


def switch(panel):
    return {"type": "PanelSwitch", "target": ref("Canvas/" + panel)}


def volume_row(name, y, caption, music):
    """A volume of the settings: its name, Softer and Louder buttons and the stored percentage between them."""
    row = "Canvas/Settings/" + name
    return obj(name, (0, y), None, [{"type": "VolumeSetting", "music": music, "value": ref(row + "/Value")}], [
        obj("Caption", (-200, 0), (260, 60), [text(caption, 40, IVORY, True, "Left")]),
        grown(pill("Softer", (20, 0), (110, 90), "\u2212", [call(row, "Softer")], IVORY, NAVY, 48), 1.22),
        obj("Value", (160, 0), (150, 60), [text("100%", 40, GOLD, True)]),
        grown(pill("Louder", (300, 0), (110, 90), "+", [call(row, "Louder")], IVORY, NAVY, 48), 1.22),
    ])


SETTINGS = "Canvas/Settings/"
# The tile sets the settings offer (assets/tilesets), "" for each level's own, with their names for players.
TILE_SETS = [("", "each level's own"), ("animals", "animals"), ("fruit", "fruit and food"),
             ("symbols", "bold symbols")]
# Tiles of the How to play pictures: their side and the link line's thickness.
TILE, LINE = 84, 12


def tile(name, pos, picture):
    return obj(name, pos, (TILE, TILE), None, [
        obj("Face", None, (TILE, TILE), [image(IVORY, shape("roundrect", 0.22))]),
        obj("Pic", None, (TILE * 0.7, TILE * 0.7), [image("#FFFFFF", emoji(picture))]),
    ])


def link_line(points):
    """The gold segments through points, each a thin bar from one point to the next (across or down)."""
    bars = []
    for i, ((x0, y0), (x1, y1)) in enumerate(zip(points, points[1:])):
        size = (abs(x1 - x0) + LINE, LINE) if y0 == y1 else (LINE, abs(y1 - y0) + LINE)
        bars.append(obj("Segment %d" % i, ((x0 + x1) / 2, (y0 + y1) / 2), size, [image(GOLD, shape("roundrect", 0.5))]))
    return bars


def link_picture(name, x, caption, tiles, path, board=False):
    """One picture of a link: tiles (the pair and the tiles in its way), the gold line and a caption under it."""
    children = []
    if board:
        # The board's edge: the line may leave it and run round it through the free ring.
        children.append(obj("Board", (0, -40), (380, 130), [image("#FFFFFF14", shape("roundrect", 0.12))]))
    children += [tile(*t) for t in tiles] + link_line(path)
    children.append(obj("Caption", (0, -140), (460, 44), [text(caption, 32, IVORY, True)]))
    return obj(name, (x, 200), None, None, children)


def upright_lines(name, x, top, lines, font, pitch, color, bold=False, align="Left", width=700):
    """Short lines under each other from top, each a text (with its keyed line when one is given as a pair)."""
    out = []
    for i, line in enumerate(lines):
        plain, keyed = line if isinstance(line, tuple) else (line, None)
        comps = [text(plain, font, color, bold, align)]
        if keyed:
            comps.append({"type": "KeyHint", "withKeys": keyed, "withoutKeys": plain})
        out.append(obj("%s %d" % (name, i), (x, top - pitch * i), (width, pitch), comps))
    return out


def how_to_play(modes):
    back = "Canvas/HowToPlay/Back"
    here = "Canvas/HowToPlay/"
    # Upright (the panel's units; the card is 780 x 1400 about the centre): where the pictures stand.
    up_pictures = {"OneLine": -248, "TwoLines": 0, "ThreeLines": 248}
    up_picture_y, up_picture_scale = 385, 0.55
    pictures = [
        link_picture("OneLine", -520, "One straight line", [("A", (-150, 0), "1F34E"), ("B", (150, 0), "1F34E")],
                     [(-108, 0), (108, 0)]),
        link_picture("TwoLines", 0, "Two lines: one turn",
                     [("A", (-150, 60), "1F431"), ("B", (150, -60), "1F431"), ("Other", (0, -60), "1F33B")],
                     [(-108, 60), (150, 60), (150, -18)]),
        link_picture("ThreeLines", 520, "Three lines: two turns",
                     [("A", (-130, -40), "1F680"), ("B", (130, -40), "1F680"), ("Other", (0, -40), "1F352")],
                     [(-130, 2), (-130, 80), (130, 80), (130, 2)], board=True),
    ]
    pictures = [upright(anchored(pic, (0.5, 0.5)), [up_pictures[pic["name"]], up_picture_y], scale=up_picture_scale)
                for pic in pictures]
    # Each line as a touch player reads it, and with its key once a key was pressed.
    notes = [("Ring", "2B55", "The free lane round the board counts as empty: lines may run through it", None),
             ("Hint", "1F4A1", "Hint lights up a pair you can join", "Hint (H) lights up a pair you can join"),
             ("Swap", "1F500", "Swap shuffles the tiles when no pair can be joined",
              "Swap (S) shuffles the tiles when no pair can be joined")]

    def note_text(line, keyed):
        comps = [text(line, 32, IVORY, False, "Left")]
        if keyed:
            comps.append({"type": "KeyHint", "withKeys": keyed, "withoutKeys": line})
        return comps
    rows = [obj(name, (-700, -52 * i), (1400, 50), None, [
        obj("Icon", (24, 0), (48, 48), [image("#FFFFFF", emoji(icon))]),
        obj("Text", (720, 0), (1300, 54), note_text(line, keyed)),
    ]) for i, (name, icon, line, keyed) in enumerate(notes)]
    # What each mode adds, two columns; names and lines come from the mode table when the card opens.
    # Upright one column, grown to 12 CSS px.
    tips = []
    for i, mode in enumerate(modes):
        path = "Canvas/HowToPlay/Modes/" + mode["record"]
        tip = grown(obj(mode["record"], (-370 + 740 * (i // 3), -58 * (i % 3)), (720, 56),
                        [{"type": "ModeTip", "GameModeName": mode["record"], "title": ref(path + "/Title"),
                          "tip": ref(path + "/Tip")}], [
            obj("Title", (-225, 12), (260, 30), [text("", 24, GOLD, True, "Left")]),
            obj("Tip", (0, -14), (710, 30), [text("", 24, "#CFE9EC", False, "Left")]),
        ]), WIDE_TIP_GROWTH, [(2 * (i // 3) - 1) * 485, -75 * (i % 3)])
        tips.append(upright(tip, [15, -165 - 61 * i + 190], scale=1.05))
    close = pill("Back", (0, -400), (300, 90), "\u2190 Back", [call(back, "Close")], IVORY, NAVY, 38)
    close["components"] += [switch("HowToPlay"), {"type": "DefaultButton"}, {"type": "BackButton"}]
    # The pictures' tiles in the chosen set: each pair one picture, each tile in the way another.
    samples = [("OneLine/A", 0), ("OneLine/B", 0), ("TwoLines/A", 1), ("TwoLines/B", 1), ("TwoLines/Other", 2),
               ("ThreeLines/A", 3), ("ThreeLines/B", 3), ("ThreeLines/Other", 4)]
    follow = follow_tile_set(["Canvas/HowToPlay/%s/Pic" % t for t, _ in samples], [k for _, k in samples])
    # The upright column's texts: the intro, the pictures' captions and the notes, split to the card's width.
    notes_up = [("Ring", "2B55", ["The free lane round the board", "counts as empty: lines may", "run through it"]),
                ("Hint", "1F4A1", [("Hint lights up a pair", "Hint (H) lights up a pair"), "you can join"]),
                ("Swap", "1F500", [("Swap shuffles the tiles when", "Swap (S) shuffles the tiles when"),
                                   "no pair can be joined"])]
    column = upright_lines("Intro", 0, 570, ["Tap two matching tiles joined", "by up to three straight lines",
                                             "that cross no other tile"], 33, 44, "#CFE9EC", align="Center")
    for name, caption in (("OneLine", ["One straight", "line"]), ("TwoLines", ["Two lines:", "one turn"]),
                          ("ThreeLines", ["Three lines:", "two turns"])):
        column += upright_lines(name, up_pictures[name], 280, caption, 26, 34, IVORY, True, "Center", 250)
    top = 180
    for name, icon, lines in notes_up:
        column.append(obj(name + "Icon", (-345, top), (46, 46), [image("#FFFFFF", emoji(icon))]))
        column += upright_lines(name, 5, top, lines, 33, 42, IVORY, width=650)
        top -= 42 * len(lines) + 16
    holds = {"type": "HoldShows",
             "landscape": [ref(here + n) for n in ("Intro", "Ring", "Hint", "Swap")] +
                          [ref(here + n + "/Caption") for n in up_pictures],
             "upright": [ref(here + "Upright")]}
    # On a short screen the card widens so the mode tips, grown, keep their two columns.
    return full(overlay("HowToPlay", [
        dim(), *wide_card((1560, 980), (1960, 1000), (780, 1400)),
        centred(obj("Title", (0, 420), (1400, 80), [text("How to play", 60, IVORY, True)]), [0, 650], None),
        obj("Intro", (0, 350), (1480, 44), [text("Tap two matching tiles joined by up to three straight lines "
                                                  "that cross no other tile", 32, "#CFE9EC")]),
        *pictures, *rows,
        obj("Modes", (0, -190), None, None, tips),
        obj("Upright", None, None, None, column, active=False),
        upright(grown(close, 1.3, [0, -440]), [0, -615], scale=1.3),
    ], [follow, holds]), HOW_UPRIGHT, 1.06)


def statistics(modes):
    columns = [("Title", -560, "Mode", "Left"), ("Won", -10, "Won", None), ("Lost", 140, "Lost", None),
               ("Combo", 320, "Best combo", None), ("Played", 500, "Time", None)]

    # Upright the columns close up, so the card grown to a phone's 12 px texts still fits its width.
    upright_x = {"Title": -269, "Won": -15, "Lost": 100, "Combo": 255, "Played": 420}

    def cell(name, x, value, color, bold, align, font=32):
        # Left-aligned names start at the column's left edge (a grown one's too).
        pos = (x + 210 if align else x, 0)
        growth = STATISTICS_HEADER_GROWTH if font < 32 else None
        at = upright_x[name] + (420 * (growth - 1) / 2 if growth and align else 0)
        return centred(obj(name, pos, (420 if align else 210, 50), [text(value, font, color, bold, align)]),
                       [at, 0], growth)

    rows = [obj("Header", (0, 250), None, None, [cell(n, x, caption, GOLD, True, a, 30) for n, x, caption, a in columns])]
    for i, mode in enumerate(modes):
        path = "Canvas/Statistics/" + mode["record"]
        rows.append(obj(mode["record"], (0, 170 - 76 * i), None,
                        [{"type": "ModeStatistics", "GameModeName": mode["record"],
                          **{key: ref(path + "/" + n) for key, n in
                             (("title", "Title"), ("won", "Won"), ("lost", "Lost"), ("combo", "Combo"),
                              ("played", "Played"))}}],
                        [cell(n, x, "", IVORY, n == "Title", a) for n, x, _, a in columns]))
    close = pill("Back", (-170, -340), (300, 90), "\u2190 Back", [call("Canvas/Statistics/Back", "Close")], IVORY, NAVY, 38)
    close["components"] += [switch("Statistics"), {"type": "DefaultButton"}, {"type": "BackButton"}]
    best = pill("BestScores", (170, -340), (300, 90), "Best scores", [call("Canvas/Statistics/BestScores", "Open")],
                GOLD, NAVY, 36)
    best["components"].append(switch("BestScores"))
    return full(overlay("Statistics", [
        dim(), *upright_card((1240, 820), (1030, 900)),
        obj("Title", (0, 340), (1100, 80), [text("Statistics", 60, IVORY, True)]),
        *rows, centred(close, [-215, -340], 1.32, 1.22, [-190, -340]), centred(best, [215, -340], 1.32, 1.22, [190, -340]),
    ]), STATISTICS_UPRIGHT, 1.12)


# Upright, Best scores grows so its table reads at 16 CSS px on a 390-px phone and its columns close up
# to the card, which is the phone's width.
BEST_UPRIGHT = 2.82


def best_scores():
    """A mode's ten best won levels; the arrows step through the modes."""
    here = "Canvas/BestScores/"
    # Each column's name, its place, its caption, and its place upright.
    columns = [("Rank", -520, "#", -292), ("Date", -320, "Date", -176), ("Score", -80, "Score", -36),
               ("Stars", 130, "Stars", 72), ("Time", 320, "Time", 175), ("Level", 490, "Level", 270)]

    def cell(n, x, up_x, size, value, color, bold):
        return centred(obj(n, (x, 0), size, [text(value, 28, color, bold)]), [up_x, 0], None)
    header = obj("Header", (0, 190), None, None,
                 [cell(n, x, up_x, (200, 40), caption, GOLD, True) for n, x, caption, up_x in columns])
    rows = []
    for r in range(10):
        cells = [cell(n, x, up_x, (220, 40), "", IVORY, n == "Rank") for n, x, _, up_x in columns]
        rows.append(obj("Row %d" % r, (0, 140 - 44 * r), None, None, cells))
    table = {"type": "BestScoresTable", "mode": ref(here + "Mode"), "empty": ref(here + "Empty")}
    for field, column in (("ranks", "Rank"), ("dates", "Date"), ("scores", "Score"), ("stars", "Stars"), ("times", "Time"),
                          ("levels", "Level")):
        table[field] = [ref(here + "Row %d/%s" % (r, column)) for r in range(10)]
    previous = pill("Previous", (-430, 262), (90, 80), "\u25C0", [call(here + "Previous", "PreviousMode")], IVORY, NAVY, 34)
    following = pill("Following", (430, 262), (90, 80), "\u25B6", [call(here + "Following", "NextMode")], IVORY, NAVY, 34)
    # The arrows call the card's table (their own objects carry no script of it).
    previous["components"][0]["onClick"] = [call("Canvas/BestScores", "PreviousMode")]
    following["components"][0]["onClick"] = [call("Canvas/BestScores", "NextMode")]
    close = pill("Back", (0, -340), (300, 90), "\u2190 Back", [call(here + "Back", "Close")], IVORY, NAVY, 38)
    close["components"] += [switch("BestScores"), {"type": "DefaultButton"}, {"type": "BackButton"}]
    # Upright the arrows stand at the card's edges and the mode's name shrinks a little between them.
    return full(overlay("BestScores", [
        dim(), *upright_card((1240, 820), (670, 820)),
        obj("Title", (0, 340), (1100, 80), [text("Best scores", 60, IVORY, True)]),
        centred(obj("Mode", (0, 262), (700, 60), [text("", 40, IVORY, True)]), [0, 262], 0.75),
        upright(grown(previous, 1.3), [-272, 262]), upright(grown(following, 1.3), [272, 262]), header, *rows,
        centred(obj("Empty", (0, 0), (1000, 50), [text("", 32, "#CFE9EC")]), [0, 0], 0.9),
        grown(close, 1.15),
    ], [table]), BEST_UPRIGHT, 1.2)


def device_setting(what, x, beside=None):
    """A switch for the device's buzz or the browser's full screen; its label says on or off. With the
    other switch of its row named, it stands in the row's middle while that one is hidden."""
    button = pill(what, (x, -30), (260, 90), "", [call(SETTINGS + what, "Toggle")], IVORY, NAVY, 32)
    setting = {"type": "DeviceSetting", "what": what, "label": ref(SETTINGS + what + "/Label")}
    if beside:
        setting["beside"] = ref(SETTINGS + beside)
    button["components"].append(setting)
    return button


def settings_panels(modes):
    help_button = pill("HowToPlay", (-140, 80), (260, 100), "How to play", [call(SETTINGS + "HowToPlay", "Open")],
                       IVORY, NAVY, 34)
    help_button["components"].append(switch("HowToPlay"))
    stats_button = pill("Statistics", (140, 80), (260, 100), "Statistics", [call(SETTINGS + "Statistics", "Open")],
                        IVORY, NAVY, 34)
    stats_button["components"].append(switch("Statistics"))
    # The tile set every board, How to play and the drifting tiles show; one press steps to the next.
    tiles = pill("TileSet", (0, -130), (520, 90), "", [call("Canvas/Settings/TileSet", "Next")], IVORY, NAVY, 34)
    tiles["components"].append({"type": "TileSetChoice", "choices": [c for c, _ in TILE_SETS],
                                "titles": ["Tiles: " + t for _, t in TILE_SETS],
                                "label": ref("Canvas/Settings/TileSet/Label")})
    privacy = pill("Privacy", (0, -230), (520, 90), "Privacy options", [call("Canvas/Settings/Privacy", "Open")],
                   IVORY, NAVY, 38)
    privacy["components"].append({"type": "PrivacyOptions"})
    erase = pill("Erase", (0, -330), (520, 90), "Erase all progress", [call("Canvas/Settings/Erase", "Open")],
                 "#FF8A8A", NAVY, 38)
    erase["components"].append(switch("Confirm"))
    close = pill("Close", (0, -438), (300, 90), "Close", [call("Canvas/Settings/Close", "Close")], IVORY, NAVY, 40)
    close["components"] += [switch("Settings"), {"type": "DefaultButton"}, {"type": "BackButton"}]
    settings = full(overlay("Settings", [
        dim(), *wide_card((760, 1020), (1300, 920)),
        # Sideways the rows spread to the card's edges, so each grows to a thumb's height, and the device's
        # switches stand in a column of their own beside them.
        grown(obj("Title", (0, 430), (700, 90), [text("Settings", 64, IVORY, True)]), None, [0, 400]),
        grown(volume_row("Music", 310, "Music", True), None, [-260, 290]),
        grown(volume_row("Sound", 200, "Sound", False), None, [-260, 175]),
        grown(help_button, 1.23, [-430, 60]), grown(stats_button, 1.23, [-90, 60]),
        grown(device_setting("Vibration", -140, "FullScreen"), 1.23, [390, 175]),
        grown(device_setting("FullScreen", 140), 1.23, [390, 60]),
        grown(tiles, 1.21, [-260, -55]), grown(privacy, 1.21, [-260, -170]), grown(erase, 1.21, [-260, -285]),
        grown(close, 1.21, [0, -400]),
    ]), 2.45, 1.12)
    yes = pill("Yes", (-170, -110), (300, 110), "Erase",
               [call("Canvas/Confirm/Yes", "ResetAll"), call("Canvas/Confirm/Yes", "Close"),
                call("Canvas/Settings/Close", "Close")], "#FF8A8A", NAVY, 40)
    yes["components"] += [{"type": "Reset"}, switch("Confirm")]
    # Enter on the erase confirmation keeps the progress.
    no = pill("No", (170, -110), (300, 110), "Keep", [call("Canvas/Confirm/No", "Close")], IVORY, NAVY, 40)
    no["components"] += [switch("Confirm"), {"type": "DefaultButton"}, {"type": "BackButton"}]
    confirm = full(overlay("Confirm", [
        dim(), *card((860, 460)),
        obj("Title", (0, 140), (800, 90), [text("Erase everything?", 60, IVORY, True)]),
        # Everything the store keeps, named: levels, bests, statistics, and the Journey's stars, coins, upgrades.
        obj("Sub", (0, 66), (800, 44), [text("Levels reached, best scores and statistics,", 30, "#CFE9EC")]),
        obj("Sub2", (0, 24), (800, 44), [text("stars, coins and upgrades: all gone for good", 30, "#CFE9EC")]),
        yes, no,
    ]), 2.15, 1.15)
    return [settings, confirm, how_to_play(modes), statistics(modes), best_scores()]


def links_row():
    links = [("Facebook", "1F44D", HM, "Facebook"), ("Twitter", "1F426", HM, "Twitter"),
             ("Rate", "2B50", HM, "RateGame"), ("Share", "1F4E4", "Canvas/Links/Share", "OnAndroidTextSharingClick"),
             ("MoreGames", "1F3AE", "Canvas/Links", "More"), ("Privacy", "1F512", "Canvas/Links", "Privacy")]
    # Icons alone do not say what they open: each names it on hover and under the keys' focus.
    tips = {"Facebook": "Pairo on Facebook", "Twitter": "Pairo on Twitter", "Rate": "Rate Pairo",
            "Share": "Share Pairo", "MoreGames": "More games", "Privacy": "Privacy policy"}
    row = []
    for i, (name, icon, target, op) in enumerate(links):
        extra = [{"type": "ShareAndRate"}] if name == "Share" else []
        extra.append({"type": "Tooltip", "text": tips[name]})
        row.append(round_button(name, [(i - 2.5) * 110, 0], icon, [call(target, op)], 84, extra))
    return wide(upright(anchored(node("Links", position=[0, -450], components=[{"type": "MoreGame"}], children=row),
                                 BOTTOM), [0, LINKS_Y], scale=2.6), 1.5)


def home_scene(modes=MODES):
    backdrop = [
        fill_window(node("Background", size=[1920, 1080], components=[
            {"type": "Image", "color": "#0E3B43", "gradientBottom": "#1B1F4B", "raycastTarget": False}])),
        fill_window(node("Vignette", size=[2400, 1500], components=[
            {"type": "Image", "picture": shape("ring", thickness=0.35, softness=0.6), "color": "#00000040",
             "raycastTarget": False}])),
    ]
    for mode in modes:
        if mode["home"]["panel"] not in (name for name, _, _ in PANELS):
            raise SystemExit("levels.py: %s sits in panel %r; the home screen has %s"
                             % (mode["branch"], mode["home"]["panel"], ", ".join(name for name, _, _ in PANELS)))
    panels = [mode_panel(name, title, color, [m for m in modes if m["home"]["panel"] == name])
              for name, title, color in PANELS]
    journey_loading = overlay("JourneyLoading", [
        dim(),
        obj("Dots", None, (900, 90), [text("LOADING", 56, IVORY, True),
                                      {"type": "Loading", "text": ref("Canvas/JourneyLoading/Dots")}]),
    ], [{"type": "LoadLevel"}])
    loading = fill_window(node("Loading", active=False, size=[1920, 1080],
                               components=[{"type": "Image", "color": "#000000B3", "raycastTarget": True}],
                               children=[label("Label", "Loading...", [800, 90], 56, "#FFF6E5", None, True)]))
    menu = node("HomeMenu", components=[{
        "type": "HomeMenu", "UI": ref("Canvas/Main"), "Classic": ref("Canvas/Classic"),
        "Arcade": ref("Canvas/Arcade"), "Loading": ref("Canvas/Loading"),
        "Sound": ref("Canvas/SoundButton/Icon"), "soundOn": emoji("1F50A"), "soundOff": emoji("1F507"),
        "Music": ref("Canvas/MusicButton/Icon"), "musicOn": emoji("1F3B5"), "musicOff": emoji("1F515")}])
    canvas = node("Canvas", components=[{"type": "Canvas"}], children=backdrop + [
        main_panel(),
        journey_card(),
        wide(upright(anchored(round_button("MusicButton", [620, 470], "1F3B5", [call(HM, "TurnMusic")]), TOP_RIGHT),
                     [290, TOGGLES_Y], scale=2.3), 1.35, [560, 468]),
        wide(upright(anchored(round_button("SoundButton", [740, 470], "1F50A", [call(HM, "TurnSound")]), TOP_RIGHT),
                     [540, TOGGLES_Y], scale=2.3), 1.35, [700, 468]),
        settings_button(),
        links_row(),
    ] + panels + settings_panels(modes) + [journey_loading, loading, menu, fps_label()])
    sound = node("SoundManager", components=[{
        "type": "SoundManager", "musics": ["music1", "music2", "music3"], "musicVolume": 0.45,
        "sounds": ["click"], "soundClick": "click"}])
    return {"clearColor": "#1B1F4B", "targetFrameRate": 60,
            # The consent form comes on the home screen at first start, before any ad is asked for.
            "objects": [canvas, obj("FirstRun", None, None, [{"type": "Statistic"}]),
                        obj("Consent", None, None, [{"type": "GDPRScript"}]), sound]}


def main():
    write_scene(assets_dir(__doc__), "Home", home_scene(), ascii_only=False)


if __name__ == "__main__":
    main()
