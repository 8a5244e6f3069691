// The mixer interface the audio world drives. Private to the audio module.
// A voice is one playing stream; the world maps sources and one-shots onto
// voices. Ids are the back end's own; 0 is never a valid id.
#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>

#include "platform/audio/audio_world.h"

namespace ah::audio {

enum class VoiceState { Stopped, Playing, Paused };

// Everything about a voice except its clip and its transport state.
// Positions arrive in world convention; the back end converts.
struct VoiceParams {
    float gain = 1.0f;
    float pitch = 1.0f;
    bool loop = false;
    bool spatial = false;
    Vec3 position;
    float minDistance = 1.0f;
    float maxDistance = 500.0f;
    AudioRolloff rolloff = AudioRolloff::Inverse;
};

class VoiceBackend {
public:
    virtual ~VoiceBackend() = default;
    virtual AudioBackend kind() const = 0;

    // Returns a buffer id (0 if the mixer has no room); samples interleaved.
    virtual uint32_t createBuffer(const int16_t* samples, std::size_t frames, int channels,
                                  int sampleRate, double lengthSeconds) = 0;
    virtual void destroyBuffer(uint32_t buffer) = 0;

    // Returns 0 when the mixer is out of voices.
    virtual uint32_t createVoice() = 0;
    virtual void destroyVoice(uint32_t voice) = 0;
    // Stops the voice. buffer 0 detaches.
    virtual void setBuffer(uint32_t voice, uint32_t buffer) = 0;
    virtual void setParams(uint32_t voice, const VoiceParams& params) = 0;
    virtual void play(uint32_t voice) = 0;  // from the start
    virtual void stop(uint32_t voice) = 0;
    virtual void pause(uint32_t voice) = 0;
    virtual void resume(uint32_t voice) = 0;  // paused -> playing; otherwise nothing
    virtual VoiceState state(uint32_t voice) const = 0;
    virtual double offset(uint32_t voice) const = 0;
    virtual void setOffset(uint32_t voice, double seconds) = 0;

    virtual void setListener(Vec3 position, Vec3 forward, Vec3 up) = 0;
    virtual void setMasterGain(float gain) = 0;
    virtual void advance(double dt) = 0;

    // Loopback only: renders stereo float frames into out (2 * frames floats).
    virtual bool render(float* out, int frames) = 0;
};

std::unique_ptr<VoiceBackend> makeNullBackend();
// The device, with voice states and positions kept by simulated time
// (clocked_backend.cpp): what gameplay reads never depends on the device's thread.
std::unique_ptr<VoiceBackend> makeClockedBackend(std::unique_ptr<VoiceBackend> device);
// nullptr (with one log line) when no device or loopback can be made.
std::unique_ptr<VoiceBackend> makeOpenAlBackend(AudioBackend kind, int loopbackSampleRate);

}  // namespace ah::audio
