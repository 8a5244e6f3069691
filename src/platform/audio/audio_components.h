// The audio component layer: sources and the listener on scene objects, and
// the per-world system that owns the AudioWorld server.
//
// AudioSystem does its work in the frame's present() phase (after LateUpdate
// and deferred destruction), headless too: it moves every playing source to
// its entity's position, places the listener at the active AudioListener and
// advances the server by the frame's delta time. The Null back end counts
// clip time only in that update, so a headless run must not skip it. While
// the world is paused no frame runs, so clip time stands still with it.
//
// Clips are paths under the asset root ("sounds/growl.wav"), loaded once
// through the server's cache on first use.
#pragma once

#include <filesystem>
#include <string>
#include <vector>

#include "platform/audio/audio_world.h"
#include "platform/core/world.h"
#include "platform/fields/field.h"
#include "platform/level/level.h"

namespace ah {

// A clip as level files write it: a path string relative to the asset root
// (null or "" = no clip). The loaded handle is cached on first use.
struct AudioClipRef {
    std::string path;

    AudioClipRef() = default;
    AudioClipRef(std::string p) : path(std::move(p)) {}
    AudioClipRef(const char* p) : path(p ? p : "") {}

    bool empty() const { return path.empty(); }
    bool operator==(const AudioClipRef& o) const { return path == o.path; }
    // A clip reads as its path. The field layer writes values out through a
    // qualified call that cannot see overloads declared after it, so this
    // conversion is what turns a clip into its JSON string there.
    operator const std::string&() const { return path; }

    // Filled by AudioSystem::clip(); tied to the server that loaded it.
    mutable AudioClipHandle handle{};
    mutable const AudioWorld* loadedBy = nullptr;
};

// Fields support, found by argument-dependent lookup from fields::fromJsonR.
bool fromJson(const Json& j, AudioClipRef& out, std::string& err);

struct AudioSystemConfig {
    AudioConfig server{.backend = AudioBackend::Null};  // Null headless, Device in a window, Loopback in tests
    std::filesystem::path assetRoot = "assets";          // clip paths are relative to it
};

class AudioSource;
class AudioListener;

// A sound that started (a source's Play or play on awake, a one-shot, a clip
// at a point), as captions read them.
struct StartedSound {
    uint64_t serial = 0;  // counts up from 1 over the world's life
    std::string clip;     // its path as authored ("sounds/laugh_1.wav")
    Vec3 position;        // where it was heard from (world space)
    bool spatial = false; // a 3D sound (spatial blend 0.5 or more)
    float volume = 1;     // the source's volume times the one-shot's scale
};

class AudioSystem : public EngineSystem {
public:
    AudioSystem(World& world, AudioSystemConfig config);
    ~AudioSystem() override;

    AudioWorld& server() { return m_server; }
    const AudioSystemConfig& config() const { return m_config; }

    // The clip's handle, loading it on first use; empty for an empty ref. A
    // missing file logs one line (from the server) and plays as silence.
    AudioClipHandle clip(const AudioClipRef& ref);

    // The most recently enabled listener still enabled, or null.
    AudioListener* activeListener() const { return m_listeners.empty() ? nullptr : m_listeners.back(); }

    // Application pause: everything holds while paused. Idempotent; the
    // audio components forward their onApplicationPause here, and the app
    // may call it directly.
    void setApplicationPaused(bool paused);

    void present() override;

    // The latest starts (up to kStartedKept), oldest first.
    static constexpr size_t kStartedKept = 32;
    const std::vector<StartedSound>& startedSounds() const { return m_started; }
    uint64_t lastStartedSerial() const { return m_startSerial; }
    void noteStarted(const AudioClipRef& clip, Vec3 position, bool spatial, float volume);

    // --- used by the components -------------------------------------------
    void addSource(AudioSource& s);
    void removeSource(AudioSource& s);
    void pushListener(AudioListener& l);
    void removeListener(AudioListener& l);

private:
    World& m_world;
    AudioSystemConfig m_config;
    AudioWorld m_server;
    std::vector<AudioSource*> m_sources;     // with a server source
    std::vector<AudioListener*> m_listeners;  // enabled, in enable order
    std::vector<StartedSound> m_started;
    uint64_t m_startSerial = 0;
    bool m_paused = false;
};

// The world's audio system, created with the default config (Null back end)
// on first use.
AudioSystem& audio(World& world);
// Creates the world's audio system with `config`. Call before anything uses
// audio(world); a second call logs a line and returns the existing system.
AudioSystem& configureAudio(World& world, AudioSystemConfig config);

// Where the level check finds clips (the asset root, "<root>/assets"); the
// program's level check sets it. Unset (the default), the check leaves
// sounds alone: a game run reports a bad clip when it loads it.
void setSoundCheckRoot(std::filesystem::path assetRoot);

// A 3D one-shot at a world point (a hiding spot's leave sound).
void playClipAtPoint(World& world, const AudioClipRef& clip, Vec3 position, float volume = 1.0f);

// A sound on a scene object. The public fields are the truth: changes made
// to them by gameplay or a scenario reach the server at the next call or
// frame. The server source exists from the first activation to destruction.
class AudioSource : public Component, public LevelCheckable {
public:
    AudioClipRef clip;
    float volume = 1.0f;        // 0..1
    float pitch = 1.0f;         // playback speed, 0.05..4
    bool loop = false;
    bool playOnAwake = true;    // plays on every activation, as engines do
    float spatialBlend = 0.0f;  // 0 = 2D, 1 = 3D (below 0.5 plays as 2D)
    float minDistance = 1.0f;   // scene units, full volume inside
    float maxDistance = 500.0f; // scene units, attenuation stops here
    // false: the inverse rolloff, loud near and never quite silent; true:
    // linear from minDistance down to silence at maxDistance (sounds a
    // player must be able to judge the distance of, like the teacher's steps).
    bool linearRolloff = false;
    bool mute = false;

    ~AudioSource() override;
    void describe(FieldVisitor& v) override;
    // The level check opens the clip under the sound check root (when set)
    // and reports a file that is missing, not a regular file or no sound.
    void checkLevel(std::vector<std::string>& faults) const override;
    void onEnable() override;
    void onDisable() override;
    void onDestroy() override;
    void onApplicationPause(bool paused) override;

    // Plays `clip` from the start. On an inactive or disabled source: a log
    // line and nothing else.
    void Play();
    // Plays `oneShot` once over whatever the source plays, at volume times
    // volumeScale; the source's own clip is untouched.
    void PlayOneShot(const AudioClipRef& oneShot, float volumeScale = 1.0f);
    void Stop();
    void Pause();
    void UnPause();
    bool isPlaying() const;
    // Seconds into the clip.
    double time() const;
    // Times the clip has started playing (Play, play on awake, an UnPause
    // that resumed it), and the clip time the latest start began at.
    int startCount() const { return m_startCount; }
    double startedFrom() const { return m_startedFrom; }

    // The server's source; empty before the first activation.
    AudioSourceHandle serverHandle() const { return m_source; }

    // Pushes the fields and the entity's position to the server.
    void sync();

private:
    bool ensureSource(const char* what);
    void release();
    void noteStart(double from);

    AudioSourceHandle m_source{};
    AudioSystem* m_system = nullptr;
    // Last values pushed, so a frame costs nothing when nothing changed.
    std::string m_pushedClip;
    float m_pushedVolume = -1, m_pushedPitch = -1, m_pushedBlend = -1, m_pushedMin = -1, m_pushedMax = -1;
    int m_pushedLoop = -1;
    int m_pushedRolloff = -1;
    uint64_t m_pushedTransform = 0;
    int m_startCount = 0;
    double m_startedFrom = 0;
};

// Where the world is heard from; put it on the camera. With several enabled,
// the most recently enabled one hears.
class AudioListener : public Component {
public:
    ~AudioListener() override;
    void onEnable() override;
    void onDisable() override;
    void onApplicationPause(bool paused) override;

private:
    AudioSystem* m_system = nullptr;  // set while pushed
};

}  // namespace ah
