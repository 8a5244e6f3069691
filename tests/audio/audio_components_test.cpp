// Audio components on a real world: sources following the object's life,
// one-shots over a loop, clip ends tracked headless, clip paths as fields.
#include <gtest/gtest.h>

#include <unistd.h>

#include <fstream>

#include "platform/audio/audio_components.h"
#include "platform/audio/register.h"
#include "platform/fields/field.h"
#include "platform/level/level.h"

using namespace ah;

namespace {

AudioSystemConfig testConfig(AudioBackend backend) {
    AudioSystemConfig c;
    c.server.backend = backend;
    c.assetRoot = std::filesystem::path(AH_SOURCE_DIR) / "assets";
    return c;
}

class AudioComponents : public ::testing::Test {
protected:
    World world;
    // Inside a batch, as a level load does: the fields are set before the
    // source awakens and playOnAwake looks at them.
    AudioSource& addSource(Entity& e, const char* clip, bool loopIt, bool playOnAwake = true) {
        world.beginBatch();
        auto& s = e.addComponent<AudioSource>();
        s.clip = clip;
        s.loop = loopIt;
        s.playOnAwake = playOnAwake;
        world.endBatch();
        return s;
    }
};

}  // namespace

TEST_F(AudioComponents, LoopbackSourceFollowsItsObjectsActivation) {
    AudioWorld& server = configureAudio(world, testConfig(AudioBackend::Loopback)).server();
    ASSERT_EQ(server.backend(), AudioBackend::Loopback);
    Entity& e = world.createEntity("Ambient");
    AudioSource& src = addSource(e, "sounds/ambient_inside.wav", true);  // playOnAwake by default
    world.frame();
    server.renderLoopback(512);
    EXPECT_TRUE(src.isPlaying());
    EXPECT_GT(audioRms(server.renderLoopback(22050)), 0.01f);

    e.setActive(false);
    EXPECT_FALSE(src.isPlaying());
    world.frame();
    server.renderLoopback(512);
    EXPECT_LT(audioRms(server.renderLoopback(4096)), 1e-4f);

    e.setActive(true);  // playOnAwake plays again on activation
    EXPECT_TRUE(src.isPlaying());
    EXPECT_LT(src.time(), 0.1);

    // A one-shot over the playing loop keeps the loop and its clip.
    src.PlayOneShot("sounds/keypad_button.wav", 1.0f);
    EXPECT_EQ(server.activeOneShots(), 1);
    world.frame();
    EXPECT_TRUE(src.isPlaying());
    EXPECT_EQ(src.clip.path, "sounds/ambient_inside.wav");

    // A clip changed through the field reaches the server at the next frame
    // and, as with any clip change, stops the source until played again.
    src.clip = "sounds/growl.wav";
    world.frame();
    EXPECT_FALSE(src.isPlaying());
    src.Play();
    EXPECT_TRUE(src.isPlaying());
}

TEST_F(AudioComponents, NullBackendTracksPlayingAndClipEndHeadless) {
    {
        World plain;
        EXPECT_EQ(audio(plain).server().backend(), AudioBackend::Null) << "the headless default";
    }
    World& w2 = world;
    AudioSystem& a = configureAudio(w2, testConfig(AudioBackend::Null));
    Entity& e = w2.createEntity("Teacher");
    AudioSource& growl = addSource(e, "sounds/growl.wav", false, false);  // 4 s
    EXPECT_FALSE(growl.isPlaying());
    growl.Play();
    EXPECT_TRUE(growl.isPlaying());
    w2.runSeconds(2.0);
    EXPECT_TRUE(growl.isPlaying());
    EXPECT_NEAR(growl.time(), 2.0, 0.05);

    // Application pause holds the clock: no frames, and the server holds too.
    w2.setPaused(true);
    EXPECT_TRUE(a.server().isPausedAll());
    w2.runSeconds(5.0);
    w2.setPaused(false);
    EXPECT_FALSE(a.server().isPausedAll());
    EXPECT_TRUE(growl.isPlaying());

    w2.runSeconds(2.1);
    EXPECT_FALSE(growl.isPlaying()) << "the clip ended";

    // Play on an inactive object is refused; a destroyed source is released.
    e.setActive(false);
    growl.Play();
    EXPECT_FALSE(growl.isPlaying());
    e.setActive(true);
    growl.Play();
    AudioSourceHandle h = growl.serverHandle();
    ASSERT_TRUE(a.server().isValid(h));
    w2.destroy(e);
    w2.frame();
    EXPECT_FALSE(a.server().isValid(h));
}

TEST(AudioClipField, WrittenAndReadAsAPathString) {
    ComponentRegistry reg;
    registerAudioComponents(reg);
    ASSERT_NE(reg.byName("AudioSource"), nullptr);
    ASSERT_NE(reg.byName("AudioListener"), nullptr);

    AudioSource src;
    std::string err;
    ASSERT_TRUE(withField(src, "clip", [&](Field& f) { EXPECT_TRUE(f.write("sounds/growl.wav", nullptr, err)); }));
    EXPECT_EQ(src.clip.path, "sounds/growl.wav");
    withField(src, "clip", [&](Field& f) {
        EXPECT_EQ(f.read(), Json("sounds/growl.wav"));
        EXPECT_FALSE(f.write(3, nullptr, err));
        EXPECT_NE(err.find("clip path"), std::string::npos) << err;
        EXPECT_TRUE(f.write(nullptr, nullptr, err));
    });
    EXPECT_TRUE(src.clip.empty());
}

TEST(AudioClipField, LevelFileSourcePlaysOnLoad) {
    registerAudioComponents(ComponentRegistry::global());
    auto file = std::filesystem::temp_directory_path() / ("ah_audio_level_" + std::to_string(::getpid()) + ".json");
    std::ofstream(file) << R"({"objects": [{"name": "Teacher", "position": [3, 0, 4], "components": [
        {"type": "AudioSource", "clip": "sounds/growl.wav", "loop": true, "spatialBlend": 1, "maxDistance": 40},
        {"type": "AudioListener"}]}]})";
    World world;
    AudioSystem& a = configureAudio(world, testConfig(AudioBackend::Null));
    std::vector<LevelError> errors;
    ASSERT_TRUE(loadLevel(world, file, errors)) << (errors.empty() ? "" : errors[0].format());
    std::filesystem::remove(file);
    auto* src = world.find("Teacher")->getComponent<AudioSource>();
    ASSERT_NE(src, nullptr);
    EXPECT_TRUE(src->isPlaying()) << "playOnAwake with the authored clip";
    EXPECT_NEAR(a.server().clipLength(a.clip(src->clip)), 4.0, 0.01);
    world.frame();
    EXPECT_EQ(a.server().position(src->serverHandle()), Vec3(3, 0, 4)) << "the source sits at its object";
    EXPECT_NE(a.activeListener(), nullptr);
}
