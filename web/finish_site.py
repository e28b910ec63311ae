#!/usr/bin/env python3
"""Finishes the page's folder after the program is linked: names its files, versions the service worker by
a hash of their content, and writes a gzip and a brotli copy beside each file worth compressing.

Usage: finish_site.py SITE_DIR SW_TEMPLATE
Writes SITE_DIR/sw.js and SITE_DIR/site-files.txt (the files web/serve.py serves, one a line). The page's
files are the top level's index.html, page.js, pairo.* and manifest, and icons/ and music/ below it.
"""
import gzip
import hashlib
import json
import pathlib
import sys

import brotli

TOP = ["index.html", "page.js", "pairo.js", "pairo.wasm", "pairo.data", "manifest.webmanifest"]
FOLDERS = ["icons", "music"]
# Already compressed: a second pass gains nothing.
STORED = {".png", ".ogg"}


def page_files(site):
    files = [name for name in TOP if (site / name).is_file()]
    missing = sorted(set(TOP) - set(files))
    if missing:
        sys.exit("finish_site: the build lacks " + ", ".join(missing))
    for folder in FOLDERS:
        if (site / folder).is_dir():
            files += sorted(str(p.relative_to(site)) for p in (site / folder).iterdir()
                            if p.is_file() and p.suffix not in (".gz", ".br"))
    return files


def compress(path):
    data = path.read_bytes()
    for suffix, packed in ((".gz", lambda: gzip.compress(data, 9, mtime=0)),
                           (".br", lambda: brotli.compress(data, quality=11))):
        target = path.with_name(path.name + suffix)
        if path.suffix in STORED:
            target.unlink(missing_ok=True)
            continue
        if not target.is_file() or target.stat().st_mtime < path.stat().st_mtime:
            target.write_bytes(packed())


def main():
    if len(sys.argv) != 3:
        sys.exit("usage: finish_site.py SITE_DIR SW_TEMPLATE")
    site, template = pathlib.Path(sys.argv[1]), pathlib.Path(sys.argv[2])
    files = page_files(site)
    digest = hashlib.sha256()
    for name in files:
        digest.update(name.encode() + b"\0" + (site / name).read_bytes())
    version = digest.hexdigest()[:16]
    worker = template.read_text().replace("@VERSION@", version).replace("@FILES@", json.dumps(["./"] + files))
    (site / "sw.js").write_text(worker)
    files.append("sw.js")
    for name in files:
        compress(site / name)
    (site / "site-files.txt").write_text("".join(name + "\n" for name in files))
    print("web: build %s, %d files, service worker written" % (version, len(files)))


if __name__ == "__main__":
    main()
