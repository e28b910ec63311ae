#!/usr/bin/env python3
"""A player bot over the headless driver: it plays every mode through all its levels to the final win
panel, and a Journey room won and a room lost, the way a player would. It reads `state`, finds linkable
pairs on the board itself (paths of at most three straight segments through free cells, one cell round
the board's edge), taps them with `tile K`, uses the hint and swap when it sees no pair, presses Next on
the success panel and Retry on a failure panel. Where the game's solver proves the board clearable (the
driver's `solution`), the bot links in the solver's clearing order, and counts the levels won that way.

It fails when a level does not end (success, or a failure panel with a way on) within its budget of
frames and actions, when the game refuses a pair the rules allow or a hinted pair, when the solver's
next link is not a pair the board allows, when the records in
the store do not follow the levels played, and when a level stays in play with no move, no panel and
nothing left to press.

    player_bot.py BINARY [--seeds 1,2] [--modes ClassicEasy,...] [--dt 0.05] [--journey] [-v]
"""
import argparse
import collections
import json
import os
import random
import subprocess
import threading
import sys
import time

ROOT = os.path.normpath(os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", ".."))
sys.path.insert(0, os.path.join(ROOT, "tools"))
sys.dont_write_bytecode = True
from play.levels import MODES  # noqa: E402

PANEL_BUTTONS = {
    "GUI_StartUI": "Canvas/StartPanel/Card/PlayButton",
    "GUI_Success": "Canvas/SuccessPanel/Card/NextButton",
    "GUI_WIN": "Canvas/WinPanel/Card/AgainButton",
    "GUI_OutOfSwap": "Canvas/OutOfSwapPanel/Card/RetryButton",
    "GUI_ShowRunOutOfTime": "Canvas/OutOfTimePanel/Card/RetryButton",
    "GUI_CantLinkItems": "Canvas/CantLinkPanel/Card/SwapButton",
    "GUI_VIDEOADS": "Canvas/VideoAdsPanel/Card/CloseButton",
    "GUI_Pause": "Canvas/PausePanel/Card/ResumeButton",
}
FAILURE_PANELS = ("GUI_OutOfSwap", "GUI_ShowRunOutOfTime")
# The longest wait for one answer, a long `run` under the sanitizers included; ctest gives the whole bot 600 s.
ANSWER_SECONDS = 120
# Tries of one level before the bot calls it unwinnable, and seconds of game time a level may take beyond
# its clock (the panels, the deal, the removal animations).
MAX_TRIES = 6
MAX_RESTARTS = 2
SLACK_SECONDS = 60
# Pairs the bot looks one move past before it takes one.
LOOKAHEAD = 12
STEPS = ((1, 0), (-1, 0), (0, 1), (0, -1))
# Where tiles slide after a link, in cells (column, row; rows count downwards).
SLIDES = {"Up": (0, -1), "Down": (0, 1), "Left": (-1, 0), "Right": (1, 0)}


class Fault(AssertionError):
    """What a player would meet: a stuck level, a refused pair, a wrong record."""


class Game:
    """One headless game process, spoken to one command and one JSON line at a time."""

    def __init__(self, binary, seed, dt, verbose=False):
        self.verbose = verbose
        self.proc = subprocess.Popen(
            [binary, "--headless", "--prefs", ":memory:", "--seed", str(seed), "--dt", str(dt),
             "--assets", os.path.join(ROOT, "assets")],
            stdin=subprocess.PIPE, stdout=subprocess.PIPE, stderr=subprocess.DEVNULL, text=True)
        self.dt = dt
        self.commands = 0

    def send(self, line):
        self.commands += 1
        self.proc.stdin.write(line + "\n")
        self.proc.stdin.flush()
        # A game that stops answering is killed, so the bot fails saying where rather than at ctest's limit.
        hung = threading.Event()
        watchdog = threading.Timer(ANSWER_SECONDS, lambda: (hung.set(), self.proc.kill()))
        watchdog.start()
        try:
            answer = self.proc.stdout.readline()
        finally:
            watchdog.cancel()
        if hung.is_set():
            raise Fault("the game did not answer %r within %d s and was killed" % (line, ANSWER_SECONDS))
        if not answer:
            raise Fault("the game ended (exit code %s) after %r" % (self.proc.poll(), line))
        reply = json.loads(answer)
        if self.verbose and not line.startswith("state"):
            print("  >", line, "->", answer.strip()[:160])
        return reply

    def ok(self, line):
        reply = self.send(line)
        if not reply.get("ok"):
            raise Fault("%r refused: %s" % (line, reply.get("error")))
        return reply

    def state(self):
        return self.ok("state")

    def prefs(self):
        return {k: v["value"] for k, v in self.ok("prefs")["prefs"].items()}

    def run(self, seconds):
        self.ok("run %g" % seconds)

    def close(self):
        if self.proc.poll() is None:
            try:
                self.proc.stdin.write("quit\n")
                self.proc.stdin.close()
                self.proc.wait(timeout=10)
            except (OSError, subprocess.TimeoutExpired):
                self.proc.kill()
                self.proc.wait()

    def answer_cards(self, state):
        """A service card (consent, review, ad) over the scene: answered as a player would."""
        card = (state.get("ads") or {}).get("card")
        if not card:
            return False
        buttons = card.get("buttons") or []
        choice = next((b for b in ("accept", "notnow", "close") if b in buttons), None)
        line = "ads press " + choice if choice else "ads close"
        reply = self.send(line)
        if not reply.get("ok"):
            if "comes after" not in reply.get("error", "") or card.get("seconds", 0) > 30:
                raise Fault("%r refused: %s" % (line, reply.get("error")))
            self.run(0.5)  # an ad's close button comes after a few seconds
        self.run(0.2)
        return True


class Board:
    """The live board as cells: kind and lock of each tile at its grid place, from the tiles' centres."""

    def __init__(self, board):
        self.slide = SLIDES.get(board["_ArcadeGravityDirection"])
        self.columns, self.rows = board["size"]
        self.pitch = board["distance2items"]
        self.left, self.top = board["minPoint"]
        self.cells = {}
        self.settled = self.pitch > 0
        self.tiles = [t for t in board["tiles"] if t.get("name") and t.get("enabled")]
        for t in self.tiles:
            if not self.settled:
                break
            fx = (t["x"] - self.left) / self.pitch
            fy = (self.top - t["y"]) / self.pitch
            c, r = round(fx), round(fy)
            if abs(fx - c) > 0.01 or abs(fy - r) > 0.01 or not (0 <= c < self.columns and 0 <= r < self.rows) \
                    or (c, r) in self.cells:
                self.settled = False  # still gliding, or not laid out yet
                break
            self.cells[(c, r)] = t

    def free(self, cell):
        c, r = cell
        return -1 <= c <= self.columns and -1 <= r <= self.rows and cell not in self.cells

    def reach(self, start):
        """Tiles met from `start` by a path of at most three straight segments through free cells."""
        found = []
        frontier = [(start, d) for d in STEPS]  # (corner, direction of the next segment)
        seen = set()
        for _segment in range(3):
            nxt = []
            for corner, (dx, dy) in frontier:
                c, r = corner
                while True:
                    c, r = c + dx, r + dy
                    cell = (c, r)
                    if cell in self.cells:
                        found.append(self.cells[cell])
                        break
                    if not self.free(cell):
                        break
                    for turn in ((dy, dx), (-dy, -dx)):
                        if (cell, turn) not in seen:
                            seen.add((cell, turn))
                            nxt.append((cell, turn))
            frontier = nxt
        return found

    def pairs(self, first=False):
        """Every linkable pair (a, b) of one kind, each once."""
        out = []
        place = {t["name"]: cell for cell, t in self.cells.items()}
        for cell, tile in sorted(self.cells.items()):
            for other in self.reach(cell):
                if other["ID"] == tile["ID"] and place[other["name"]] > cell:
                    out.append((tile, other))
                    if first:
                        return out
        return out

    def after(self, pair):
        """The board as it will be once the pair is linked: unlocks, removals, bombs, the slide."""
        a, b = pair
        gone = set()
        cells = {}
        for t in (a, b):
            if not t["locked"]:
                gone.add(t["name"])
                if t["explosive"]:
                    gone.update(o["name"] for o in self.tiles if o["ID"] == t["ID"])
        for cell, t in self.cells.items():
            if t["name"] in gone:
                continue
            cells[cell] = dict(t, locked=False) if t["name"] in (a["name"], b["name"]) else t
        if self.slide:
            cells = slid(cells, self.slide, self.columns, self.rows)
        out = Board.__new__(Board)
        out.__dict__.update(self.__dict__)
        out.cells = cells
        out.tiles = list(cells.values())
        return out

    def matchable(self):
        kinds = collections.Counter(t["ID"] for t in self.tiles)
        return any(n >= 2 for n in kinds.values())


def slid(cells, direction, columns, rows):
    """Tiles packed towards `direction` line by line, keeping their order."""
    dx, dy = direction
    out = {}
    lines = range(columns) if dx == 0 else range(rows)
    length = rows if dx == 0 else columns
    for line in lines:
        places = [(line, k) if dx == 0 else (k, line) for k in range(length)]
        if dx + dy > 0:
            places.reverse()
        held = [cells[p] for p in places if p in cells]
        for p, t in zip(places, held):
            out[p] = t
    return out


def index_of(state, name):
    for t in state["board"]["tiles"]:
        if t.get("name") == name:
            return t["index"]
    raise Fault("tile %s is not on the board list" % name)


def signature(state):
    """What a link changes: the tiles left and the locks on them."""
    return sorted((t["name"], t["locked"]) for t in state["board"]["tiles"] if t.get("name"))


class LevelPlay:
    """One mode played from level 1 through the win panel, with the level's budgets and the records."""

    def __init__(self, game, mode, rng):
        self.game, self.mode, self.rng = game, mode, rng
        self.table = next(m for m in MODES if m["record"] == mode)
        self.levels = len(self.table["levels"])
        self.hinted_levels = set()
        self.restarts = 0
        self.expected = None
        self.last_cells = None
        self.stumble = True
        # The solver's clearing order for the board as it stands: None asks the game for one, [] means it
        # had none (not proven clearable) until a swap deals again; off_plan: a link or swap of this level
        # did not follow it.
        self.plan, self.off_plan, self.plan_waits = None, False, 0
        self.stats = collections.Counter()
        self.report = []

    def fail(self, why, state=None):
        where = ""
        if state and state.get("controller"):
            c = state["controller"]
            where = " (level %s, state %s, score %s, hints %s, swaps %s, %d tiles left)" % (
                c["CurrentLevel"], c["State"], c["Score"], c["HintLeft"], c["SwapLeft"],
                len([t for t in state["board"]["tiles"] if t.get("name")]) if state.get("board") else -1)
        raise Fault("%s: %s%s" % (self.mode, why, where))

    def press(self, path):
        """A panel button; a panel still sliding in is tried again a little later."""
        for _ in range(20):
            reply = self.game.send("click " + path)
            if reply.get("ok"):
                return
            self.game.run(0.1)
        s = self.game.state()
        self.fail("the button %s could not be pressed: %s; panels up: %s" % (
            path, reply.get("error"), [k for k, v in (s.get("panels") or {}).items() if v]), s)

    def play(self):
        g = self.game
        g.ok("mode " + self.mode)
        g.ok("load play")
        level, tries, best = 1, 1, 0
        start = g.state()
        frames_at_start, actions = start["frame"], 0
        stuck_since = None
        while True:
            s = g.state()
            c, panels = s.get("controller"), s.get("panels") or {}
            if g.answer_cards(s):
                continue
            if any(panels.get(p) for p in PANEL_BUTTONS):
                self.expected = None  # a panel's button (swap, next, retry) changes the board
                if panels.get("GUI_CantLinkItems"):
                    if self.plan:
                        self.fail("the cannot-link panel came up while the solver's next link %s / %s was to "
                                  "be made" % self.plan[0], s)
                    self.plan, self.off_plan = None, True
            if not c or c["CurrentLevel"] < 1:
                g.run(0.1)  # between scenes, or the mode not opened yet
                continue
            level_row = self.table["levels"][min(c["CurrentLevel"], self.levels) - 1]
            frame_budget = (level_row[2] + SLACK_SECONDS) / g.dt
            if s["frame"] - frames_at_start > frame_budget:
                self.fail("level %d did not end within %d frames" % (level, frame_budget), s)
            tiles = len([t for t in s["board"]["tiles"] if t.get("name")]) if s.get("board") else 0
            if actions > 4 * max(tiles, 1) + 200:
                self.fail("level %d did not end within %d actions" % (level, actions), s)
            if c["CurrentLevel"] != level:
                self.fail("the play scene opened level %d where level %d was due" % (c["CurrentLevel"], level), s)

            if panels.get("GUI_Success") or panels.get("GUI_WIN"):
                if not self.off_plan:
                    self.stats["levels by the solver's order"] += 1
                self.plan, self.off_plan = None, False
            if panels.get("GUI_WIN"):
                if level != self.levels:
                    self.fail("the win panel came at level %d of %d" % (level, self.levels), s)
                self.report.append("level %d won (try %d, score %d)" % (level, tries, c["Score"]))
                score = c["Score"]
                best = max(best, score)
                self.press(PANEL_BUTTONS["GUI_WIN"])
                self.settle_scene("GUI_WIN")
                self.check_records(reach=1, score=score, best=best)
                return self.report
            if panels.get("GUI_Success"):
                self.report.append("level %d won (try %d, score %d, %d frames)" % (
                    level, tries, c["Score"], s["frame"] - frames_at_start))
                score = c["Score"]
                best = max(best, score)
                self.press(PANEL_BUTTONS["GUI_Success"])
                self.settle_scene("GUI_Success")
                self.check_records(reach=level + 1, score=score, best=best)
                level, tries, actions, stuck_since = level + 1, 1, 0, None
                frames_at_start = g.state()["frame"]
                continue
            failed = next((p for p in FAILURE_PANELS if panels.get(p)), None)
            if failed:
                self.plan, self.off_plan = None, False
                self.report.append("level %d lost (%s, try %d)" % (level, failed, tries))
                tries += 1
                if tries > MAX_TRIES:
                    self.fail("level %d lost %d times" % (level, MAX_TRIES), s)
                self.press(PANEL_BUTTONS[failed])
                self.settle_scene(failed)
                after = g.state()["controller"]
                # Running out of swaps starts the mode over; any other loss retries the level.
                if after["CurrentLevel"] != level:
                    if failed != "GUI_OutOfSwap" or after["CurrentLevel"] != 1:
                        self.fail("Retry opened level %d after losing level %d" % (after["CurrentLevel"], level))
                    self.report.append("out of swaps: the mode starts over at level 1")
                    self.restarts += 1
                    if self.restarts > MAX_RESTARTS:
                        self.fail("out of swaps %d times: the mode never reaches its last level" % self.restarts)
                    level, tries = 1, 1
                frames_at_start, actions, stuck_since = g.state()["frame"], 0, None
                continue
            other = next((p for p in ("GUI_CantLinkItems", "GUI_VIDEOADS", "GUI_Pause", "GUI_StartUI")
                          if panels.get(p)), None)
            if other:
                if other == "GUI_CantLinkItems" and c["SwapLeft"] <= 0:
                    self.fail("the cannot-link panel offers a swap with no swaps left", s)
                self.stats[other] += 1
                board_now = Board(s["board"]) if s.get("board") else None
                if other == "GUI_CantLinkItems":
                    seen = board_now
                    shown = seen.pairs(first=True) if seen.settled else []
                    self.report.append("cannot-link panel at level %d, %d tiles, gravity %s, bot sees %s" % (
                        level, len(seen.tiles), s["board"]["_ArcadeGravityDirection"],
                        "%s/%s" % (shown[0][0]["name"], shown[0][1]["name"]) if shown else "no pair"))
                if other == "GUI_CantLinkItems" and board_now.settled and not board_now.matchable():
                    self.fail("level %d shows the cannot-link panel over %d tile(s) with no two of one kind: "
                              "its swap deals nothing" % (level, len(board_now.tiles)), s)
                self.press(PANEL_BUTTONS[other])
                actions += 1
                self.wait_closed(other)
                continue
            if c["State"] != "Playing" or not s.get("board"):
                g.run(0.1)
                continue

            board = Board(s["board"])
            here = {t["name"]: cell for cell, t in board.cells.items()}
            if not board.settled or here != self.last_cells:
                self.last_cells = here if board.settled else None  # settled: still for two looks running
                g.run(0.05)
                continue
            if not board.tiles:
                g.run(0.1)  # the last pair's removal on its way to the success panel
                continue
            if self.expected is not None:
                now = {t["name"]: cell for cell, t in board.cells.items()}
                if now != self.expected:
                    self.fail("after a link the board differs from what the link, its bombs and the slide "
                              "leave (tile, cell: found ^ expected): %s" % sorted(
                                  set(now.items()) ^ set(self.expected.items()))[:6], s)
                self.expected = None
            actions += 1
            if self.stumble and level == 1 and tries == 1:
                self.make_a_mistake(s, board)
                continue
            if level not in self.hinted_levels and c["HintLeft"] > 0:
                # Once a level, the hint as a player uses it: its pair must link.
                self.hinted_levels.add(level)
                self.follow_hint(s, board)
                continue
            pairs = board.pairs()
            if pairs:
                stuck_since = None
                pair = self.solver_pair(pairs)
                if pair == "wait":
                    g.run(0.25)
                    continue
                if pair is None:
                    self.off_plan = True
                    pair = self.choose(pairs, board)
                self.expected = {t["name"]: cell for cell, t in board.after(pair).cells.items()}
                self.link(s, pair)
                continue
            # No pair in sight: the game should say so (or, with no two tiles of a kind, end the level).
            if stuck_since is None:
                stuck_since = s["time"]
            waited = s["time"] - stuck_since
            if not board.matchable():
                if waited > 3:
                    self.fail("level %d stays in play with %d tile(s) and no two of one kind: nothing to link, "
                              "nothing to swap, no panel" % (level, len(board.tiles)), s)
                g.run(0.25)
                continue
            if waited < 2.5:
                g.run(0.25)  # the game looks for a pair one second after each link
                continue
            if c["HintLeft"] > 0:
                self.follow_hint(s, board, stuck=True)
                continue
            if c["SwapLeft"] > 0:
                self.swap()
                continue
            if waited > 6:
                self.fail("level %d stays in play with no linkable pair, no hint, no swap and no panel"
                          % level, s)
            g.run(0.25)

    def wait_closed(self, panel):
        """A panel closes once its button is pressed (its closing animation may take a moment)."""
        for _ in range(30):
            self.game.run(0.1)
            s = self.game.state()
            if not (s.get("panels") or {}).get(panel):
                return
        lines = self.game.ok("log").get("lines") or []
        self.fail("%s stays up 3 s after its button was pressed; the game's last log lines: %s"
                  % (panel, [str(l)[:100] for l in lines[-6:]]), s)

    def make_a_mistake(self, s, board):
        """Level 1's first try is lost on purpose, so the failure panel and its Retry are played too: a
        wrong pair in No Mistake, the clock run out elsewhere."""
        g = self.game
        c = s["controller"]
        if self.mode == "NoMistake":
            a = board.tiles[0]
            b = next(t for t in board.tiles if t["ID"] != a["ID"])
            self.tap(a["name"])
            self.tap(b["name"])
            expected = "GUI_OutOfSwap"
        else:
            g.run(c["Timer"] - c["time"] + 1)
            expected = "GUI_ShowRunOutOfTime"
        g.run(1)
        after = g.state()
        if not after["panels"].get(expected):
            self.fail("%s did not bring up %s" % ("a wrong pair" if self.mode == "NoMistake" else
                                                  "the clock running out", expected), after)
        self.stumble = False

    def solver_pair(self, pairs):
        """The next link of the solver's clearing order (the game's `solution`, asked again after a hint,
        a swap or a lost level); None when the solver has not proven the board clearable. The order's next
        link not being among the pairs the board allows is a fault."""
        if self.plan is None:
            reply = self.game.send("solution")
            clearable = reply.get("ok") and reply.get("verdict") == "clearable"
            self.stats["solver orders" if clearable else "solver undecided"] += 1
            self.plan = [tuple(p) for p in reply["order"]] if clearable else []
        if not self.plan:
            return None
        first, second = self.plan[0]
        for a, b in pairs:
            if {a["name"], b["name"]} == {first, second}:
                self.plan.pop(0)
                self.plan_waits = 0
                self.stats["solver links"] += 1
                return (a, b) if a["name"] == first else (b, a)
        # A tile on its way out (its removal still playing) may stand in the way a moment.
        self.plan_waits += 1
        if self.plan_waits > 12:
            raise Fault("%s: the solver's next link %s / %s is not among the %d pairs the board allows for 3 s "
                        "(%d links of its order left)" % (self.mode, first, second, len(pairs), len(self.plan)))
        return "wait"

    def choose(self, pairs, board):
        """A pair after which the board still has one (a player looking one move ahead), else any."""
        self.rng.shuffle(pairs)
        for pair in pairs[:LOOKAHEAD]:
            next_board = board.after(pair)
            if not next_board.tiles or next_board.pairs(first=True):
                return pair
        return pairs[0]

    def link(self, s, pair):
        g = self.game
        a, b = pair
        before = signature(s)
        self.tap(a["name"])
        self.tap(b["name"])
        after = g.state()
        if signature(after) == before and after["board"] is not None:
            self.fail("the game refused the pair %s / %s of kind %d that the rules allow" % (
                a["name"], b["name"], a["ID"]), after)
        g.run(0.05)

    def tap(self, name):
        """A tile tap; a tile that slid under one still playing its removal waits for that to end."""
        for _ in range(30):
            s = self.game.state()
            reply = self.game.send("tile %d" % index_of(s, name))
            if reply.get("ok"):
                return
            if "is on top of it" not in reply.get("error", ""):
                self.fail("tapping %s: %s" % (name, reply.get("error")), s)
            self.stats["covered taps"] += 1
            self.game.run(0.05)
        self.fail("%s stayed covered for 1.5 s" % name, s)

    def follow_hint(self, s, board, stuck=False):
        g = self.game
        self.expected = None
        self.plan = None  # the hint's link is the game's choice: the order is asked again after it
        before = s["controller"]["HintLeft"]
        self.stats["hints"] += 1
        self.press("Canvas/HUD/HintButton")
        after = g.state()
        if after["controller"]["HintLeft"] != before - 1:
            self.fail("the hint button did not take a hint (%d -> %d)" % (before, after["controller"]["HintLeft"]),
                      after)
        h1, h2 = after["board"]["hint1"], after["board"]["hint2"]
        if not h1 or not h2:
            # No pair: the hint re-deals for free. Only right when the bot saw no pair either.
            if board.pairs():
                self.fail("the hint showed no pair on a board with linkable pairs", after)
            self.report.append("hint on a board with no pair re-dealt it")
            return
        if not stuck and not board.pairs():
            self.fail("the hint showed %s / %s where the bot sees no linkable pair" % (h1, h2), after)
        names = {t["name"]: t for t in after["board"]["tiles"] if t.get("name")}
        self.link(after, (names[h1], names[h2]))

    def swap(self):
        g = self.game
        self.stats["swaps"] += 1
        self.expected = None
        self.plan, self.off_plan = None, True
        self.press("Canvas/HUD/SwapButton")
        g.run(0.3)

    def settle_scene(self, panel=None):
        """After Next or Retry: run until the play scene is back with its start panel. A press that an ad
        card took (it came up in the same frame) leaves the panel up: the player presses again."""
        g = self.game
        for step in range(100):
            g.run(0.1)
            s = g.state()
            panels = s.get("panels") or {}
            if s.get("scene") == "play" and s.get("controller") and panels.get("GUI_StartUI"):
                return
            if g.answer_cards(s):
                continue
            if panel and panels.get(panel) and not panels.get("Loading") and step % 10 == 9:
                self.stats["panel button pressed again"] += 1
                g.send("click " + PANEL_BUTTONS[panel])
        self.fail("the play scene did not come back with its start panel (scene %s, panels up %s, ads %s)" % (
            s.get("scene"), [k for k, v in (s.get("panels") or {}).items() if v],
            {k: v for k, v in (s.get("ads") or {}).items() if k in ("card", "interstitial", "gate")}), s)

    def check_records(self, reach, score, best):
        p = self.game.prefs()
        m = self.mode
        if p.get(m + "Reach") != reach:
            self.fail("the store holds %sReach = %s, expected %d" % (m, p.get(m + "Reach"), reach))
        if p.get(m + "HighScore", 0) < score or p.get(m + "HighScore", 0) < best:
            self.fail("the store holds %sHighScore = %s below the score %d" % (m, p.get(m + "HighScore"), max(score, best)))
        if reach > 1 and p.get(m + "CurrentScore") != score:
            self.fail("the store holds %sCurrentScore = %s, the level ended on %d" % (m, p.get(m + "CurrentScore"), score))
        s = self.game.state()["controller"]
        if s["CurrentLevel"] != reach or s["BestScore"] < score:
            self.fail("the next level opened as level %d with best score %d, expected level %d and at least %d"
                      % (s["CurrentLevel"], s["BestScore"], reach, score))


def press_soon(game, path, what):
    """Presses a button of a scene that is still coming in, trying every quarter second for 5 s."""
    for _ in range(20):
        game.run(0.25)
        if game.send("click " + path).get("ok"):
            return
    raise Fault("Journey: %s could not be pressed" % what)


def until(game, what, seconds, test):
    """Runs the game in small steps until `test(state)` holds; the state, or a Fault naming `what`. Scenes
    opened by buttons load on a thread, so a slow build (sanitizers) also gets 30 s of the wall clock."""
    started = time.monotonic()
    steps = 0
    while steps <= seconds / 0.25 or time.monotonic() - started < 30:
        s = game.state()
        game.answer_cards(s)
        if test(s):
            return s
        game.run(0.25)
        steps += 1
    raise Fault("Journey: %s within %g s (scene %s)" % (what, seconds, s.get("scene")))


def open_entry(game, index):
    """A short press on a map entry, as a finger's tap."""
    s = until(game, "the level map shows", 10, lambda s: s.get("scene") == "SelectLevel" and s.get("map"))
    entry = s["map"]["levelList"][index]
    if not entry["unlocked"]:
        raise Fault("Journey: map entry %d is locked: %s" % (index, entry))
    x, y = entry["position"]
    game.ok("drag %g %g %g %g 2" % (x, y, x, y))
    return until(game, "map entry %d opens its room" % index, 10, lambda s: s.get("room") is not None)


def clear_room(game):
    """Every creature picked, then its twin, until the room counts none left."""
    for _ in range(40):
        s = until(game, "the room is in play", 5, lambda s: s.get("room") is not None or s.get("scene") == "Win")
        room = s.get("room")
        if s.get("scene") == "Win" or room["won"] or room["KillLeft"] == 0:
            return s
        if room["player"]["down"]:
            game.ok("click Canvas/GameoverPanel/Retry")  # the flames won: try the room again
            game.run(0.5)
            continue
        creatures = room["creatures"]
        first = creatures[0]
        twin = next((c for c in creatures if c["kind"] == first["kind"] and c["name"] != first["name"]), None)
        if twin is None:
            raise Fault("Journey: %s has no twin left in the room: %s" % (first["name"], creatures))
        for creature in (first, twin):
            game.ok("tap %g %g" % tuple(creature["position"]))
            game.run(2)
    raise Fault("Journey: the room was not cleared in 40 pairs")


def play_journey(args):
    """A room won by clearing it (the win scene, the map's next entry open) and a room lost on the clock."""
    game = Game(args.binary, args.seeds[0], args.dt, args.verbose)
    try:
        until(game, "Home's Journey card takes a tap", 10,
              lambda s: s.get("scene") == "Home" and not (s.get("ads") or {}).get("card")
              and game.send("click Canvas/Journey").get("ok"))
        open_entry(game, 1)
        clear_room(game)
        until(game, "the win scene comes after the cleared room", 20, lambda s: s.get("scene") == "Win")
        prefs = game.prefs()
        if prefs.get("isFinished1") != 1 or prefs.get("startsCount1") != 3:
            raise Fault("Journey: a cleared room stores isFinished1 %s and startsCount1 %s, expected 1 and 3" % (
                prefs.get("isFinished1"), prefs.get("startsCount1")))
        press_soon(game, "Canvas/Continue", "the win scene's Continue")
        s = until(game, "Continue leads back to the map", 10, lambda s: s.get("scene") == "SelectLevel" and s.get("map"))
        entries = s["map"]["levelList"]
        if not entries[2]["unlocked"] or entries[1]["starsCount"] != 3:
            raise Fault("Journey: after the won room the map shows entry 2 %s and entry 1 with %s stars" % (
                "locked" if not entries[2]["unlocked"] else "open", entries[1]["starsCount"]))
        room = open_entry(game, 2)["scene"]
        until(game, "room %s ends on the clock" % room, 300, lambda s: s.get("scene") == "GameOver")
        press_soon(game, "Canvas/Buttons/Leave", "the game-over scene's Leave")
        until(game, "Leave leads back to the map", 10, lambda s: s.get("scene") == "SelectLevel")
        print("Journey seed %d: room 1 cleared, the win scene, entry 2 opened; room %s lost on the clock, "
              "back to the map; %d commands" % (args.seeds[0], room, game.commands))
        return []
    except Fault as fault:
        print("FAIL %s" % fault)
        return [str(fault)]
    finally:
        game.close()


def play_modes(args):
    failures = []
    for seed in args.seeds:
        for mode in args.modes:
            game = Game(args.binary, seed, args.dt, args.verbose)
            bot = LevelPlay(game, mode, random.Random(seed))
            try:
                bot.play()
                lost = [r for r in bot.report if "lost" in r or "over" in r]
                print("%s seed %d: all %d levels won, %d commands; %s; %s" % (
                    mode, seed, bot.levels, game.commands, "; ".join(lost) or "no level lost",
                    ", ".join("%s %d" % kv for kv in sorted(bot.stats.items())) or "no panel but the start"))
            except Fault as fault:
                failures.append("seed %d: %s" % (seed, fault))
                print("FAIL seed %d: %s" % (seed, fault))
            finally:
                game.close()
                if args.verbose:
                    print("  " + "\n  ".join(bot.report))
    return failures


def main():
    parser = argparse.ArgumentParser(description=__doc__.split("\n")[0])
    parser.add_argument("binary")
    parser.add_argument("--seeds", default="1", type=lambda s: [int(x) for x in s.split(",")])
    parser.add_argument("--modes", default=",".join(m["record"] for m in MODES), type=lambda s: [m for m in s.split(",") if m])
    parser.add_argument("--dt", type=float, default=1 / 30)
    parser.add_argument("--journey", action="store_true", help="play the Journey too")
    parser.add_argument("-v", "--verbose", action="store_true")
    args = parser.parse_args()
    failures = play_modes(args) if args.modes else []
    if args.journey:
        failures += play_journey(args)
    if failures:
        print("\n%d fault(s):\n  %s" % (len(failures), "\n  ".join(failures)))
        return 1
    return 0


if __name__ == "__main__":
    sys.exit(main())
