// The audio server: clips, sources, one-shots and the listener, over one of
// three back ends. Gameplay never talks to it directly; the component layer
// (audio sources on scene objects, the listener on the active camera) does.
//
// Back ends share one set of semantics, so code that runs headless behaves as
// it does with a sound card:
//   Device   - the system's default output device.
//   Loopback - renders into memory on request (renderLoopback); no hardware.
//   Null     - no audio library at all; playing, pause and clip time are still
//              tracked and advance with update(dt).
// Asking for Device where none can be opened falls back to Null with one log
// line, and the game goes on silently.
//
// Positions are world positions (left-handed, +Z forward, +X right, Y up).
// Handles are small values; a handle whose object was released reads as
// empty: calls on it do nothing, return defaults and log one line.
//
// Everything runs on the main thread.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <filesystem>
#include <span>
#include <string>
#include <vector>

#include "platform/core/math.h"

namespace ah {

enum class AudioBackend { Device, Loopback, Null };

// How loudness falls with distance for a 3D source, d = distance to the
// listener, clamped to [minDistance, maxDistance]:
//   Inverse: gain = minDistance / d    (full volume inside minDistance; beyond
//            maxDistance it stops falling, so a far source stays faintly
//            audible, as players expect of a game)
//   Linear:  gain = 1 - (d - minDistance) / (maxDistance - minDistance)
//            (silent at maxDistance and beyond)
enum class AudioRolloff { Inverse, Linear };

// Reads a whole file; nullopt when it cannot. The default reads the local
// file system; Android swaps in its asset reader.
using AudioFileReader = std::function<std::optional<std::vector<uint8_t>>(const std::string& path)>;

struct AudioConfig {
    AudioBackend backend = AudioBackend::Device;
    int loopbackSampleRate = 44100;   // Hz, loopback only; output is always stereo
    int oneShotVoices = 32;           // shared by playOneShot and playClipAtPoint, 1..256;
                                      // when all are busy the oldest is cut off
    AudioFileReader readFile{};       // empty = local files
};

struct AudioClipHandle {
    uint32_t index = 0;
    uint32_t generation = 0;  // 0 = empty
    explicit operator bool() const { return generation != 0; }
    bool operator==(const AudioClipHandle&) const = default;
};

struct AudioSourceHandle {
    uint32_t index = 0;
    uint32_t generation = 0;  // 0 = empty
    explicit operator bool() const { return generation != 0; }
    bool operator==(const AudioSourceHandle&) const = default;
};

// Root-mean-square of samples, in full-scale units (int16 is divided by 32768).
float audioRms(std::span<const float> samples);
float audioRms(std::span<const int16_t> samples);

// Reads and decodes a sound file as a clip load does, through the checked
// read path; false with the reason ("not found", "is a directory", a WAV
// fault).
bool probeSoundFile(const std::filesystem::path& file, std::string& error);

class AudioWorld {
public:
    explicit AudioWorld(const AudioConfig& config = {});
    ~AudioWorld();
    AudioWorld(const AudioWorld&) = delete;
    AudioWorld& operator=(const AudioWorld&) = delete;

    // The back end actually in use (Null after a failed Device).
    AudioBackend backend() const;

    // ---- clips ----------------------------------------------------------
    // Loads a WAV file (PCM 8/16-bit, mono or stereo) through the file reader.
    // Loading the same path again returns the same clip. A missing or bad file
    // logs one line naming it and yields a valid, empty clip (length 0) that
    // plays as silence and ends at once.
    AudioClipHandle loadClip(const std::string& path);
    // A clip from samples in [-1, 1] (clamped), interleaved when stereo.
    // channels 1 or 2, sampleRate > 0; anything else gives an empty clip.
    AudioClipHandle createClip(std::span<const float> samples, int channels, int sampleRate,
                               const std::string& name = "generated");
    // Frees a clip; sources that use it stop and lose it.
    void releaseClip(AudioClipHandle clip);
    double clipLength(AudioClipHandle clip) const;  // seconds; 0 for empty or released
    const std::string& clipName(AudioClipHandle clip) const;

    // ---- sources --------------------------------------------------------
    // A new source: no clip, volume 1, pitch 1, no loop, 2D, at the origin,
    // distances 1..500 with inverse rolloff.
    AudioSourceHandle createSource();
    // Stops the source and its one-shots and frees it. Cheap (no allocation).
    void destroySource(AudioSourceHandle source);
    bool isValid(AudioSourceHandle source) const;

    // Changing the clip stops the source.
    void setClip(AudioSourceHandle source, AudioClipHandle clip);
    AudioClipHandle clip(AudioSourceHandle source) const;
    // 0..1, clamped. Also scales the source's running one-shots.
    void setVolume(AudioSourceHandle source, float volume);
    float volume(AudioSourceHandle source) const;
    // Playback speed factor, clamped to [0.05, 4]; also shifts the pitch.
    void setPitch(AudioSourceHandle source, float pitch);
    float pitch(AudioSourceHandle source) const;
    void setLoop(AudioSourceHandle source, bool loop);
    bool loop(AudioSourceHandle source) const;
    // 0 = 2D (no position, no attenuation), 1 = 3D. The mixer has no partial
    // blend: values below 0.5 play as 2D, the rest as 3D.
    void setSpatialBlend(AudioSourceHandle source, float blend);
    float spatialBlend(AudioSourceHandle source) const;
    void setPosition(AudioSourceHandle source, Vec3 position);
    Vec3 position(AudioSourceHandle source) const;
    // Units; minDistance >= 0.01, maxDistance >= minDistance (both clamped).
    void setDistances(AudioSourceHandle source, float minDistance, float maxDistance);
    void setRolloff(AudioSourceHandle source, AudioRolloff rolloff);

    // Plays the clip from the start (restarts a playing or paused source).
    // One-shots of the source go on.
    void play(AudioSourceHandle source);
    // Plays `clip` once over whatever the source plays, at the source's
    // position, volume times volumeScale (>= 0; may exceed 1) and pitch, on a
    // voice of the shared pool. Does not touch the source's own clip.
    void playOneShot(AudioSourceHandle source, AudioClipHandle clip, float volumeScale = 1.0f);
    // Stops the clip and the source's one-shots; time returns to 0.
    void stop(AudioSourceHandle source);
    void pause(AudioSourceHandle source);
    void unpause(AudioSourceHandle source);
    // True while the source's own clip plays (not its one-shots). A source
    // held by pauseAll still counts as playing; one paused by pause() does not.
    bool isPlaying(AudioSourceHandle source) const;
    // Seconds into the source's clip.
    double time(AudioSourceHandle source) const;
    void setTime(AudioSourceHandle source, double seconds);

    // A 3D one-shot at a world point (distances 1..500, inverse rolloff) that
    // frees its voice when done. volume >= 0.
    void playClipAtPoint(AudioClipHandle clip, Vec3 position, float volume = 1.0f);
    // One-shots still sounding (source and point ones); for tests and stats.
    int activeOneShots() const;

    // ---- listener -------------------------------------------------------
    // forward and up need not be unit length; a zero vector keeps the old one.
    void setListener(Vec3 position, Vec3 forward, Vec3 up);
    // 0..1, clamped; scales everything.
    void setMasterVolume(float volume);
    float masterVolume() const;

    // ---- frame ----------------------------------------------------------
    // Application pause: everything that plays holds where it is until
    // resumeAll. Sources started while paused start held.
    void pauseAll();
    void resumeAll();
    bool isPausedAll() const;
    // Once per frame. Advances the Null back end's clocks by dt seconds of
    // simulated time (the other back ends keep their own) and recycles
    // finished one-shots.
    void update(double dt);

    // ---- loopback -------------------------------------------------------
    // Renders `frames` stereo frames (interleaved L, R) and advances playback
    // by as much. Empty unless the back end is Loopback.
    std::vector<float> renderLoopback(int frames);
    std::vector<int16_t> renderLoopbackInt16(int frames);

    struct Impl;

private:
    std::unique_ptr<Impl> m_impl;
};

}  // namespace ah
