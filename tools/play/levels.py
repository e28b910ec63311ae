"""The game's modes and their levels: the table tools/play/make_play.py builds the play scene from and
tools/home/make_home.py builds the home screen's mode buttons from. Edit here, then run both.

A mode entry:
  branch    name of the mode's branch in the play scene (what the game opens)
  record    the mode's name in the scene (GameModeName, each board's Mode, the home button's record)
  message   the tip on the start panel
  hints, swaps   what a player starts the mode with
  home      its button on the home screen: the panel it sits in (Classic or Arcade, in table order),
            its label, emoji, the short line under the record and, optionally, the home
            operation it calls ("open"; left out, the button calls OpenMode with the mode's record)
  levels    one row per level, in play order (the row format is below)
"""

# A level row: (board, kinds, seconds, sliding, tiles[, bombs[, locked]])
#   board    "ROWSxCOLUMNS" for a board of its own, or a size preset: "Small", "Medium", "Large"
#   kinds    how many kinds of tile the board deals
#   seconds  the time limit (in Time Challenge: the clock each link resets to)
#   sliding  where tiles slide after a link: "None", "Up", "Down", "Left", "Right"
#   tiles    the tileset: "fruit" or "animals"
#   bombs    tiles that clear their whole kind (left out: none)
#   locked   locked couples, which need two links (left out: none)
MODES = [
    {
        "branch": "_ClassicEasy", "record": "ClassicEasy",
        "message": "Join pairs with up to three straight lines", "hints": 9, "swaps": 15,
        "home": {"panel": "Classic", "button": "Easy", "emoji": "1F331", "open": "OpenClassicEasy", "blurb": "relaxed"},
        "levels": [
            ("4x6", 6, 150, "None", "fruit"),
            ("5x8", 10, 200, "None", "animals"),
            ("6x10", 14, 240, "Down", "fruit"),
            ("Small", 18, 300, "Up", "animals"),
            ("Small", 22, 300, "Left", "fruit"),
            ("Small", 26, 300, "Right", "animals"),
            ("Medium", 28, 360, "Down", "animals"),
            ("Medium", 30, 360, "Up", "fruit"),
        ],
    },
    {
        "branch": "_ClassicMedium", "record": "ClassicMedium",
        "message": "Bigger boards and more kinds of tiles", "hints": 7, "swaps": 10,
        "home": {"panel": "Classic", "button": "Medium", "emoji": "1F33F", "open": "OpenClassicMedium",
                 "blurb": "more tiles"},
        "levels": [
            ("6x8", 12, 180, "None", "animals"),
            ("6x10", 15, 200, "None", "fruit"),
            ("Small", 20, 280, "Down", "animals"),
            ("Small", 24, 280, "Up", "fruit"),
            ("Medium", 26, 330, "Left", "animals"),
            ("Medium", 30, 330, "Right", "fruit"),
            ("Medium", 34, 320, "Down", "animals"),
            ("Large", 40, 360, "Up", "animals"),
        ],
    },
    {
        "branch": "_ClassicHard", "record": "ClassicHard",
        "message": "Many kinds, tight clocks: look twice", "hints": 5, "swaps": 8,
        "home": {"panel": "Classic", "button": "Hard", "emoji": "1F333", "open": "OpenClassicHard",
                 "blurb": "big boards"},
        "levels": [
            ("Small", 20, 240, "None", "animals"),
            ("Small", 24, 240, "None", "fruit"),
            ("Medium", 28, 300, "Down", "animals"),
            ("Medium", 30, 300, "Up", "fruit"),
            ("Large", 34, 300, "Left", "animals"),
            ("Large", 36, 300, "Right", "animals"),
            ("Large", 38, 280, "Down", "animals"),
            ("Large", 40, 280, "Up", "animals"),
        ],
    },
    {
        "branch": "ArcadeNoMistake", "record": "NoMistake",
        "message": "One wrong pair and the game is over", "hints": 5, "swaps": 5,
        "home": {"panel": "Arcade", "button": "No Mistake", "emoji": "1F3AF", "open": "OpenArcadeNoMistake",
                 "blurb": "one wrong pick ends it"},
        "levels": [
            ("4x6", 6, 180, "None", "animals"),
            ("5x8", 10, 240, "None", "fruit"),
            ("6x10", 14, 280, "Down", "animals"),
            ("Small", 16, 300, "Up", "fruit"),
            ("Small", 20, 300, "Left", "animals"),
            ("Small", 24, 300, "Right", "fruit"),
            ("Medium", 26, 360, "Down", "animals"),
            ("Medium", 30, 360, "Up", "fruit"),
        ],
    },
    {
        "branch": "ArcadeExplosion", "record": "Explosion",
        "message": "A bomb clears its whole kind; locks need two links", "hints": 7, "swaps": 10,
        "home": {"panel": "Arcade", "button": "Explosion", "emoji": "1F4A3", "open": "OpenArcadeExplosion",
                 "blurb": "defuse the bombs"},
        "levels": [
            ("4x6", 6, 180, "None", "fruit", 2, 1),
            ("5x8", 10, 220, "None", "animals", 2, 1),
            ("6x10", 12, 260, "Down", "fruit", 3, 2),
            ("Small", 16, 300, "Up", "animals", 3, 2),
            ("Small", 20, 300, "Left", "fruit", 3, 2),
            ("Small", 24, 300, "Right", "animals", 4, 3),
            ("Medium", 26, 360, "Down", "animals", 4, 3),
            ("Medium", 30, 360, "Up", "fruit", 4, 3),
        ],
    },
    {
        "branch": "ArcadeTimeChallenge", "record": "TimeChallenge",
        "message": "Every link resets the clock: keep linking", "hints": 6, "swaps": 8,
        "home": {"panel": "Arcade", "button": "Time Challenge", "emoji": "23F1", "open": "OpenArcadeTimeChallenge",
                 "blurb": "beat the clock"},
        "levels": [
            ("4x6", 6, 20, "None", "animals", 2),
            ("5x8", 10, 20, "None", "fruit", 2),
            ("6x10", 14, 18, "Down", "animals", 2),
            ("Small", 16, 18, "Up", "fruit", 2),
            ("Small", 20, 16, "Left", "animals", 2),
            ("Small", 24, 15, "Right", "fruit", 2),
            ("Medium", 26, 15, "Down", "animals", 2),
            ("Medium", 30, 12, "Up", "fruit", 2),
        ],
    },
]
