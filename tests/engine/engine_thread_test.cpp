// Loading threads keep off the engine until joined: the threads that must are marked, the engine's entry
// points assert it (Debug builds), and the thread that owns the engine is never stopped.
#include <gtest/gtest.h>

#include <atomic>
#include <memory>
#include <thread>
#include <vector>

#include "engine/audio/audio.h"
#include "engine/backend/sdl/run_parallel.h"
#include "engine/core/engine_thread.h"
#include "engine/core/world.h"
#include "engine/prefs/pref_store.h"
#include "engine/scene/scene_manager.h"

namespace engine {
namespace {

// The mark nests. When inner goes away the thread must still be refused, because outer is alive,
// so a mark that simply switched off in its destructor would fail the check after the inner block.
TEST(EngineThreadTest, OnlyMarkedThreadsAreKeptOff) {
    EXPECT_TRUE(engineAccessAllowed());
    {
        const KeepOffEngine outer;
        {
            const KeepOffEngine inner;
            EXPECT_FALSE(engineAccessAllowed());
        }
        EXPECT_FALSE(engineAccessAllowed());
        bool otherAllowed = false;
        // Joined within the same statement, so the plain bool has been written before it is read
        // and needs no atomic.
        std::thread([&] { otherAllowed = engineAccessAllowed(); }).join();
        EXPECT_TRUE(otherAllowed) << "the mark is the thread's own";
    }
    EXPECT_TRUE(engineAccessAllowed());
}

TEST(EngineThreadTest, HelpersAndTheSoundOpenerAreKeptOff) {
    // The caller takes part and stays allowed; a piece a helper ran saw the mark.
    const std::thread::id caller = std::this_thread::get_id();
    // Pieces run on several threads at once, so the counts are atomic and are only checked once
    // runInParallel has returned.
    std::atomic<int> onHelpers{0}, helpersAllowed{0}, callerRefused{0};
    std::vector<std::function<void()>> pieces(64, [&] {
        const bool allowed = engineAccessAllowed();
        if (std::this_thread::get_id() == caller) {
            callerRefused += !allowed;
        } else {
            ++onHelpers;
            helpersAllowed += allowed;
        }
        // The pause leaves work for the helpers to pick up. With empty pieces the caller might
        // finish all 64 alone, and the check that some ran on helpers would fail.
        std::this_thread::sleep_for(std::chrono::microseconds(200));
    });
    runInParallel(pieces);
    EXPECT_GT(onHelpers.load(), 0);
    EXPECT_EQ(helpersAllowed.load(), 0);
    EXPECT_EQ(callerRefused.load(), 0);

    // Starts at -1, so the final 0 shows both that the opener ran and that it was refused.
    std::atomic<int> openerAllowed{-1};
    {
        std::unique_ptr<AudioSystem> audio = makeDeferredAudio([&](std::string&) -> std::unique_ptr<AudioSystem> {
            openerAllowed = engineAccessAllowed();
            return nullptr;
        });
    }  // joins the opener
    EXPECT_EQ(openerAllowed.load(), 0);
}

// The counterpart of the death test below: the same kinds of call, made on the thread that built
// the World, must pass.
TEST(EngineThreadTest, NormalUseOfTheEngineDoesNotFire) {
    World world("assets", "sounds");
    EXPECT_EQ(&World::current(), &world);
    EXPECT_EQ(SceneManager::activeSceneIndex(), -1);
    EXPECT_EQ(Prefs::getInt("engine-thread-test-missing", 3), 3);
}

#ifndef NDEBUG
using EngineThreadDeathTest = ::testing::Test;

TEST_F(EngineThreadDeathTest, ALoadingThreadReachingTheEngineFires) {
    // This style runs the test binary afresh for the child instead of only forking, which suits a
    // statement that starts threads.
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    const char* fired = "engine reached from a loading thread before it was joined";
    const struct {
        const char* what;
        std::function<void()> reach;
    } cases[] = {
        {"World::current", [] { World::current(); }},
        {"the scene manager", [] { SceneManager::activeSceneName(); }},
        {"Prefs", [] { Prefs::getInt("any"); }},
    };
    for (const auto& c : cases) {
        // World and thread are made inside the statement, so they exist only in the child process.
        // The child must die with the expected text on standard error.
        EXPECT_DEATH(
            {
                World world("assets", "sounds");
                std::thread loading([&] {
                    // Must come before reach, since the mark covers only what the thread does
                    // while this object lives.
                    const KeepOffEngine loader;
                    c.reach();
                });
                loading.join();
            },
            fired)
            << c.what;
    }
}
#endif

}  // namespace
}  // namespace engine
