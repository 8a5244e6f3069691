// The OpenAL back end, for the system device and for loopback rendering.
// This file is the only place that converts to OpenAL's right-handed frame:
// the world is left-handed with +Z forward, so z is negated on the way in
// (positions and listener directions alike); +X stays right and Y up.
#include <algorithm>
#include <string>
#include <vector>

#include "platform/audio/al_api.h"
#include "platform/audio/voice_backend.h"
#include "platform/core/log.h"

namespace ah::audio {
namespace {

// Mirrors the z axis: (1, 2, 3) becomes (1, 2, -3). Lengths and distances do not change, so
// minDistance and maxDistance need no conversion.
Vec3 toAl(Vec3 v) { return {v.x, v.y, -v.z}; }

// Ids are OpenAL's own source and buffer names. createVoice hands out 0 when the mixer is full,
// and the voice calls return early on 0, so a refused voice simply stays silent and reads as
// stopped.
class OpenAlBackend final : public VoiceBackend {
public:
    // The order matters: sources go first because OpenAL will not delete a buffer that a source
    // still holds, and the context must stop being current before it is destroyed. The device
    // closes last. It also cleans up after an open that failed halfway, when there may be a device
    // but no context.
    ~OpenAlBackend() override {
        if (m_context) {
            current();
            for (ALuint s : m_sources) alDeleteSources(1, &s);
            for (ALuint b : m_buffers) alDeleteBuffers(1, &b);
            alcMakeContextCurrent(nullptr);
            alcDestroyContext(m_context);
        }
        if (m_device) alcCloseDevice(m_device);
    }

    // On false, whatever was opened so far stays in the members for the destructor to close. Meant
    // to be called once, before any other method.
    bool open(AudioBackend kind, int sampleRate) {
        m_kind = kind;
        if (kind == AudioBackend::Loopback) {
            if (!alcIsExtensionPresent(nullptr, "ALC_SOFT_loopback")) {
                log::warn("audio: no loopback rendering in this OpenAL; using the silent back end");
                return false;
            }
            auto openLoopback = reinterpret_cast<LPALCLOOPBACKOPENDEVICESOFT>(
                alcGetProcAddress(nullptr, "alcLoopbackOpenDeviceSOFT"));
            m_render = reinterpret_cast<LPALCRENDERSAMPLESSOFT>(
                alcGetProcAddress(nullptr, "alcRenderSamplesSOFT"));
            m_device = openLoopback ? openLoopback(nullptr) : nullptr;
            // Both entry points are needed: a loopback device that cannot be rendered from would
            // produce nothing.
            if (!m_device || !m_render) {
                log::warn("audio: cannot open a loopback device; using the silent back end");
                return false;
            }
            // Plain stereo, no HRTF and no limiter: tests compare levels linearly.
            const ALCint attrs[] = {ALC_FORMAT_CHANNELS_SOFT, ALC_STEREO_SOFT,
                                    ALC_FORMAT_TYPE_SOFT,     ALC_FLOAT_SOFT,
                                    ALC_FREQUENCY,            std::clamp(sampleRate, 8000, 192000),
                                    ALC_HRTF_SOFT,            ALC_FALSE,
                                    ALC_OUTPUT_LIMITER_SOFT,  ALC_FALSE,
                                    ALC_MONO_SOURCES,         kSources,
                                    ALC_STEREO_SOURCES,       kStereoSources,
                                    0};
            m_context = alcCreateContext(m_device, attrs);
        } else {
            m_device = alcOpenDevice(nullptr);
            if (!m_device) {
                log::warn("audio: no output device; the game goes on silently");
                return false;
            }
            const ALCint attrs[] = {ALC_MONO_SOURCES, kSources, ALC_STEREO_SOURCES, kStereoSources, 0};
            m_context = alcCreateContext(m_device, attrs);
        }
        if (!m_context) {
            log::warn("audio: cannot create an OpenAL context; the game goes on silently");
            return false;
        }
        current();
        // Without this extension the distance model belongs to the whole context, so the inverse
        // model set below applies to linear sources too.
        m_perSourceModel = alIsExtensionPresent("AL_EXT_source_distance_model");
        if (m_perSourceModel) alEnable(AL_SOURCE_DISTANCE_MODEL);
        alDistanceModel(AL_INVERSE_DISTANCE_CLAMPED);
        // Switches the Doppler effect off; only setPitch-style parameters change a voice's pitch.
        alDopplerFactor(0.0f);
        alGetError();
        return true;
    }

    AudioBackend kind() const override { return m_kind; }

    uint32_t createBuffer(const int16_t* samples, std::size_t frames, int channels, int sampleRate,
                          double) override {
        current();
        // OpenAL keeps the first error until it is read, so a stale one from an earlier call would
        // make the check below fail a good buffer.
        alGetError();
        ALuint b = 0;
        alGenBuffers(1, &b);
        if (alGetError() != AL_NO_ERROR) return 0;
        // The size is in bytes: 100 stereo frames are 100 * 2 * 2 = 400.
        alBufferData(b, channels == 2 ? AL_FORMAT_STEREO16 : AL_FORMAT_MONO16, samples,
                     ALsizei(frames * std::size_t(channels) * sizeof(int16_t)), sampleRate);
        if (alGetError() != AL_NO_ERROR) {
            alDeleteBuffers(1, &b);
            return 0;
        }
        m_buffers.push_back(b);
        return b;
    }
    void destroyBuffer(uint32_t buffer) override {
        current();
        // Ids not in the list, 0 included, are ignored. Detach the buffer from its voices first,
        // since OpenAL refuses to delete one that is in use.
        auto it = std::find(m_buffers.begin(), m_buffers.end(), buffer);
        if (it == m_buffers.end()) return;
        ALuint b = buffer;
        alDeleteBuffers(1, &b);
        m_buffers.erase(it);
    }

    uint32_t createVoice() override {
        current();
        alGetError();
        ALuint s = 0;
        alGenSources(1, &s);
        if (alGetError() != AL_NO_ERROR || s == 0) {
            // Logged once per back end, because a full mixer can refuse many voices in a row.
            if (!m_warnedFull) log::warn("audio: the mixer is out of voices; extra sources stay silent");
            m_warnedFull = true;
            return 0;
        }
        m_sources.push_back(s);
        return s;
    }
    void destroyVoice(uint32_t voice) override {
        if (!voice) return;
        current();
        auto it = std::find(m_sources.begin(), m_sources.end(), voice);
        if (it == m_sources.end()) return;
        ALuint s = voice;
        alSourceStop(s);
        alDeleteSources(1, &s);
        m_sources.erase(it);
    }
    void setBuffer(uint32_t voice, uint32_t buffer) override {
        if (!voice) return;
        current();
        // OpenAL rejects a buffer change on a playing or paused source, so the stop must come
        // first.
        alSourceStop(voice);
        alSourcei(voice, AL_BUFFER, ALint(buffer));
    }
    // A voice can switch between 2D and 3D, so each branch sets the relative flag, position and
    // rolloff factor again; leaving one out would keep the other mode's value.
    void setParams(uint32_t voice, const VoiceParams& p) override {
        if (!voice) return;
        current();
        alSourcef(voice, AL_GAIN, p.gain);
        alSourcef(voice, AL_PITCH, p.pitch);
        alSourcei(voice, AL_LOOPING, p.loop ? AL_TRUE : AL_FALSE);
        if (p.spatial) {
            const Vec3 pos = toAl(p.position);
            alSourcei(voice, AL_SOURCE_RELATIVE, AL_FALSE);
            alSource3f(voice, AL_POSITION, pos.x, pos.y, pos.z);
            alSourcef(voice, AL_REFERENCE_DISTANCE, p.minDistance);
            alSourcef(voice, AL_MAX_DISTANCE, p.maxDistance);
            // With factor 1, OpenAL's inverse formula min / (min + factor * (d - min)) reduces to
            // min / d: min 2 at distance 8 gives 0.25.
            alSourcef(voice, AL_ROLLOFF_FACTOR, 1.0f);
            if (m_perSourceModel)
                alSourcei(voice, AL_DISTANCE_MODEL,
                          p.rolloff == AudioRolloff::Linear ? AL_LINEAR_DISTANCE_CLAMPED
                                                            : AL_INVERSE_DISTANCE_CLAMPED);
        } else {
            // Head-relative at the listener, no attenuation: plain 2D.
            alSourcei(voice, AL_SOURCE_RELATIVE, AL_TRUE);
            alSource3f(voice, AL_POSITION, 0, 0, 0);
            alSourcef(voice, AL_ROLLOFF_FACTOR, 0.0f);
        }
    }
    void play(uint32_t voice) override {
        if (!voice) return;
        current();
        // Playing a paused source would continue from where it stopped; the rewind makes it start
        // at 0.
        alSourceRewind(voice);
        alSourcePlay(voice);
    }
    void stop(uint32_t voice) override {
        if (!voice) return;
        current();
        alSourceStop(voice);
        alSourceRewind(voice);
    }
    void pause(uint32_t voice) override {
        // state() has already made the context current, so pause and resume need no call of their
        // own.
        if (!voice || state(voice) != VoiceState::Playing) return;
        alSourcePause(voice);
    }
    void resume(uint32_t voice) override {
        // The guard is needed because alSourcePlay restarts a playing source and starts a stopped
        // one.
        if (!voice || state(voice) != VoiceState::Paused) return;
        alSourcePlay(voice);
    }
    VoiceState state(uint32_t voice) const override {
        if (!voice) return VoiceState::Stopped;
        current();
        ALint st = AL_STOPPED;
        alGetSourcei(voice, AL_SOURCE_STATE, &st);
        if (st == AL_PLAYING) return VoiceState::Playing;
        if (st == AL_PAUSED) return VoiceState::Paused;
        // Covers the initial state as well, which is where a rewound source ends up after stop.
        return VoiceState::Stopped;
    }
    double offset(uint32_t voice) const override {
        if (!voice) return 0.0;
        current();
        ALfloat sec = 0;
        alGetSourcef(voice, AL_SEC_OFFSET, &sec);
        return sec;
    }
    void setOffset(uint32_t voice, double seconds) override {
        if (!voice) return;
        current();
        alSourcef(voice, AL_SEC_OFFSET, float(std::max(seconds, 0.0)));
        alGetError();  // out of range offsets are refused; nothing to do about them
    }

    void setListener(Vec3 position, Vec3 forward, Vec3 up) override {
        current();
        const Vec3 p = toAl(position), f = toAl(forward), u = toAl(up);
        // OpenAL wants the forward vector first, then up, in one array of six.
        const ALfloat orientation[6] = {f.x, f.y, f.z, u.x, u.y, u.z};
        alListener3f(AL_POSITION, p.x, p.y, p.z);
        alListenerfv(AL_ORIENTATION, orientation);
    }
    void setMasterGain(float gain) override {
        current();
        alListenerf(AL_GAIN, gain);
    }
    // Nothing to do: the device mixes on its own clock, and loopback playback moves on only as
    // render asks for frames.
    void advance(double) override {}

    bool render(float* out, int frames) override {
        if (m_kind != AudioBackend::Loopback || !m_render) return false;
        current();
        m_render(m_device, out, frames);
        return true;
    }

private:
    // Several worlds may live in one process (tests); each call makes its own
    // context current first. Cheap when it already is.
    void current() const {
        if (m_context && alcGetCurrentContext() != m_context) alcMakeContextCurrent(m_context);
    }

    // Requested as attributes when the context is created; createVoice still checks each source,
    // whatever the mixer grants.
    static constexpr ALCint kSources = 480;
    static constexpr ALCint kStereoSources = 32;

    AudioBackend m_kind = AudioBackend::Device;
    ALCdevice* m_device = nullptr;
    ALCcontext* m_context = nullptr;
    // Set only for loopback; render returns false while it is null.
    LPALCRENDERSAMPLESSOFT m_render = nullptr;
    bool m_perSourceModel = false;
    bool m_warnedFull = false;
    // Live names from createVoice and createBuffer, kept so that the destructor can delete what
    // callers left behind.
    std::vector<ALuint> m_sources;
    std::vector<ALuint> m_buffers;
};

}  // namespace

std::unique_ptr<VoiceBackend> makeOpenAlBackend(AudioBackend kind, int loopbackSampleRate) {
    if (std::string why; !al::load(&why)) {
        log::warn("audio: ", why, "; the game goes on silently");
        return nullptr;
    }
    auto backend = std::make_unique<OpenAlBackend>();
    // Dropping the back end here runs its destructor, which closes a device that open left behind.
    if (!backend->open(kind, loopbackSampleRate)) return nullptr;
    return backend;
}

}  // namespace ah::audio
