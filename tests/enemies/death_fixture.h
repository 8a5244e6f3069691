// The real game on a fresh store, in the small death-and-zone level.
#pragma once

#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <memory>

#include "app/game.h"
#include "platform/store/key_value_store.h"

namespace ah::test {

class DeathZoneTest : public ::testing::Test {
protected:
    void SetUp() override {
        dir = std::filesystem::temp_directory_path() /
              ("ah_enemies_" + std::to_string(::getpid()) + "_" +
               ::testing::UnitTest::GetInstance()->current_test_info()->name());
        std::filesystem::remove_all(dir);
        std::filesystem::create_directories(dir);
    }
    void TearDown() override {
        game.reset();
        std::filesystem::remove_all(dir);
    }
    World& load() {
        GameOptions o;
        o.dataDir = dir;
        game = std::make_unique<Game>(o);
        EXPECT_TRUE(game->start());
        EXPECT_TRUE(game->loadLevelFile(std::string(AH_SOURCE_DIR) + "/tests/enemies/fixtures/death_zone.json"));
        levelScene = game->world().currentSceneIndex();
        return game->world();
    }
    World& world() { return game->world(); }
    Entity& at(const char* path) {
        Entity* e = world().findPath(path);
        if (!e) throw std::runtime_error(std::string("no object ") + path);
        return *e;
    }
    template <class T>
    T& comp(const char* path) {
        T* c = at(path).getComponent<T>();
        if (!c) throw std::runtime_error(std::string("no component on ") + path);
        return *c;
    }
    // Frames until `seconds` have passed since now, at 60 fps.
    void run(double seconds) { world().runFrames(static_cast<int>(seconds * 60 + 0.5)); }

    std::filesystem::path dir;
    std::unique_ptr<Game> game;
    int levelScene = -1;
};

}  // namespace ah::test
