// The quest item placement in the real school, over a table of seeds: the
// first key's three cases, the one picture that hides the pliers, the bulbs
// and shovel parts from their fixed groups, and the same seed placing the
// same way twice.
#include <gtest/gtest.h>

#include <cstdio>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "app/game.h"
#include "platform/physics/physics_components.h"
#include "puzzles/spawn_quest_items.h"
#include "puzzles/take_picture.h"

using namespace ah;

namespace {

// Starts the full game for a seed, loads scene 1 and copies what the item placement decided into a
// plain record, which the test then checks against the rules. The record holds values, so it stays
// usable after the game is gone. Each index in `chosen` belongs to one item, and the position
// check, the pliers check and the bulb and shovel ranges all rely on that one order.
struct Placed {
    std::vector<int> chosen;
    int takes = 0;       // pictures with `take` set
    int takeIndex = -1;  // the last of them
    bool keyReleased = false;
    std::vector<std::string> mismatches;  // items not at their chosen point
};

Placed placeWithSeed(uint64_t seed) {
    GameOptions o;
    // The process id keeps test processes that run side by side out of each other's data; games
    // within one process share the directory.
    o.dataDir = std::filesystem::temp_directory_path() / ("ah_spawn_" + std::to_string(::getpid()));
    o.seed = seed;
    Game game(o);
    EXPECT_TRUE(game.start());
    EXPECT_TRUE(game.loadScene(1));
    World& w = game.world();
    w.runFrames(2);
    Placed p;
    auto* spawn = w.findPath("Items")->getComponent<SpawnQuestItems>();
    p.chosen = spawn->chosen;
    for (size_t i = 0; i < spawn->_takePicture.size(); ++i)
        if (spawn->_takePicture[i]->take) ++p.takes, p.takeIndex = int(i);
    Entity* key = spawn->_firstKey.get();
    p.keyReleased = key->layer() == 7 && key->getComponent<Collider>()->enabled();

    // Row r describes the item whose point index is chosen[r], so the order here must follow that
    // of `chosen`: the pliers are row 5, the bulbs 7 to 9, the shovel parts 10 and 11.
    struct Row {
        const char* name;
        const std::vector<Handle<Entity>>* points;
        const Handle<Entity>* item;
    } rows[] = {
        {"first key", &spawn->_spawnFirstKeyPoint, &spawn->_firstKey},
        {"key card", &spawn->_spawnKeyCardPoint, &spawn->_keyCard},
        {"music key", &spawn->_spawnMusicRoomPoint, &spawn->_keyMusicRoom},
        {"key 17", &spawn->_spawnKey17Point, &spawn->_key17},
        {"door handle", &spawn->_spawnDoorHandlePoint, &spawn->_doorHandle},
        {"pliers", &spawn->_spawnPliersPoint, &spawn->_pliers},
        {"board", &spawn->_spawnDoskaHandlePoint, &spawn->_doska},
        {"bulb 1", &spawn->_spawnBulbePoint, &spawn->_bulb1},
        {"bulb 2", &spawn->_spawnBulbePoint, &spawn->_bulb2},
        {"bulb 3", &spawn->_spawnBulbePoint, &spawn->_bulb3},
        {"shovel 1", &spawn->_spawnShovelPoint, &spawn->_shovel1},
        {"shovel 2", &spawn->_spawnShovelPoint, &spawn->_shovel2},
    };
    for (size_t r = 0; r < std::size(rows) && r < p.chosen.size(); ++r) {
        int i = p.chosen[r];
        // A negative index means no point was picked; it is reported and skipped before it could
        // be used as a subscript.
        if (i < 0) {
            p.mismatches.push_back(std::string(rows[r].name) + " not placed");
            continue;
        }
        Vec3 at = (*rows[r].item)->transform().localPosition();
        Vec3 want = (*rows[r].points)[size_t(i)]->transform().localPosition();
        if (distance(at, want) > 1e-4f) p.mismatches.push_back(rows[r].name);
    }
    return p;
}

}  // namespace

TEST(SpawnQuestItems, ATableOverSeedsKeepsEveryRuleAndASeedRepeatsItsPlacements) {
    std::map<int, int> firstKeyCases;  // 0 mailbox, 1 rug, 2 in the open
    std::printf("seed | key card music 17 handle pliers board | bulbs   | shovels | first key\n");
    for (uint64_t seed = 1; seed <= 16; ++seed) {
        SCOPED_TRACE(seed);
        Placed p = placeWithSeed(seed);
        ASSERT_EQ(p.chosen.size(), 12u);
        // The message is evaluated only when the check fails, and then the list has an entry, so
        // front() is valid.
        EXPECT_TRUE(p.mismatches.empty()) << p.mismatches.front();
        int key = p.chosen[0];
        // Points 0 and 1 count as themselves and later ones as 2, so a key at point 5 is counted
        // as in the open.
        ++firstKeyCases[key < 2 ? key : 2];
        EXPECT_EQ(p.keyReleased, key >= 2) << "hidden in the mailbox or under the rug, released in the open";
        EXPECT_EQ(p.takes, 1) << "exactly one picture hides the pliers";
        EXPECT_EQ(p.takeIndex, p.chosen[5]) << "the picture at the pliers' point";
        // The three bulbs share one list of points but have separate index ranges, 0 to 2, 4 to 6
        // and 8 to 9, so two bulbs cannot land on the same point. The shovel parts are split in
        // the same way.
        EXPECT_TRUE(p.chosen[7] >= 0 && p.chosen[7] <= 2);
        EXPECT_TRUE(p.chosen[8] >= 4 && p.chosen[8] <= 6);
        EXPECT_TRUE(p.chosen[9] >= 8 && p.chosen[9] <= 9);
        EXPECT_TRUE(p.chosen[10] >= 0 && p.chosen[10] <= 2);
        EXPECT_TRUE(p.chosen[11] >= 4 && p.chosen[11] <= 5);
        std::printf("%4d | %3d %4d %5d %2d %6d %6d %5d | %d %d %d   | %d %d     | %s\n", int(seed), key,
                    p.chosen[1], p.chosen[2], p.chosen[3], p.chosen[4], p.chosen[5], p.chosen[6], p.chosen[7],
                    p.chosen[8], p.chosen[9], p.chosen[10], p.chosen[11],
                    key == 0 ? "mailbox" : key == 1 ? "rug" : "open");
        if (seed <= 2) {
            EXPECT_EQ(placeWithSeed(seed).chosen, p.chosen) << "the same seed, the same placements";
        }
    }
    // Each case has to turn up within the fixed seeds 1 to 16; a change in the order of random
    // draws could empty one without breaking a placement rule.
    EXPECT_GT(firstKeyCases[0], 0);
    EXPECT_GT(firstKeyCases[1], 0);
    EXPECT_GT(firstKeyCases[2], 0);
}
