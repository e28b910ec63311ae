#!/usr/bin/env python3
"""Adds the Journey entry, the settings panel with the erase-all confirmation, the first-run play
counter and the frame-time display to the placeholder home scene (assets/scenes/Home.json).
Run once from the repository root; running it again replaces what it added."""
import json
import os
import sys

sys.path.insert(0, os.path.dirname(__file__))
from make_scenes import GOLD, IVORY, NAVY, call, card, dim, emoji, fps_label, image, obj, pill, shape, text  # noqa: E402

PATH = os.path.join(os.path.dirname(__file__), "..", "..", "assets", "scenes", "Home.json")
ADDED = {"Journey", "SettingsButton", "Settings", "Confirm", "JourneyLoading", "FPS"}

def main():
    scene = json.load(open(PATH))
    scene["objects"] = [o for o in scene["objects"] if o["name"] != "FirstRun"]
    canvas = scene["objects"][0]
    canvas["children"] = [c for c in canvas["children"] if c["name"] not in ADDED]
    for c in canvas["children"]:
        if c["name"] == "Note":
            c["position"] = [0, -440]
    journey = obj("Journey", (0, -235), (600, 150), [{"type": "Button", "onClick": [call("Canvas/Journey", "Open")]},
                                                     {"type": "PanelSwitch", "target": {"ref": "Canvas/JourneyLoading"}}], [
        obj("Shadow", (0, -8), (600, 150), [image("#00000055", shape("roundrect", 0.3, softness=0.1))]),
        obj("Face", None, (600, 150), [image(IVORY, shape("roundrect", 0.3))]),
        obj("Icon", (-210, 0), (100, 100), [image("#FFFFFF", emoji("1F5FA"))]),
        obj("Title", (50, 22), (420, 60), [text("Journey", 48, NAVY, True)]),
        obj("Promise", (50, -30), (420, 40), [text("Rooms of creatures across a map", 26, "#4A5568")]),
    ])
    gear = obj("SettingsButton", (860, 470), (110, 110), [{"type": "Button", "onClick": [call("Canvas/SettingsButton", "Open")]},
                                                          {"type": "PanelSwitch", "target": {"ref": "Canvas/Settings"}}], [
        obj("Face", None, (110, 110), [image("#FFFFFF22", shape("circle"))]),
        obj("Icon", None, (70, 70), [image("#FFFFFF", emoji("2699"))]),
    ])
    settings = obj("Settings", None, None, None, [
        dim(), *card((760, 460)),
        obj("Title", (0, 150), (700, 90), [text("Settings", 64, IVORY, True)]),
        pill("Erase", (0, 10), (520, 110), "Erase all progress", [call("Canvas/Settings/Erase", "Open")], "#FF8A8A", NAVY, 38),
        pill("Close", (0, -140), (300, 110), "Close", [call("Canvas/Settings/Close", "Close")], IVORY, NAVY, 40),
    ], active=False)
    settings["children"][-2]["components"].append({"type": "PanelSwitch", "target": {"ref": "Canvas/Confirm"}})
    settings["children"][-1]["components"].append({"type": "PanelSwitch", "target": {"ref": "Canvas/Settings"}})
    confirm = obj("Confirm", None, None, None, [
        dim(), *card((860, 460)),
        obj("Title", (0, 140), (800, 90), [text("Erase everything?", 60, IVORY, True)]),
        obj("Sub", (0, 50), (800, 50), [text("Stars, coins and upgrades will be gone for good", 32, "#CFE9EC")]),
        pill("Yes", (-170, -110), (300, 110), "Erase", [call("Canvas/Confirm/Yes", "ResetAll"), call("Canvas/Confirm/Yes", "Close"),
                                                        call("Canvas/Settings/Close", "Close")], "#FF8A8A", NAVY, 40),
        pill("No", (170, -110), (300, 110), "Keep", [call("Canvas/Confirm/No", "Close")], IVORY, NAVY, 40),
    ], active=False)
    confirm["children"][-2]["components"] += [{"type": "AudioSource"}, {"type": "Reset", "soundClick": "click"},
                                               {"type": "PanelSwitch", "target": {"ref": "Canvas/Confirm"}}]
    confirm["children"][-1]["components"].append({"type": "PanelSwitch", "target": {"ref": "Canvas/Confirm"}})
    loading = obj("JourneyLoading", None, (1920, 1080), [{"type": "LoadLevel"}], [
        dim(),
        obj("Dots", None, (900, 90), [text("LOADING", 56, IVORY, True), {"type": "Loading", "text": {"ref": "Canvas/JourneyLoading/Dots"}}]),
    ], active=False)
    canvas["children"] += [journey, gear, settings, confirm, loading, fps_label()]
    scene["objects"].append(obj("FirstRun", None, None, [{"type": "Statistic"}]))
    with open(PATH, "w") as f:
        json.dump(scene, f, indent=1)

if __name__ == "__main__":
    main()
