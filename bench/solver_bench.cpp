// The clearing search on random deals of the shipped levels of the largest size (16 x 7), dealt the way
// the board deals (kinds chosen, pairs drawn, locked copies and bombs in the arcade modes, then spread
// over the cells): per level and over 10,000 deals of them all, the median and 99th percentile time to
// a verdict, the share decided within 200 ms, and the share found clearable, unclearable and undecided.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <random>
#include <string>
#include <vector>

#include "board/board_deal.h"
#include "board/board_model.h"
#include "board/board_solver.h"

namespace {

using board::BoardModel;
using board::Slide;

struct Level {
    const char* name;
    int columns, rows, kinds;
    Slide slide;
    int bombs = 0, lockedCouples = 0;
};

// The 16 x 7 ("Large") rows of the level table, and one still board of the same size for comparison.
const Level kLevels[] = {
    {"ClassicMedium8", 16, 7, 40, Slide::Up},    {"ClassicHard5", 16, 7, 34, Slide::Left},
    {"ClassicHard6", 16, 7, 36, Slide::Right},   {"ClassicHard7", 16, 7, 38, Slide::Down},
    {"ClassicHard8", 16, 7, 40, Slide::Up},      {"Still40", 16, 7, 40, Slide::None},
    {"Explosion8x", 16, 7, 30, Slide::Up, 4, 3},
};

BoardModel deal(const Level& level, std::mt19937& random) {
    auto below = [&](int n) { return static_cast<int>(random() % static_cast<unsigned>(n)); };
    const int tiles = level.columns * level.rows;
    std::vector<board::Tile> half;
    for (int k = 0; k < level.kinds; ++k) half.push_back({k});
    const int extra = tiles / 2 - level.kinds - level.lockedCouples;
    for (int n = 0; n < extra; ++n) half.push_back({below(level.kinds)});
    std::vector<board::Tile> full = half;
    full.insert(full.end(), half.begin(), half.end());
    for (int n = 0; n < 2 * level.lockedCouples; ++n) {
        board::Tile locked = full[static_cast<size_t>(below(static_cast<int>(full.size())))];
        locked.locked = true;
        locked.explosive = false;
        full.push_back(locked);
    }
    for (int n = 0; n < level.bombs; ++n)
        full[static_cast<size_t>(below(static_cast<int>(full.size())))].explosive = true;
    BoardModel model(level.columns, level.rows, {level.slide});
    for (int t = 0; t < tiles && !full.empty(); ++t) {
        const int r = below(static_cast<int>(full.size()));
        board::Tile tile = full[static_cast<size_t>(r)];
        tile.order = t;
        full.erase(full.begin() + r);
        model.place({t % level.columns, t / level.columns}, tile);
    }
    return model;
}

void solveDeals(benchmark::State& state, const std::vector<const Level*>& levels, int deals) {
    std::vector<double> millis;
    int solvable = 0, unsolvable = 0, unknown = 0, quick = 0;
    for (auto _ : state) {
        millis.clear();
        solvable = unsolvable = unknown = quick = 0;
        std::mt19937 random(20270103);
        for (int d = 0; d < deals; ++d) {
            const BoardModel model = deal(*levels[static_cast<size_t>(d) % levels.size()], random);
            const auto begin = std::chrono::steady_clock::now();
            const board::Solution solution = board::solve(model);
            millis.push_back(
                std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - begin).count());
            if (solution.verdict != board::Verdict::Unknown && millis.back() <= 200) ++quick;
            benchmark::DoNotOptimize(solution.order.data());
            if (solution.verdict == board::Verdict::Solvable)
                ++solvable;
            else if (solution.verdict == board::Verdict::Unsolvable)
                ++unsolvable;
            else
                ++unknown;
        }
    }
    std::vector<double> sorted = millis;
    std::sort(sorted.begin(), sorted.end());
    auto quantile = [&](double q) {
        return sorted[std::min(sorted.size() - 1, static_cast<size_t>(q * static_cast<double>(sorted.size())))];
    };
    state.counters["deals"] = deals;
    state.counters["median_ms"] = quantile(0.5);
    state.counters["p99_ms"] = quantile(0.99);
    state.counters["max_ms"] = sorted.back();
    state.counters["decided_200ms"] = quick / static_cast<double>(deals);
    state.counters["clearable"] = solvable / static_cast<double>(deals);
    state.counters["unclearable"] = unsolvable / static_cast<double>(deals);
    state.counters["unknown"] = unknown / static_cast<double>(deals);
}

void BM_SolveLevel(benchmark::State& state) {
    solveDeals(state, {&kLevels[state.range(0)]}, 1000);
    state.SetLabel(kLevels[state.range(0)].name);
}
BENCHMARK(BM_SolveLevel)
    ->DenseRange(0, static_cast<int>(std::size(kLevels)) - 1)
    ->Iterations(1)
    ->Unit(benchmark::kMillisecond);

// 10,000 deals, taking the shipped 16 x 7 levels in turn.
void BM_SolveShippedLarge(benchmark::State& state) {
    std::vector<const Level*> shipped;
    for (int k = 0; k < 5; ++k) shipped.push_back(&kLevels[k]);
    solveDeals(state, shipped, 10000);
}
BENCHMARK(BM_SolveShippedLarge)->Iterations(1)->Unit(benchmark::kMillisecond);

// The deal's search at level start: spreads drawn until one stands, per 16 x 7 level, under the budget
// the deal had before (range 1: 20,000 positions a spread, 60,000 a deal) and today's (range 0): time per
// deal and the share of deals that stand clearable.
void BM_DealLevel(benchmark::State& state) {
    const Level& level = kLevels[state.range(0)];
    const board::DealBudget budget = state.range(1) ? board::DealBudget{64, 60000, 20000} : board::DealBudget{};
    constexpr int kDeals = 200;
    std::vector<double> millis;
    int clearable = 0;
    for (auto _ : state) {
        millis.clear();
        clearable = 0;
        std::mt19937 random(20270103);
        for (int d = 0; d < kDeals; ++d) {
            const auto begin = std::chrono::steady_clock::now();
            board::DealSearch search(budget);
            while (!search.settle(deal(level, random))) {
            }
            millis.push_back(
                std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - begin).count());
            clearable += search.verdict() == board::Verdict::Solvable;
        }
    }
    std::sort(millis.begin(), millis.end());
    state.counters["median_ms"] = millis[millis.size() / 2];
    state.counters["p99_ms"] = millis[millis.size() * 99 / 100];
    state.counters["max_ms"] = millis.back();
    state.counters["clearable"] = clearable / static_cast<double>(kDeals);
    state.SetLabel(std::string(level.name) + (state.range(1) ? " (before)" : ""));
}
BENCHMARK(BM_DealLevel)
    ->ArgsProduct({benchmark::CreateDenseRange(0, static_cast<int>(std::size(kLevels)) - 1, 1), {0, 1}})
    ->Iterations(1)
    ->Unit(benchmark::kMillisecond);

}  // namespace
