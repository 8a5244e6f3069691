// The chase workload: a 200x200 floor and ~310 box colliders in rooms and
// corridors, a navigation mesh baked from them, one agent re-planning its
// path to the player every frame, one line-of-sight ray per physics step, the
// player circling on a character controller, and 150 gameplay components of
// which 30 cast a short ray from the camera each frame.
//
// Reported: milliseconds per headless frame (median of repetitions), the
// set-up (build + first frame, which bakes the navigation mesh), and the
// peak resident memory of the process.
#include <benchmark/benchmark.h>
#include <sys/resource.h>

#include <chrono>
#include <cmath>

#include "platform/core/world.h"
#include "platform/nav/nav_components.h"
#include "platform/physics/physics_components.h"

namespace {

using namespace ah;

// A player that walks a circle through the rooms.
struct Circler : Component {
    Handle<CharacterController> cc;
    float angle = 0;
    void update() override {
        angle += 0.6f * deltaTime();
        Vec3 v{std::cos(angle), 0, std::sin(angle)};
        cc->Move(v * (5.0f * deltaTime()) + Vec3{0, -2.0f * deltaTime(), 0});
    }
};

// The teacher: re-plans to the player every frame, one sight ray per step.
struct Chaser : Component {
    Handle<NavMeshAgent> agent;
    Handle<Entity> player;
    int seen = 0;
    void update() override { agent->setDestination(player->transform().position()); }
    void fixedUpdate() override {
        Vec3 eye = transform().position() + Vec3{0, 1.6f, 0};
        Vec3 to = player->transform().position() - eye;
        RayHit hit;
        if (raycast(world(), eye, to.normalized(), to.magnitude() + 1.0f, hit) && hit.entity == player.get()) ++seen;
    }
};

// A puzzle's look-at check: a short ray from the camera each frame.
struct LookProbe : Component {
    Handle<Entity> camera;
    bool casts = false;
    int hits = 0;
    float acc = 0;
    void update() override {
        acc += deltaTime();
        if (!casts) return;
        RayHit hit;
        Transform& t = camera->transform();
        if (raycast(world(), t.position(), t.forward(), 5.0f, hit)) ++hits;
    }
};

void staticBox(World& w, const std::string& name, Vec3 pos, Vec3 size) {
    Entity& e = w.createEntity(name);
    e.setStatic(true);
    e.transform().setPosition(pos);
    e.addComponent<BoxCollider>().size = size;
}

struct ChaseScene {
    World world;
    Entity* player = nullptr;
    int boxes = 0;

    ChaseScene() {
        World& w = world;
        w.beginBatch();
        staticBox(w, "Floor", {0, -0.5f, 0}, {200, 1, 200});
        ++boxes;
        // A 10x10 grid of rooms (20 units a side) with doorways: 16 wall
        // segments along each grid line, gaps every other cell.
        for (int line = 0; line <= 10; ++line) {
            float c = -100.0f + 20.0f * static_cast<float>(line);
            for (int cell = 0; cell < 10; ++cell) {
                if (cell % 3 == 1) continue;  // doorway
                float m = -100.0f + 20.0f * static_cast<float>(cell) + 10.0f;
                staticBox(w, "WallX", {m, 2, c}, {20, 4, 0.4f});
                staticBox(w, "WallZ", {c, 2, m}, {0.4f, 4, 20});
                boxes += 2;
            }
        }
        // Furniture to bring the count to the reference ~310.
        for (int i = 0; boxes < 310; ++i, ++boxes)
            staticBox(w, "Desk", {-95.0f + static_cast<float>((i * 37) % 190), 0.5f,
                                  -95.0f + static_cast<float>((i * 53) % 190)}, {1.2f, 1, 0.6f});

        Entity& p = w.createEntity("player");
        p.setTag("Player");
        p.transform().setPosition({-30, 1.0f, 5});
        auto& cc = p.addComponent<CharacterController>();
        cc.radius = 0.4f;
        cc.height = 1.8f;
        auto& circ = p.addComponent<Circler>();
        circ.cc = Handle<CharacterController>(&cc);
        Entity& cam = w.createEntity("Camera", &p);
        cam.transform().setLocalPosition({0, 0.7f, 0});
        player = &p;

        Entity& t = w.createEntity("Teacher");
        t.transform().setPosition({30, 0, 5});
        auto& agent = t.addComponent<NavMeshAgent>();
        agent.speed = 7.5f;
        agent.stoppingDistance = 1.0f;
        auto& chaser = t.addComponent<Chaser>();
        chaser.agent = Handle<NavMeshAgent>(&agent);
        chaser.player = Handle<Entity>(&p);

        for (int i = 0; i < 150; ++i) {
            auto& probe = w.createEntity("Probe" + std::to_string(i)).addComponent<LookProbe>();
            probe.camera = Handle<Entity>(&cam);
            probe.casts = i < 30;
        }
        w.endBatch();
    }
};

void BM_ChaseWorkloadFrame(benchmark::State& state) {
    ChaseScene scene;
    scene.world.runFrames(5);  // bake and settle
    for (auto _ : state) scene.world.frame();
    state.counters["boxes"] = scene.boxes;
}
BENCHMARK(BM_ChaseWorkloadFrame)->Unit(benchmark::kMillisecond)->Repetitions(5)->ReportAggregatesOnly(true);

void BM_ChaseWorkloadSetUp(benchmark::State& state) {
    for (auto _ : state) {
        ChaseScene scene;
        scene.world.frame();  // the first frame bakes the navigation mesh
    }
}
BENCHMARK(BM_ChaseWorkloadSetUp)->Unit(benchmark::kMillisecond)->Iterations(3)->Repetitions(3)->ReportAggregatesOnly(true);

void BM_PeakResidentMemory(benchmark::State& state) {
    for (auto _ : state) {
        ChaseScene scene;
        scene.world.runFrames(60);
    }
    rusage u{};
    getrusage(RUSAGE_SELF, &u);
    state.counters["peak_rss_MB"] = static_cast<double>(u.ru_maxrss) / 1024.0;
}
BENCHMARK(BM_PeakResidentMemory)->Unit(benchmark::kMillisecond)->Iterations(1);

}  // namespace
