// The sound device with the simulation's clock: every call goes to the
// device, which plays, and to a silent back end, which keeps each voice's
// transport state and position by simulated time. Gameplay reads the silent
// one (is it playing, how far in), so a clip ends at the same frame whatever
// the device's thread does, and a session replays to the same state with or
// without sound.
#include <unordered_map>

#include "platform/audio/voice_backend.h"

namespace ah::audio {
namespace {

class ClockedBackend final : public VoiceBackend {
public:
    explicit ClockedBackend(std::unique_ptr<VoiceBackend> device) : m_out(std::move(device)), m_clock(makeNullBackend()) {}

    AudioBackend kind() const override { return m_out->kind(); }

    uint32_t createBuffer(const int16_t* samples, std::size_t frames, int channels, int sampleRate,
                          double lengthSeconds) override {
        uint32_t id = m_out->createBuffer(samples, frames, channels, sampleRate, lengthSeconds);
        if (id) m_buffers[id] = m_clock->createBuffer(samples, frames, channels, sampleRate, lengthSeconds);
        return id;
    }
    void destroyBuffer(uint32_t buffer) override {
        m_out->destroyBuffer(buffer);
        if (auto it = m_buffers.find(buffer); it != m_buffers.end()) {
            m_clock->destroyBuffer(it->second);
            m_buffers.erase(it);
        }
    }
    uint32_t createVoice() override {
        uint32_t id = m_out->createVoice();
        if (id) m_voices[id] = m_clock->createVoice();
        return id;
    }
    void destroyVoice(uint32_t voice) override {
        m_out->destroyVoice(voice);
        if (auto it = m_voices.find(voice); it != m_voices.end()) {
            m_clock->destroyVoice(it->second);
            m_voices.erase(it);
        }
    }
    void setBuffer(uint32_t voice, uint32_t buffer) override {
        m_out->setBuffer(voice, buffer);
        m_clock->setBuffer(clockVoice(voice), buffer ? clockBuffer(buffer) : 0);
    }
    void setParams(uint32_t voice, const VoiceParams& params) override {
        m_out->setParams(voice, params);
        m_clock->setParams(clockVoice(voice), params);
    }
    void play(uint32_t voice) override {
        m_out->play(voice);
        m_clock->play(clockVoice(voice));
    }
    void stop(uint32_t voice) override {
        m_out->stop(voice);
        m_clock->stop(clockVoice(voice));
    }
    void pause(uint32_t voice) override {
        m_out->pause(voice);
        m_clock->pause(clockVoice(voice));
    }
    void resume(uint32_t voice) override {
        m_out->resume(voice);
        m_clock->resume(clockVoice(voice));
    }
    VoiceState state(uint32_t voice) const override { return m_clock->state(clockVoice(voice)); }
    double offset(uint32_t voice) const override { return m_clock->offset(clockVoice(voice)); }
    void setOffset(uint32_t voice, double seconds) override {
        m_out->setOffset(voice, seconds);
        m_clock->setOffset(clockVoice(voice), seconds);
    }
    void setListener(Vec3 position, Vec3 forward, Vec3 up) override { m_out->setListener(position, forward, up); }
    void setMasterGain(float gain) override { m_out->setMasterGain(gain); }
    void advance(double dt) override {
        m_out->advance(dt);
        m_clock->advance(dt);
    }
    bool render(float* out, int frames) override { return m_out->render(out, frames); }

private:
    uint32_t clockVoice(uint32_t voice) const {
        auto it = m_voices.find(voice);
        return it == m_voices.end() ? 0 : it->second;
    }
    uint32_t clockBuffer(uint32_t buffer) const {
        auto it = m_buffers.find(buffer);
        return it == m_buffers.end() ? 0 : it->second;
    }

    std::unique_ptr<VoiceBackend> m_out;
    std::unique_ptr<VoiceBackend> m_clock;
    std::unordered_map<uint32_t, uint32_t> m_buffers, m_voices;  // device id -> clock id
};

}  // namespace

std::unique_ptr<VoiceBackend> makeClockedBackend(std::unique_ptr<VoiceBackend> device) {
    return std::make_unique<ClockedBackend>(std::move(device));
}

}  // namespace ah::audio
