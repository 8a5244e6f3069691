// Small scenes for the teacher and its detection: a floor, walls, a player
// on a character controller, the teacher on an agent.
#pragma once

#include <unistd.h>

#include <filesystem>
#include <string>

#include "enemies/change_difficulty.h"
#include "enemies/character_death_system.h"
#include "enemies/monster_system.h"
#include "enemies/player_system.h"
#include "platform/core/world.h"
#include "platform/nav/nav_components.h"
#include "platform/physics/physics_components.h"
#include "platform/audio/audio_components.h"
#include "platform/store/store_system.h"

namespace ah::test {

inline Entity& solidBox(World& w, const char* name, Vec3 at, Vec3 size) {
    Entity& e = w.createEntity(name);
    e.setStatic(true);
    e.transform().setPosition(at);
    e.addComponent<BoxCollider>().size = size;
    return e;
}

// Floor with its walkable top at y = 0, spanning x and z in [-half, half].
inline Entity& floorSlab(World& w, float half = 100) { return solidBox(w, "Floor", {0, -0.1f, 0}, {2 * half, 0.2f, 2 * half}); }

// The player: a root on a character controller, pivot 1 above the floor.
inline Entity& makePlayer(World& w, Vec3 at) {
    Entity& p = w.createEntity("player");
    p.setTag("Player");
    p.transform().setPosition(at);
    auto& cc = p.addComponent<CharacterController>();
    cc.radius = 0.4f;
    cc.height = 1.8f;
    cc.center = {};  // the pivot is the capsule's middle, as in the school
    p.addComponent<PlayerSystem>();
    return p;
}

struct Teacher {
    Entity* entity = nullptr;
    MonsterSystem* monster = nullptr;
    NavMeshAgent* agent = nullptr;
    ChangeDifficulty* difficulty = nullptr;
};

// The teacher at `at` with an agent (stopping distance `stop`) and speeds
// taken from a ChangeDifficulty object; `player` is wired both ways.
inline Teacher makeTeacher(World& w, Vec3 at, Entity& player, float stop = 1.5f, float walk = 6.5f,
                           float run = 7.5f) {
    Teacher t;
    Entity& d = w.createEntity("ChangeDifficulty");
    t.difficulty = &d.addComponent<ChangeDifficulty>();
    t.difficulty->normalSpeed = walk;
    t.difficulty->runSpeed = run;
    t.entity = &w.createEntity("Teacher");
    t.entity->transform().setPosition(at);
    t.agent = &t.entity->addComponent<NavMeshAgent>();
    t.agent->stoppingDistance = stop;
    t.agent->acceleration = 100;
    t.agent->angularSpeed = 720;
    t.monster = &t.entity->addComponent<MonsterSystem>();
    t.monster->changeDifficulty = t.difficulty;
    t.monster->player = &player;
    player.getComponent<PlayerSystem>()->monsterSystem = t.monster;
    return t;
}

// A fresh store per test so nothing reads or writes the user's data. Declare
// it before the World: the world flushes its store when it goes.
struct TempStore {
    std::filesystem::path dir;
    explicit TempStore(const std::string& name) {
        dir = std::filesystem::temp_directory_path() / ("ah_hunt_" + std::to_string(::getpid()) + "_" + name);
        std::filesystem::remove_all(dir);
        std::filesystem::create_directories(dir);
    }
    void open(World& w) const { openPreferences(w, dir); }
    ~TempStore() {
        std::error_code ec;
        std::filesystem::remove_all(dir, ec);
    }
};

// Audio with the game's sounds (null back end): sources really play their clips.
inline void useGameSounds(World& w) {
    AudioSystemConfig c;
    c.assetRoot = std::filesystem::path(AH_SOURCE_DIR) / "assets";
    w.addSystem<AudioSystem>(w, c);
}

// Frames until `n` more fixed steps have run.
inline void runFixedSteps(World& w, uint64_t n) {
    const uint64_t until = w.time().fixedStepCount + n;
    while (w.time().fixedStepCount < until) w.frame();
}

}  // namespace ah::test
