#!/usr/bin/env python3
"""Takes the music out of the page's first download: copies the Ogg loops of the sound folder into the
page's music/ folder, and writes the names the game announces at its start (one a line), packed as
/music-later.txt. The page fetches them once the home screen shows.

Usage: split_music.py SOUND_DIR MUSIC_OUT NAMES_FILE
"""
import pathlib
import shutil
import sys


def main():
    if len(sys.argv) != 4:
        sys.exit("usage: split_music.py SOUND_DIR MUSIC_OUT NAMES_FILE")
    sounds, out, names = (pathlib.Path(a) for a in sys.argv[1:])
    out.mkdir(parents=True, exist_ok=True)
    loops = sorted(sounds.glob("*.ogg"))
    for stale in out.glob("*.ogg"):
        if stale.name not in {p.name for p in loops}:
            stale.unlink()
    for loop in loops:
        shutil.copyfile(loop, out / loop.name)
    names.parent.mkdir(parents=True, exist_ok=True)
    names.write_text("".join(p.stem + "\n" for p in loops))


if __name__ == "__main__":
    main()
