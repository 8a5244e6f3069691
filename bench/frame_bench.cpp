// The frame loop's own cost: Start/Update/LateUpdate dispatch, fixed steps,
// routines and tweens for a level-sized set of components.
#include <benchmark/benchmark.h>

#include <filesystem>

#include "app/game.h"
#include "platform/core/world.h"
#include "platform/routines/routine.h"
#include "platform/tween/tween.h"

namespace {

struct Busy : ah::Component {
    float acc = 0;
    void update() override { acc += deltaTime(); }
    void fixedUpdate() override { acc -= deltaTime(); }
    // The loop has no exit, so a started routine stays suspended and wakes every quarter second
    // until something outside it ends it.
    ah::Routine tick() {
        for (;;) co_await ah::seconds(0.25f);
    }
};

void BM_FrameLoop150Components(benchmark::State& state) {
    ah::World w;
    std::vector<ah::Entity*> targets;
    for (int i = 0; i < 150; ++i) {
        ah::Entity& e = w.createEntity("C" + std::to_string(i));
        auto& b = e.addComponent<Busy>();
        // Multiples of five from 0 to 145 match, so 30 of the 150 components also run a routine.
        if (i % 5 == 0) ah::startRoutine(b, b.tick());
        targets.push_back(&e);
    }
    // Two untimed frames keep one-time first-frame work out of the measured loop.
    w.runFrames(2);
    int frame = 0;
    for (auto _ : state) {
        // The post-increment makes the test true on frames 0, 60, 120 and so on, and each time ten
        // new tweens start on the first ten entities.
        if (frame++ % 60 == 0)  // a few tweens alive at any time
            for (int i = 0; i < 10; ++i)
                ah::tweens(w).play(*targets[i]->components()[0], ah::Tween::move(targets[i], {1, 0, 0}, 1.0f));
        w.frame();
    }
}
BENCHMARK(BM_FrameLoop150Components)->Unit(benchmark::kMicrosecond)->Repetitions(5)->ReportAggregatesOnly(true);

void BM_StartToFirstMenuFrame(benchmark::State& state) {
    // The folder is shared by the loop's iterations and removed only afterwards, outside the
    // timing. Destroying the game at the end of each pass is timed.
    auto dir = std::filesystem::temp_directory_path() / "ah_bench_store";
    for (auto _ : state) {
        ah::GameOptions o;
        o.dataDir = dir;
        ah::Game g(o);
        g.start();
        g.loadFirstScene();
        g.world().frame();
    }
    std::filesystem::remove_all(dir);
}
BENCHMARK(BM_StartToFirstMenuFrame)->Unit(benchmark::kMillisecond)->Repetitions(5)->ReportAggregatesOnly(true);

}  // namespace
