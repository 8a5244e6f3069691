// The real game on a fresh store in a temporary folder named after the test;
// the folder is emptied before the test and removed after it. Fixtures derive
// from this and decide which scene the game starts in.
#pragma once

#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <memory>
#include <string>

#include "app/game.h"

namespace ah::test {

class FreshStoreGame : public ::testing::Test {
protected:
    // `prefix` begins the folder's name ("ah_menus_"); the process id and the
    // test's name complete it, so parallel test processes never share a store.
    explicit FreshStoreGame(const char* prefix) : m_prefix(prefix) {}

    void SetUp() override {
        dir = std::filesystem::temp_directory_path() /
              (m_prefix + std::to_string(::getpid()) + "_" +
               ::testing::UnitTest::GetInstance()->current_test_info()->name());
        std::filesystem::remove_all(dir);
        std::filesystem::create_directories(dir);
    }
    void TearDown() override {
        game.reset();
        std::filesystem::remove_all(dir);
    }
    // Builds and starts a game on the store in `dir`. A game already running
    // is destroyed only once the new one exists; reset `game` first to end it
    // before.
    Game& newGame() {
        GameOptions o;
        o.dataDir = dir;
        game = std::make_unique<Game>(o);
        EXPECT_TRUE(game->start());
        return *game;
    }
    World& world() { return game->world(); }

    std::filesystem::path dir;
    std::unique_ptr<Game> game;

private:
    std::string m_prefix;
};

}  // namespace ah::test
