#!/usr/bin/env python3
"""Cuts the colour emoji font down to the pictures the game draws, for the web build.

Usage: subset_emoji.py ASSETS_DIR SOURCE_DIR OUT_FONT
The pictures are the hex code points under every "emoji" key of the asset files, and the code point
literals of the sources (pictures the engine draws itself); a code point the font lacks costs nothing.
"""
import json
import pathlib
import re
import sys

from fontTools import subset

FONT = "/usr/share/fonts/truetype/noto/NotoColorEmoji.ttf"
JOINERS = {0x200D, 0xFE0F}


def asset_codepoints(value, under_emoji=False):
    if isinstance(value, dict):
        for key, inner in value.items():
            yield from asset_codepoints(inner, under_emoji or key == "emoji")
    elif isinstance(value, list):
        for inner in value:
            yield from asset_codepoints(inner, under_emoji)
    elif isinstance(value, str) and under_emoji:
        for token in re.split(r"[ \-]+", value):
            if re.fullmatch(r"[0-9A-Fa-f]{1,6}", token):
                yield int(token, 16)


def source_codepoints(text):
    for literal in re.findall(r"\b0x([0-9A-Fa-f]{4,6})\b", text):
        value = int(literal, 16)
        if value >= 0x2000 and value <= 0x10FFFF:
            yield value


def main(assets, sources, out):
    wanted = set(JOINERS)
    for path in sorted(pathlib.Path(assets).rglob("*.json")):
        wanted.update(asset_codepoints(json.loads(path.read_text(encoding="utf-8"))))
    for path in sorted(pathlib.Path(sources).rglob("*.cpp")):
        wanted.update(source_codepoints(path.read_text(encoding="utf-8")))
    options = subset.Options()
    options.layout_features = ["*"]
    options.notdef_outline = True
    font = subset.load_font(FONT, options)
    subsetter = subset.Subsetter(options)
    subsetter.populate(unicodes=sorted(wanted))
    subsetter.subset(font)
    pathlib.Path(out).parent.mkdir(parents=True, exist_ok=True)
    subset.save_font(font, out, options)
    print(f"emoji font: {len(wanted)} code points, {pathlib.Path(out).stat().st_size} bytes")


if __name__ == "__main__":
    if len(sys.argv) != 4:
        sys.exit(__doc__)
    main(*sys.argv[1:])
