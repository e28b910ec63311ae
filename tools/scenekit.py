"""What the scene generators share: objects and components built in the key order the scene files
keep, and the writer that gives every file its layout. Each generator takes --assets DIR (the folder
holding scenes/; the repository's assets/ when left out), so a test can write into a scratch folder."""
import argparse
import json
import os

ASSETS = os.path.normpath(os.path.join(os.path.dirname(__file__), "..", "assets"))
IVORY = "#FFF6E5"
GOLD = "#FFC83D"
NAVY = "#16213E"


def node(name, **fields):
    """An object with its fields in the order given; fields left as None are not written."""
    o = {"name": name}
    for key, value in fields.items():
        if value is not None:
            o[key] = list(value) if isinstance(value, tuple) else value
    return o


def obj(name, pos=None, size=None, comps=None, children=None, active=True, tag=None, scale=None):
    """An object in the order most scenes use: place, size, scale, tag, active, components, children."""
    return node(name, position=pos, size=size, scale=scale, tag=tag or None, active=None if active else False,
                components=comps or None, children=children or None)


def image(color="#FFFFFF", picture=None, raycast=False, **extra):
    c = {"type": "Image", "color": color, "raycastTarget": raycast}
    if picture is not None:
        c["picture"] = picture
    c.update(extra)
    return c


def sprite(picture=None, color="#FFFFFF"):
    c = {"type": "SpriteRenderer", "color": color}
    if picture is not None:
        c["picture"] = picture
    return c


def text(value, size=32, color=IVORY, bold=False, align=None):
    c = {"type": "Text", "text": value, "fontSize": size, "color": color, "bold": bold}
    if align:
        c["alignment"] = align
    return c


def emoji(code):
    return {"emoji": code}


def shape(kind, radius=None, thickness=None, softness=None):
    p = {"shape": kind}
    if radius is not None:
        p["radius"] = radius
    if thickness is not None:
        p["thickness"] = thickness
    if softness is not None:
        p["softness"] = softness
    return p


def call(target, op, args=None):
    b = {"target": target, "call": op}
    if args is not None:
        b["args"] = args
    return b


def ref(path):
    return {"ref": path}


# ---------- anchors: where an element goes when the window is not 16:9 ----------

def anchor(low, high=None, pivot=None, safe=True):
    """A RectAnchor: fractions of the parent's rectangle (0,0 bottom-left, 1,1 top-right). low == high
    pins a corner, an edge's middle or the centre; low != high stretches. safe=False lays a canvas child
    out in the whole window (backdrops) instead of its safe area (buttons, labels)."""
    c = {"type": "RectAnchor", "anchorMin": list(low), "anchorMax": list(high if high is not None else low)}
    if pivot is not None:
        c["pivot"] = list(pivot)
    if not safe:
        c["safeArea"] = False
    return c


TOP_LEFT, TOP, TOP_RIGHT = (0, 1), (0.5, 1), (1, 1)
LEFT, RIGHT = (0, 0.5), (1, 0.5)
BOTTOM_LEFT, BOTTOM, BOTTOM_RIGHT = (0, 0), (0.5, 0), (1, 0)


def anchored(o, low, high=None, pivot=None, safe=True):
    """o with an anchor added to its components."""
    o.setdefault("components", []).append(anchor(low, high, pivot, safe))
    return o


UPRIGHT_HEIGHT = 1920 * 16 / 9  # the upright design: the canvas's width on a 9:16 screen
UPRIGHT_TOP, UPRIGHT_BOTTOM = UPRIGHT_HEIGHT / 2, -UPRIGHT_HEIGHT / 2


def upright(o, pos, low=None, high=None, size=None, scale=None, pivot=None):
    """o's anchor given a second design for an upright window: anchors (low, high as in anchor(); the
    landscape ones when left out), its position and size on the 1920 x 3413 upright canvas (or in its
    parent's upright design), and a scale for the whole element."""
    a = next(c for c in o["components"] if c["type"] == "RectAnchor")
    a["upright"] = True
    a["uprightAnchorMin"] = list(low) if low is not None else a["anchorMin"]
    a["uprightAnchorMax"] = list(high if high is not None else low) if low is not None else a["anchorMax"]
    if pivot is not None:
        a["uprightPivot"] = list(pivot)
    a["uprightPosition"] = [round(v, 1) for v in pos]
    if size is not None:
        a["uprightSize"] = [round(v, 1) for v in size]
    if scale is not None:
        a["uprightScale"] = scale
    return o


def upright_layer(o, scale=None):
    """A full-window layer (an overlay) that is the upright canvas upright, grown by scale about its
    centre; its children that fill it (the dim) fill it upright too, not the part a 9:16 screen shows."""
    upright(o, [0, 0], size=[1920, UPRIGHT_HEIGHT], scale=scale)
    for child in o.get("children", []):
        a = next((c for c in child.get("components", []) if c["type"] == "RectAnchor"), None)
        if a and a["anchorMin"] == [0, 0] and a["anchorMax"] == [1, 1] and not a.get("upright"):
            upright(child, [0, 0], size=[1920, UPRIGHT_HEIGHT])
    return o


def wide(o, scale=None, pos=None, size=None):
    """o's anchor given a design for a short landscape window (a phone sideways, twice as wide as tall or
    more): the landscape anchors, its position (the landscape one when left out) and size on the 1920 x
    1080 reference, and a scale for the whole element, so a short screen shows it larger."""
    a = next(c for c in o["components"] if c["type"] == "RectAnchor")
    a["wide"] = True
    a["widePosition"] = [round(v, 1) for v in (pos if pos is not None else o.get("position", [0, 0]))]
    if size is not None:
        a["wideSize"] = [round(v, 1) for v in size]
    if scale is not None:
        a["wideScale"] = scale
    return o


def fill_window(o):
    """o stretched over the whole window (backdrops, dims), keeping its margins to the reference's edges."""
    return anchored(o, (0, 0), (1, 1), safe=False)


def fill_safe(o):
    """o stretched over the window's safe area: a container whose children anchor to its edges."""
    return anchored(o, (0, 0), (1, 1))


def at_fraction(o, pos, safe=False):
    """o pinned to the same fraction of the window its reference position has (soft glows, decorations)."""
    fraction = (0.5 + pos[0] / 1920.0, 0.5 + pos[1] / 1080.0)
    return anchored(o, fraction, fraction, safe=safe)


# ---------- looks the Journey and the home screen share ----------

def pill(name, pos, size, label, calls, color=GOLD, label_color=NAVY, font=40, active=True):
    return obj(name, pos, size, [{"type": "Button", "onClick": calls}], [
        obj("Shadow", (0, -6), (size[0], size[1]), [image("#00000055", shape("roundrect", 0.5, softness=0.1))]),
        obj("Face", None, size, [image(color, shape("roundrect", 0.5))]),
        obj("Label", None, size, [text(label, font, label_color, True)]),
    ], active=active)


def fps_label():
    return anchored(obj("FPS", (-760, -500), (360, 40), [text("", 26, "#CFE9EC", False, "Left"), {"type": "FPSDisplay"}]),
                    BOTTOM_LEFT)


def dim(name="Dim"):
    # Swallows taps to what lies below, like every panel backdrop; its parent fills the window.
    return fill_window(obj(name, None, (1920, 1080), [image("#0000008C", raycast=True)]))


def overlay(name, children, comps=None, active=False):
    """A full-window layer (a panel with its dim, a loading screen): its card stays centred."""
    return fill_window(obj(name, None, (1920, 1080), comps, children, active=active))


def card(size, color=NAVY):
    return [
        obj("CardShadow", (0, -10), (size[0] + 20, size[1] + 20),
            [image("#00000066", shape("roundrect", 0.08, softness=0.08))]),
        obj("CardRim", None, (size[0] + 6, size[1] + 6), [image("#3FE0FF55", shape("roundrect", 0.08))]),
        obj("Card", None, size, [image(color, shape("roundrect", 0.08))]),
    ]


# ---------- writing ----------

def assets_dir(description):
    """The --assets folder from the command line."""
    parser = argparse.ArgumentParser(description=description)
    parser.add_argument("--assets", default=ASSETS, help="folder holding scenes/ (default: the repository's assets)")
    return parser.parse_args().assets


def write_json(path, data, ascii_only=True):
    """Writes one file as the scenes keep it: one-space indent, a closing newline. The Journey's files
    escape what is not ASCII; the play and home scenes keep it as UTF-8."""
    os.makedirs(os.path.dirname(path), exist_ok=True)
    with open(path, "w", encoding="utf-8") as f:
        json.dump(data, f, indent=1, ensure_ascii=ascii_only)
        f.write("\n")


def write_scene(assets, name, scene, ascii_only=True):
    write_json(os.path.join(assets, "scenes", name + ".json"), scene, ascii_only)
