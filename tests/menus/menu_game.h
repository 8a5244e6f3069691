// A real game on a fresh store in a temporary folder, for the menu tests.
#pragma once

#include <stdexcept>

#include "../support/fresh_store_game.h"

namespace ah::test {

class GameTest : public FreshStoreGame {
protected:
    GameTest() : FreshStoreGame("ah_menus_") {}
    // Starts (or restarts, on the same store) the game in scene 0.
    World& startMenu() {
        game.reset();
        newGame();
        EXPECT_TRUE(game->loadFirstScene());
        return game->world();
    }
    Entity& at(const char* path) {
        Entity* e = world().findPath(path);
        EXPECT_NE(e, nullptr) << path;
        if (!e) throw std::runtime_error(path);
        return *e;
    }
};

}  // namespace ah::test
