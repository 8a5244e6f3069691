// RandomSounds: an accepted call sounds 3 s later whatever the teacher does
// meanwhile, and every call in the 33 s from it is ignored, walking or not.
#include <gtest/gtest.h>

#include "interfaces/teacher.h"
#include "platform/audio/audio_components.h"
#include "platform/tween/tween.h"
#include "player/random_sounds.h"

namespace ah {
namespace {

class StandInTeacher : public Component, public ITeacher {
public:
    void HearNoise(const Vec3&) override {}
    void SetDestination(const Vec3&) override {}
    void SmuzAudioDown() override {}
};

struct RandomSoundsTest : ::testing::Test {
    World world;
    StandInTeacher* teacher = nullptr;
    RandomSounds* sounds = nullptr;
    AudioWorld* server = nullptr;

    RandomSoundsTest() {
        world.setFixedFrameTime(0.05);
        AudioSystemConfig c;
        c.server.backend = AudioBackend::Null;
        c.assetRoot = std::filesystem::path(AH_SOURCE_DIR) / "assets";
        server = &configureAudio(world, c).server();
        tweens(world);
        teacher = &world.createEntity("Teacher").addComponent<StandInTeacher>();
        Entity& model = world.createEntity("Model");
        auto& source = model.addComponent<AudioSource>();
        source.playOnAwake = false;
        sounds = &model.addComponent<RandomSounds>();
        sounds->monsterSystem = teacher;
        sounds->audioSource = &source;
        sounds->step = {"sounds/laugh_1.wav", "sounds/laugh_3.wav"};
        world.runFrames(1);
    }
    // Runs until `t` seconds after the first call (made at time `t0`).
    void until(double t0, double t) { world.runFrames(int((t0 + t - world.time().frameTime) / 0.05 + 0.5)); }
};

TEST_F(RandomSoundsTest, OneSoundPerThirtyThreeSecondsOfWalking) {
    teacher->state = "idles";
    sounds->Step_Sound();
    EXPECT_FALSE(sounds->running) << "only a walking teacher is heard";

    teacher->state = "walk";
    const double t0 = world.time().frameTime;
    sounds->Step_Sound();
    EXPECT_TRUE(sounds->running);
    until(t0, 1.0);
    teacher->state = "search";  // she stops walking: the sound still comes
    until(t0, 2.9);
    EXPECT_EQ(server->activeOneShots(), 0);
    until(t0, 3.1);
    EXPECT_EQ(server->activeOneShots(), 1);

    teacher->state = "walk";
    for (double at : {8.0, 20.0}) {
        until(t0, at);
        sounds->Step_Sound();
        until(t0, at + 3.1);
        EXPECT_EQ(server->activeOneShots(), 0) << "the call at " << at << " s was ignored";
    }
    until(t0, 32.9);
    sounds->Step_Sound();  // ignored too: it would sound at 35.9 s
    until(t0, 32.95);
    EXPECT_TRUE(sounds->running);
    until(t0, 33.1);
    EXPECT_FALSE(sounds->running);
    sounds->Step_Sound();
    EXPECT_TRUE(sounds->running) << "accepted again after 33 s";
    until(t0, 36.0);
    EXPECT_EQ(server->activeOneShots(), 0);
    until(t0, 36.3);
    EXPECT_EQ(server->activeOneShots(), 1);
}

}  // namespace
}  // namespace ah
