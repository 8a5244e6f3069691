// Cost of one physics step of the chase workload's physics share: a floor and
// 300 static boxes, one line-of-sight ray and one controller move per step.
// Also counts heap allocations in the steady state, which should be none.
#include <benchmark/benchmark.h>

#include <algorithm>

#include <atomic>
#include <cmath>
#include <cstdlib>
#include <new>
#include <vector>

#include <LinearMath/btAlignedAllocator.h>

#include "platform/physics/physics_components.h"
#include "platform/physics/physics_world.h"

namespace {
std::atomic<long> g_allocations{0};
// Bullet allocates through its own hook, not operator new.
void* countedBulletAlloc(size_t n) {
    g_allocations.fetch_add(1, std::memory_order_relaxed);
    return std::malloc(n);
}
void bulletFree(void* p) { std::free(p); }
const bool g_hooked = (btAlignedAllocSetCustom(countedBulletAlloc, bulletFree), true);
}

// GCC flags free() on memory from a replaced operator new, which is exactly
// the pairing intended here.
#pragma GCC diagnostic ignored "-Wmismatched-new-delete"
void* operator new(std::size_t n) {
    g_allocations.fetch_add(1, std::memory_order_relaxed);
    if (void* p = std::malloc(n ? n : 1)) return p;
    throw std::bad_alloc();
}
void operator delete(void* p) noexcept { std::free(p); }
void operator delete(void* p, std::size_t) noexcept { ::operator delete(p); }

namespace ah {
namespace {

struct ChaseScene {
    PhysicsWorld world;
    ControllerId player;
    ColliderId zone;

    ChaseScene() {
        ColliderDesc floor;
        floor.shape = ShapeDesc::box({200, 1, 200});
        floor.pose.position = {0, -0.5f, 0};
        world.createCollider(floor);
        // 300 wall and furniture boxes on a 20 x 15 grid of rooms.
        for (int i = 0; i < 300; ++i) {
            ColliderDesc box;
            box.shape = ShapeDesc::box({i % 3 ? 4.0f : 0.3f, 3, i % 3 ? 0.3f : 4.0f});
            box.pose.position = {float(i % 20) * 9 - 90 + 4, 1.5f, float(i / 20) * 12 - 90 + 4};
            box.userId = uint64_t(100 + i);
            world.createCollider(box);
        }
        ColliderDesc area;
        area.shape = ShapeDesc::box({30, 4, 30});
        area.trigger = true;
        area.pose.position = {0, 2, 0};
        zone = world.createCollider(area);
        CharacterControllerDesc d;
        d.position = {2, 0, 0};
        d.userId = 1;
        player = world.createController(d);
    }

    void frame(int i) {
        float t = float(i) * 0.02f;
        Vec3 move{std::cos(t) * 0.1f, -0.2f, std::sin(t) * 0.1f};
        world.move(player, move);
        world.step();
        Vec3 eye{10, 1.6f, 10};
        Vec3 target = world.controllerPosition(player) + Vec3{0, 1, 0};
        benchmark::DoNotOptimize(world.raycast(eye, target - eye, distance(eye, target)));
    }
};

void BM_PhysicsStep(benchmark::State& state) {
    ChaseScene scene;
    int i = 0;
    for (int w = 0; w < 200; ++w) scene.frame(i++);  // warm caches and pair tables
    long before = g_allocations.load();
    long frames = 0;
    for (auto _ : state) {
        scene.frame(i++);
        ++frames;
    }
    state.counters["allocs_per_step"] = double(g_allocations.load() - before) / double(frames);
}
BENCHMARK(BM_PhysicsStep)->Unit(benchmark::kMicrosecond);

void BM_Raycast(benchmark::State& state) {
    ChaseScene scene;
    int i = 0;
    const auto before = g_allocations.load();
    for (auto _ : state) {
        float a = float(i++) * 0.01f;
        benchmark::DoNotOptimize(scene.world.raycast({0, 1.6f, 0}, {std::cos(a), 0, std::sin(a)}, 30));
    }
    state.counters["allocs_per_ray"] = double(g_allocations.load() - before) / double(std::max(1, i));
}
BENCHMARK(BM_Raycast)->Unit(benchmark::kMicrosecond);

void BM_ControllerMove(benchmark::State& state) {
    ChaseScene scene;
    int i = 0;
    for (auto _ : state) {
        float t = float(i++) * 0.02f;
        scene.world.move(scene.player, {std::cos(t) * 0.1f, -0.2f, std::sin(t) * 0.1f});
    }
}
BENCHMARK(BM_ControllerMove)->Unit(benchmark::kMicrosecond);

// The same share through the component layer: entities with colliders, a
// player on a CharacterController circling, 30 camera rays per frame and a
// line-of-sight ray per step, run through World::frame at 60 Hz.
struct ComponentChase {
    World world;
    CharacterController* player = nullptr;
    Entity* camera = nullptr;
    int frames = 0;

    ComponentChase() {
        Entity& floor = world.createEntity("Floor");
        floor.transform().setPosition({0, -0.5f, 0});
        floor.addComponent<BoxCollider>().size = {200, 1, 200};
        for (int i = 0; i < 300; ++i) {
            Entity& e = world.createEntity("Wall");
            e.transform().setPosition({float(i % 20) * 9 - 90 + 4, 1.5f, float(i / 20) * 12 - 90 + 4});
            e.addComponent<BoxCollider>().size = {i % 3 ? 4.0f : 0.3f, 3, i % 3 ? 0.3f : 4.0f};
        }
        Entity& zone = world.createEntity("Zone");
        zone.transform().setPosition({0, 2, 0});
        auto& area = zone.addComponent<BoxCollider>();
        area.size = {30, 4, 30};
        area.isTrigger = true;
        Entity& p = world.createEntity("Player");
        p.transform().setPosition({2, 0, 0});
        player = &p.addComponent<CharacterController>();
        camera = &world.createEntity("Camera", &p);
        camera->transform().setLocalPosition({0, 1.6f, 0});
    }

    void frame() {
        float t = float(frames++) / 60.0f;
        player->Move({std::cos(t) * 0.08f, -0.2f, std::sin(t) * 0.08f});
        RayHit hit;
        for (int r = 0; r < 30; ++r)
            benchmark::DoNotOptimize(raycast(world, camera->transform().position(), camera->transform().forward(), 5,
                                             kDefaultLayerMask, hit));
        Vec3 eye{10, 1.6f, 10};
        Vec3 target = player->transform().position() + Vec3{0, 1, 0};
        if (frames % 3 == 0)  // about one line-of-sight ray per physics step
            benchmark::DoNotOptimize(raycast(world, eye, target - eye, distance(eye, target), hit));
        world.frame();
    }
};

void BM_ComponentFrame(benchmark::State& state) {
    ComponentChase scene;
    for (int w = 0; w < 200; ++w) scene.frame();
    long before = g_allocations.load();
    long frames = 0;
    for (auto _ : state) {
        scene.frame();
        ++frames;
    }
    state.counters["allocs_per_frame"] = double(g_allocations.load() - before) / double(frames);
}
BENCHMARK(BM_ComponentFrame)->Unit(benchmark::kMicrosecond);

// What every query pays before it reaches the server when nothing moved.
void BM_SyncUnchanged(benchmark::State& state) {
    ComponentChase scene;
    scene.frame();
    PhysicsSystem& sys = physics(scene.world);
    for (auto _ : state) sys.syncTransforms();
}
BENCHMARK(BM_SyncUnchanged)->Unit(benchmark::kMicrosecond);

}  // namespace
}  // namespace ah

BENCHMARK_MAIN();
