// The real game on a fresh store, in the small death-and-zone level.
#pragma once

#include <stdexcept>
#include <string>

#include "../support/fresh_store_game.h"
#include "platform/store/key_value_store.h"

namespace ah::test {

class DeathZoneTest : public FreshStoreGame {
protected:
    DeathZoneTest() : FreshStoreGame("ah_enemies_") {}
    World& load() {
        newGame();
        EXPECT_TRUE(game->loadLevelFile(std::string(AH_SOURCE_DIR) + "/tests/enemies/fixtures/death_zone.json"));
        levelScene = game->world().currentSceneIndex();
        return game->world();
    }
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

    int levelScene = -1;
};

}  // namespace ah::test
