// Board models for the tests from rows of text, the format of the live board tests' layout(): rows from
// the top, cells by blanks, a kind number with L (locked) or X (explosive), or '.' for an empty cell.
#pragma once
#include <sstream>
#include <string>
#include <vector>

#include "board/board_model.h"

namespace boardtest {

inline board::BoardModel modelOf(const std::vector<std::string>& rows, board::Rules rules = {}) {
    std::vector<std::vector<std::string>> words;
    for (const std::string& row : rows) {
        std::istringstream in(row);
        words.emplace_back();
        for (std::string word; in >> word;) words.back().push_back(word);
    }
    const int columns = words.empty() ? 0 : static_cast<int>(words.front().size());
    board::BoardModel model(columns, static_cast<int>(rows.size()), rules);
    for (int r = 0; r < static_cast<int>(words.size()); ++r)
        for (int c = 0; c < static_cast<int>(words[static_cast<size_t>(r)].size()) && c < columns; ++c) {
            const std::string& word = words[static_cast<size_t>(r)][static_cast<size_t>(c)];
            if (word == ".") continue;
            board::Tile tile;
            tile.kind = std::stoi(word);
            tile.locked = word.find('L') != std::string::npos;
            tile.explosive = word.find('X') != std::string::npos;
            tile.order = r * columns + c;
            model.place({c, r}, tile);
        }
    return model;
}

// The model's rows in the same format.
inline std::vector<std::string> rowsOf(const board::BoardModel& model) {
    std::vector<std::string> rows;
    for (int r = 0; r < model.rows(); ++r) {
        std::string row;
        for (int c = 0; c < model.columns(); ++c) {
            const board::Tile& t = model.at({c, r});
            row += c ? " " : "";
            row += t.empty() ? "." : std::to_string(t.kind) + (t.locked ? "L" : "") + (t.explosive ? "X" : "");
        }
        rows.push_back(row);
    }
    return rows;
}

}  // namespace boardtest
