/*
 * Adds the game's own commands and a section of the `state` answer to the driver;
 * installGameDriver registers them once. The board and level commands reach the game through its
 * live instances and test for them first, since a scene may have none. `tile` goes through the
 * pointer path as a player's touch does, while `mode`, `layout` and `undo` change the game
 * directly. `layout` reads its text with parseLayout and checks every cell before it touches the
 * board. The state functions only read, and give null for a part that is absent.
 */
#include "app/game_driver.h"

#include "app/desktop_driver.h"

#include <cctype>
#include <cmath>

#include "app/driver.h"
#include "app/number_text.h"
#include "board/board_fit.h"
#include "board/board_model.h"
#include "board/board_solver.h"
#include "board/handle_gameplay.h"
#include "board/item.h"
#include "board/pairo_item.h"
#include "engine/audio/audio.h"
#include "engine/runtime/engine.h"
#include "engine/core/find.h"
#include "engine/core/log.h"
#include "engine/input/input.h"
#include "engine/physics/physics2d.h"
#include "engine/ui/pointer_dispatch.h"
#include "game/game_manager.h"
#include "game/global_value.h"
#include "game/menu_manager.h"
#include "game/sound_manager.h"
#include "game/ui_stars_manager.h"
#include "shared/game_mode.h"

namespace pairo {
namespace {
using engine::GameObject;

Json vec(engine::Vec2 v) { return Json::array({v.x, v.y}); }

Json tileName(const engine::Ref<PairoItem>& tile) {
    // An empty reference becomes JSON null, so "no tile" cannot be mistaken for a tile with an
    // empty name.
    if (!tile) return nullptr;
    return tile->gameObject().name();
}

// Starts at 1 to leave out the command word. Driver::rest() would not do here: it begins after the
// third word, while a layout begins at the second. Single blanks are enough, as parseLayout takes
// blanks of any length alike.
std::string joinArgs(const std::vector<std::string>& args) {
    std::string out;
    for (size_t i = 1; i < args.size(); ++i) {
        if (i > 1) out += ' ';
        out += args[i];
    }
    return out;
}

// Columns and rows the board was built with (its size preset or its custom counts).
void boardShape(const HandleGameplay& board, int& columns, int& rows) {
    switch (board.matrixSize) {
        case HandleGameplay::MatrixSize::Large: columns = MatrixDefault::LargeColumn, rows = MatrixDefault::LargeRow; break;
        case HandleGameplay::MatrixSize::Medium: columns = MatrixDefault::MediumColumn, rows = MatrixDefault::MediumRow; break;
        case HandleGameplay::MatrixSize::Small: columns = MatrixDefault::SmallColumn, rows = MatrixDefault::SmallRow; break;
        case HandleGameplay::MatrixSize::Custom: columns = board.columnItem, rows = board.rowItems; break;
        // An unlisted size gives 0 by 0, which no layout can match, since parseLayout never
        // succeeds with fewer than one row.
        default: columns = rows = 0;
    }
}

HandleGameplay* liveBoard(std::string& error) {
    HandleGameplay* board = HandleGameplay::Instance.get();
    // The instance can be set while its object, or a parent of it, is switched off; that does not
    // count as a live board.
    if (!board || !board->gameObject().activeInHierarchy()) {
        error = "no live board (load the play scene and let a level start)";
        return nullptr;
    }
    return board;
}

// The tile that still holds cell `index` of the board: the one created for it, still on the list.
PairoItem* tileOfCell(HandleGameplay& board, int index) {
    // The cell number is in the object's name. A place in pairoItems would not do, because tiles
    // are taken out of that list during play.
    GameObject* object = board.gameObject().find("Tile " + std::to_string(index));
    // An object waiting to be destroyed can still be found by name, so it is ruled out here.
    if (!object || object->destroyQueued()) return nullptr;
    PairoItem* tile = object->getComponent<PairoItem>();
    if (!tile || !tile->enabled()) return nullptr;
    // Being on the board's list is the final test: a tile taken out of it no longer holds its
    // cell, even if its object is still there.
    for (auto& ref : board.pairoItems)
        if (ref.get() == tile) return tile;
    return nullptr;
}

bool modeCommand(Driver&, const std::vector<std::string>& args, Json& reply, std::string& error) {
    if (args.size() != 2) {
        error = "usage: mode NAME";
        return false;
    }
    const PairoGame::ModeTable& modes = PairoGame::ModeTable::current();
    if (const PairoGame::ModeEntry* mode = modes.find(args[1])) {
        GlobalValue::Mode(mode->mode);
        reply["gameMode"] = mode->name;
        return true;
    }
    std::string known;
    // The comma goes in front of each name but the first, and the error then tells the script
    // every name it could have used.
    for (const auto& m : modes.entries()) known += (known.empty() ? "" : ", ") + m.name;
    error = "unknown game mode \"" + args[1] + "\" (one of " + known + ")";
    return false;
}

bool tileCommand(Driver& driver, const std::vector<std::string>& args, Json& reply, std::string& error) {
    if (args.size() != 2) {
        error = "usage: tile K";
        return false;
    }
    HandleGameplay* board = liveBoard(error);
    if (!board) return false;
    // K is a place in pairoItems, the same number as "index" in the state's tiles. It is not the
    // number in a name such as "Tile 7", and it can mean another tile once the list has changed.
    const int64_t count = static_cast<int64_t>(board->pairoItems.size());
    int64_t k = 0;
    if (!spelledWhole(args[1])) {
        error = "tile takes a whole number, got \"" + args[1] + "\"";
        return false;
    }
    // Text that is no number was turned away above, so a failure here is about the range. An empty
    // list leaves 0 to -1, which nothing fits.
    if (!parseWhole(args[1], 0, count - 1, k)) {
        error = "no tile " + args[1] + ": the board lists " + std::to_string(count) + " tile(s)";
        return false;
    }
    PairoItem* tile = board->pairoItems[static_cast<size_t>(k)].get();
    if (!tile || !tile->gameObject().activeInHierarchy()) {
        error = "tile " + args[1] + " is gone";
        return false;
    }
    GameObject& object = tile->gameObject();
    const engine::Vec2 p = engine::buttonCenterPixels(object);
    const engine::Vec2 screen = engine::Input::screen();
    // Written as "not inside", so a coordinate that is not a number is refused too: each
    // comparison with it is false.
    if (!(p.x >= 0 && p.y >= 0 && p.x <= screen.x && p.y <= screen.y)) {
        error = "tile " + args[1] + " (\"" + object.name() + "\") lies outside the window";
        return false;
    }
    GameObject* top = engine::topButtonAt(p);
    // The tap goes to a point, so it is sent only when the topmost button there is this very tile;
    // otherwise another object would take it.
    if (top != &object) {
        // A panel's backdrop takes the touch without being a button: name it, as a player would see it.
        if (!top) top = engine::topTargetAt(p);
        // A target that is the tile itself or a child of it does not cover the tile. Clearing it
        // makes the message say that nothing is tappable there, instead of naming the tile as its
        // own cover.
        for (GameObject* o = top; o; o = o->parent())
            if (o == &object) top = nullptr;
        error = "tile " + args[1] + " (\"" + object.name() + "\") cannot be tapped" +
                (top ? ": \"" + top->path() + "\" is on top of it" : ": nothing tappable there (hidden or switched off)");
        return false;
    }
    // The name is taken before the tap, because the steps that follow may remove the tile.
    reply["tile"] = object.name();
    driver.tapPixels(p.x, p.y);
    reply["frame"] = engine::Time::frameCount();
    return true;
}

// The solver on the live board as it stands: its verdict and, when it clears the board, its clearing
// order as pairs of tile names, the tile picked first, then the other.
bool solutionCommand(Driver&, const std::vector<std::string>& args, Json& reply, std::string& error) {
    if (args.size() != 1) {
        error = "usage: solution";
        return false;
    }
    HandleGameplay* board = liveBoard(error);
    if (!board) return false;
    board::BoardModel model;
    std::vector<PairoItem*> tiles;
    // Fills a separate model of the board and the list that leads from its cells back to the live
    // tiles. Solving and playing moves below work on that model, so the board on screen stays as
    // it is.
    if (!board->LiveModel(model, tiles)) {
        error = "the board is not at rest on its cells yet (or not laid out)";
        return false;
    }
    const board::Solution solution = board::solve(model);
    // Three outcomes are kept apart: "undecided" means that the solver proved neither answer.
    reply["verdict"] = solution.verdict == board::Verdict::Solvable     ? "clearable"
                       : solution.verdict == board::Verdict::Unsolvable ? "not clearable"
                                                                          : "undecided";
    reply["positions"] = solution.positions;
    // Each link's cells are the tiles' after the links before it (and their slides): played in turn.
    Json order = Json::array();
    for (const board::Move& move : solution.order) {
        // The cell's `order` is the index into tiles. Both names are read before take, which
        // empties these cells and may slide others into new places.
        order.push_back({tiles[static_cast<size_t>(model.at(move.first).order)]->gameObject().name(),
                         tiles[static_cast<size_t>(model.at(move.second).order)]->gameObject().name()});
        model.take(move.first, move.second);
    }
    reply["order"] = order;
    return true;
}

// The last link taken back, as the HUD's undo button does it; refused with why, changing nothing.
bool undoCommand(Driver&, const std::vector<std::string>& args, Json& reply, std::string& error) {
    if (args.size() != 1) {
        error = "usage: undo";
        return false;
    }
    GameManager* gm = GameManager::Instance.get();
    if (!gm) {
        error = "no level controller (load the play scene and let a level start)";
        return false;
    }
    // Undo writes its own reason into error, so a refusal can be passed on as it is. The values
    // below are read afterwards and show the state after the undo.
    if (!gm->Undo(error)) return false;
    reply["HintLeft"] = gm->HintLeft;
    reply["Score"] = gm->Score;
    reply["undoLeft"] = gm->undoDepth();
    reply["frame"] = engine::Time::frameCount();
    return true;
}

bool layoutCommand(Driver&, const std::vector<std::string>& args, Json& reply, std::string& error) {
    HandleGameplay* board = liveBoard(error);
    if (!board) return false;
    std::vector<std::vector<LayoutCell>> rows;
    // The text is only parsed here; whether it fits this board is checked next, rows first and
    // then the cells of each row.
    if (!parseLayout(joinArgs(args), rows, error)) return false;
    int columns = 0, rowCount = 0;
    boardShape(*board, columns, rowCount);
    if (static_cast<int>(rows.size()) != rowCount) {
        error = "the board has " + std::to_string(rowCount) + " row(s), the layout gives " + std::to_string(rows.size());
        return false;
    }
    for (size_t r = 0; r < rows.size(); ++r)
        if (static_cast<int>(rows[r].size()) != columns) {
            error = "row " + std::to_string(r) + " has " + std::to_string(rows[r].size()) + " cell(s), the board has " +
                    std::to_string(columns) + " column(s)";
            return false;
        }
    // Also keeps the remainder by the number of pictures, further down, from dividing by zero.
    if (board->itemSprites.empty()) {
        error = "the board has no pictures (itemSprites is empty)";
        return false;
    }
    // Check everything first, so a refused layout changes nothing.
    std::vector<PairoItem*> tiles(static_cast<size_t>(columns * rowCount), nullptr);
    for (int r = 0; r < rowCount; ++r)
        for (int c = 0; c < columns; ++c) {
            // Cells are numbered row by row: on a board 6 columns wide, row 2, column 3 is 2 * 6 +
            // 3 = 15, the tile named "Tile 15".
            const int index = r * columns + c;
            tiles[static_cast<size_t>(index)] = tileOfCell(*board, index);
            // A layout can re-deal or remove tiles but not bring one back, so a cell that gets a
            // kind must still have its tile. A '.' may fall on a cell that is already empty.
            if (!rows[static_cast<size_t>(r)][static_cast<size_t>(c)].removed && !tiles[static_cast<size_t>(index)]) {
                error = "cell " + std::to_string(index) + " (row " + std::to_string(r) + ", column " + std::to_string(c) +
                        ") no longer holds its tile";
                return false;
            }
        }

    // A re-deal starts from a clean look: no pick, no hint.
    if (PairoItem* start = board->startItem.get()) start->UnPicked();
    board->startItem.reset();
    // Each hint's animation is reset before its reference is dropped, because the board's link to
    // that tile is gone afterwards.
    for (auto* hint : {&board->hint1, &board->hint2}) {
        if (PairoItem* h = hint->get()) h->ResetAnim();
        hint->reset();
    }
    const int pictures = static_cast<int>(board->itemSprites.size());
    int dealt = 0, removed = 0;
    for (int index = 0; index < columns * rowCount; ++index) {
        // Undoes the numbering above: with 6 columns, index 15 gives row 15 / 6 = 2 and column 15
        // % 6 = 3.
        const LayoutCell& cell = rows[static_cast<size_t>(index / columns)][static_cast<size_t>(index % columns)];
        PairoItem* tile = tiles[static_cast<size_t>(index)];
        // Only a '.' cell can get here without a tile. Nothing is left to do for it, and it is not
        // counted as removed.
        if (!tile) continue;
        if (cell.removed) {
            // Out of the list directly: RemovePairo would announce success on an emptied board.
            board->Withdraw(tile);
            ++removed;
            continue;
        }
        // The picture wraps round while the kind does not: with 12 pictures, kind 14 shows picture
        // 2 but is still passed on as 14. Kinds that differ by the number of pictures therefore
        // look alike.
        tile->Init(board->itemSprites[static_cast<size_t>(cell.kind % pictures)], cell.kind, cell.locked, cell.explosive);
        ++dealt;
    }
    reply["dealt"] = dealt;
    reply["removed"] = removed;
    return true;
}

Json controllerState() {
    GameManager* gm = GameManager::Instance.get();
    // A scene without a level controller answers null, so a script can tell that from a controller
    // whose values are all zero.
    if (!gm) return nullptr;
    return {{"State", engine::enumName(gm->State)}, {"Score", gm->Score},       {"BestScore", gm->BestScore},
            {"Combo", gm->Combo},                   {"HintLeft", gm->HintLeft}, {"SwapLeft", gm->SwapLeft},
            {"Timer", gm->Timer},                   {"time", gm->time},         {"isPlaying", gm->isPlaying},
            {"CurrentLevel", gm->CurrentLevel},     {"TotalLevel", gm->TotalLevel}, {"GameMode", gm->GameMode},
            {"Message", gm->Message}};
}

Json boardState() {
    // Does not go through liveBoard: a switched-off board is reported too, with "active" telling
    // the difference.
    HandleGameplay* board = HandleGameplay::Instance.get();
    if (!board) return nullptr;
    int columns = 0, rows = 0;
    boardShape(*board, columns, rows);
    const BoardFit* fit = board->getComponent<BoardFit>();
    Json points = Json::array();
    for (const auto& p : board->Points) points.push_back(vec(p));
    Json tiles = Json::array();
    for (size_t i = 0; i < board->pairoItems.size(); ++i) {
        PairoItem* tile = board->pairoItems[i].get();
        if (!tile) {
            // An emptied reference still gets an entry, so the positions keep matching the numbers
            // that `tile` takes.
            tiles.push_back({{"index", i}, {"name", nullptr}});
            continue;
        }
        const engine::Vec2 c = tile->centre();
        tiles.push_back({{"index", i},
                         {"name", tile->gameObject().name()},
                         {"ID", tile->ID},
                         {"x", c.x},
                         {"y", c.y},
                         {"locked", tile->isLocked()},
                         {"explosive", tile->isExplosive()},
                         {"enabled", tile->enabled()}});
    }
    // Parts that may be absent have a fallback: without a BoardFit "turned" is false, and without
    // a grid "cellSize" is null.
    return {{"object", board->gameObject().path()},
            {"active", board->gameObject().activeInHierarchy()},
            {"Mode", engine::enumName(board->Mode)},
            {"matrixSize", engine::enumName(board->matrixSize)},
            {"_ArcadeGravityDirection", engine::enumName(board->_ArcadeGravityDirection)},
            {"size", Json::array({columns, rows})},
            {"turned", fit && fit->turned()},
            {"cellSize", board->gridLayout ? vec(board->gridLayout->cellSize) : Json(nullptr)},
            {"distance2items", board->distance2items},
            {"minPoint", vec(board->minPoint)},
            {"maxPoint", vec(board->maxPoint)},
            {"startItem", tileName(board->startItem)},
            {"hint1", tileName(board->hint1)},
            {"hint2", tileName(board->hint2)},
            {"numberLine", board->numberLine},
            {"Points", points},
            {"tiles", tiles}};
}

Json panelState() {
    MenuManager* mm = MenuManager::Instance.get();
    if (!mm) return nullptr;
    Json panels = Json::object();
    auto on = [&](const char* name, const engine::Ref<GameObject>& panel) {
        // Null means that no panel is assigned and false that it is hidden. A panel under a
        // switched-off parent counts as hidden.
        panels[name] = panel ? Json(panel->activeInHierarchy()) : Json(nullptr);
    };
    on("GUI_StartUI", mm->GUI_StartUI);
    on("GUI_UI", mm->GUI_UI);
    on("GUI_Success", mm->GUI_Success);
    on("GUI_Pause", mm->GUI_Pause);
    on("GUI_OutOfSwap", mm->GUI_OutOfSwap);
    on("GUI_ShowRunOutOfTime", mm->GUI_ShowRunOutOfTime);
    on("GUI_CantLinkItems", mm->GUI_CantLinkItems);
    on("GUI_WIN", mm->GUI_WIN);
    on("GUI_VIDEOADS", mm->GUI_VIDEOADS);
    on("Loading", mm->Loading);
    return panels;
}

Json soundState() {
    SoundManager* sm = SoundManager::instance.get();
    if (!sm) return nullptr;
    // The return type is spelled out because one path gives null and the other an object. A source
    // without a clip still reports its volume and whether it plays.
    auto source = [](engine::AudioSource* s) -> Json {
        if (!s) return nullptr;
        return {{"clip", s->clip ? Json(s->clip.name()) : Json(nullptr)}, {"volume", s->volume}, {"playing", s->isPlaying()}};
    };
    return {{"musicVolume", sm->musicVolume},
            {"music", source(sm->musicSource())},
            {"effects", source(sm->effectsSource())},
            {"timerWarning", source(sm->timerSource())}};
}

Json starState() {
    // Searched for on each call, as no instance is kept for it here; null when the search finds
    // none.
    UI_StarsManager* stars = engine::findFirst<UI_StarsManager>();
    if (!stars) return nullptr;
    return {{"numberStar", stars->numberStar}, {"percent", stars->percent}, {"is3Stars", stars->is3Stars},
            {"maxPoint", stars->maxPointValue()}};
}

// Writes into the object that already holds the engine's values, so its keys must differ from
// theirs: "soundManager" stands beside the engine's "sound".
void gameState(Json& s) {
    s["controller"] = controllerState();
    s["global"] = {{"gameMode", engine::enumName(GlobalValue::gameMode)},
                   {"isMusic", GlobalValue::isMusic},
                   {"isSound", GlobalValue::isSound}};
    s["board"] = boardState();
    s["panels"] = panelState();
    s["soundManager"] = soundState();
    s["stars"] = starState();
}
}  // namespace

// `1 1L / . 2X` gives two rows: a plain 1 and a locked 1, then a removed cell and an explosive 2.
// On failure, rows may hold the ones read so far, so it is of use only after true. Rows may differ
// in length here; the caller compares them with its board.
bool parseLayout(const std::string& text, std::vector<std::vector<LayoutCell>>& rows, std::string& error) {
    rows.clear();
    std::vector<LayoutCell> row;
    size_t i = 0;
    auto endRow = [&]() -> bool {
        // Refuses a '/' at the start or at the end and two in a row, since each would leave a row
        // without cells.
        if (row.empty()) {
            error = "row " + std::to_string(rows.size()) + " is empty";
            return false;
        }
        rows.push_back(std::move(row));
        // A moved-from vector has no promised content, so it is cleared before the next row uses
        // it.
        row.clear();
        return true;
    };
    while (i < text.size()) {
        const char ch = text[i];
        if (std::isspace(static_cast<unsigned char>(ch))) {
            ++i;
            continue;
        }
        if (ch == '/') {
            if (!endRow()) return false;
            ++i;
            continue;
        }
        // A word ends at a blank or at '/', so `1/2` reads as two rows without blanks around the
        // slash.
        size_t start = i;
        while (i < text.size() && text[i] != '/' && !std::isspace(static_cast<unsigned char>(text[i]))) ++i;
        const std::string word = text.substr(start, i - start);
        LayoutCell cell;
        // The message counts from 0: the finished rows give the row, and the cells already read in
        // this row give the column. It returns false so that a caller can report and leave in one
        // statement.
        auto bad = [&](const std::string& why) {
            error = "cell \"" + word + "\" (row " + std::to_string(rows.size()) + ", column " + std::to_string(row.size()) +
                    "): " + why;
            return false;
        };
        if (word == ".") {
            cell.removed = true;
        } else {
            size_t d = 0;
            while (d < word.size() && std::isdigit(static_cast<unsigned char>(word[d]))) ++d;
            if (d == 0) return bad("expected a kind number or '.'");
            // Limiting the digits also counts leading zeros, so 00012 is refused although its
            // value is small.
            if (d > 4) return bad("kind numbers go up to 9999");
            int64_t kind = 0;
            parseWhole(std::string_view(word).substr(0, d), 0, 9999, kind);  // four digits at most, checked above
            cell.kind = static_cast<int>(kind);
            for (size_t m = d; m < word.size(); ++m) {
                const char mark = static_cast<char>(std::toupper(static_cast<unsigned char>(word[m])));
                // Any mark other than L picks the explosive flag for the moment; the next line
                // refuses unknown marks before the flag is set. A flag that is already true shows
                // a repeat, so 5LX and 5xl pass while 5LL does not.
                bool& flag = mark == 'L' ? cell.locked : cell.explosive;
                if ((mark != 'L' && mark != 'X') || flag) return bad("marks after the kind are L (locked) and X (explosive), once each");
                flag = true;
            }
        }
        row.push_back(cell);
    }
    // Blank text gets the usage message instead of a complaint about an empty row 0.
    if (rows.empty() && row.empty()) {
        error = "usage: layout ROWS (rows split by '/', cells by blanks: a kind number with L or X, or '.')";
        return false;
    }
    // The last row has no '/' after it, so it is closed here under the same rule as the others.
    return endRow();
}

void installGameDriver() {
    static bool installed = false;
    // Commands added again would only replace themselves, but sections are appended, so a second
    // call would make gameState run twice for each `state`.
    if (installed) return;
    installed = true;
    Driver::addCommand("mode", modeCommand);
    Driver::addCommand("tile", tileCommand);
    Driver::addCommand("layout", layoutCommand);
    Driver::addCommand("solution", solutionCommand);
    Driver::addCommand("undo", undoCommand);
    Driver::addStateSection(gameState);
    installDesktopDriver();  // focus and the keyboard cursor
}

}  // namespace pairo
