#!/usr/bin/env python3
"""The mode table drives both generated scenes: a table with a seventh mode gives the play scene its
branch and boards and the home screen its button, with every reference and button target naming an
object and no two buttons of a panel overlapping; a malformed row is refused with the mode and level
named."""
import copy
import os
import sys
import unittest

ROOT = os.path.normpath(os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", ".."))
sys.path.insert(0, os.path.join(ROOT, "tools"))
sys.dont_write_bytecode = True
from home.make_home import home_scene  # noqa: E402
from play.levels import MODES  # noqa: E402
from play.make_play import play_scene  # noqa: E402

EXTRA = {
    "branch": "ArcadeRelay", "record": "Relay", "message": "A test mode",
    "hints": 3, "swaps": 4,
    "home": {"panel": "Arcade", "button": "Relay", "emoji": "1F3C3", "blurb": "one more"},
    "levels": [("3x4", 4, 90, "Left", "animals", 1), ("Large", 20, 120, "None", "fruit", 2, 1)],
}


def objects(scene):
    """Every object by its path ("Canvas/HUD/Level")."""
    out = {}

    def walk(items, prefix):
        for o in items:
            out[prefix + o["name"]] = o
            walk(o.get("children", []), prefix + o["name"] + "/")
    walk(scene["objects"], "")
    return out


def pointers(value):
    """Every object path the scene names: references and button targets."""
    if isinstance(value, dict):
        if set(value) == {"ref"}:
            yield value["ref"]
        if "target" in value and "call" in value:
            yield value["target"]
        for v in value.values():
            yield from pointers(v)
    elif isinstance(value, list):
        for v in value:
            yield from pointers(v)


def component(o, kind):
    return next(c for c in o["components"] if c["type"] == kind)


class ModeTable(unittest.TestCase):
    def assert_pointers_resolve(self, scene, what):
        found = objects(scene)
        dangling = sorted(set(p for p in pointers(scene) if p not in found))
        self.assertEqual(dangling, [], "%s names objects it does not hold" % what)

    def test_stock_scenes_point_at_their_own_objects(self):
        self.assert_pointers_resolve(play_scene(), "the play scene")
        self.assert_pointers_resolve(home_scene(), "the home scene")

    def test_a_seventh_mode_gets_its_branch_boards_and_button(self):
        modes = MODES + [EXTRA]
        play, home = play_scene(modes), home_scene(modes)
        self.assert_pointers_resolve(play, "the play scene with a seventh mode")
        self.assert_pointers_resolve(home, "the home scene with a seventh mode")

        found = objects(play)
        manager = component(found["GameModeManager"], "GameModeManager")
        self.assertEqual(manager["ArcadeRelay"], {"ref": "Canvas/ArcadeRelay"})
        self.assertEqual(len(manager) - 1, 7)
        rules = component(found["Canvas/ArcadeRelay"], "GameMode_Classic")
        self.assertEqual((rules["GameModeName"], rules["Hint"], rules["Swap"]), ("Relay", 3, 4))
        self.assertEqual([r["ref"] for r in rules["Levels"]], ["Canvas/ArcadeRelay/Level1", "Canvas/ArcadeRelay/Level2"])
        first = component(found["Canvas/ArcadeRelay/Level1"], "HandleGameplay")
        self.assertEqual((first["Mode"], first["matrixSize"], first["rowItems"], first["columnItem"],
                          first["_ArcadeGravityDirection"], first["ArcadeExplosionItems"]),
                         ("Relay", "Custom", 3, 4, "Left", 1))
        self.assertNotIn("ArcadeExplosionItemsLockedCouple", first)
        second = found["Canvas/ArcadeRelay/Level2"]
        board = component(second, "HandleGameplay")
        self.assertEqual((board["matrixSize"], board["pairoObj"], board["ArcadeExplosionItemsLockedCouple"]),
                         ("Large", {"template": "TileLarge"}, 1))
        self.assertNotIn("rowItems", board)
        self.assertEqual(component(second, "GridLayout")["constraintCount"], 16)
        # The mode's name shows in the HUD (filled from the game's mode table), not in its branch.
        self.assertNotIn("Canvas/ArcadeRelay/ModeLabel", found)
        self.assertEqual(component(found["Canvas/HUD"], "GUI_UI")["mode"], {"ref": "Canvas/HUD/Mode"})

        shown = objects(home)
        button = shown["Canvas/Arcade/Relay"]
        self.assertEqual(component(button, "Button")["onClick"], [{"target": "Canvas/HomeMenu", "call": "OpenMode", "args": ["Relay"]}])
        self.assertEqual(component(button, "ModeRecord")["GameModeName"], "Relay")
        self.assertEqual(component(shown["Canvas/Arcade/Relay/Name"], "Text")["text"], "Relay")

    def test_mode_panels_keep_their_buttons_apart_and_on_the_card(self):
        for modes in (MODES, MODES + [EXTRA]):
            home = objects(home_scene(modes))
            for panel in ("Canvas/Classic", "Canvas/Arcade"):
                card_w, card_h = home[panel + "/Card"]["size"]
                boxes = []
                for child in home[panel]["children"]:
                    if any(c["type"] == "Button" for c in child.get("components", [])):
                        (x, y), (w, h) = child["position"], child["size"]
                        self.assertLessEqual(abs(y) + h / 2, card_h / 2, "%s/%s leaves the card" % (panel, child["name"]))
                        self.assertLessEqual(card_h, 1080, "%s is taller than the screen" % panel)
                        boxes.append((child["name"], y - h / 2, y + h / 2))
                boxes.sort(key=lambda b: b[1])
                for (a, _, top), (b, bottom, _) in zip(boxes, boxes[1:]):
                    self.assertLessEqual(top, bottom, "%s: %s overlaps %s" % (panel, a, b))

    def test_malformed_tables_are_refused_naming_the_fault(self):
        def with_row(row):
            mode = copy.deepcopy(EXTRA)
            mode["levels"] = [row]
            return MODES + [mode]
        renamed = copy.deepcopy(EXTRA)
        renamed["record"] = MODES[0]["record"]
        homeless = copy.deepcopy(EXTRA)
        homeless["home"]["panel"] = "Puzzle"
        cases = [
            ("board", with_row(("4by6", 6, 90, "None", "fruit")), "ArcadeRelay level 1: board '4by6'"),
            ("sliding", with_row(("4x6", 6, 90, "Sideways", "fruit")), "sliding 'Sideways'"),
            ("tileset", with_row(("4x6", 6, 90, "None", "gems")), "no tileset 'gems'"),
            ("kinds", with_row(("4x6", 0, 90, "None", "fruit")), "kinds must be a whole number"),
            ("bombs", with_row(("4x6", 6, 90, "None", "fruit", -1)), "bombs must be a whole number"),
            ("short row", with_row(("4x6", 6, 90)), "ArcadeRelay level 1: a row is"),
            ("no levels", MODES + [dict(EXTRA, levels=[])], "ArcadeRelay has no levels"),
            ("shared record", MODES + [renamed], "two modes share the record 'ClassicEasy'"),
        ]
        for name, modes, message in cases:
            with self.subTest(name), self.assertRaises(SystemExit) as refused:
                play_scene(modes)
            self.assertIn(message, str(refused.exception))
        with self.assertRaises(SystemExit) as refused:
            home_scene(MODES + [homeless])
        self.assertIn("ArcadeRelay sits in panel 'Puzzle'", str(refused.exception))


if __name__ == "__main__":
    unittest.main()
