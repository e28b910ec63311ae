#!/usr/bin/env python3
"""Builds the home screen into assets/scenes/Home.json: title with drifting tiles, Classic and Arcade
cards opening their mode panels, the Journey card, music and sound toggles, a row of link buttons and
the loading overlay. Keeps the Journey entry, settings (erase all behind a confirmation), Statistic and
the FPS display that the scene already holds. Run from the repository root; it rewrites the file."""
import json

PATH = "assets/scenes/Home.json"
KEEP = ("Background", "Vignette", "SettingsButton", "Settings", "Confirm", "JourneyLoading", "FPS")


def img(name, size, color, picture=None, pos=None, ray=False):
    o = {"name": name, "size": size, "components": [{"type": "Image", "color": color, "raycastTarget": ray}]}
    if picture:
        o["components"][0]["picture"] = picture
    if pos:
        o["position"] = pos
    return o


def text(name, s, size, font, color, pos=None, bold=False):
    o = {"name": name, "size": size,
         "components": [{"type": "Text", "text": s, "fontSize": font, "color": color, "bold": bold}]}
    if pos:
        o["position"] = pos
    return o


def rr(radius=0.3, softness=None):
    p = {"shape": "roundrect", "radius": radius}
    if softness:
        p["softness"] = softness
    return p


def button(name, pos, size, calls, children, extra=None):
    o = {"name": name, "position": pos, "size": size,
         "components": [{"type": "Button", "onClick": calls}] + (extra or []), "children": children}
    return o


def card(name, pos, size, face, emoji, title, promise, calls, extra=None, title_color="#16213E"):
    w, h = size
    return button(name, pos, size, calls, [
        img("Shadow", size, "#00000055", rr(0.25, 0.1), [0, -10]),
        img("Face", size, face, rr(0.25)),
        img("Icon", [h * 0.6, h * 0.6], "#FFFFFF", {"emoji": emoji}, [-w / 2 + h * 0.5, 0]),
        text("Title", title, [w - h - 20, 70], 60, title_color, [h * 0.5 - 10, 30], True),
        text("Promise", promise, [w - h - 20, 44], 28, "#4A5568", [h * 0.5 - 10, -36]),
    ], extra)


def round_button(name, pos, emoji, calls, d=96, extra=None, icon_ref=False):
    return button(name, pos, [d, d], calls, [
        img("Face", [d, d], "#FFFFFF22", {"shape": "circle"}),
        img("Icon", [d * 0.62, d * 0.62], "#FFFFFF", {"emoji": emoji}),
    ], extra)


HM = "Canvas/HomeMenu"


def mode_panel(name, title, color, modes):
    children = [
        img("Dim", [1920, 1080], "#0B0F2ACC", ray=True),
        img("CardShadow", [1040, 880], "#00000066", rr(0.08, 0.05), [0, -12]),
        img("Card", [1040, 880], "#FFF6E5", rr(0.08)),
        text("Title", title, [900, 100], 72, "#16213E", [0, 340], True),
    ]
    y = 200
    for i, (label, emoji, call, record, blurb) in enumerate(modes):
        b = button(record, [0, y], [860, 150], [{"target": HM, "call": call}], [
            img("Shadow", [860, 150], "#00000040", rr(0.3, 0.1), [0, -6]),
            img("Face", [860, 150], color, rr(0.3)),
            img("Icon", [96, 96], "#FFFFFF", {"emoji": emoji}, [-350, 0]),
            text("Name", label, [560, 60], 48, "#FFFFFF", [20, 28], True),
            text("Record", "", [320, 40], 28, "#FFF6E5", [-100, -32], True),
            text("Blurb", blurb, [320, 40], 24, "#FFFFFFCC", [240, -32]),
        ], [{"type": "ModeRecord", "GameModeName": record,
             "text": {"ref": "Canvas/%s/%s/Record" % (name, record)}}] + ([{"type": "DefaultButton"}] if i == 0 else []))
        children.append(b)
        y -= 170
    children.append(button("Back", [0, -335], [300, 90], [{"target": HM, "call": "Back"}], [
        img("Face", [300, 90], "#16213E", rr(0.5)),
        text("Label", "\u2190 Back", [280, 60], 38, "#FFF6E5", None, True),
    ]))
    return {"name": name, "active": False, "children": children}


def drift_tiles():
    out = []
    emojis = ["1F34E", "1F431", "1F33B", "1F680", "1F352", "1F422", "1F308", "1F41D"]
    spots = [[-800, 400], [-600, 290], [-870, 40], [-870, -250], [470, 410], [600, 260], [870, 40], [870, -250]]
    for i, (e, p) in enumerate(zip(emojis, spots)):
        out.append({"name": "Tile %d" % i, "position": p, "size": [120, 120],
                    "components": [{"type": "Animator", "controller": "drift", "updateUnscaled": True}],
                    "children": [
                        img("Rim", [120, 120], "#E2CFA833", rr(0.18)),
                        img("Pic", [84, 84], "#FFFFFF88", {"emoji": e}),
                    ]})
    return out


def main():
    scene = json.load(open(PATH))
    canvas = scene["objects"][0]
    old = {c["name"]: c for c in canvas["children"]}
    journey = old["Journey"]
    journey["position"] = [0, -250]
    journey["size"] = [760, 140]
    for c in journey["children"]:
        if c["name"] in ("Shadow", "Face"):
            c["size"] = [760, 140]
        if c["name"] == "Icon":
            c["position"] = [-300, 0]
            c["size"] = [90, 90]
        if c["name"] == "Promise":
            c["components"][0]["text"] = "Side game: rooms of creatures across a map"
    settings = old["SettingsButton"]
    settings["position"] = [860, 470]

    kids = [old["Background"], old["Vignette"]]
    # The idle motion rests after a quiet spell so a window left alone stops drawing.
    main_panel = [{"name": "Drift", "components": [{"type": "IdleRest", "restAfter": 20}], "children": drift_tiles()}]
    main_panel.append(text("Title", "Pairo", [1400, 170], 150, "#FFF6E5", [0, 360], True))
    main_panel.append(text("Subtitle", "Join two matching tiles with a path of up to three lines",
                     [1400, 60], 34, "#CFE9EC", [0, 250]))
    main_panel.append(card("ClassicCard", [-400, 40], [740, 230], "#FFD166", "1F9E9", "Classic",
                     "Clear the board, level by level",
                     [{"target": "Canvas/Main/ClassicCard", "call": "Open"}],
                     [{"type": "PanelSwitch", "target": {"ref": "Canvas/Classic"}}]))
    main_panel.append(card("ArcadeCard", [400, 40], [740, 230], "#7FD1B9", "26A1", "Arcade",
                     "Bombs, a ticking clock, no mistakes",
                     [{"target": "Canvas/Main/ArcadeCard", "call": "Open"}],
                     [{"type": "PanelSwitch", "target": {"ref": "Canvas/Arcade"}}]))
    kids.append({"name": "Main", "children": main_panel})
    kids.append(journey)
    kids.append(round_button("MusicButton", [620, 470], "1F3B5", [{"target": HM, "call": "TurnMusic"}]))
    kids.append(round_button("SoundButton", [740, 470], "1F50A", [{"target": HM, "call": "TurnSound"}]))
    kids.append(settings)
    links = [("Facebook", "1F44D", HM, "Facebook"), ("Twitter", "1F426", HM, "Twitter"),
             ("Rate", "2B50", HM, "RateGame"), ("Share", "1F4E4", "Canvas/Links/Share", "OnAndroidTextSharingClick"),
             ("MoreGames", "1F3AE", "Canvas/Links", "More"), ("Privacy", "1F512", "Canvas/Links", "Privacy")]
    row = []
    for i, (name, emoji, target, call) in enumerate(links):
        extra = [{"type": "ShareAndRate"}] if name == "Share" else None
        row.append(round_button(name, [(i - 2.5) * 110, 0], emoji, [{"target": target, "call": call}], 84, extra))
    kids.append({"name": "Links", "position": [0, -450], "components": [{"type": "MoreGame"}], "children": row})
    kids.append(mode_panel("Classic", "Classic", "#E09F3E", [
        ("Easy", "1F331", "OpenClassicEasy", "ClassicEasy", "relaxed"),
        ("Medium", "1F33F", "OpenClassicMedium", "ClassicMedium", "more tiles"),
        ("Hard", "1F333", "OpenClassicHard", "ClassicHard", "big boards"),
    ]))
    kids.append(mode_panel("Arcade", "Arcade", "#2A9D8F", [
        ("No Mistake", "1F3AF", "OpenArcadeNoMistake", "NoMistake", "one wrong pick ends it"),
        ("Explosion", "1F4A3", "OpenArcadeExplosion", "Explosion", "defuse the bombs"),
        ("Time Challenge", "23F1", "OpenArcadeTimeChallenge", "TimeChallenge", "beat the clock"),
    ]))
    # Enter on the erase confirmation keeps the progress.
    for c in old["Confirm"]["children"]:
        if c["name"] == "No" and not any(x["type"] == "DefaultButton" for x in c["components"]):
            c["components"].append({"type": "DefaultButton"})
    kids += [old["Settings"], old["Confirm"], old["JourneyLoading"]]
    kids.append({"name": "Loading", "active": False, "size": [1920, 1080],
                 "components": [{"type": "Image", "color": "#000000B3", "raycastTarget": True}],
                 "children": [text("Label", "Loading...", [800, 90], 56, "#FFF6E5", None, True)]})
    kids.append({"name": "HomeMenu", "components": [{
        "type": "HomeMenu", "UI": {"ref": "Canvas/Main"}, "Classic": {"ref": "Canvas/Classic"},
        "Arcade": {"ref": "Canvas/Arcade"}, "Loading": {"ref": "Canvas/Loading"},
        "Sound": {"ref": "Canvas/SoundButton/Icon"}, "soundOn": {"emoji": "1F50A"}, "soundOff": {"emoji": "1F507"},
        "Music": {"ref": "Canvas/MusicButton/Icon"}, "musicOn": {"emoji": "1F3B5"}, "musicOff": {"emoji": "1F515"}}]})
    kids.append(old["FPS"])
    canvas["children"] = kids
    others = [o for o in scene["objects"][1:] if o["name"] != "SoundManager"]
    sound = {"name": "SoundManager", "components": [{
        "type": "SoundManager", "musics": ["music1", "music2", "music3"], "musicVolume": 0.45,
        "sounds": ["click"], "soundClick": "click"}]}
    scene["objects"] = [canvas] + others + [sound]
    json.dump(scene, open(PATH, "w"), indent=1, ensure_ascii=False)
    open(PATH, "a").write("\n")


if __name__ == "__main__":
    main()
