/*
 * Keeps tables of clips, sources and one-shots, and plays them through a voice back end that does
 * the mixing or only counts time. Callers hold handles of index and generation, and lookups turn a
 * stale one into null, so most calls on a dead source do nothing. A clip ends up as a back end
 * buffer number, where 0 means silence. Setters correct their value, store it in the source and
 * push it to its voice and to the one-shots it started. The global pause is a shared flag that
 * each start must respect. update() has to run regularly, because it moves the clock and frees
 * finished one-shots.
 */
#include "platform/audio/audio_world.h"

#include <algorithm>
#include <cassert>
#include <cmath>
#include <fstream>
#include <iterator>
#include <unordered_map>

#include "platform/audio/voice_backend.h"
#include "platform/audio/wav.h"
#include "platform/core/checked_read.h"
#include "platform/core/log.h"

namespace ah {

using audio::VoiceParams;
using audio::VoiceState;

namespace {

// Why the last read of readLocalFile failed (main thread only, as loading is).
std::string& lastReadError() {
    // Holds one reason at a time, so readClip has to fetch it right after the read that failed.
    static std::string e;
    return e;
}

std::optional<std::vector<uint8_t>> readLocalFile(const std::string& path) {
    std::vector<uint8_t> bytes;
    ReadResult read = readContentFile(path, content_limits::kSoundBytes, bytes);
    // Stored before the check, on success too, so a reason left by an earlier file does not
    // outlive this read.
    lastReadError() = read.error;
    if (!read) return std::nullopt;
    return bytes;
}

// Enough for any header the game's tools write; a longer one is read whole.
constexpr size_t kWavHeadBytes = 4096;

// Used by playClipAtPoint, which has no source to take distances from. The maximum also replaces a
// non-finite maximum in setDistances.
constexpr float kPointMinDistance = 1.0f;
constexpr float kPointMaxDistance = 500.0f;

}  // namespace

// Root mean square, summed in double so that many small squares are not lost to float rounding.
// The samples 1, -1, 0, 0 sum to 2, average 0.5 and give about 0.707. Empty input returns 0
// instead of dividing by zero.
float audioRms(std::span<const float> samples) {
    if (samples.empty()) return 0.0f;
    double sum = 0;
    for (float s : samples) sum += double(s) * s;
    return float(std::sqrt(sum / double(samples.size())));
}

// Same measure for 16-bit samples. Dividing by 32768 maps -32768 to exactly -1, so a block of
// constant 16384 gives 0.5, as floats of 0.5 do in the other overload.
float audioRms(std::span<const int16_t> samples) {
    if (samples.empty()) return 0.0f;
    double sum = 0;
    for (int16_t s : samples) {
        const double v = s / 32768.0;
        sum += v * v;
    }
    return float(std::sqrt(sum / double(samples.size())));
}

// Slots are reused through the free lists and never shift, so an index in a handle stays
// meaningful. The vectors can still reallocate when they grow, so a pointer into one must not be
// kept across a call that adds an entry.
struct AudioWorld::Impl {
    bool localReader = false;  // config.readFile is readLocalFile
    struct Clip {
        uint32_t generation = 1;
        bool alive = false;
        std::string name{};  // the path for loaded clips
        // True only while clipByPath points at this slot. A clip from createClip may carry the
        // same name as a loaded path, and without this flag releasing it would erase the other
        // clip's entry.
        bool cached = false;
        double length = 0;
        uint32_t buffer = 0;  // 0 for an empty clip
    };
    struct Source {
        uint32_t generation = 1;
        bool alive = false;
        uint32_t voice = 0;
        AudioClipHandle clip;
        float volume = 1;
        // The value as set, kept for reading back; the voice sees only params.spatial, which is
        // derived from it.
        float blend = 0;
        VoiceParams params;  // gain is the volume
        // A pause asked for on this source, which resumeAll leaves alone. pause() and unpause()
        // trade this flag against held while the global pause is on.
        bool userPaused = false;
        bool held = false;  // paused by pauseAll, resumes with resumeAll
    };
    // Entries are not removed once made; each keeps its voice and is reused when busy goes false.
    struct OneShot {
        uint32_t voice = 0;
        bool busy = false;
        bool held = false;
        AudioSourceHandle owner;  // empty for a clip at a point
        AudioClipHandle clip;
        float scale = 1;
        // Start order, used to find the oldest entry when one has to be cut off.
        uint64_t serial = 0;
    };

    AudioConfig config;
    std::unique_ptr<audio::VoiceBackend> backend;
    std::vector<Clip> clips;
    std::vector<uint32_t> freeClips;
    // Stores only the slot index. loadClip adds the slot's current generation, which is right
    // because releaseClip erases the entry before the slot can be reused.
    std::unordered_map<std::string, uint32_t> clipByPath;
    std::vector<Source> sources;
    std::vector<uint32_t> freeSources;
    std::vector<uint32_t> spareVoices;  // voices of destroyed sources, kept for reuse
    std::vector<OneShot> oneShots;
    uint64_t nextSerial = 1;
    bool pausedAll = false;
    float master = 1;
    // The last usable listener axes, kept for when setListener is given a zero vector.
    Vec3 listenerForward = Vec3::forward();
    Vec3 listenerUp = Vec3::up();

    // Index, alive flag and generation must all match. If slot 3 is released at generation 1, it
    // moves to 2, and an old handle {3, 1} gets null even after another clip takes the slot.
    Clip* clip(AudioClipHandle h) {
        if (!h || h.index >= clips.size()) return nullptr;
        Clip& c = clips[h.index];
        return c.alive && c.generation == h.generation ? &c : nullptr;
    }
    // The text in what names the operation for the log line. Null asks quietly, for callers such
    // as isValid and destroySource where a dead handle is a normal answer.
    Source* source(AudioSourceHandle h, const char* what) {
        if (h && h.index < sources.size()) {
            Source& s = sources[h.index];
            if (s.alive && s.generation == h.generation) return &s;
        }
        if (what) log::warn("audio: ", what, " on an empty source handle; ignored");
        return nullptr;
    }

    // Leaves the generation alone, because releaseClip has already raised it on a reused slot.
    // Growing the vector invalidates Clip pointers taken earlier.
    AudioClipHandle addClip(std::string name, double length, uint32_t buffer) {
        uint32_t index;
        if (!freeClips.empty()) {
            index = freeClips.back();
            freeClips.pop_back();
        } else {
            index = uint32_t(clips.size());
            clips.emplace_back();
        }
        Clip& c = clips[index];
        c.alive = true;
        c.name = std::move(name);
        c.cached = false;
        c.length = length;
        c.buffer = buffer;
        return {index, c.generation};
    }

    AudioClipHandle addPcm(std::string name, const audio::PcmData& pcm) {
        return addSamples(std::move(name), pcm.samples.data(), pcm.frames(), pcm.channels, pcm.sampleRate,
                          pcm.lengthSeconds());
    }
    // `samples` may be null for the silent back end, which keeps the length only.
    AudioClipHandle addSamples(std::string name, const int16_t* samples, std::size_t frames, int channels,
                               int sampleRate, double length) {
        // A clip without frames gets no buffer, and play() treats buffer 0 as silence that has
        // already ended.
        uint32_t buffer = 0;
        if (frames > 0) {
            buffer = backend->createBuffer(samples, frames, channels, sampleRate, length);
            if (!buffer) log::warn("audio: no room in the mixer for clip ", name, "; it plays as silence");
        }
        // Without a buffer the length is dropped too, so a clip that plays as silence does not
        // report a duration.
        return addClip(std::move(name), buffer ? length : 0.0, buffer);
    }

    // Gives back a live clip even on failure: an unreadable or bad file becomes an empty one.
    // loadClip caches that as well, so a missing file is read and logged once rather than on each
    // use.
    AudioClipHandle readClip(const std::string& path) {
        // The header shortcut opens the path on disk itself, so it is limited to the built-in
        // reader; a configured readFile may get its bytes elsewhere. An empty result falls through
        // to the whole read.
        if (localReader && backend->kind() == AudioBackend::Null)
            if (std::optional<AudioClipHandle> lean = loadLength(path)) return *lean;
        std::optional<std::vector<uint8_t>> bytes = config.readFile(path);
        if (!bytes) {
            // Only readLocalFile fills lastReadError. With a configured reader the text there
            // would belong to some other read.
            const std::string why = localReader ? lastReadError() : std::string();
            log::error("audio: cannot read sound file ", path, why.empty() ? "" : " (it " + why + ")",
                       "; using silence");
            return addClip(path, 0.0, 0);
        }
        audio::PcmData pcm;
        std::string why;
        if (!audio::decodeWav(*bytes, pcm, why)) {
            log::error("audio: bad sound file ", path, ": ", why, "; using silence");
            return addClip(path, 0.0, 0);
        }
        return addPcm(path, pcm);
    }

    // The silent back end keeps only each clip's length, so only the header is
    // read, with the checks and words of a whole read; nullopt when the header
    // runs past the first bytes (the caller reads it whole).
    std::optional<AudioClipHandle> loadLength(const std::string& path) {
        std::vector<uint8_t> head;
        uint64_t size = 0;
        if (ReadResult read = readContentHead(path, content_limits::kSoundBytes, kWavHeadBytes, head, size); !read) {
            log::error("audio: cannot read sound file ", path, read.error.empty() ? "" : " (it " + read.error + ")",
                       "; using silence");
            return addClip(path, 0.0, 0);
        }
        audio::WavLayout layout;
        std::string why;
        // The scan gets the size reported by the read as well as the head, since the head may be
        // just the first 4096 bytes of a longer file.
        switch (audio::scanWav(head, size_t(size), layout, why)) {
            case audio::WavScan::Ok:
                return addSamples(path, nullptr, layout.frames, layout.channels, layout.sampleRate,
                                  layout.lengthSeconds());
            case audio::WavScan::Failed:
                log::error("audio: bad sound file ", path, ": ", why, "; using silence");
                return addClip(path, 0.0, 0);
            case audio::WavScan::NeedMore: break;
        }
        return std::nullopt;
    }

    // Folds an empty handle, a stale handle and a clip without a buffer into 0, so the play calls
    // need a single test for nothing to hear.
    uint32_t bufferOf(AudioClipHandle h) {
        Clip* c = clip(h);
        return c ? c->buffer : 0;
    }

    // One-shots already sounding follow their source, so a fade or a move applies to them as well.
    // Each keeps its own scale.
    void pushParams(const Source& s, AudioSourceHandle h) {
        backend->setParams(s.voice, s.params);
        for (OneShot& o : oneShots)
            if (o.busy && o.owner == h) backend->setParams(o.voice, oneShotParams(s, o.scale));
    }
    // Pitch, position and distances come from the source, while gain is its volume times the
    // scale: 0.5 and 0.8 give 0.4. Loop is forced off, because a looping voice would not stop by
    // itself and update() could not free it.
    static VoiceParams oneShotParams(const Source& s, float scale) {
        VoiceParams p = s.params;
        p.gain = s.volume * scale;
        p.loop = false;
        return p;
    }

    // A free voice of the shared pool; cuts off the oldest when all are busy.
    OneShot* acquireOneShot() {
        for (OneShot& o : oneShots)
            if (!o.busy && o.voice) return &o;
        // The pool grows on demand up to the configured limit. If the back end has no voice to
        // give, control falls through to reusing the oldest.
        if (int(oneShots.size()) < config.oneShotVoices) {
            const uint32_t v = backend->createVoice();
            if (v) {
                oneShots.push_back(OneShot{});
                oneShots.back().voice = v;
                return &oneShots.back();
            }
        }
        OneShot* oldest = nullptr;
        for (OneShot& o : oneShots)
            if (o.voice && (!oldest || o.serial < oldest->serial)) oldest = &o;
        // Only the voice is stopped; the entry still names its old owner and clip until
        // startOneShot overwrites them. With serials 5, 3 and 9 the entry with 3 is taken. The
        // result is null only when no entry has a voice.
        if (oldest) backend->stop(oldest->voice);
        return oldest;
    }

    void startOneShot(OneShot& o, AudioClipHandle clipHandle, const VoiceParams& params, AudioSourceHandle owner,
                      float scale) {
        // Buffer and parameters go in before play, so the first moment already has the right clip,
        // gain and position.
        backend->setBuffer(o.voice, bufferOf(clipHandle));
        backend->setParams(o.voice, params);
        backend->play(o.voice);
        o.busy = true;
        o.owner = owner;
        o.clip = clipHandle;
        o.scale = scale;
        o.serial = nextSerial++;
        o.held = false;
        // A start during the global pause is paused at once and marked held, so it is heard from
        // resumeAll on.
        if (pausedAll) {
            backend->pause(o.voice);
            o.held = true;
        }
    }

    // Clearing the owner keeps later parameter pushes of the source away from this voice, which
    // may next serve another source.
    void stopOneShot(OneShot& o) {
        backend->stop(o.voice);
        o.busy = false;
        o.held = false;
        o.owner = {};
        o.clip = {};
    }
};

AudioWorld::AudioWorld(const AudioConfig& config) : m_impl(std::make_unique<Impl>()) {
    Impl& w = *m_impl;
    w.config = config;
    // At least one voice, so the pool is usable whatever the config says.
    w.config.oneShotVoices = std::clamp(config.oneShotVoices, 1, 256);
    if (!w.config.readFile) {
        w.config.readFile = readLocalFile;
        w.localReader = true;
    }
    // The factory may return null. The silent back end below then takes over, so the server works
    // without an audio device, with no change for callers.
    if (config.backend != AudioBackend::Null)
        w.backend = audio::makeOpenAlBackend(config.backend, config.loopbackSampleRate);
    // Only a device back end is wrapped, and the wrapper takes ownership of it. This has to come
    // before the fallback, which must stay unwrapped.
    if (w.backend && config.backend == AudioBackend::Device) w.backend = audio::makeClockedBackend(std::move(w.backend));
    if (!w.backend) w.backend = audio::makeNullBackend();
    w.backend->setListener(Vec3::zero(), w.listenerForward, w.listenerUp);
    w.backend->setMasterGain(1.0f);
}

// Defaulted here, where Impl is complete, because unique_ptr needs the full type to delete it.
AudioWorld::~AudioWorld() = default;

// Asks the back end in use, which after a fallback differs from the one configured.
AudioBackend AudioWorld::backend() const { return m_impl->backend->kind(); }

// ---- clips -------------------------------------------------------------

bool probeSoundFile(const std::filesystem::path& file, std::string& error) {
    std::string bytes;
    if (ReadResult r = readContentFile(file, content_limits::kSoundBytes, bytes); !r) {
        error = r.error;
        return false;
    }
    // Decodes the whole file and drops the samples, using the same decoder and size limit as a
    // full load, but touching no server or cache.
    audio::PcmData pcm;
    const auto* data = reinterpret_cast<const uint8_t*>(bytes.data());
    return audio::decodeWav(std::span<const uint8_t>(data, bytes.size()), pcm, error);
}

AudioClipHandle AudioWorld::loadClip(const std::string& path) {
    Impl& w = *m_impl;
    // A cached path returns the same handle to each caller, so releasing it once ends it for all
    // of them.
    if (auto it = w.clipByPath.find(path); it != w.clipByPath.end())
        return {it->second, w.clips[it->second].generation};

    AudioClipHandle h = w.readClip(path);
    w.clips[h.index].cached = true;
    w.clipByPath[path] = h.index;
    return h;
}

AudioClipHandle AudioWorld::createClip(std::span<const float> samples, int channels, int sampleRate,
                                       const std::string& name) {
    Impl& w = *m_impl;
    if ((channels != 1 && channels != 2) || sampleRate <= 0) {
        log::error("audio: clip ", name, " has ", channels, " channels at ", sampleRate, " Hz; using silence");
        return w.addClip(name, 0.0, 0);
    }
    audio::PcmData pcm;
    pcm.channels = channels;
    pcm.sampleRate = sampleRate;
    // Drops a trailing partial frame: 7 stereo samples become 6, which is 3 frames.
    const std::size_t count = samples.size() - samples.size() % std::size_t(channels);
    pcm.samples.resize(count);
    for (std::size_t i = 0; i < count; ++i) {
        // A NaN or infinity becomes silence, since clamp does not remove a NaN. After the clamp
        // the product stays within -32767 to 32767 and fits the 16-bit type.
        const float s = std::isfinite(samples[i]) ? std::clamp(samples[i], -1.0f, 1.0f) : 0.0f;
        pcm.samples[i] = int16_t(std::lround(s * 32767.0f));
    }
    return w.addPcm(name, pcm);
}

void AudioWorld::releaseClip(AudioClipHandle h) {
    Impl& w = *m_impl;
    Impl::Clip* c = w.clip(h);
    if (!c) return;
    // Sources let go of the buffer before it is destroyed, as OpenAL refuses to delete one that is
    // still attached to a source. They stay alive, just without a clip.
    for (Impl::Source& s : w.sources)
        if (s.alive && s.clip == h) {
            w.backend->setBuffer(s.voice, 0);
            s.clip = {};
            s.userPaused = s.held = false;
        }
    for (Impl::OneShot& o : w.oneShots)
        if (o.busy && o.clip == h) {
            w.stopOneShot(o);
            w.backend->setBuffer(o.voice, 0);
        }
    if (c->buffer) w.backend->destroyBuffer(c->buffer);
    if (c->cached) w.clipByPath.erase(c->name);
    *c = Impl::Clip{.generation = c->generation + 1};
    // The slot is offered for reuse only after its generation went up, so the old handle cannot
    // reach the next clip placed here.
    w.freeClips.push_back(h.index);
}

double AudioWorld::clipLength(AudioClipHandle h) const {
    const Impl::Clip* c = m_impl->clip(h);
    return c ? c->length : 0.0;
}

const std::string& AudioWorld::clipName(AudioClipHandle h) const {
    // Gives the reference something lasting to point at for a dead handle. For a live one it
    // points into the clip table, so copy the name before clips are added or released.
    static const std::string empty;
    const Impl::Clip* c = m_impl->clip(h);
    return c ? c->name : empty;
}

// ---- sources -----------------------------------------------------------

AudioSourceHandle AudioWorld::createSource() {
    Impl& w = *m_impl;
    uint32_t index;
    if (!w.freeSources.empty()) {
        index = w.freeSources.back();
        w.freeSources.pop_back();
    } else {
        index = uint32_t(w.sources.size());
        w.sources.emplace_back();
    }
    Impl::Source& s = w.sources[index];
    // The reset below would put the generation back to 1 and let handles from the slot's earlier
    // use match again, so it is carried over.
    const uint32_t generation = s.generation;
    s = Impl::Source{};
    s.generation = generation;
    s.alive = true;
    if (!w.spareVoices.empty()) {
        s.voice = w.spareVoices.back();
        w.spareVoices.pop_back();
    } else {
        s.voice = w.backend->createVoice();
    }
    // A reused voice still has the settings of its former source; this replaces them with the
    // defaults.
    w.backend->setParams(s.voice, s.params);
    return {index, generation};
}

void AudioWorld::destroySource(AudioSourceHandle h) {
    Impl& w = *m_impl;
    Impl::Source* s = w.source(h, nullptr);
    if (!s) return;
    // One-shots end with their source. Left running, they would keep an owner that no longer
    // resolves.
    for (Impl::OneShot& o : w.oneShots)
        if (o.busy && o.owner == h) w.stopOneShot(o);
    if (s->voice) {
        // Detaches the clip first, so a voice waiting in the spare list does not hold on to a
        // buffer.
        w.backend->setBuffer(s->voice, 0);
        w.spareVoices.push_back(s->voice);
    }
    s->alive = false;
    s->voice = 0;
    ++s->generation;
    if (s->generation == 0) s->generation = 1;  // 0 means empty
    w.freeSources.push_back(h.index);
}

bool AudioWorld::isValid(AudioSourceHandle h) const { return m_impl->source(h, nullptr) != nullptr; }

void AudioWorld::setClip(AudioSourceHandle h, AudioClipHandle clip) {
    Impl& w = *m_impl;
    Impl::Source* s = w.source(h, "setClip");
    if (!s) return;
    // A stale clip handle is stored as empty, so the source has no clip rather than a dead one.
    // The pause marks are cleared because they belonged to the previous clip.
    s->clip = w.clip(clip) ? clip : AudioClipHandle{};
    s->userPaused = s->held = false;
    w.backend->setBuffer(s->voice, w.bufferOf(s->clip));
}

AudioClipHandle AudioWorld::clip(AudioSourceHandle h) const {
    Impl::Source* s = m_impl->source(h, "clip");
    return s && m_impl->clip(s->clip) ? s->clip : AudioClipHandle{};
}

void AudioWorld::setVolume(AudioSourceHandle h, float volume) {
    Impl::Source* s = m_impl->source(h, "setVolume");
    if (!s) return;
    // Fades step below zero on their last write; that is silence, not an error.
    s->volume = std::isfinite(volume) ? std::clamp(volume, 0.0f, 1.0f) : 0.0f;
    s->params.gain = s->volume;
    m_impl->pushParams(*s, h);
}

float AudioWorld::volume(AudioSourceHandle h) const {
    Impl::Source* s = m_impl->source(h, "volume");
    return s ? s->volume : 0.0f;
}

void AudioWorld::setPitch(AudioSourceHandle h, float pitch) {
    Impl::Source* s = m_impl->source(h, "setPitch");
    if (!s) return;
    // A non-finite pitch falls back to normal speed, whereas a non-finite volume falls back to
    // silence.
    s->params.pitch = std::isfinite(pitch) ? std::clamp(pitch, 0.05f, 4.0f) : 1.0f;
    m_impl->pushParams(*s, h);
}

float AudioWorld::pitch(AudioSourceHandle h) const {
    Impl::Source* s = m_impl->source(h, "pitch");
    return s ? s->params.pitch : 1.0f;
}

void AudioWorld::setLoop(AudioSourceHandle h, bool loop) {
    Impl::Source* s = m_impl->source(h, "setLoop");
    if (!s) return;
    s->params.loop = loop;
    m_impl->pushParams(*s, h);
}

bool AudioWorld::loop(AudioSourceHandle h) const {
    Impl::Source* s = m_impl->source(h, "loop");
    return s && s->params.loop;
}

void AudioWorld::setSpatialBlend(AudioSourceHandle h, float blend) {
    Impl::Source* s = m_impl->source(h, "setSpatialBlend");
    if (!s) return;
    s->blend = std::isfinite(blend) ? std::clamp(blend, 0.0f, 1.0f) : 0.0f;
    // A switch, not a mix: 0.49 plays as 2D and 0.5 as 3D.
    s->params.spatial = s->blend >= 0.5f;
    m_impl->pushParams(*s, h);
}

float AudioWorld::spatialBlend(AudioSourceHandle h) const {
    Impl::Source* s = m_impl->source(h, "spatialBlend");
    return s ? s->blend : 0.0f;
}

void AudioWorld::setPosition(AudioSourceHandle h, Vec3 position) {
    Impl::Source* s = m_impl->source(h, "setPosition");
    if (!s) return;
    s->params.position = position;
    m_impl->pushParams(*s, h);
}

Vec3 AudioWorld::position(AudioSourceHandle h) const {
    Impl::Source* s = m_impl->source(h, "position");
    return s ? s->params.position : Vec3{};
}

void AudioWorld::setDistances(AudioSourceHandle h, float minDistance, float maxDistance) {
    Impl::Source* s = m_impl->source(h, "setDistances");
    if (!s) return;
    // The minimum is corrected first because a finite maximum is raised to it: (5, 2) is stored as
    // 5 and 5, and (0, 10) as 0.01 and 10.
    const float lo = std::isfinite(minDistance) ? std::max(minDistance, 0.01f) : 1.0f;
    const float hi = std::isfinite(maxDistance) ? std::max(maxDistance, lo) : kPointMaxDistance;
    s->params.minDistance = lo;
    s->params.maxDistance = hi;
    m_impl->pushParams(*s, h);
}

void AudioWorld::setRolloff(AudioSourceHandle h, AudioRolloff rolloff) {
    Impl::Source* s = m_impl->source(h, "setRolloff");
    if (!s) return;
    s->params.rolloff = rolloff;
    m_impl->pushParams(*s, h);
}

void AudioWorld::play(AudioSourceHandle h) {
    Impl& w = *m_impl;
    Impl::Source* s = w.source(h, "play");
    if (!s) return;
    // A new start overrides an earlier pause of either kind.
    s->userPaused = s->held = false;
    if (w.bufferOf(s->clip) == 0) {
        // No clip, or an empty one: silence that has already ended.
        w.backend->stop(s->voice);
        return;
    }
    w.backend->play(s->voice);
    // The voice has to be started before it can be paused; held then lets resumeAll carry on from
    // there.
    if (w.pausedAll) {
        w.backend->pause(s->voice);
        s->held = true;
    }
}

void AudioWorld::playOneShot(AudioSourceHandle h, AudioClipHandle clip, float volumeScale) {
    Impl& w = *m_impl;
    Impl::Source* s = w.source(h, "playOneShot");
    // Tested before a voice is acquired, so a silent clip does not cut off a one-shot that is
    // still sounding.
    if (!s || w.bufferOf(clip) == 0) return;
    // The scale has no upper bound, unlike a source's volume, so a one-shot may be louder than its
    // source.
    const float scale = std::isfinite(volumeScale) ? std::max(volumeScale, 0.0f) : 1.0f;
    Impl::OneShot* o = w.acquireOneShot();
    if (!o) return;
    w.startOneShot(*o, clip, Impl::oneShotParams(*s, scale), h, scale);
}

void AudioWorld::stop(AudioSourceHandle h) {
    Impl& w = *m_impl;
    Impl::Source* s = w.source(h, "stop");
    if (!s) return;
    w.backend->stop(s->voice);
    s->userPaused = s->held = false;
    for (Impl::OneShot& o : w.oneShots)
        if (o.busy && o.owner == h) w.stopOneShot(o);
}

void AudioWorld::pause(AudioSourceHandle h) {
    Impl& w = *m_impl;
    Impl::Source* s = w.source(h, "pause");
    if (!s) return;
    const VoiceState st = w.backend->state(s->voice);
    // Nothing is marked on a stopped voice, so a later unpause has nothing to resume.
    if (st == VoiceState::Stopped) return;
    // Acts on the source's own voice only; its one-shots play on.
    if (s->held) {
        s->held = false;  // already paused by pauseAll; now it stays paused past resumeAll
    } else {
        w.backend->pause(s->voice);
    }
    s->userPaused = true;
}

void AudioWorld::unpause(AudioSourceHandle h) {
    Impl& w = *m_impl;
    Impl::Source* s = w.source(h, "unpause");
    // Only undoes pause(). A source held by pauseAll has userPaused false and stays silent.
    if (!s || !s->userPaused) return;
    s->userPaused = false;
    if (w.backend->state(s->voice) != VoiceState::Paused) return;
    // During the global pause the source goes back to held instead of sounding, and resumeAll
    // starts it later.
    if (w.pausedAll)
        s->held = true;
    else
        w.backend->resume(s->voice);
}

bool AudioWorld::isPlaying(AudioSourceHandle h) const {
    Impl& w = *m_impl;
    Impl::Source* s = w.source(h, "isPlaying");
    if (!s) return false;
    const VoiceState st = w.backend->state(s->voice);
    // A held source counts as playing, since it continues by itself at resumeAll; one paused
    // through pause() does not. Its one-shots are not considered.
    return st == VoiceState::Playing || (st == VoiceState::Paused && s->held);
}

double AudioWorld::time(AudioSourceHandle h) const {
    Impl::Source* s = m_impl->source(h, "time");
    return s ? m_impl->backend->offset(s->voice) : 0.0;
}

void AudioWorld::setTime(AudioSourceHandle h, double seconds) {
    Impl::Source* s = m_impl->source(h, "setTime");
    if (!s || !std::isfinite(seconds)) return;
    m_impl->backend->setOffset(s->voice, seconds);
}

void AudioWorld::playClipAtPoint(AudioClipHandle clip, Vec3 position, float volume) {
    Impl& w = *m_impl;
    if (w.bufferOf(clip) == 0) return;
    Impl::OneShot* o = w.acquireOneShot();
    if (!o) return;
    VoiceParams p;
    p.gain = std::isfinite(volume) ? std::max(volume, 0.0f) : 1.0f;
    p.spatial = true;
    p.position = position;
    p.minDistance = kPointMinDistance;
    p.maxDistance = kPointMaxDistance;
    // With an empty owner, no source's stop, destruction or parameter push reaches this sound, so
    // it plays out at the fixed point.
    w.startOneShot(*o, clip, p, {}, 1.0f);
}

int AudioWorld::activeOneShots() const {
    const Impl& w = *m_impl;
    int n = 0;
    // Busy alone would count too many, because a finished one-shot stays busy until the next
    // update().
    for (const Impl::OneShot& o : w.oneShots)
        if (o.busy && w.backend->state(o.voice) != VoiceState::Stopped) ++n;
    return n;
}

// ---- listener ----------------------------------------------------------

void AudioWorld::setListener(Vec3 position, Vec3 forward, Vec3 up) {
    Impl& w = *m_impl;
    // Each axis that normalizes to zero keeps its last usable value, so the listener's orientation
    // stays defined.
    if (forward.normalized() != Vec3::zero()) w.listenerForward = forward.normalized();
    if (up.normalized() != Vec3::zero()) w.listenerUp = up.normalized();
    w.backend->setListener(position, w.listenerForward, w.listenerUp);
}

void AudioWorld::setMasterVolume(float volume) {
    m_impl->master = std::isfinite(volume) ? std::clamp(volume, 0.0f, 1.0f) : 1.0f;
    m_impl->backend->setMasterGain(m_impl->master);
}

float AudioWorld::masterVolume() const { return m_impl->master; }

// ---- frame -------------------------------------------------------------

void AudioWorld::pauseAll() {
    Impl& w = *m_impl;
    if (w.pausedAll) return;
    w.pausedAll = true;
    // Only voices that are playing get marked. A source paused by its own pause() is skipped, so
    // resumeAll will not start it.
    for (Impl::Source& s : w.sources)
        if (s.alive && w.backend->state(s.voice) == VoiceState::Playing) {
            w.backend->pause(s.voice);
            s.held = true;
        }
    for (Impl::OneShot& o : w.oneShots)
        if (o.busy && w.backend->state(o.voice) == VoiceState::Playing) {
            w.backend->pause(o.voice);
            o.held = true;
        }
}

void AudioWorld::resumeAll() {
    Impl& w = *m_impl;
    if (!w.pausedAll) return;
    w.pausedAll = false;
    // Resumes just what is marked held, which includes sounds started or unpaused during the
    // global pause.
    for (Impl::Source& s : w.sources)
        if (s.alive && s.held) {
            w.backend->resume(s.voice);
            s.held = false;
        }
    for (Impl::OneShot& o : w.oneShots)
        if (o.busy && o.held) {
            w.backend->resume(o.voice);
            o.held = false;
        }
}

bool AudioWorld::isPausedAll() const { return m_impl->pausedAll; }

void AudioWorld::update(double dt) {
    Impl& w = *m_impl;
    // A non-finite step leaves the clock alone, but finished one-shots are still collected.
    if (std::isfinite(dt)) w.backend->advance(dt);
    // Runs after the clock moves, so a one-shot that ends in this step is freed in the same call.
    // Paused ones are not in the stopped state and keep their voices.
    for (Impl::OneShot& o : w.oneShots)
        if (o.busy && w.backend->state(o.voice) == VoiceState::Stopped) {
            o.busy = false;
            o.owner = {};
            o.clip = {};
        }
}

// ---- loopback ----------------------------------------------------------

std::vector<float> AudioWorld::renderLoopback(int frames) {
    std::vector<float> out;
    if (frames <= 0 || m_impl->backend->kind() != AudioBackend::Loopback) return out;
    // Two floats per frame for stereo output, so 480 frames need 960. A failed render returns an
    // empty vector rather than a silent block.
    out.resize(std::size_t(frames) * 2);
    if (!m_impl->backend->render(out.data(), frames)) out.clear();
    return out;
}

std::vector<int16_t> AudioWorld::renderLoopbackInt16(int frames) {
    // The clamp below matters because summed voices can pass full scale: 1.5 becomes 32767 instead
    // of overflowing. Empty input gives empty output.
    const std::vector<float> f = renderLoopback(frames);
    std::vector<int16_t> out(f.size());
    for (std::size_t i = 0; i < f.size(); ++i)
        out[i] = int16_t(std::lround(std::clamp(f[i], -1.0f, 1.0f) * 32767.0f));
    return out;
}

}  // namespace ah
