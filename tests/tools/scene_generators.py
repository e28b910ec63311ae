#!/usr/bin/env python3
"""Every scene generator (tools/*/make_*.py) run into a scratch folder must write exactly the files in
assets/, byte for byte, and every scene in assets/scenes must come from one of them: a scene edited by
hand, or a generator edited without running it, fails here with the file's name."""
import difflib
import glob
import os
import subprocess
import sys
import tempfile

ROOT = os.path.normpath(os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", ".."))
ASSETS = os.path.join(ROOT, "assets")


def written_files(folder):
    for here, _, names in os.walk(folder):
        for name in names:
            path = os.path.join(here, name)
            yield os.path.relpath(path, folder)


def first_difference(ours, theirs):
    a = ours.decode("utf-8", "replace").splitlines()
    b = theirs.decode("utf-8", "replace").splitlines()
    for line in difflib.unified_diff(b, a, "in assets", "generated", n=1, lineterm=""):
        yield line


def main():
    generators = sorted(glob.glob(os.path.join(ROOT, "tools", "*", "make_*.py")))
    if not generators:
        print("no generator found under tools/*/make_*.py")
        return 1
    faults, makers = [], {}
    with tempfile.TemporaryDirectory() as scratch:
        for generator in generators:
            name = os.path.relpath(generator, ROOT)
            out = os.path.join(scratch, os.path.basename(os.path.dirname(generator)))
            try:
                run = subprocess.run([sys.executable, generator, "--assets", out], capture_output=True, text=True,
                                     timeout=60)
            except subprocess.TimeoutExpired:
                faults.append("%s did not finish within 60 s and was killed" % name)
                continue
            if run.returncode != 0:
                faults.append("%s failed (exit %d):\n%s" % (name, run.returncode, run.stderr.strip()))
                continue
            for rel in sorted(written_files(out)):
                shown = os.path.join("assets", rel)
                if rel in makers:
                    faults.append("%s is written by both %s and %s" % (shown, makers[rel], name))
                makers[rel] = name
                target = os.path.join(ASSETS, rel)
                with open(os.path.join(out, rel), "rb") as f:
                    ours = f.read()
                if not os.path.exists(target):
                    faults.append("%s writes %s, which is not in the repository" % (name, shown))
                    continue
                with open(target, "rb") as f:
                    theirs = f.read()
                if ours != theirs:
                    diff = list(first_difference(ours, theirs))[:12]
                    faults.append("%s differs from what %s writes (run it and commit the result, or edit the "
                                  "generator instead of the file):\n%s" % (shown, name, "\n".join(diff)))
    for scene in sorted(glob.glob(os.path.join(ASSETS, "scenes", "*.json"))):
        rel = os.path.relpath(scene, ASSETS)
        if rel not in makers:
            faults.append("assets/%s is written by no generator under tools/" % rel)
    for fault in faults:
        print("FAIL:", fault)
    if not faults:
        print("%d generators rewrite %d files byte for byte" % (len(generators), len(makers)))
    return 1 if faults else 0


if __name__ == "__main__":
    sys.exit(main())
