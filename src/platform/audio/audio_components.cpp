/*
 * Connects sound components on entities to an audio server that does the playing. An AudioSource
 * creates its server-side source on first use and registers with the world's AudioSystem; from
 * then on sync() compares its fields with the values last pushed and sends only the differences.
 * present() syncs the active sources, places the listener and then updates the server. Play and
 * PlayOneShot sync before they act, so a field changed just before the call already counts. The
 * AudioSystem is made on demand, so configureAudio() must come before anything else uses sound.
 */
#include "platform/audio/audio_components.h"

#include <algorithm>

#include <map>

#include "platform/core/log.h"

namespace ah {

// Replaces the whole ref, so a handle cached for the old path goes with it. On a wrong type `out`
// keeps its value.
bool fromJson(const Json& j, AudioClipRef& out, std::string& err) {
    if (j.is_null()) {
        out = AudioClipRef{};
        return true;
    }
    if (!j.is_string()) {
        err = "expected a clip path string (\"sounds/name.wav\") or null";
        return false;
    }
    out = AudioClipRef{j.get<std::string>()};
    return true;
}

// --- system -------------------------------------------------------------------

AudioSystem::AudioSystem(World& world, AudioSystemConfig config)
    : m_world(world), m_config(std::move(config)), m_server(m_config.server) {}

AudioSystem::~AudioSystem() = default;

AudioClipHandle AudioSystem::clip(const AudioClipRef& ref) {
    if (ref.empty()) return {};
    // The handle is cached in the ref itself and holds only for the server that loaded it. A load
    // that gave no handle is tried again on the next call.
    if (ref.loadedBy == &m_server && ref.handle) return ref.handle;
    ref.handle = m_server.loadClip((m_config.assetRoot / ref.path).string());
    ref.loadedBy = &m_server;
    return ref.handle;
}

void AudioSystem::setApplicationPaused(bool paused) {
    // Every source and listener may forward the same pause; only the first call of a run reaches
    // the server.
    if (paused == m_paused) return;
    m_paused = paused;
    if (paused) m_server.pauseAll();
    else m_server.resumeAll();
}

void AudioSystem::present() {
    // Sources and listener go first, so the update below works with their current values.
    for (AudioSource* s : m_sources)
        if (s->isActiveAndEnabled()) s->sync();
    if (AudioListener* l = activeListener()) {
        const Transform& t = l->transform();
        m_server.setListener(t.position(), t.forward(), t.up());
    }
    m_server.update(m_world.time().frameDeltaTime);
}

void AudioSystem::addSource(AudioSource& s) {
    if (std::find(m_sources.begin(), m_sources.end(), &s) == m_sources.end()) m_sources.push_back(&s);
}

void AudioSystem::removeSource(AudioSource& s) {
    m_sources.erase(std::remove(m_sources.begin(), m_sources.end(), &s), m_sources.end());
}

void AudioSystem::pushListener(AudioListener& l) {
    // Taking it out first moves a listener that is pushed again to the end and keeps the list free
    // of duplicates.
    removeListener(l);
    m_listeners.push_back(&l);
}

void AudioSystem::removeListener(AudioListener& l) {
    m_listeners.erase(std::remove(m_listeners.begin(), m_listeners.end(), &l), m_listeners.end());
}

AudioSystem& audio(World& world) {
    if (auto* s = world.system<AudioSystem>()) return *s;
    // First use settles the configuration: the defaults apply from here on.
    return world.addSystem<AudioSystem>(world, AudioSystemConfig{});
}

AudioSystem& configureAudio(World& world, AudioSystemConfig config) {
    if (auto* s = world.system<AudioSystem>()) {
        log::warn("audio: already in use; the new configuration is ignored");
        return *s;
    }
    return world.addSystem<AudioSystem>(world, std::move(config));
}

void playClipAtPoint(World& world, const AudioClipRef& clip, Vec3 position, float volume) {
    AudioSystem& a = audio(world);
    AudioClipHandle h = a.clip(clip);
    if (!h) return;
    a.server().playClipAtPoint(h, position, volume);
    a.noteStarted(clip, position, true, volume);
}

void AudioSystem::noteStarted(const AudioClipRef& clip, Vec3 position, bool spatial, float volume) {
    // Drops the oldest entry when full. Serials keep counting, so a reader can tell which entries
    // are new.
    if (m_started.size() >= kStartedKept) m_started.erase(m_started.begin());
    m_started.push_back(StartedSound{++m_startSerial, clip.path, position, spatial, volume});
}

// --- source -------------------------------------------------------------------

AudioSource::~AudioSource() { release(); }

// --- level check ---------------------------------------------------------------

namespace {
std::filesystem::path& soundCheckRoot() {
    static std::filesystem::path root;
    return root;
}
}  // namespace

void setSoundCheckRoot(std::filesystem::path assetRoot) { soundCheckRoot() = std::move(assetRoot); }

void AudioSource::checkLevel(std::vector<std::string>& faults) const {
    const std::filesystem::path& root = soundCheckRoot();
    if (clip.empty() || root.empty()) return;
    // A level names the same clip from many sources: each file is read once.
    static std::map<std::filesystem::path, std::string> verdicts;
    const std::filesystem::path file = root / clip.path;
    auto [it, fresh] = verdicts.try_emplace(file);
    // An empty verdict means the file is fine, so a failed probe that gave no reason gets one
    // here. Verdicts last as long as the process: a file changed later keeps its first one.
    if (fresh && !probeSoundFile(file, it->second) && it->second.empty()) it->second = "not a sound this game plays";
    if (!it->second.empty()) faults.push_back("clip " + clip.path + ": " + it->second);
}

void AudioSource::describe(FieldVisitor& v) {
    v.field("clip", clip);
    v.field("volume", volume);
    v.field("pitch", pitch);
    v.field("loop", loop);
    v.field("playOnAwake", playOnAwake);
    v.field("spatialBlend", spatialBlend);
    v.field("minDistance", minDistance);
    v.field("maxDistance", maxDistance);
    v.field("linearRolloff", linearRolloff);
    v.field("mute", mute);
    v.getter("isPlaying", [this] { return isPlaying(); });
    v.getter("time", [this] { return time(); });
    v.getter("startCount", [this] { return m_startCount; });
    v.getter("startedFrom", [this] { return m_startedFrom; });
    v.method("Play", *this, &AudioSource::Play);
    v.method("PlayOneShot", *this, &AudioSource::PlayOneShot);
    v.method("Stop", *this, &AudioSource::Stop);
    v.method("Pause", *this, &AudioSource::Pause);
    v.method("UnPause", *this, &AudioSource::UnPause);
}

// Gate for calls that need a live server source: refuses while inactive, creates the source the
// first time, and syncs each time. After true, m_system and m_source are set.
bool AudioSource::ensureSource(const char* what) {
    if (!isActiveAndEnabled()) {
        log::warn("AudioSource on '", entity().path(), "': ", what, " on an inactive or disabled source is ignored");
        return false;
    }
    if (!m_source) {
        m_system = &audio(world());
        m_source = m_system->server().createSource();
        m_system->addSource(*this);
        m_pushedClip.clear();
        m_pushedTransform = 0;
    }
    sync();
    return true;
}

// Runs from both onDestroy and the destructor; the second call finds no source and returns.
// Leaving the system's list first keeps present() from reaching a source that is gone.
void AudioSource::release() {
    if (!m_source) return;
    m_system->removeSource(*this);
    m_system->server().destroySource(m_source);
    m_source = {};
    m_system = nullptr;
}

void AudioSource::sync() {
    if (!m_source) return;
    AudioWorld& s = m_system->server();
    // The second test catches a ref assigned anew with the same path, or one loaded by another
    // server. Empty clips are exempt because clip() never marks them as loaded, which would push
    // them on every sync.
    if (clip.path != m_pushedClip || (!clip.empty() && clip.loadedBy != &s)) {
        s.setClip(m_source, m_system->clip(clip));
        m_pushedClip = clip.path;
    }
    // Mute is sent as volume 0, so playback runs on: with volume 0.8, muting pushes 0 and unmuting
    // pushes 0.8.
    float v = mute ? 0.0f : volume;
    if (v != m_pushedVolume) s.setVolume(m_source, m_pushedVolume = v);
    if (pitch != m_pushedPitch) s.setPitch(m_source, m_pushedPitch = pitch);
    if (int(loop) != m_pushedLoop) s.setLoop(m_source, (m_pushedLoop = int(loop)) != 0);
    if (spatialBlend != m_pushedBlend) s.setSpatialBlend(m_source, m_pushedBlend = spatialBlend);
    // The server takes both distances together, so a change in either sends the pair.
    if (minDistance != m_pushedMin || maxDistance != m_pushedMax)
        s.setDistances(m_source, m_pushedMin = minDistance, m_pushedMax = maxDistance);
    if (int(linearRolloff) != m_pushedRolloff)
        s.setRolloff(m_source, (m_pushedRolloff = int(linearRolloff)) ? AudioRolloff::Linear : AudioRolloff::Inverse);
    // Comparing versions spares fetching and sending the position of a source that has not moved.
    uint64_t version = transform().version();
    if (version != m_pushedTransform) {
        s.setPosition(m_source, transform().position());
        m_pushedTransform = version;
    }
}

void AudioSource::onEnable() {
    if (!ensureSource("enable")) return;
    if (playOnAwake && !clip.empty()) {
        m_system->server().play(m_source);
        noteStart(0);
    }
}

void AudioSource::onDisable() {
    // A source on a deactivated object falls silent; playOnAwake starts it
    // again on the next activation.
    if (m_source) m_system->server().stop(m_source);
}

void AudioSource::onDestroy() { release(); }

void AudioSource::onApplicationPause(bool paused) {
    // A source that has never been used has no system yet and forwards nothing.
    if (m_system) m_system->setApplicationPaused(paused);
}

void AudioSource::Play() {
    if (!ensureSource("Play")) return;
    m_system->server().play(m_source);
    noteStart(0);
}

void AudioSource::noteStart(double from) {
    ++m_startCount;
    m_startedFrom = from;
    if (m_system && from == 0)
        m_system->noteStarted(clip, entity().transform().position(), spatialBlend >= 0.5f, volume);
}

void AudioSource::PlayOneShot(const AudioClipRef& oneShot, float volumeScale) {
    if (oneShot.empty()) {
        log::warn("AudioSource on '", entity().path(), "': PlayOneShot without a clip");
        return;
    }
    if (!ensureSource("PlayOneShot")) return;
    m_system->server().playOneShot(m_source, m_system->clip(oneShot), volumeScale);
    // The log holds the product, e.g. volume 0.5 with scale 0.5 gives 0.25, while the server gets
    // the scale alone. One-shots leave m_startCount as it is.
    m_system->noteStarted(oneShot, entity().transform().position(), spatialBlend >= 0.5f, volume * volumeScale);
}

void AudioSource::Stop() {
    if (m_source) m_system->server().stop(m_source);
}

void AudioSource::Pause() {
    if (m_source) m_system->server().pause(m_source);
}

void AudioSource::UnPause() {
    if (!m_source || !isActiveAndEnabled()) return;
    // Compares before and after, so only an unpause that really sets the source playing counts as
    // a start; on a source already playing it adds nothing.
    bool was = isPlaying();
    m_system->server().unpause(m_source);
    if (!was && isPlaying()) noteStart(time());
}

bool AudioSource::isPlaying() const { return m_source && m_system->server().isPlaying(m_source); }

double AudioSource::time() const { return m_source ? m_system->server().time(m_source) : 0.0; }

// --- listener -----------------------------------------------------------------

AudioListener::~AudioListener() {
    // Covers a listener destroyed while still enabled; after onDisable m_system is null and
    // nothing is left to do.
    if (m_system) m_system->removeListener(*this);
}

void AudioListener::onEnable() {
    m_system = &audio(world());
    m_system->pushListener(*this);
}

void AudioListener::onDisable() {
    if (m_system) m_system->removeListener(*this);
    m_system = nullptr;
}

// Looks the system up rather than using m_system, so a disabled listener forwards the pause too.
void AudioListener::onApplicationPause(bool paused) { audio(world()).setApplicationPaused(paused); }

}  // namespace ah
