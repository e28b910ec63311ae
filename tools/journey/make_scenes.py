#!/usr/bin/env python3
"""Writes the Journey scenes (SelectLevel, LV0..LV12, Win, GameOver) into assets/scenes, and the scene
build order into assets/build.json.

The rooms share one look and grow harder room by room; positions come from a fixed seed per room, so
running this again gives the same files. Run from anywhere: tools/journey/make_scenes.py [--assets DIR]
"""
import math
import os
import random
import sys

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), ".."))
from scenekit import (BOTTOM, GOLD, IVORY, LEFT, NAVY, RIGHT, TOP, TOP_LEFT, TOP_RIGHT, anchor, anchored,  # noqa: E402
                      UPRIGHT_BOTTOM, UPRIGHT_TOP, assets_dir, call, card, dim, emoji, fill_window, fps_label, image,
                      obj, overlay, pill, shape, sprite, text, upright, upright_layer, wide, write_json, write_scene)

RIM = "#E2CFA8"
ROOMS = 12

# ---------- shared looks ----------

def marked(button, *markers):
    """A button with focus markers: DefaultButton (Enter presses it), BackButton (Escape presses it)."""
    button["components"] += [{"type": m} for m in markers]
    return button


def backdrop():
    return [
        fill_window(obj("Background", None, (1920, 1080), [image("#0E3B43", gradientBottom="#1B1F4B")])),
        fill_window(obj("Vignette", None, (2400, 1500), [image("#00000040", shape("ring", thickness=0.35, softness=0.6))])),
    ]

def to_map_overlay(path_prefix):
    """An overlay that opens the level map: LoadLevel starts the load when it is shown."""
    return overlay("ToMap", [
        dim(),
        obj("Dots", (0, 0), (900, 90), [text("LOADING", 56, IVORY, True), {"type": "Loading", "text": {"ref": path_prefix + "ToMap/Dots"}}]),
    ], [{"type": "LoadLevel"}])

# ---------- the level map ----------

STOP_EMOJI = ["1F6D2", "1F438", "1F41D", "1F98B", "1F422", "1F98A", "1F419", "1F989", "1F427", "1F43C", "1F981",
              "1F432", "1F984"]
MAP_HALF = (2600, 900)

def stop_position(i):
    x = -2300 + i * (4600 / ROOMS)
    y = 330 * math.sin(i * 0.95) - 80
    return (round(x), round(y))

# Upright the map stands on its end: its length runs up the screen (the shop at the bottom), its stops
# winding across a narrower strip, in a view 1030 units wide (a stop is 66 CSS px on a 390-px phone).
UPRIGHT_MAP_HALF = (520, 2700)
UPRIGHT_CAMERA_SIZE = 290
# Sideways (a phone on its side) the landscape map under a closer camera: a stop's label 12.5 CSS px at
# 390 tall; the top bar and its buttons grow to a thumb's 44 px.
WIDE_CAMERA_SIZE = 500
MAP_WIDE_BAR = 150
MAP_WIDE_GROWTH = 1.3


def upright_place(pos):
    """A stop's or a dot's place on the upright map: the map's length along y, its wiggle across."""
    x, y = pos
    return [round(-0.75 * (y + 80)), x]


def hill(name, x, y, w, h, c):
    return obj(name, (x, y), (w, h), [image(c, shape("circle"))])


def select_level():
    world = []
    # Sky and rounded hills, larger than the map so no edge ever shows.
    land = [obj("Sky", None, (5600, 2200), [image("#8FD3E8", gradientBottom="#FCE3B6")])]
    # Ground under the hills, reaching far down: a window taller than the map shows grass below it, and the
    # scene's clear colour (the sky's) above it.
    land.append(obj("Ground", (0, -2400), (7000, 3400), [image("#86BD7E")]))
    hills = [(-2300, -820, 1900, 900, "#9CCB8C"), (-400, -900, 2400, 1000, "#86BD7E"), (1700, -840, 2200, 950, "#9CCB8C"),
             (-1500, -700, 1300, 520, "#B4D99F"), (900, -680, 1500, 560, "#B4D99F"), (2500, -620, 1100, 480, "#A6D39A"),
             (-2700, 700, 1200, 500, "#FFFFFF55"), (300, 760, 1500, 420, "#FFFFFF44"), (2100, 650, 1000, 380, "#FFFFFF55")]
    for k, (x, y, w, h, c) in enumerate(hills):
        land.append(hill("Hill %d" % k, x, y, w, h, c))
    world.append(obj("Land", None, None, None, land))
    # Upright: a tall sky over the ground the path starts from, hills along its sides, clouds higher up.
    tall = [obj("Sky", (0, 400), (1600, 6400), [image("#8FD3E8", gradientBottom="#FCE3B6")]),
            obj("Ground", (0, -4200), (3000, 3400), [image("#86BD7E")])]
    tall_hills = [(-520, -2450, 1300, 600, "#9CCB8C"), (480, -2520, 1400, 650, "#86BD7E"), (0, -2380, 900, 360, "#B4D99F"),
                  (-760, -1500, 700, 1000, "#9CCB8C"), (760, -700, 700, 1100, "#A6D39A"), (-760, 300, 650, 900, "#B4D99F"),
                  (-450, 900, 500, 200, "#FFFFFF44"), (650, 1400, 600, 260, "#FFFFFF55"), (-600, 1950, 700, 280, "#FFFFFF44"),
                  (500, 2500, 650, 240, "#FFFFFF55")]
    for k, (x, y, w, h, c) in enumerate(tall_hills):
        tall.append(hill("Hill %d" % k, x, y, w, h, c))
    world.append(obj("Tall", None, None, None, tall, active=False))
    # Dotted path between the stops.
    dots, placed = [], []
    for i in range(ROOMS):
        (x0, y0), (x1, y1) = stop_position(i), stop_position(i + 1)
        n = 5
        for k in range(1, n):
            t = k / n
            at = (round(x0 + (x1 - x0) * t), round(y0 + (y1 - y0) * t))
            dots.append(obj("Dot %d-%d" % (i, k), at, (26, 26), [image("#FFF6E5CC", shape("circle"))]))
            placed.append(("Map/Path/Dot %d-%d" % (i, k), upright_place(at)))
    world.append(obj("Path", None, None, None, dots))
    stops, entries = [], []
    for i in range(ROOMS + 1):
        x, y = stop_position(i)
        name = "Stop %d" % i
        placed.append(("Map/Stops/" + name, upright_place((x, y))))
        label = "Shop" if i == 0 else str(i)
        # Taps pass the stop's button by (the map tells taps from drags); the keys' focus presses it.
        stops.append(obj(name, (x, y), (170, 170), [{"type": "Button", "tappable": False, "pressedScale": 1,
                                                     "onClick": [call("Map", "OpenLevel", [i])]}], [
            obj("Shadow", (0, -12), (190, 190), [image("#00000040", shape("circle", softness=0.2))]),
            obj("Base", None, (170, 170), [image(IVORY, shape("circle"))]),
            obj("Rim", None, (170, 170), [image(RIM, shape("ring", thickness=0.06))]),
            obj("Pic", None, (120, 120), [sprite()]),
            obj("Stars", (0, -118), (150, 150), [sprite()]),
            obj("Label", (0, 112), (200, 44), [text(label, 32, "#1B1F4B", True)]),
        ]))
        entries.append({
            "LevelObject": {"ref": "Map/Stops/%s/Pic" % name},
            "Stats": {"ref": "Map/Stops/%s/Stars" % name},
            "LevelIndex": i,
            "unlocked": i <= 1,
            "levelSettings": {
                "LevelUnlocked": emoji(STOP_EMOJI[i]),
                "LevelLocked": emoji("1F512"),
                "OneStar": emoji("2B50 26AA 26AA"),
                "TwoStars": emoji("2B50 2B50 26AA"),
                "ThreeStars": emoji("2B50 2B50 2B50"),
            },
        })
    pulse = obj("Current", (0, 0), (230, 230), [image("#FFC83D88", shape("ring", thickness=0.08, softness=0.3)),
                                                 {"type": "MapHighlight", "map": {"ref": "Map"}}])
    world.append(obj("Stops", None, None, None, stops))
    world.append(pulse)
    cam_x = -(MAP_HALF[0] - 960)
    camera = obj("Main Camera", (cam_x, 0), None, [
        {"type": "Camera", "orthographicSize": 540},
        {"type": "CameraControls", "dragSpeed": 60, "sizeX": [-MAP_HALF[0], -MAP_HALF[1]], "sizeY": list(MAP_HALF),
         "dragAxes": "XY", "cameraPosition": "SaveCurrent",
         "bounds": {"center": [0, 0, 0], "extents": [MAP_HALF[0], MAP_HALF[1], 0]},
         "uprightSizeX": [-UPRIGHT_MAP_HALF[0], -UPRIGHT_MAP_HALF[1]], "uprightSizeY": list(UPRIGHT_MAP_HALF),
         "uprightOrthographicSize": UPRIGHT_CAMERA_SIZE, "wideOrthographicSize": WIDE_CAMERA_SIZE},
    ])
    hud = obj("Canvas", None, None, [{"type": "Canvas"}], [
        # The bar takes the taps that land on it, so none reaches a stop drawn beneath. Upright it is two
        # rows: the buttons a thumb wide, then the title and the money.
        wide(upright(anchored(obj("TopBar", (0, 480), (1920, 120), [image("#0E3B43CC", raycast=True)]), TOP_LEFT, TOP_RIGHT,
                              safe=False), [0, UPRIGHT_TOP - 250], size=[1920, 500]),
             pos=[0, 540 - MAP_WIDE_BAR / 2], size=[1920, MAP_WIDE_BAR]),
        wide(upright(anchored(obj("Title", (0, 482), (700, 80), [text("Journey", 64, IVORY, True)]), TOP),
                     [-200, UPRIGHT_TOP - 380], scale=1.6), pos=[0, 540 - MAP_WIDE_BAR / 2]),
        wide(upright(anchored(marked(pill("Back", (-780, 480), (280, 96), "\u2190 Home", [call("Canvas/Back", "Tolevelselect")], IVORY, NAVY, 36), "BackButton"), TOP_LEFT),
                     [-960 + 30 + 140 * 2.3, UPRIGHT_TOP - 130], scale=2.3),
             MAP_WIDE_GROWTH, [-960 + 24 + 140 * MAP_WIDE_GROWTH, 540 - MAP_WIDE_BAR / 2]),
        wide(upright(anchored(pill("Upgrades", (-440, 480), (320, 96), "Upgrades", [call("Canvas/Upgrades", "UpgradeRoom")], GOLD, NAVY, 36), TOP_LEFT),
                     [960 - 30 - 160 * 2.3, UPRIGHT_TOP - 130], TOP_RIGHT, scale=2.3),
             MAP_WIDE_GROWTH, [-960 + 24 + 280 * MAP_WIDE_GROWTH + 30 + 160 * MAP_WIDE_GROWTH, 540 - MAP_WIDE_BAR / 2]),
        wide(upright(anchored(obj("Coin", (560, 480), (72, 72), [image("#FFFFFF", emoji("1F4B0"))]), TOP_RIGHT),
                     [420, UPRIGHT_TOP - 380], scale=2), 1.2, [560, 540 - MAP_WIDE_BAR / 2]),
        wide(upright(anchored(obj("Money", (720, 480), (240, 70), [text("0", 44, IVORY, True, "Left"), {"type": "MoneyUpdate", "Money": {"ref": "Canvas/Money"}}]), TOP_RIGHT),
                     [700, UPRIGHT_TOP - 380], scale=2), 1.2, [740, 540 - MAP_WIDE_BAR / 2]),
        wide(upright(anchored(obj("Hint", (0, -480), (1400, 60), [text("Drag to explore \u00b7 tap a stop to play", 32, "#1B1F4B", True),
         {"type": "KeyHint", "withKeys": "Drag to explore \u00b7 tap a stop to play \u00b7 arrows and Enter pick one",
          "withoutKeys": "Drag to explore \u00b7 tap a stop to play"}]), BOTTOM), [0, UPRIGHT_BOTTOM + 80], scale=1.9),
             1.25, [0, -475]),
        anchored(obj("LoadingLabel", (0, -380), (700, 90), [text("", 60, NAVY, True),
                                                  {"type": "LoadingText", "Level": {"ref": "Map"}, "loadingText": {"ref": "Canvas/LoadingLabel"}}]), BOTTOM),
        fps_label(),
    ])
    # The two buttons carry their loaders.
    hud["children"][2]["components"].append({"type": "LoadNewScene"})
    hud["children"][3]["components"].append({"type": "LoadNewScene"})
    scene = {"clearColor": "#8FD3E8", "targetFrameRate": 60, "objects": [
        camera,
        obj("Map", None, None, [{"type": "LevelSelectionLogic", "levelList": entries},
                                {"type": "MapHold", "objects": [{"ref": path} for path, _ in placed],
                                 "upright": [at for _, at in placed]},
                                {"type": "HoldShows", "landscape": [{"ref": "Map/Land"}], "upright": [{"ref": "Map/Tall"}]}],
            world),
        hud,
    ]}
    return scene

# ---------- rooms ----------

FLOOR_COLORS = ["#2F6F5E", "#35607A", "#5B4E7A", "#6A5A3A", "#3E6B48", "#355C7D", "#6C4F70", "#40616B", "#5A6E3A",
                "#4B4F7A", "#6B4A4A", "#3A5F6E"]
CREATURES = ["1F438", "1F430", "1F98A", "1F43C", "1F984", "1F419", "1F41D", "1F422", "1F981", "1F427"]
# The floor is a grid of squares; creatures, the token's start and the door stand on square centres.
FLOOR_PITCH = 150
FLOOR_COLUMNS = [-825 + FLOOR_PITCH * k for k in range(12)]
FLOOR_ROWS = [-405 + FLOOR_PITCH * k for k in range(6)]
# The reach ring (300 units at the starting power) stays on screen around the start.
PLAYER_START = (-525, -105)
DOOR = (825, 195)
REACH = 300
MISSIONS = {
    1: "Tap two matching creatures to clear them \u00b7 or slip out through the door",
    2: "Mind the fire: each touch costs health",
    3: "Some flames move. Watch them before you walk",
    4: "Clear every pair for three stars",
    5: "The door is an escape, but it earns fewer stars",
    6: "Power stretches your reach: catch them from afar",
    7: "These creatures wander. Be patient",
    8: "More flames, more creatures, same clock",
    9: "Upgrades from the shop help here",
    10: "Half the pairs earn two stars at the door",
    11: "Nearly there. Keep your health up",
    12: "The last room. Every pair, every flame",
}

def room_params(n):
    pairs = min(7, 2 + n // 2)
    movers = 0 if n < 3 else min(5, (n - 1) // 2)
    statics = 1 if n == 1 else (2 if n in (2, 3, 6, 9) else 1)
    wander = 0 if n < 7 else 40
    time = 45 if n <= 2 else (50 if n <= 4 else (55 if n <= 7 else 60))
    return pairs, statics, movers, wander, time

def spaced_points(rng, count, taken, min_gap, area):
    (x0, y0), (x1, y1) = area
    out = []
    tries = 0
    while len(out) < count and tries < 5000:
        tries += 1
        p = (round(rng.uniform(x0, x1)), round(rng.uniform(y0, y1)))
        if all(math.dist(p, q) >= min_gap for q in taken + out):
            out.append(p)
    if len(out) < count:
        raise SystemExit("room layout: no room for %d points" % count)
    return out

def floor_squares(rng, count, taken, min_gap):
    """count square centres, at least min_gap from each other and from taken, in a seeded order."""
    free = [(x, y) for y in FLOOR_ROWS for x in FLOOR_COLUMNS[:-1] if y < FLOOR_ROWS[-1]]
    rng.shuffle(free)
    out = []
    for p in free:
        if len(out) == count:
            break
        if all(math.dist(p, q) >= min_gap for q in taken + out):
            out.append(p)
    if len(out) < count:
        raise SystemExit("room layout: no room for %d creatures" % count)
    return out

def creature(name, kind, pos, wander, prefix):
    return obj(name, pos, (120, 120), [{"type": "RoomCreature", "kind": kind, "ring": {"ref": prefix + name + "/Ring"},
                                        "wander": wander}], [
        obj("Ring", None, (150, 150), [image(GOLD, shape("ring", thickness=0.1, softness=0.15))], active=False),
        obj("Shadow", (0, -52), (90, 26), [image("#00000050", shape("circle", softness=0.3))]),
        obj("Pic", None, (104, 104), [image("#FFFFFF", emoji(kind))]),
    ])

def hazard(name, pos, travel=None, speed=0):
    comps = [{"type": "TriggerBox", "size": [84, 84, 100]}, {"type": "RoomHazard", "speed": speed}]
    if travel:
        comps[1]["travel"] = list(travel)
    return obj(name, pos, (100, 100), comps, [
        obj("Glow", None, (170, 170), [image("#FF5A36AA", shape("circle", softness=0.5))]),
        obj("Core", None, (96, 96), [image("#FF8A3D", shape("circle", softness=0.15))]),
        obj("Pic", (0, 4), (84, 84), [image("#FFFFFF", emoji("1F525"))]),
    ], tag="DeadZone")

def hud_bar(name, pos, icon, fill_color, value_name, prefix):
    return obj(name, pos, None, None, [
        obj("Icon", (-150, 0), (56, 56), [image("#FFFFFF", emoji(icon))]),
        obj("Track", (10, 0), (240, 26), [image("#00000066", shape("roundrect", 0.5))]),
        obj("Bar", (10, 0), (240, 26), [image(fill_color, shape("roundrect", 0.5), fillMethod="Horizontal", fillAmount=1)]),
        obj(value_name, (205, 0), (90, 44), [text("100", 30, IVORY, True, "Left")]),
    ])

# Upright a room turns a quarter turn (RoomTurn): the door at the top, the token's start at the bottom,
# under a top band of three rows, each element grown to 12 CSS px and a thumb's 44 px.
ROOM_BAND = 600
ROOM_BAND_GROWTH = 2.0
# Between the band and the floor, a strip the mission reads in for its first seconds, clear of the door.
MISSION_STRIP = 180
# Sideways (a phone on its side) the band keeps its place, a little taller, with its texts grown to 12
# CSS px and the Map button to a thumb's 44; the camera fits the floor under it.
ROOM_WIDE_BAND = 128
ROOM_WIDE_GROWTH = 1.2
ROOM_WIDE_BUTTON = 1.38


def split_line(line):
    """The line cut in two at the space nearest its middle."""
    spaces = [k for k, c in enumerate(line) if c == " "]
    if not spaces:
        return [line]
    cut = min(spaces, key=lambda k: abs(k - len(line) / 2))
    return [line[:cut], line[cut + 1:]]


def room_band(top):
    """The room's top band upright: the room's name and the Map button, the health and power bars, then
    the creatures left, the clock and the money."""
    row = [ROOM_BAND / 2 - 140, -10, -ROOM_BAND / 2 + 100]
    places = {"Health": (-520, row[1]), "Power": (420, row[1]), "RoomName": (-560, row[0]),
              "KillIcon": (-780, row[2]), "Kill": (-650, row[2]), "KillLabel": (-440, row[2]),
              "ClockIcon": (-120, row[2]), "Clock": (60, row[2]), "Coin": (420, row[2]), "Money": (700, row[2]),
              "MapButton": (960 - 40 - 90 * 2.45, row[0])}
    # Sideways the rows keep their places, moved apart where the grown elements would touch.
    wide_places = {"Health": (-690, 24), "Power": (-690, -30), "RoomName": (-150, 22), "KillIcon": (-235, -32),
                   "Kill": (-150, -32), "KillLabel": (-30, -32), "Clock": (290, 0), "Coin": (440, 0),
                   "Money": (600, 0), "MapButton": (960 - 20 - 90 * ROOM_WIDE_BUTTON, 0)}
    for child in top["children"]:
        if not any(c["type"] == "RectAnchor" for c in child.get("components", [])):
            anchored(child, (0.5, 0.5))
        button = child["name"] == "MapButton"
        upright(child, places[child["name"]], (0.5, 0.5), scale=2.45 if button else ROOM_BAND_GROWTH)
        wide(child, ROOM_WIDE_BUTTON if button else ROOM_WIDE_GROWTH, wide_places.get(child["name"]))
    upright(top, [0, UPRIGHT_TOP - ROOM_BAND / 2], size=[1920, ROOM_BAND])
    return wide(top, pos=[0, 540 - ROOM_WIDE_BAND / 2], size=[1920, ROOM_WIDE_BAND])


def room_scene(n):
    rng = random.Random(1000 + n)
    pairs, statics, movers, wander, time = room_params(n)
    kinds = [CREATURES[(n + k) % len(CREATURES)] for k in range(pairs)]
    taken = [PLAYER_START, DOOR]
    spots = floor_squares(rng, pairs * 2, taken, 200)
    taken += spots
    if n == 1:
        # The first room teaches: creatures in easy reach, one flame aside, the door in plain view.
        spots = [(-225, -255), (75, 45), (375, -255), (525, 195)]
        kinds = [CREATURES[0], CREATURES[1]]
        order = [0, 1, 1, 0]
    else:
        order = [k // 2 for k in range(pairs * 2)]
        rng.shuffle(order)
    creatures = [creature("Creature %d" % k, kinds[order[k]], spots[k], wander, "Room/Creatures/") for k in range(len(spots))]
    hazards = []
    if n == 1:
        hazards.append(hazard("Hazard 0", (75, -405)))
    else:
        hz = spaced_points(rng, statics + movers, taken, 170, ((-600, -380), (650, 240)))
        for k, p in enumerate(hz):
            if k < statics:
                hazards.append(hazard("Hazard %d" % k, p))
            else:
                horizontal = k % 2 == 0
                span = rng.choice([260, 320, 380])
                travel = (span, 0) if horizontal else (0, span)
                if p[0] + travel[0] > 820:
                    travel = (-travel[0], travel[1])
                if p[1] + travel[1] > 260:
                    travel = (travel[0], -travel[1])
                # A patrol never sweeps over the token's start or the door: a hit there would repeat.
                sweep = [(p[0] + travel[0] * t / 10, p[1] + travel[1] * t / 10) for t in range(11)]
                if any(math.dist(q, spot) < 190 for q in sweep for spot in (PLAYER_START, DOOR)):
                    travel = (-travel[0], -travel[1])
                    sweep = [(p[0] + travel[0] * t / 10, p[1] + travel[1] * t / 10) for t in range(11)]
                    if any(math.dist(q, spot) < 190 for q in sweep for spot in (PLAYER_START, DOOR)):
                        travel = (0, 0)
                hazards.append(hazard("Hazard %d" % k, p, travel, 120 + 12 * n))
    kill = len(creatures)
    floor = FLOOR_COLORS[(n - 1) % len(FLOOR_COLORS)]
    decor = [obj("Tile %d" % k, (x, y), (FLOOR_PITCH - 22, FLOOR_PITCH - 22), [image("#FFFFFF0D", shape("roundrect", 0.22))])
             for k, (x, y) in enumerate((x, y) for y in FLOOR_ROWS for x in FLOOR_COLUMNS)]
    world_objects = [
        obj("Main Camera", (0, 0), None, [{"type": "Camera", "orthographicSize": 540}]),
        obj("Floor", None, None, None, [
            obj("Outer", (0, -30), (1820, 930), [image("#0B1B2B", shape("roundrect", 0.06))]),
            obj("Inner", (0, -30), (1780, 890), [image(floor, shape("roundrect", 0.05))]),
            obj("Decor", None, None, None, decor),
        ]),
        obj("Door", DOOR, (130, 170), [{"type": "TriggerBox", "size": [110, 150, 100], "isTrigger": True},
                                        {"type": "RoomDoor"}, {"type": "DoorWin"}], [
            obj("Glow", None, (240, 280), [image("#FFE9A8AA", shape("circle", softness=0.5))]),
            obj("Frame", None, (130, 170), [image("#8B5A2B", shape("roundrect", 0.2))]),
            obj("Pic", None, (120, 120), [image("#FFFFFF", emoji("1F6AA"))]),
            obj("Label", (0, 112), (200, 40), [text("Exit", 28, IVORY, True)]),
            # On a phone the room is seen from further away: the label grows to stay readable; upright it
            # stands beside the door, in the row only the door takes, sideways above it.
            obj("UprightLabel", (140, 0), (120, 50), [text("Exit", 34, IVORY, True)], active=False),
            obj("WideLabel", (0, 114), (200, 50), [text("Exit", 34, IVORY, True)], active=False),
        ]),
        obj("Room", None, None, [
            {"type": "AudioSource"},
            {"type": "RoomControl", "player": {"ref": "Room/Player"}, "moneyPerPair": 2500,
             "blockers": [{"ref": "Canvas/GameoverPanel"}, {"ref": "Canvas/Victory"}, {"ref": "Canvas/ToMap"}],
             "pickSound": "pick", "clearSound": "correct", "wrongSound": "wrong",
             "reward": {"ref": "Room/Reward"}},
            {"type": "GameControl", "GameVictory": {"ref": "Canvas/Victory"}, "Win": {"ref": "Canvas/Victory/Leave"},
             "admobs": {"ref": "Ads"}, "kill": kill, "Killtext": {"ref": "Canvas/TopBar/Kill"}},
            {"type": "GameOverTimer", "timeLeft": time},
            {"type": "GameEnd"},
            {"type": "RoomTurn", "objects": [{"ref": "Door"}], "groups": [{"ref": "Floor/Decor"}],
             "floors": [{"ref": "Floor/Outer"}, {"ref": "Floor/Inner"}], "camera": {"ref": "Main Camera"},
             "band": ROOM_BAND + MISSION_STRIP, "wideBand": ROOM_WIDE_BAND},
        ], [
            obj("Creatures", None, None, None, creatures),
            obj("Hazards", None, None, None, hazards),
            obj("Player", PLAYER_START, (90, 90), [
                {"type": "TriggerBox", "size": [70, 70, 100], "isTrigger": True},
                {"type": "AudioSource"},
                {"type": "RoomPlayer", "reachRing": {"ref": "Room/Player/Reach"}, "heart": {"ref": "Room/Player/Heart"},
                 "healthBar": {"ref": "Canvas/TopBar/Health/Bar"}, "powerBar": {"ref": "Canvas/TopBar/Power/Bar"},
                 "hurt": "wrong", "hitDamage": 35},
            ], [
                obj("Reach", None, (2 * REACH, 2 * REACH), [image("#FFFFFF2A", shape("ring", thickness=0.012))]),
                obj("Shadow", (0, -44), (90, 28), [image("#00000066", shape("circle", softness=0.3))]),
                obj("Disc", None, (100, 100), [image(IVORY, shape("circle"))]),
                obj("Rim", None, (100, 100), [image(GOLD, shape("ring", thickness=0.08))]),
                obj("Face", None, (80, 80), [image("#FFFFFF", emoji("1F425"))]),
                obj("Heart", None, (70, 70), [{"type": "TriggerBox", "size": [70, 70, 100], "isTrigger": True},
                                              {"type": "Collide", "restart": {"ref": "Canvas/GameoverPanel/Retry"},
                                               "gameover": {"ref": "Canvas/GameoverPanel/Title"},
                                               "GameoverPanel": {"ref": "Canvas/GameoverPanel"}}], active=False),
            ], tag="Player"),
            obj("Reward", None, (360, 70), [text("+2500", 48, IVORY, True)]),
        ]),
    ]
    top = obj("TopBar", (0, 480), (1920, 120), [image("#0B1B2BCC"), anchor(TOP_LEFT, TOP_RIGHT)], [
        anchored(hud_bar("Health", (-700, 18), "2764", "#FF6B6B", "Value", ""), LEFT),
        anchored(hud_bar("Power", (-700, -30), "26A1", "#3FE0FF", "Value", ""), LEFT),
        obj("RoomName", (-150, 18), (400, 50), [text("Room %d" % n, 40, IVORY, True)]),
        obj("KillIcon", (-230, -30), (44, 44), [image("#FFFFFF", emoji("1F43E"))]),
        obj("Kill", (-150, -30), (100, 44), [text(str(kill), 34, GOLD, True)]),
        obj("KillLabel", (-40, -30), (140, 44), [text("left", 30, "#CFE9EC", False, "Left")]),
        obj("ClockIcon", (170, 0), (56, 56), [image("#FFFFFF", emoji("23F1"))]),
        obj("Clock", (270, 0), (140, 56), [text("0:%02d" % time, 40, IVORY, True, "Left"),
                                           {"type": "RoomClock", "timer": {"ref": "Room"}, "label": {"ref": "Canvas/TopBar/Clock"}}]),
        anchored(obj("Coin", (470, 0), (60, 60), [image("#FFFFFF", emoji("1F4B0"))]), RIGHT),
        anchored(obj("Money", (600, 0), (200, 56), [text("0", 40, IVORY, True, "Left"), {"type": "MoneyUpdate", "Money": {"ref": "Canvas/TopBar/Money"}}]), RIGHT),
        anchored(pill("MapButton", (840, 0), (180, 90), "Map", [call("Canvas/TopBar/MapButton", "Open")], IVORY, NAVY, 34), RIGHT),
    ])
    top["children"][-1]["components"].append({"type": "PanelSwitch", "target": {"ref": "Canvas/ToMap"}})
    top = room_band(top)
    top["components"].append({"type": "StatusControl", "Health": {"ref": "Canvas/TopBar/Health/Value"},
                              "Power": {"ref": "Canvas/TopBar/Power/Value"}})
    # Left of the door and its glow, in one line of the width it is given.
    # Over the room's top row, so it stays with the room (centred), not with the window's top edge.
    mission = obj("Mission", (-110, 330), (1300, 70), [text(MISSIONS[n], 34, IVORY, True),
                                                    {"type": "TextTimer", "Missiontext": {"ref": "Canvas/Mission"}, "timeLeft": 3.5}])
    # Upright the mission reads in two lines in the strip under the band, each gone after the same time.
    mission_lines = [obj("Line %d" % k, (0, 25 - 50 * k), (1800, 50),
                         [text(line, 34, IVORY, True),
                          {"type": "TextTimer", "Missiontext": {"ref": "Canvas/UprightMission/Line %d" % k}, "timeLeft": 3.5}])
                     for k, line in enumerate(split_line(MISSIONS[n]))]
    upright_mission = upright(anchored(obj("UprightMission", (0, 330), (1800, 200), None, mission_lines, active=False), TOP),
                              [0, UPRIGHT_TOP - ROOM_BAND - MISSION_STRIP / 2], scale=1.9)
    victory = overlay("Victory", [
        dim(),
        *card((820, 440)),
        obj("Trophy", (0, 110), (150, 150), [image("#FFFFFF", emoji("1F3C6"))]),
        obj("Title", (0, -10), (760, 90), [text("Room cleared!", 64, IVORY, True)]),
        obj("Stars", (0, -120), (330, 110), [image("#FFFFFF", emoji("2B50 2B50 2B50"))]),
        obj("Leave", None, None, [{"type": "WinTimer", "timeLeft": 2.2}, {"type": "GameEnd"}], active=False),
    ])
    gameover = overlay("GameoverPanel", [
        dim(),
        *card((820, 480)),
        obj("Emoji", (0, 140), (130, 130), [image("#FFFFFF", emoji("1F4A5"))]),
        obj("Title", (0, 30), (760, 90), [text("", 64, IVORY, True)]),
        obj("Sub", (0, -40), (760, 50), [text("The flames took the last of your health", 32, "#CFE9EC")]),
        marked(pill("Retry", (-160, -150), (280, 110), "Retry", [call("Room", "Retry")]), "DefaultButton"),
        marked(pill("Leave", (160, -150), (280, 110), "Map", [call("Canvas/GameoverPanel/Leave", "Open")], IVORY, NAVY), "BackButton"),
    ])
    gameover["children"][-1]["components"].append({"type": "PanelSwitch", "target": {"ref": "Canvas/ToMap"}})
    # Upright the cards grow to nearly the screen's width; sideways to a thumb's buttons.
    for panel in (victory, gameover):
        wide(upright_layer(panel, 2.2), 1.3)
    holds = {"type": "HoldShows", "landscape": [{"ref": "Canvas/Mission"}, {"ref": "Door/Label"}],
             "upright": [{"ref": "Canvas/UprightMission"}, {"ref": "Door/UprightLabel"}],
             "wide": [{"ref": "Canvas/Mission"}, {"ref": "Door/WideLabel"}]}
    canvas = obj("Canvas", None, None, [{"type": "Canvas"}, holds],
                 [top, mission, upright_mission, victory, gameover, to_map_overlay("Canvas/"), fps_label()])
    # The win asks the ad controller for an interstitial (its gate decides whether one shows).
    ads = obj("Ads", None, None, [{"type": "Admobs"}])
    return {"clearColor": "#0B1B2B", "targetFrameRate": 60, "objects": world_objects + [ads, canvas]}

# ---------- the shop, the win and the time's-up screens ----------

# The shop's cards' scales on a phone: upright their Buy button 47 CSS px tall at 390 wide, sideways 46.
SHOP_UPRIGHT_CARD, SHOP_WIDE_CARD = 2.1, 1.15

def phone(o, up_pos, up_scale, wide_scale=None, up_low=None, wide_pos=None):
    """o given an upright design (its place on the upright canvas, its anchors there, a scale) and, when a
    wide scale or place is given, a sideways one; an element placed from the centre gets a centre anchor,
    which lays it out at 16:9 as before."""
    if not any(c["type"] == "RectAnchor" for c in o.get("components", [])):
        anchored(o, (0.5, 0.5))
    upright(o, up_pos, up_low, scale=up_scale)
    if wide_scale is not None or wide_pos is not None:
        wide(o, wide_scale, wide_pos)
    return o


def upright_lines(name, lines, pos, size, color, scale, low=None):
    """A text that reads in several lines upright, shown instead of its one-line landscape self."""
    return phone(obj(name, pos, (1200, size * 1.5 * len(lines)), None, [
        obj("Line %d" % k, (0, size * 0.75 * (len(lines) - 1) - size * 1.5 * k), (1200, size * 1.5), [text(line, size, color)])
        for k, line in enumerate(lines)], active=False), pos, scale, up_low=low)


def upgrade_room():
    # Upright the cards stand one above the other under the title; sideways they grow to a thumb's button.
    def upgrade_card(name, x, icon, title, blurb, value_name, op, color, up_y):
        return phone(obj(name, (x, -20), (620, 560), None, [
            *card((620, 560)),
            obj("Icon", (0, 170), (130, 130), [image("#FFFFFF", emoji(icon))]),
            obj("Title", (0, 70), (560, 70), [text(title, 52, IVORY, True)]),
            obj(value_name, (0, 0), (560, 80), [text("100", 72, color, True)]),
            obj("Blurb", (0, -70), (560, 50), [text(blurb, 30, "#CFE9EC")]),
            pill("Buy", (0, -190), (420, 110), "Buy +10 for 10000", [call("Canvas/Shop", op)], GOLD, NAVY, 34),
        ]), [0, up_y], SHOP_UPRIGHT_CARD, SHOP_WIDE_CARD, wide_pos=[x * 1.12, -45])
    def with_price(card_obj):
        card_obj["children"][-1]["components"].append({"type": "UpgradeButton", "price": 10000})
        return card_obj
    shop = obj("Shop", None, None, [{"type": "StatusControl", "Health": {"ref": "Canvas/Shop/HealthCard/Value"},
                                      "Power": {"ref": "Canvas/Shop/PowerCard/Value"}}], [
        with_price(upgrade_card("HealthCard", -360, "2764", "Health", "More hits before the flames end a run", "Value", "HPUP", "#FF8A8A", 530)),
        with_price(upgrade_card("PowerCard", 360, "26A1", "Power", "A longer reach to catch creatures", "Value", "PowerUP", "#7FE8FF", -700)),
    ])
    canvas = obj("Canvas", None, None, [{"type": "Canvas"}], backdrop() + [
        phone(anchored(obj("Owl", (-560, 380), (130, 130), [image("#FFFFFF", emoji("1F989"))]), TOP_LEFT),
              [-700, UPRIGHT_TOP - 190], 1.8),
        phone(obj("Title", (0, 390), (900, 100), [text("Upgrade room", 72, IVORY, True)]), [60, UPRIGHT_TOP - 190], 1.8, up_low=TOP),
        phone(obj("Sub", (0, 320), (1200, 50), [text("Coins from cleared pairs buy lasting upgrades", 32, "#CFE9EC")]),
              [0, UPRIGHT_TOP - 340], 2.2, 1.15, TOP, [0, 330]),
        phone(anchored(obj("Coin", (600, 390), (72, 72), [image("#FFFFFF", emoji("1F4B0"))]), TOP_RIGHT),
              [-140, UPRIGHT_TOP - 480], 1.8, up_low=TOP),
        phone(anchored(obj("Money", (760, 390), (240, 70), [text("0", 48, IVORY, True, "Left"), {"type": "MoneyUpdate", "Money": {"ref": "Canvas/Money"}}]), TOP_RIGHT),
              [160, UPRIGHT_TOP - 480], 1.8, up_low=TOP),
        shop,
        phone(anchored(marked(pill("Back", (0, -440), (320, 110), "\u2190 Map", [call("Canvas/Back", "Open")], IVORY, NAVY), "BackButton"), BOTTOM),
              [0, UPRIGHT_BOTTOM + 240], 2.2, 1.3, wide_pos=[0, -462]),
        to_map_overlay("Canvas/"),
        fps_label(),
    ])
    canvas["children"][-3]["components"].append({"type": "PanelSwitch", "target": {"ref": "Canvas/ToMap"}})
    return {"clearColor": "#1B1F4B", "targetFrameRate": 60, "objects": [canvas]}

def win_scene():
    canvas = obj("Canvas", None, None, [{"type": "Canvas"}], backdrop() + [
        # Upright a column grown to the phone's width; sideways the button a thumb's size.
        phone(obj("Glow", (0, 150), (520, 520), [image("#FFC83D55", shape("circle", softness=0.5))]), [0, 500], 2.2),
        phone(obj("Trophy", (0, 150), (260, 260), [image("#FFFFFF", emoji("1F3C6"))]), [0, 500], 2.2),
        phone(obj("Title", (0, -40), (1200, 100), [text("You made it out!", 80, IVORY, True)]), [0, -100], 1.5),
        phone(obj("Coin", (-70, -140), (64, 64), [image("#FFFFFF", emoji("1F4B0"))]), [-150, -330], 2.2),
        phone(obj("Money", (60, -140), (200, 60), [text("0", 44, GOLD, True, "Left"), {"type": "MoneyUpdate", "Money": {"ref": "Canvas/Money"}}]),
              [140, -330], 2.2),
        phone(obj("Dots", (0, -300), (600, 80), [text("LOADING", 44, "#CFE9EC", True), {"type": "Loading", "text": {"ref": "Canvas/Dots"}}]),
              [0, -640], 2.2, 1.3, wide_pos=[0, -320]),
        phone(marked(pill("Continue", (0, -300), (360, 120), "Continue", [call("Canvas/Continue", "Tolevelselect")], GOLD, NAVY, 44, active=False),
                     "DefaultButton", "BackButton"), [0, -640], 2.2, 1.3, wide_pos=[0, -320]),
        obj("Timer", None, None, [{"type": "ButtonTimer", "gameObjects": {"ref": "Canvas/Continue"}, "timeLeft": 1.0}]),
        fps_label(),
    ])
    for c in canvas["children"]:
        if c["name"] == "Continue":
            c["components"].append({"type": "WinControl"})
            # The button covers the dots once it shows.
            c["children"].insert(0, obj("Cover", None, (360, 120), [image("#1B1F4B", shape("roundrect", 0.5))]))
    return {"clearColor": "#1B1F4B", "targetFrameRate": 60, "objects": [canvas]}

def gameover_scene():
    # Upright a column grown to the phone's width, the line under the title in two; sideways the buttons a
    # thumb's size, moved apart to stay clear of each other.
    sub = "The creatures are still there, waiting for another go"
    holds = {"type": "HoldShows", "landscape": [{"ref": "Canvas/Sub"}], "upright": [{"ref": "Canvas/UprightSub"}]}
    canvas = obj("Canvas", None, None, [{"type": "Canvas"}, holds], backdrop() + [
        phone(obj("Clock", (0, 160), (240, 240), [image("#FFFFFF", emoji("23F0"))]), [0, 560], 2.2),
        phone(obj("Title", (0, -20), (1200, 100), [text("Time ran out", 80, IVORY, True)]), [0, 150], 1.6),
        obj("Sub", (0, -100), (1200, 50), [text(sub, 34, "#CFE9EC")]),
        upright_lines("UprightSub", split_line(sub), [0, -120], 34, "#CFE9EC", 2.4),
        phone(obj("LoadingLabel", (0, -220), (800, 90), [text("", 60, GOLD, True),
                                                        {"type": "SceneLoader", "loadingText": {"ref": "Canvas/LoadingLabel"}}]),
              [0, -420], 2),
        obj("Buttons", None, None, None, [
            phone(marked(pill("Retry", (-180, -380), (320, 110), "Try again", [call("Canvas/LoadingLabel", "Retry")], GOLD, NAVY, 40),
                         "DefaultButton"), [0, -640], 2.2, 1.3, wide_pos=[-230, -380]),
            phone(marked(pill("Leave", (180, -380), (320, 110), "Map", [call("Canvas/Buttons/Leave", "Open")], IVORY, NAVY, 40),
                         "BackButton"), [0, -960], 2.2, 1.3, wide_pos=[230, -380]),
        ], active=False),
        obj("Timer", None, None, [{"type": "ButtonTimer", "gameObjects": {"ref": "Canvas/Buttons"}, "timeLeft": 1.0}]),
        to_map_overlay("Canvas/"),
        fps_label(),
    ])
    for c in canvas["children"]:
        if c["name"] == "Buttons":
            c["children"][1]["components"].append({"type": "PanelSwitch", "target": {"ref": "Canvas/ToMap"}})
    return {"clearColor": "#1B1F4B", "targetFrameRate": 60, "objects": [canvas]}

def main():
    assets = assets_dir(__doc__)
    write_scene(assets, "SelectLevel", select_level())
    write_scene(assets, "LV0", upgrade_room())
    for n in range(1, ROOMS + 1):
        write_scene(assets, "LV%d" % n, room_scene(n))
    write_scene(assets, "Win", win_scene())
    write_scene(assets, "GameOver", gameover_scene())
    build = ["Home", "SelectLevel", "play", "LV0"] + ["LV%d" % n for n in range(1, ROOMS + 1)] + ["Win", "GameOver"]
    write_json(os.path.join(assets, "build.json"), {"scenes": build})

if __name__ == "__main__":
    main()
