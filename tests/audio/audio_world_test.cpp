#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <string>
#include <vector>

#include "platform/audio/audio_world.h"
#include "platform/core/log.h"

using namespace ah;

namespace {

// Keep OpenAL away from any sound hardware: the device request below must
// fail the same way on every machine. Set before OpenAL reads its config.
const bool kNoDrivers = [] {
    setenv("ALSOFT_DRIVERS", "none", 1);
    return true;
}();

constexpr int kRate = 44100;

std::vector<float> sine(float hz, double seconds, float amplitude = 0.5f) {
    std::vector<float> s(std::size_t(seconds * kRate));
    for (std::size_t i = 0; i < s.size(); ++i)
        s[i] = amplitude * std::sin(2.0f * kPi * hz * float(i) / kRate);
    return s;
}

struct LogCapture {
    std::vector<std::string> lines;
    int id;
    LogCapture() : id(log::addSink([this](log::Level, std::string_view l) { lines.emplace_back(l); })) {}
    ~LogCapture() { log::removeSink(id); }
};

// RMS of one channel of interleaved stereo.
float channelRms(const std::vector<float>& stereo, int channel) {
    std::vector<float> c;
    for (std::size_t i = std::size_t(channel); i < stereo.size(); i += 2) c.push_back(stereo[i]);
    return audioRms(c);
}

class Loopback : public ::testing::Test {
protected:
    AudioWorld world{AudioConfig{.backend = AudioBackend::Loopback, .loopbackSampleRate = kRate}};
    // 440 Hz for 0.1 s: a whole number of periods, so it loops without a click.
    AudioClipHandle tone = world.createClip(sine(440, 0.1), 1, kRate, "tone");

    void SetUp() override { ASSERT_EQ(world.backend(), AudioBackend::Loopback); }
    float rms(int frames) { return audioRms(world.renderLoopback(frames)); }
};

}  // namespace

TEST_F(Loopback, LoopingSourcePlaysUntilStopped) {
    AudioSourceHandle src = world.createSource();
    world.setClip(src, tone);
    world.setLoop(src, true);
    world.play(src);
    rms(512);  // past the start ramp
    // Half a second is five times the clip: still sounding, still playing.
    EXPECT_GT(rms(kRate / 2), 0.1f);
    EXPECT_TRUE(world.isPlaying(src));

    world.stop(src);
    rms(512);
    EXPECT_LT(rms(4096), 1e-4f);
    EXPECT_FALSE(world.isPlaying(src));

    // The int16 path carries the same signal.
    world.play(src);
    rms(512);
    EXPECT_GT(audioRms(world.renderLoopbackInt16(4410)), 0.1f);
}

TEST_F(Loopback, NonLoopingClipEndsByItself) {
    AudioSourceHandle src = world.createSource();
    world.setClip(src, tone);
    world.play(src);
    EXPECT_TRUE(world.isPlaying(src));
    rms(kRate / 5);
    EXPECT_FALSE(world.isPlaying(src));
    EXPECT_LT(rms(1024), 1e-4f);
}

TEST_F(Loopback, NearOneShotIsLouderThanFarOne) {
    auto levelAt = [&](Vec3 p) {
        world.playClipAtPoint(tone, p, 1.0f);
        const float level = rms(4410);
        rms(kRate / 10);  // let it finish
        world.update(1.0 / 60);
        EXPECT_EQ(world.activeOneShots(), 0);
        return level;
    };
    const float near = levelAt({0, 0, 2});
    const float far = levelAt({0, 0, 20});
    EXPECT_GT(far, 0.0f);
    // Inverse rolloff from 1 unit: 1/2 against 1/20.
    EXPECT_NEAR(near / far, 10.0f, 1.0f);
}

TEST_F(Loopback, LinearRolloffIsSilentBeyondMaxDistance) {
    AudioSourceHandle src = world.createSource();
    world.setClip(src, tone);
    world.setLoop(src, true);
    world.setSpatialBlend(src, 1.0f);
    world.setRolloff(src, AudioRolloff::Linear);
    world.setDistances(src, 1.0f, 10.0f);
    world.setPosition(src, {0, 0, 5.5f});
    world.play(src);
    rms(512);
    const float half = rms(4410);
    world.setPosition(src, {0, 0, 12});
    rms(512);
    EXPECT_GT(half, 0.05f);
    EXPECT_LT(rms(4410), 1e-4f);
}

// The world is left-handed (+X right of +Z forward); the mixer is not. A source
// on the listener's right must come out of the right channel.
TEST_F(Loopback, ListenerOrientationPansSourcesToTheRightSide) {
    struct Case {
        Vec3 forward, source;
        int loudChannel;  // 0 left, 1 right
    } cases[] = {
        {{0, 0, 1}, {3, 0, 0}, 1},
        {{0, 0, 1}, {-3, 0, 0}, 0},
        {{0, 0, -1}, {3, 0, 0}, 0},   // turned around
        {{1, 0, 0}, {0, 0, -3}, 1},   // facing +X, -Z is on the right
    };
    AudioSourceHandle src = world.createSource();
    world.setClip(src, tone);
    world.setLoop(src, true);
    world.setSpatialBlend(src, 1.0f);
    world.play(src);
    for (const Case& c : cases) {
        world.setListener({0, 0, 0}, c.forward, Vec3::up());
        world.setPosition(src, c.source);
        rms(1024);
        const std::vector<float> out = world.renderLoopback(4410);
        const float loud = channelRms(out, c.loudChannel), quiet = channelRms(out, 1 - c.loudChannel);
        EXPECT_GT(loud, 2.0f * quiet) << "forward " << c.forward.x << "," << c.forward.z << " source "
                                      << c.source.x << "," << c.source.z;
    }
}

TEST_F(Loopback, OneShotPlaysOverTheLoopWithoutStoppingIt) {
    AudioSourceHandle src = world.createSource();
    world.setClip(src, tone);
    world.setLoop(src, true);
    world.play(src);
    rms(512);
    const float loopOnly = rms(4410);

    AudioClipHandle blip = world.createClip(sine(880, 0.05), 1, kRate, "blip");
    world.playOneShot(src, blip, 1.0f);
    EXPECT_EQ(world.activeOneShots(), 1);
    EXPECT_GT(rms(1102), loopOnly * 1.2f);
    EXPECT_TRUE(world.isPlaying(src));

    rms(kRate / 10);
    world.update(1.0 / 60);
    EXPECT_EQ(world.activeOneShots(), 0);
    EXPECT_TRUE(world.isPlaying(src));
    EXPECT_NEAR(rms(4410), loopOnly, loopOnly * 0.05f);

    // Stopping the source stops its one-shots too (an owner being deactivated).
    world.playOneShot(src, blip, 1.0f);
    world.stop(src);
    EXPECT_EQ(world.activeOneShots(), 0);
    rms(512);
    EXPECT_LT(rms(1024), 1e-4f);
}

TEST_F(Loopback, PauseAllHoldsEverythingAndResumeAllGoesOn) {
    AudioSourceHandle src = world.createSource();
    world.setClip(src, tone);
    world.setLoop(src, true);
    world.play(src);
    rms(2048);
    world.pauseAll();
    rms(512);
    EXPECT_LT(rms(2048), 1e-4f);
    EXPECT_TRUE(world.isPlaying(src));
    world.resumeAll();
    rms(512);
    EXPECT_GT(rms(4410), 0.1f);

    // Master volume scales the whole mix.
    const float full = rms(4410);
    world.setMasterVolume(0.5f);
    rms(1024);
    EXPECT_NEAR(rms(4410), full * 0.5f, full * 0.05f);
}

// With no mixer at all the clock still runs on update(dt), so gameplay that
// waits for a sound to end behaves the same headless.
TEST(NullBackend, TracksPlayingAndClipEnd) {
    AudioWorld world{AudioConfig{.backend = AudioBackend::Null}};
    ASSERT_EQ(world.backend(), AudioBackend::Null);
    AudioClipHandle clip = world.createClip(std::vector<float>(kRate / 2, 0.1f), 1, kRate);
    EXPECT_DOUBLE_EQ(world.clipLength(clip), 0.5);
    AudioSourceHandle src = world.createSource();
    world.setClip(src, clip);
    world.play(src);

    world.update(0.25);
    EXPECT_TRUE(world.isPlaying(src));
    EXPECT_NEAR(world.time(src), 0.25, 1e-9);

    world.pause(src);
    world.update(1.0);
    EXPECT_FALSE(world.isPlaying(src));
    world.unpause(src);
    EXPECT_TRUE(world.isPlaying(src));

    world.pauseAll();
    world.update(1.0);
    EXPECT_TRUE(world.isPlaying(src));  // held, not ended
    EXPECT_NEAR(world.time(src), 0.25, 1e-9);
    world.resumeAll();

    world.update(0.3);
    EXPECT_FALSE(world.isPlaying(src));
    EXPECT_EQ(world.time(src), 0.0);

    // Twice the pitch, half the time; a loop never ends.
    world.setPitch(src, 2.0f);
    world.play(src);
    world.update(0.26);
    EXPECT_FALSE(world.isPlaying(src));
    world.setLoop(src, true);
    world.play(src);
    world.update(10.1);
    EXPECT_TRUE(world.isPlaying(src));
    EXPECT_NEAR(world.time(src), std::fmod(20.2, 0.5), 1e-6);

    // Point one-shots free themselves when done.
    world.playClipAtPoint(clip, {1, 2, 3});
    world.playOneShot(src, clip, 0.5f);
    EXPECT_EQ(world.activeOneShots(), 2);
    world.update(0.6);
    EXPECT_EQ(world.activeOneShots(), 0);
    EXPECT_TRUE(world.isPlaying(src));
}

TEST(NullBackend, OneShotPoolCutsOffTheOldestWhenFull) {
    AudioWorld world{AudioConfig{.backend = AudioBackend::Null, .oneShotVoices = 2}};
    AudioClipHandle shortClip = world.createClip(std::vector<float>(kRate / 10, 0.1f), 1, kRate);
    AudioClipHandle longClip = world.createClip(std::vector<float>(kRate, 0.1f), 1, kRate);
    world.playClipAtPoint(shortClip, {});
    world.playClipAtPoint(longClip, {});
    world.playClipAtPoint(longClip, {});  // takes the short clip's voice
    EXPECT_EQ(world.activeOneShots(), 2);
    world.update(0.5);
    EXPECT_EQ(world.activeOneShots(), 2);
    world.update(0.6);
    EXPECT_EQ(world.activeOneShots(), 0);
}

TEST(AudioWorld, HandlesOfDestroyedSourcesReadAsEmpty) {
    AudioWorld world{AudioConfig{.backend = AudioBackend::Null}};
    AudioSourceHandle a = world.createSource();
    world.destroySource(a);
    AudioSourceHandle b = world.createSource();  // reuses the slot
    EXPECT_FALSE(world.isValid(a));
    EXPECT_TRUE(world.isValid(b));
    LogCapture logs;
    world.setVolume(a, 0.3f);
    world.play(a);
    EXPECT_FALSE(world.isPlaying(a));
    EXPECT_EQ(world.volume(b), 1.0f);
    EXPECT_FALSE(logs.lines.empty());
    AudioSourceHandle none;
    EXPECT_FALSE(world.isValid(none));
}

TEST(AudioWorld, VolumeIsClampedSoFadesMayStepBelowZero) {
    AudioWorld world{AudioConfig{.backend = AudioBackend::Null}};
    AudioSourceHandle src = world.createSource();
    world.setVolume(src, -0.0999999f);
    EXPECT_EQ(world.volume(src), 0.0f);
    world.setVolume(src, 1.5f);
    EXPECT_EQ(world.volume(src), 1.0f);
}

TEST(AudioWorld, MissingDeviceFallsBackToSilenceWithOneLogLine) {
    LogCapture logs;
    AudioWorld world{AudioConfig{.backend = AudioBackend::Device}};
    EXPECT_EQ(world.backend(), AudioBackend::Null);
    EXPECT_EQ(logs.lines.size(), 1u);
    // And it still keeps time.
    AudioSourceHandle src = world.createSource();
    world.setClip(src, world.createClip(std::vector<float>(100, 0.1f), 1, kRate));
    world.play(src);
    EXPECT_TRUE(world.isPlaying(src));
}
