#!/usr/bin/env python3
"""Cuts the fonts the game draws with down to what the page needs, for the web build.

Usage: subset_fonts.py ASSETS_DIR SOURCE_DIR OUT_DIR
Colour emoji: the hex code points under every "emoji" key of the asset files and the code point literals
of the sources (pictures the engine draws itself). DejaVu Sans and Bold: Latin, punctuation, arrows and
the common symbol blocks, plus every other character the assets or sources spell out. A code point a
font lacks costs nothing.
"""
import json
import pathlib
import re
import sys

from fontTools import subset

EMOJI_FONT = "/usr/share/fonts/truetype/noto/NotoColorEmoji.ttf"
TEXT_FONTS = ["/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf",
              "/usr/share/fonts/truetype/dejavu/DejaVuSans-Bold.ttf"]
JOINERS = {0x200D, 0xFE0F}
TEXT_BLOCKS = [(0x20, 0x24F), (0x2000, 0x206F), (0x20A0, 0x20BF), (0x2100, 0x22FF), (0x2300, 0x23FF),
               (0x25A0, 0x27BF)]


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
        if 0x2000 <= value <= 0x10FFFF:
            yield value


def spelled_out(text):
    return {ord(c) for c in text if ord(c) > 0x7E}


def cut(font_path, unicodes, out):
    options = subset.Options()
    options.layout_features = ["*"]
    options.notdef_outline = True
    options.drop_tables += ["FFTM"]
    font = subset.load_font(font_path, options)
    subsetter = subset.Subsetter(options)
    subsetter.populate(unicodes=sorted(unicodes))
    subsetter.subset(font)
    subset.save_font(font, str(out), options)
    print(f"font: {out.name}, {len(unicodes)} code points asked, {out.stat().st_size} bytes")


def main(assets, sources, out_dir):
    out = pathlib.Path(out_dir)
    out.mkdir(parents=True, exist_ok=True)
    emoji, text = set(JOINERS), set()
    for lo, hi in TEXT_BLOCKS:
        text.update(range(lo, hi + 1))
    for path in sorted(pathlib.Path(assets).rglob("*.json")):
        content = path.read_text(encoding="utf-8")
        emoji.update(asset_codepoints(json.loads(content)))
        text.update(spelled_out(content))
    for path in sorted(pathlib.Path(sources).rglob("*.cpp")):
        content = path.read_text(encoding="utf-8")
        emoji.update(source_codepoints(content))
        text.update(spelled_out(content))
    cut(EMOJI_FONT, emoji, out / pathlib.Path(EMOJI_FONT).name)
    for font in TEXT_FONTS:
        cut(font, text, out / pathlib.Path(font).name)


if __name__ == "__main__":
    if len(sys.argv) != 4:
        sys.exit(__doc__)
    main(*sys.argv[1:])
