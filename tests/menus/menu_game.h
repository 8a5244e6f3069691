// A real game on a fresh store in a temporary folder, for the menu tests.
#pragma once

#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <memory>

#include "app/game.h"

namespace ah::test {

class GameTest : public ::testing::Test {
protected:
    void SetUp() override {
        dir = std::filesystem::temp_directory_path() /
              ("ah_menus_" + std::to_string(::getpid()) + "_" +
               ::testing::UnitTest::GetInstance()->current_test_info()->name());
        std::filesystem::remove_all(dir);
        std::filesystem::create_directories(dir);
    }
    void TearDown() override {
        game.reset();
        std::filesystem::remove_all(dir);
    }
    // Starts (or restarts, on the same store) the game in scene 0.
    World& startMenu() {
        game.reset();
        GameOptions o;
        o.dataDir = dir;
        game = std::make_unique<Game>(o);
        EXPECT_TRUE(game->start());
        EXPECT_TRUE(game->loadFirstScene());
        return game->world();
    }
    World& world() { return game->world(); }
    Entity& at(const char* path) {
        Entity* e = world().findPath(path);
        EXPECT_NE(e, nullptr) << path;
        if (!e) throw std::runtime_error(path);
        return *e;
    }

    std::filesystem::path dir;
    std::unique_ptr<Game> game;
};

}  // namespace ah::test
