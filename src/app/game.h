// The game as a program: the world with its systems, every component type
// registered, the application-wide objects, the build table of scenes, and the
// headless run. The window run and the scenario runner stand on this.
#pragma once

#include <cstdint>
#include <filesystem>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "platform/core/world.h"

namespace ah {

class Game;

struct GameOptions {
    std::filesystem::path root;     // where levels/ and assets/ are
    std::filesystem::path dataDir;  // the key-value store's directory
    std::filesystem::path eventsFile;
    std::filesystem::path levelFile;  // start this level instead of scene 0
    std::optional<uint64_t> seed;
    double frameTime = 1.0 / 60.0;  // headless frame time
    bool headless = true;  // no sound device (and, in the program, no window)
    bool loopbackAudio = false;  // headless: mix sound into the loopback device (tests that listen)
    // > 0: print the world hash (app/world_hash.h) to stdout after every N
    // frames, to find the first frame where two runs part.
    long hashEvery = 0;
    // Records the session to this file (app/recording.h); end it with
    // finishRecording().
    std::filesystem::path recordFile;
    // Renders what the player hears to this WAV file (44.1 kHz stereo, in
    // simulated time, app/sound_recorder.h); needs no sound device.
    std::filesystem::path soundFile;
    // Runs at the end of a successful start(): the window shell attaches its
    // renderer and UI to a game it does not create itself (scenarios).
    std::function<void(Game&)> onStarted;
};

// The folder holding levels/ and assets/: $AH_ROOT, else the source tree the
// program was built from, else the working directory.
std::filesystem::path defaultRoot();

// Registers every component type the levels may name (each subsystem's list).
void registerAllComponents();

class Game {
public:
    explicit Game(GameOptions options);
    ~Game();

    World& world() { return *m_world; }
    const GameOptions& options() const { return m_options; }

    // Opens the store, creates the application-wide objects and installs the
    // build table. Call once, before the first scene.
    bool start();
    // Loads scene 0, or the level file of the options. Outside a frame.
    bool loadFirstScene();
    bool loadScene(int index) { return m_world->loadSceneNow(index); }
    bool loadLevelFile(const std::filesystem::path& file);

    // Runs headless frames for `seconds` of simulated time (or until quit).
    void runHeadless(double seconds);

    // The level's own way back to the menu (the pause screen's Main menu):
    // every tween killed, then scene 0.
    void returnToMenu();
    // Writes a recording's end line; false when the game did not record.
    bool finishRecording();

    // Flushes the store (application pause and quit).
    void flush();

    std::vector<std::filesystem::path> buildTable() const;

private:
    GameOptions m_options;
    std::unique_ptr<World> m_world;
};

}  // namespace ah
