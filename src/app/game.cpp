#include "app/game.h"

#include <cstdlib>
#include <iostream>

#include "app/recording.h"
#include "app/sound_recorder.h"
#include "app/world_hash.h"
#include "platform/core/checked_read.h"
#include "platform/input/input.h"

#include "platform/anim/animator.h"
#include "platform/anim/anim_controller.h"
#include "platform/ui/text_table.h"
#include "platform/anim/register.h"
#include "platform/audio/audio_components.h"
#include "platform/audio/register.h"
#include "platform/core/component_registry.h"
#include "platform/model/model_data.h"
#include "platform/model/register.h"
#include "platform/nav/nav_components.h"
#include "platform/nav/register_nav.h"
#include "platform/physics/register.h"
#include "platform/render/register.h"
#include "platform/render/render_components.h"
#include "platform/ui/register.h"
#include "platform/core/log.h"
#include "platform/level/level.h"
#include "platform/routines/routine.h"
#include "platform/services/analytics.h"
#include "platform/store/store_system.h"
#include "platform/tween/tween.h"
#include "enemies/register_enemies.h"
#include "menus/register_menus.h"
#include "player/register_player.h"
#include "puzzles/register_puzzles.h"
#include "quests/register_quests.h"
#include "services/register_services.h"
#include "state/register_state.h"
#include "text/register_text.h"

#ifndef AH_SOURCE_ROOT
#define AH_SOURCE_ROOT "."
#endif

namespace ah {

namespace fs = std::filesystem;

fs::path defaultRoot() {
    if (const char* r = std::getenv("AH_ROOT"); r && *r) return r;
    fs::path src = AH_SOURCE_ROOT;
    if (fs::exists(src / "levels")) return src;
    return fs::current_path();
}

namespace {

// Prints the world hash at the end of every Nth frame.
class HashProbe final : public EngineSystem {
public:
    HashProbe(World& world, long every) : m_world(world), m_every(static_cast<uint64_t>(every)) {}
    void present() override {
        if (m_world.time().frameCount % m_every == 0) std::cout << worldHashLine(m_world) << "\n";
    }

private:
    World& m_world;
    uint64_t m_every;
};

}  // namespace

// Level sections and the facilities that read them.
void registerLevelSections() {
    addLevelSectionHandler("render", [](World& w, const Json& s, std::vector<std::string>& errors) {
        applyRenderSection(w, s, errors);
    });
    addLevelSectionHandler("navigation", [](World& w, const Json& s, std::vector<std::string>& errors) {
        applyNavigationSection(w, s, errors);
    });
}

void registerAllComponents() {
    registerLevelSections();
    ComponentRegistry& r = ComponentRegistry::global();
    registerRenderComponents(r);
    registerAudioComponents(r);
    registerUiComponents(r);
    registerPhysicsComponents(r);
    registerNavComponents(r);
    registerAnimComponents(r);
    registerModelComponents(r);
    registerStateComponents(r);
    registerPlayerComponents(r);
    registerEnemyComponents(r);
    registerPuzzleComponents(r);
    registerQuestComponents(r);
    registerMenuComponents(r);
    registerTextComponents(r);
    registerServiceComponents(r);
}

Game::Game(GameOptions options) : m_options(std::move(options)), m_world(std::make_unique<World>()) {
    if (m_options.root.empty()) m_options.root = defaultRoot();
    if (m_options.dataDir.empty()) m_options.dataDir = KeyValueStore::defaultDataDir();
    if (!m_options.soundFile.empty()) m_options.loopbackAudio = m_options.headless = true;
}

Game::~Game() {
    flush();
    m_world.reset();
}

std::vector<fs::path> Game::buildTable() const {
    return {m_options.root / "levels/menu.json", m_options.root / "levels/school.json"};
}

bool Game::start() {
    registerAllComponents();
    World& w = *m_world;
    // A recording keeps the preferences the session starts from.
    std::string storeText;
    if (!m_options.recordFile.empty())
        if (!readContentFile(m_options.dataDir / KeyValueStore::kFileName, content_limits::kStoreBytes, storeText))
            storeText.clear();
    w.setFixedFrameTime(m_options.frameTime);
    if (m_options.seed) w.random().setSeed(*m_options.seed);
    // Systems the frame relies on, in the order their phases should run.
    routineScheduler(w);
    tweens(w);
    // Input from the start, so that every frame polls it (recordings count on it).
    input(w);
    setAnimationAssetRoot(m_options.root);
    setTextAssetRoot(m_options.root);
    model::setModelAssetRoot(m_options.root);
    // Nothing draws headless: models keep their nodes and clips, not their vertices and pixels.
    model::setModelDrawDataKept(!m_options.headless);
    AudioSystemConfig audioConfig;
    audioConfig.server.backend = !m_options.headless      ? AudioBackend::Device
                                 : m_options.loopbackAudio ? AudioBackend::Loopback
                                                           : AudioBackend::Null;
    audioConfig.assetRoot = m_options.root / "assets";
    configureAudio(w, audioConfig);
    openPreferences(w, m_options.dataDir);
    // Baked navigation meshes are kept beside the preferences.
    navigation(w).setCacheDirectory(m_options.dataDir / "navmesh");
    AnalyticsSystem& a = analytics(w);
    if (!m_options.eventsFile.empty())
        if (auto* local = a.local()) local->setOutputFile(m_options.eventsFile);

    // Application-wide objects (the save record) live for the whole run.
    std::vector<LevelError> errors;
    auto app = prepareLevel(m_options.root / "levels/app.json", errors, &w);
    if (!app) {
        for (auto& e : errors) log::error(e.format());
        return false;
    }
    for (Entity* e : app->build(w)) w.dontDestroyOnLoad(*e);

    installSceneTable(w, buildTable());
    if (m_options.hashEvery > 0) w.addSystem<HashProbe>(w, m_options.hashEvery);
    if (!m_options.soundFile.empty()) {
        if (audio(w).server().backend() != AudioBackend::Loopback) {
            log::error("sound recording: no loopback rendering here, so ", m_options.soundFile.string(),
                       " cannot be written");
            return false;
        }
        w.addSystem<SoundRecorder>(w, m_options.soundFile);
    }
    if (!m_options.recordFile.empty()) {
        std::string error;
        if (!SessionRecorder::install(*this, m_options.recordFile, storeText, error)) {
            log::error("recording: ", error);
            return false;
        }
    }
    if (m_options.onStarted) m_options.onStarted(*this);
    return true;
}

bool Game::loadFirstScene() {
    if (!m_options.levelFile.empty()) return loadLevelFile(m_options.levelFile);
    if (!firstSceneLoad(*m_world)) return m_world->loadSceneNow(0);
    // Nothing to keep if the menu is bad: it is checked as it is built.
    std::vector<LevelError> errors;
    const std::vector<fs::path> table = buildTable();
    auto level = prepareLevelUnchecked(table.front(), errors);
    if (!level) {
        for (auto& e : errors) log::error(e.format());
        return false;
    }
    installSceneTable(*m_world, table, std::move(level), 0);
    return m_world->loadSceneNow(0);
}

bool Game::loadLevelFile(const fs::path& file) {
    // A level file joins the build table as its own scene so that reloading
    // it works like any scene. A world's first load has no scene to keep
    // when the level is bad: the level is checked as it is built instead of
    // in a trial build first.
    std::vector<LevelError> errors;
    auto level = firstSceneLoad(*m_world) ? prepareLevelUnchecked(file, errors) : prepareLevel(file, errors, m_world.get());
    if (!level) {
        for (auto& e : errors) log::error(e.format());
        return false;
    }
    auto previous = buildTable();
    World& w = *m_world;
    // Replace the scene through the world so survivors and systems see a load.
    previous.push_back(file);
    const int index = static_cast<int>(previous.size()) - 1;
    installSceneTable(w, previous, std::move(level), index);
    return w.loadSceneNow(index);
}

void Game::returnToMenu() {
    tweens(*m_world).killAll();
    m_world->loadSceneNow(0);
}

bool Game::finishRecording() {
    SessionRecorder* r = m_world ? sessionRecorder(*m_world) : nullptr;
    if (!r) return false;
    r->finish();
    return true;
}

void Game::runHeadless(double seconds) { m_world->runSeconds(seconds); }

void Game::flush() {
    if (m_world)
        if (auto* s = m_world->system<StoreSystem>()) s->store().flush();
}

}  // namespace ah
