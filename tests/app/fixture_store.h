// A driver session on a copy of a store kept in tests/fixtures/store, for the tests that a store written
// by an older build still opens and reads the same: the store marks and may rewrite the file it opens.
#pragma once
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <unistd.h>

#include "engine/prefs/pref_store.h"
#include "../game/live_driver.h"

class FixtureStoreTest : public LiveDriverTest {
protected:
    explicit FixtureStoreTest(std::string fixture) : fixture_(std::move(fixture)) {}
    static std::filesystem::path fixtures() { return std::filesystem::path(PAIRO_TEST_FIXTURES) / "store"; }
    void openStore() override {
        dir_ = std::filesystem::path(testing::TempDir()) / ("pairo_" + fixture_ + "_" + std::to_string(::getpid()));
        std::filesystem::create_directories(dir_);
        const std::filesystem::path store = dir_ / "prefs.sqlite";
        std::filesystem::copy_file(fixtures() / (fixture_ + ".sqlite"), store,
                                   std::filesystem::copy_options::overwrite_existing);
        engine::Prefs::install(engine::PrefStore::open(store.string()));
        ASSERT_TRUE(engine::Prefs::durable());
    }
    void TearDown() override {
        LiveDriverTest::TearDown();
        std::filesystem::remove_all(dir_);
    }

private:
    std::string fixture_;
    std::filesystem::path dir_;
};
