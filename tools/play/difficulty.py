#!/usr/bin/env python3
"""How hard each shipped level deals: for every mode and level of the table in levels.py, the game is
run headless from seeds 1..N; each level's deal logs the share of 32 random play-outs of it that get
stuck (the board model's own play-outs, seeded by the board) and the deal's verdict. Prints the table
per mode and level (mean share stuck, its range, and how many deals stood unproven), and with --write
writes it into docs/difficulty.md.

    tools/play/difficulty.py BINARY [--seeds 20] [--write]
"""
import argparse
import json
import os
import re
import subprocess
import sys

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), ".."))
from play.levels import MODES  # noqa: E402

ROOT = os.path.normpath(os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", ".."))
DOC = os.path.join(ROOT, "docs", "difficulty.md")
STUCK = re.compile(r"^Difficulty: ([0-9.]+) of (\d+) random play-outs stuck")
DEAL = re.compile(r"^Deal: .* solver positions, (clearable|not clearable|undecided),")


def measure(binary, mode, levels, seed):
    """One game from `seed`: each level of the mode loaded in turn, its deal's share stuck and verdict."""
    commands = ["mode " + mode["record"], "log"]
    for level in range(1, levels + 1):
        commands += ["prefs-set %sReach int %d" % (mode["record"], level), "load play", "frames 2", "log"]
    commands.append("quit")
    run = subprocess.run([binary, "--headless", "--prefs", ":memory:", "--seed", str(seed),
                          "--assets", os.path.join(ROOT, "assets")],
                         input="\n".join(commands) + "\n", capture_output=True, text=True, timeout=300)
    answers = [json.loads(line) for line in run.stdout.splitlines() if line.strip()]
    logs = [a for c, a in zip(commands, answers) if c == "log"][1:]
    if len(logs) != levels:
        raise SystemExit("difficulty: %s seed %d answered %d of %d levels (exit %s): %s"
                         % (mode["record"], seed, len(logs), levels, run.returncode, run.stderr[-400:]))
    out = []
    for level, answer in enumerate(logs, 1):
        texts = [line["text"] for line in answer.get("lines", [])]
        stuck = [float(m.group(1)) for m in map(STUCK.match, texts) if m]
        verdict = [m.group(1) for m in map(DEAL.match, texts) if m]
        if len(stuck) != 1 or len(verdict) != 1:
            raise SystemExit("difficulty: %s level %d seed %d logged no single deal: %s"
                             % (mode["record"], level, seed, texts))
        out.append((stuck[0], verdict[0]))
    return out


def table(binary, seeds):
    rows = []
    for mode in MODES:
        levels = len(mode["levels"])
        runs = [measure(binary, mode, levels, seed) for seed in range(1, seeds + 1)]
        for level in range(levels):
            shares = [run[level][0] for run in runs]
            unproven = sum(run[level][1] != "clearable" for run in runs)
            board, kinds, _, sliding = mode["levels"][level][:4]
            rows.append((mode["record"], level + 1, board, kinds, sliding, sum(shares) / len(shares),
                         min(shares), max(shares), unproven))
    return rows


def markdown(rows, seeds):
    lines = ["| Mode | Level | Board | Kinds | Slides | Stuck (mean) | Range | Unproven deals |",
             "|---|---|---|---|---|---|---|---|"]
    for mode, level, board, kinds, sliding, mean, low, high, unproven in rows:
        lines.append("| %s | %d | %s | %d | %s | %.2f | %.2f-%.2f | %d of %d |"
                     % (mode, level, board, kinds, sliding, mean, low, high, unproven, seeds))
    return "\n".join(lines)


def mode_means(rows):
    means = {}
    for mode, _, _, _, _, mean, _, _, _ in rows:
        means.setdefault(mode, []).append(mean)
    return {mode: sum(v) / len(v) for mode, v in means.items()}


def main():
    parser = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    parser.add_argument("binary")
    parser.add_argument("--seeds", type=int, default=20)
    parser.add_argument("--write", action="store_true", help="write docs/difficulty.md")
    args = parser.parse_args()
    rows = table(args.binary, args.seeds)
    text = markdown(rows, args.seeds)
    means = mode_means(rows)
    print(text)
    print()
    for mode, mean in means.items():
        print("%-14s mean stuck %.2f" % (mode, mean))
    if args.write:
        classic = [means[m] for m in ("ClassicEasy", "ClassicMedium", "ClassicHard")]
        harder = classic[0] < classic[1] < classic[2]
        by_level = {(mode, level): mean for mode, level, _, _, _, mean, _, _, _ in rows}
        ordered = [level for level in range(1, 9)
                   if by_level[("ClassicEasy", level)] <= by_level[("ClassicMedium", level)]
                   <= by_level[("ClassicHard", level)]]
        easier = ["%s %s" % (mode, ", ".join(str(level) for level in range(2, 9)
                                              if by_level[(mode, level)] < by_level[(mode, level - 1)] - 0.05))
                  for mode in means
                  if any(by_level[(mode, level)] < by_level[(mode, level - 1)] - 0.05 for level in range(2, 9))]
        with open(DOC, "w") as doc:
            doc.write(DOC_TEXT.format(seeds=args.seeds, table=text,
                                      means="\n".join("| %s | %.2f |" % m for m in means.items()),
                                      verdict=("Easy, Medium and Hard do get harder: their mean shares rise "
                                               "%.2f, %.2f, %.2f." if harder else
                                               "Easy, Medium and Hard do not get harder in order: their mean "
                                               "shares are %.2f, %.2f, %.2f.") % tuple(classic)
                                      + " Level by level, Easy <= Medium <= Hard holds at levels %s of 8."
                                      % (", ".join(map(str, ordered)) or "none")
                                      + (" Within a mode the share does not always rise: levels more than 0.05 "
                                         "easier than the level before are " + "; ".join(easier) + " (the "
                                         "boards that slide sideways come before easier ones)." if easier else "")))
        print("wrote", os.path.relpath(DOC, ROOT))


DOC_TEXT = """# How hard the levels deal

Generated by `tools/play/difficulty.py build/pairo --seeds {seeds} --write`; do not edit by hand.

The measure: when a level is dealt, the board plays its deal out 32 times on the board model
(`board::stuckShare`, src/board/board_difficulty.h), each play-out taking a link drawn at random from
those the board allows until the board is cleared or no link is left, and logs the share of play-outs
that got stuck (`Difficulty: 0.375 of 32 random play-outs stuck`). The play-outs draw from their own
sequence seeded by the board, so the game's random sequence, and what a seed deals, is untouched. A share
near 0 is a deal almost any play clears; near 1, one that random play almost never clears (the solver may
still clear it). The tool runs the game headless from seeds 1 to {seeds}, loads every level of every mode
in turn and reads the log lines: the mean share per level over the seeds, its range, and how many of
those deals stood without the solver proving them clearable (the deal's search ran out first).

{verdict}

| Mode | Mean stuck over its levels |
|---|---|
{means}

{table}
"""

if __name__ == "__main__":
    main()
