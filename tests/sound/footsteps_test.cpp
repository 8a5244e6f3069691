// What the player hears, rendered through the loopback device: the footstep
// loop sounds while the player walks (W alone, as a player walks) and falls
// silent when it stops.
#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>

#include "app/game.h"
#include "platform/audio/audio_components.h"
#include "platform/input/input.h"
#include "platform/level/level.h"

namespace ah {
namespace {

namespace fs = std::filesystem;

// The floor box is 1 unit thick and centred at y -0.5, so its top lies at y 0 and the player
// starts 0.02 above it. The source has playOnAwake off, so any sound must come from the Movement
// component starting it through _footAudio.
constexpr const char* kLevel = R"({"objects": [
  {"name": "Floor", "static": true, "position": [0, -0.5, 0],
   "components": [{"type": "BoxCollider", "size": [80, 1, 80]}]},
  {"name": "player", "tag": "Player", "position": [0, 0.02, 0],
   "components": [
     {"type": "CharacterController", "radius": 0.3, "height": 1.4, "center": [0, 0.7, 0]},
     {"type": "AudioSource", "clip": "sounds/footsteps_cement_walk.wav", "loop": true, "playOnAwake": false},
     {"type": "Movement", "walkSpeed": 3, "runSpeed": 6, "speed": 3, "normalHeight": 1.4, "crouchHeight": 0.8,
      "CameraHolder": "@player/Camera", "charcc": "@player#CharacterController",
      "_footAudio": "@player#AudioSource"}],
   "children": [{"name": "Camera", "position": [0, 1.7, 0], "components": [{"type": "AudioListener"}]}]}
]})";

// The frames and the samples are not interleaved: the game advances 60 frames first, and only then
// is audio pulled from the mixer. The loop therefore has to be playing still after the last frame
// to be heard.
float rmsOfNextSecond(World& w) {
    // Frames of the game, then a second of what the device would have played.
    w.runFrames(60);
    auto samples = audio(w).server().renderLoopback(44100);
    return audioRms(samples);
}

TEST(Footsteps, TheLoopSoundsWhileWalkingAndStopsWithTheInput) {
    registerAllComponents();
    World w;
    AudioSystemConfig config;
    config.server.backend = AudioBackend::Loopback;
    config.assetRoot = fs::path(AH_SOURCE_DIR) / "assets";
    configureAudio(w, config);
    // A machine may give a different backend from the one requested, and the rendering below
    // depends on loopback.
    if (audio(w).server().backend() != AudioBackend::Loopback) GTEST_SKIP() << "no loopback device here";
    fs::path dir = fs::temp_directory_path() / ("ah_steps_" + std::to_string(::getpid()));
    fs::create_directories(dir);
    // The temporary stream closes at the end of this statement, so the file is complete before
    // loadLevel opens it.
    std::ofstream(dir / "level.json") << kLevel;
    std::vector<LevelError> errors;
    ASSERT_TRUE(loadLevel(w, dir / "level.json", errors)) << (errors.empty() ? "" : errors[0].format());
    ScriptedInput& in = *input(w).scripted();

    float still = rmsOfNextSecond(w);
    // The axis is set once and stays at 1 through the 60 frames until it is set back to 0.
    in.setAxis("Vertical", 1);
    float walking = rmsOfNextSecond(w);
    in.setAxis("Vertical", 0);
    w.runFrames(2);
    float stopped = rmsOfNextSecond(w);
    fs::remove_all(dir);

    EXPECT_LT(still, 1e-4f);
    EXPECT_GT(walking, 0.01f) << "the footstep loop is audible while walking";
    EXPECT_LT(stopped, 1e-4f) << "and silent once the player stops";
}

}  // namespace
}  // namespace ah
