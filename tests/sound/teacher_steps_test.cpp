// The teacher's footfalls in the real school, through the loopback device:
// her walk clip's events play them on her model, loud a few steps away and
// silent across the building (the source rolls off linearly to nothing), so
// a player hears her coming. Every other sound of the level is muted.
#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>

#include "app/game.h"
#include "platform/audio/audio_components.h"
#include "platform/level/level.h"

namespace ah {
namespace {

namespace fs = std::filesystem;

// A second of what the device plays while the listener keeps `offset` from
// the teacher: six frames, then a tenth of a second of samples, ten times.
float rmsFollowing(World& w, Entity& teacher, Entity& listener, Vec3 offset) {
    std::vector<float> all;
    for (int i = 0; i < 10; ++i) {
        listener.transform().setPosition(teacher.transform().position() + offset);
        w.runFrames(6);
        auto part = audio(w).server().renderLoopback(4410);
        all.insert(all.end(), part.begin(), part.end());
    }
    return audioRms(all);
}

TEST(TeacherSteps, HeardNearAndSilentFar) {
    const fs::path data = fs::temp_directory_path() / ("ah_teacher_steps_" + std::to_string(::getpid()));
    GameOptions options;
    options.root = AH_SOURCE_DIR;
    options.dataDir = data;
    options.loopbackAudio = true;
    Game game(options);
    ASSERT_TRUE(game.start());
    World& w = game.world();
    if (audio(w).server().backend() != AudioBackend::Loopback) GTEST_SKIP() << "no loopback device here";
    ASSERT_TRUE(game.loadScene(1));
    Entity* teacher = w.findPath("Teacher");
    Entity* model = w.findPath("Teacher/Model");
    ASSERT_TRUE(teacher && model);
    AudioSource* steps = model->getComponent<AudioSource>();
    ASSERT_TRUE(steps);
    EXPECT_TRUE(steps->linearRolloff);
    w.forEachEntity([&](Entity& e) {
        for (AudioSource* s : e.getComponents<AudioSource>())
            if (s != steps) s->mute = true;
    });
    Entity& listener = w.createEntity("Listener");
    listener.addComponent<AudioListener>();
    w.runFrames(30);  // she sets off on her first roam

    const float near = rmsFollowing(w, *teacher, listener, {3, 1.5f, 0});
    const float mid = rmsFollowing(w, *teacher, listener, {12, 1.5f, 0});
    const float far = rmsFollowing(w, *teacher, listener, {45, 1.5f, 0});
    EXPECT_GT(near, 0.01f) << "her steps a few units away";
    EXPECT_GT(near, mid * 1.5f) << "nearer is louder";
    EXPECT_GT(mid, 1e-3f);
    EXPECT_LT(far, 1e-4f) << "across the building she is not heard";
    fs::remove_all(data);
}

}  // namespace
}  // namespace ah
