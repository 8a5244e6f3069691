// The back end with no mixer: it keeps each voice's transport state and clock
// so that gameplay sees a clip end at the same simulated time as with sound.
#include <cmath>
#include <vector>

#include "platform/audio/voice_backend.h"

namespace ah::audio {
namespace {

// A voice id is its slot index plus one, and buffer ids work the same way, so 0 stays free to mean
// none. Only advance moves a running clock forward. The length is looked up through the voice's
// buffer id each time, so destroying a buffer also affects voices that still hold it.
class NullBackend final : public VoiceBackend {
public:
    AudioBackend kind() const override { return AudioBackend::Null; }

    uint32_t createBuffer(const int16_t*, std::size_t, int, int, double lengthSeconds) override {
        m_buffers.push_back(lengthSeconds);
        return uint32_t(m_buffers.size());
    }
    void destroyBuffer(uint32_t buffer) override {
        // Ids are never reused; a released buffer only needs to stop counting.
        if (buffer && buffer <= m_buffers.size()) m_buffers[buffer - 1] = 0.0;
    }

    uint32_t createVoice() override {
        // The lowest free slot is reused, so the id of a destroyed voice can come back for a new
        // one: with voices 1 to 3 and 2 destroyed, the next id is 2.
        for (std::size_t i = 0; i < m_voices.size(); ++i)
            if (!m_voices[i].used) {
                m_voices[i] = Voice{};
                m_voices[i].used = true;
                return uint32_t(i + 1);
            }
        m_voices.push_back(Voice{});
        m_voices.back().used = true;
        return uint32_t(m_voices.size());
    }
    void destroyVoice(uint32_t voice) override {
        if (Voice* v = get(voice)) *v = Voice{};
    }
    void setBuffer(uint32_t voice, uint32_t buffer) override {
        if (Voice* v = get(voice)) {
            v->buffer = buffer;
            v->state = VoiceState::Stopped;
            v->offset = 0;
        }
    }
    void setParams(uint32_t voice, const VoiceParams& params) override {
        if (Voice* v = get(voice)) {
            v->pitch = params.pitch;
            v->loop = params.loop;
        }
    }
    void play(uint32_t voice) override {
        if (Voice* v = get(voice)) {
            v->offset = 0;
            // With no buffer, a destroyed one or a zero length, the voice does not enter Playing,
            // so the caller sees the clip end at once.
            v->state = length(*v) > 0 ? VoiceState::Playing : VoiceState::Stopped;
        }
    }
    void stop(uint32_t voice) override {
        if (Voice* v = get(voice)) {
            v->state = VoiceState::Stopped;
            v->offset = 0;
        }
    }
    void pause(uint32_t voice) override {
        if (Voice* v = get(voice); v && v->state == VoiceState::Playing) v->state = VoiceState::Paused;
    }
    void resume(uint32_t voice) override {
        if (Voice* v = get(voice); v && v->state == VoiceState::Paused) v->state = VoiceState::Playing;
    }
    VoiceState state(uint32_t voice) const override {
        const Voice* v = get(voice);
        return v ? v->state : VoiceState::Stopped;
    }
    double offset(uint32_t voice) const override {
        const Voice* v = get(voice);
        return v ? v->offset : 0.0;
    }
    void setOffset(uint32_t voice, double seconds) override {
        if (Voice* v = get(voice)) {
            const double len = length(*v);
            // Both ends are clamped: in a 2 s clip, -1 gives 0 and 5 gives 2. The transport state
            // is left alone, so a playing voice put at the end finishes or wraps on the next
            // advance.
            v->offset = len > 0 ? std::fmin(std::fmax(seconds, 0.0), len) : 0.0;
        }
    }

    void setListener(Vec3, Vec3, Vec3) override {}
    void setMasterGain(float) override {}

    void advance(double dt) override {
        if (dt <= 0) return;
        for (Voice& v : m_voices) {
            if (!v.used || v.state != VoiceState::Playing) continue;
            const double len = length(v);
            v.offset += dt * v.pitch;
            if (v.offset < len) continue;
            // fmod keeps the overshoot, so loops do not drift: in a 1 s clip at 0.9, dt 0.1 at
            // pitch 2 gives 1.1, which wraps to 0.1. The length test sends a looping voice whose
            // buffer was destroyed to the stop branch, since fmod by zero gives NaN.
            if (v.loop && len > 0) {
                v.offset = std::fmod(v.offset, len);
            } else {
                v.state = VoiceState::Stopped;
                v.offset = 0;
            }
        }
    }

    bool render(float*, int) override { return false; }

private:
    struct Voice {
        bool used = false;
        uint32_t buffer = 0;
        VoiceState state = VoiceState::Stopped;
        double offset = 0;
        float pitch = 1;
        bool loop = false;
    };

    Voice* get(uint32_t id) {
        // The pointer goes into m_voices, so it holds only until createVoice grows the vector.
        return id && id <= m_voices.size() && m_voices[id - 1].used ? &m_voices[id - 1] : nullptr;
    }
    const Voice* get(uint32_t id) const { return const_cast<NullBackend*>(this)->get(id); }
    double length(const Voice& v) const {
        return v.buffer && v.buffer <= m_buffers.size() ? m_buffers[v.buffer - 1] : 0.0;
    }

    std::vector<double> m_buffers;  // lengths in seconds, by id - 1
    std::vector<Voice> m_voices;
};

}  // namespace

std::unique_ptr<VoiceBackend> makeNullBackend() { return std::make_unique<NullBackend>(); }

}  // namespace ah::audio
