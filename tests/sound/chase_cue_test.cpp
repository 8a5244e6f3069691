// The chase cue as the player hears it through the loopback device: silent
// while the teacher roams, swelling (and quickening) through a chase, ebbing
// to silence after she gives up.
#include <gtest/gtest.h>
#include <unistd.h>

#include <cmath>
#include <filesystem>
#include <fstream>

#include "app/game.h"
#include "enemies/chase_cue.h"
#include "platform/audio/audio_components.h"
#include "platform/core/component_registry.h"
#include "platform/level/level.h"

namespace ah {
namespace {

namespace fs = std::filesystem;

// Only the state matters to the cue; a teacher that stands still will do.
class StillTeacher : public Component, public ITeacher {
public:
    void describe(FieldVisitor& v) override { v.field("state", state); }
    void HearNoise(const Vec3&) override { state = "walk"; }
    void SetDestination(const Vec3&) override {}
    void SmuzAudioDown() override {}
};

constexpr const char* kLevel = R"({"objects": [
  {"name": "Teacher", "components": [{"type": "StillTeacher"}]},
  {"name": "Listener", "components": [{"type": "AudioListener"}]},
  {"name": "ChaseCue", "components": [
     {"type": "AudioSource", "clip": "sounds/heartbeat.wav", "loop": true, "playOnAwake": false, "volume": 0},
     {"type": "ChaseCue", "teacher": "@Teacher#StillTeacher", "cue": "@ChaseCue#AudioSource"}]}
]})";

// The loop is a heartbeat: windows of whole seconds hold several beats, so
// their loudness compares across windows.
float rmsOfNext(World& w, int seconds) {
    float sum = 0;
    for (int i = 0; i < seconds; ++i) {
        w.runFrames(60);
        float r = audioRms(audio(w).server().renderLoopback(44100));
        sum += r * r;
    }
    return std::sqrt(sum / seconds);
}

TEST(ChaseCue, SwellsThroughAChaseAndEbbsAwayAfterIt) {
    registerAllComponents();
    if (!ComponentRegistry::global().byName("StillTeacher"))
        ComponentRegistry::global().add<StillTeacher>("StillTeacher");
    World w;
    AudioSystemConfig config;
    config.server.backend = AudioBackend::Loopback;
    config.assetRoot = fs::path(AH_SOURCE_DIR) / "assets";
    configureAudio(w, config);
    if (audio(w).server().backend() != AudioBackend::Loopback) GTEST_SKIP() << "no loopback device here";
    fs::path dir = fs::temp_directory_path() / ("ah_cue_" + std::to_string(::getpid()));
    fs::create_directories(dir);
    std::ofstream(dir / "level.json") << kLevel;
    std::vector<LevelError> errors;
    ASSERT_TRUE(loadLevel(w, dir / "level.json", errors)) << (errors.empty() ? "" : errors[0].format());
    fs::remove_all(dir);
    auto* teacher = w.find("Teacher")->getComponent<StillTeacher>();
    auto* cue = w.find("ChaseCue")->getComponent<ChaseCue>();

    EXPECT_LT(rmsOfNext(w, 1), 1e-4f) << "silent while she roams";

    teacher->state = "chase";
    w.runFrames(15);
    float early = audioRms(audio(w).server().renderLoopback(11025));
    w.runFrames(60);
    float full = rmsOfNext(w, 2);
    EXPECT_GT(early, 1e-4f) << "the cue starts with the chase";
    EXPECT_GT(full, early * 1.5f) << "and swells";
    EXPECT_FLOAT_EQ(cue->level, 1.0f);
    EXPECT_GT(w.find("ChaseCue")->getComponent<AudioSource>()->pitch, 1.5f) << "the heart races at full swell";

    teacher->state = "idle";
    float ebbing = rmsOfNext(w, 2);
    EXPECT_LT(ebbing, full * 0.8f) << "it falls once she gives up";
    EXPECT_GT(ebbing, 1e-4f) << "gradually, not cut off";
    rmsOfNext(w, 3);
    EXPECT_LT(rmsOfNext(w, 1), 1e-4f) << "and is silent again";
    EXPECT_FALSE(w.find("ChaseCue")->getComponent<AudioSource>()->isPlaying());
}

}  // namespace
}  // namespace ah
