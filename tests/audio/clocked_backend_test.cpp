// The device's voices as gameplay reads them follow simulated time, whatever
// the device itself says: a stand-in device that never finishes anything.
#include <gtest/gtest.h>

#include "platform/audio/voice_backend.h"

using namespace ah;
using namespace ah::audio;

namespace {

// Ids of its own (from 100, unlike the silent back end's), every voice
// "playing" at 9 s for ever, as a device thread running late might say.
class StuckDevice final : public VoiceBackend {
public:
    AudioBackend kind() const override { return AudioBackend::Device; }
    // Buffers and voices draw ids from one counter, so the first id handed out is 101 and no
    // buffer shares a number with a voice.
    uint32_t createBuffer(const int16_t*, std::size_t, int, int, double) override { return ++m_next; }
    void destroyBuffer(uint32_t) override {}
    uint32_t createVoice() override { return ++m_next; }
    void destroyVoice(uint32_t) override {}
    void setBuffer(uint32_t, uint32_t) override {}
    void setParams(uint32_t, const VoiceParams&) override {}
    void play(uint32_t) override { ++plays; }
    void stop(uint32_t) override {}
    void pause(uint32_t) override {}
    void resume(uint32_t) override {}
    VoiceState state(uint32_t) const override { return VoiceState::Playing; }
    double offset(uint32_t) const override { return 9.0; }
    void setOffset(uint32_t, double) override {}
    void setListener(Vec3, Vec3, Vec3) override {}
    void setMasterGain(float) override {}
    void advance(double) override {}
    bool render(float*, int) override { return false; }
    int plays = 0;

private:
    uint32_t m_next = 100;
};

}  // namespace

TEST(ClockedBackend, VoicesEndBySimulatedTimeAndTheDeviceStillPlays) {
    auto owned = std::make_unique<StuckDevice>();
    // Taken before the move, because owned is null afterwards and the test still has to read the
    // play count.
    StuckDevice* device = owned.get();
    auto b = makeClockedBackend(std::move(owned));
    EXPECT_EQ(b->kind(), AudioBackend::Device);
    // No samples are passed: the length in seconds, the last argument, is all the clock needs to
    // know when a voice ends.
    uint32_t oneSecond = b->createBuffer(nullptr, 0, 1, 44100, 1.0);
    uint32_t loop = b->createBuffer(nullptr, 0, 1, 44100, 0.5);
    uint32_t shot = b->createVoice(), music = b->createVoice();
    b->setBuffer(shot, oneSecond);
    b->setBuffer(music, loop);
    VoiceParams looping;
    looping.loop = true;
    b->setParams(music, looping);
    b->play(shot);
    b->play(music);
    EXPECT_EQ(device->plays, 2);
    b->advance(0.25);
    EXPECT_EQ(b->state(shot), VoiceState::Playing);
    EXPECT_DOUBLE_EQ(b->offset(shot), 0.25);
    b->pause(shot);
    b->advance(1.0);
    EXPECT_EQ(b->state(shot), VoiceState::Paused);
    b->resume(shot);
    // The shot's own time is 0.25 s before the pause, nothing during the paused 1.0 s, then 0.8 s
    // more: 1.05 s of a 1 s buffer, so it has ended although the device still says Playing.
    b->advance(0.8);
    EXPECT_EQ(b->state(shot), VoiceState::Stopped) << "ended at 1 s of its own time";
    EXPECT_EQ(b->state(music), VoiceState::Playing);
    // The music was not paused, so it has run 0.25 + 1.0 + 0.8 = 2.05 s; four whole loops drop
    // out.
    EXPECT_NEAR(b->offset(music), 0.05, 1e-9) << "2.05 s into a 0.5 s loop";
    // The device would answer Playing for this id too, so Stopped must come from the clock.
    b->destroyVoice(shot);
    EXPECT_EQ(b->state(shot), VoiceState::Stopped);
}
