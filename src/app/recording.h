// Session recordings: a played session's start (seed, frame time, first
// level, controller mode, the stored preferences, the levels' version), the
// time of every frame and the input the game read in it (keys, mouse, pad,
// named axes, touches, screen size, as the platform layer handed them over),
// and the application's pauses and returns to the menu between frames. A
// replay plays them back into a fresh game and reaches the same world hash
// (docs/determinism.md has the file's lines).
#pragma once

#include <cstdint>
#include <filesystem>
#include <fstream>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "app/game.h"
#include "platform/input/input.h"

namespace ah {

constexpr int kRecordingFormat = 1;
// Frames between the pose hashes (worldPoseHash) a recording keeps, so that
// a replay that parts from it says where; the end line has the whole hash.
constexpr uint64_t kRecordingCheckEvery = 600;

// A fingerprint of every file under the root's levels/ (names and bytes):
// a recording made on other levels cannot replay.
std::string levelsVersion(const std::filesystem::path& root);

// Writes the session of one game. Install before the first scene loads
// (Game::start does it for GameOptions::recordFile).
class SessionRecorder final : public EngineSystem {
public:
    // Null with `error` set when the file cannot be written.
    static SessionRecorder* install(Game& game, const std::filesystem::path& file, const std::string& storeText,
                                    std::string& error);
    SessionRecorder(World& world, std::filesystem::path file);
    ~SessionRecorder() override;
    // Something that happened between frames: "pause 1", "pause 0", "menu".
    void event(const std::string& what);
    // Writes the end line (frames and the final world hash) and closes the file.
    void finish();
    void present() override;

private:
    void polled(const InputState& s, float dt);

    World& m_world;
    std::filesystem::path m_file;
    std::ofstream m_out;
    InputState m_last;
    bool m_first = true;
    bool m_finished = false;
    uint64_t m_frames = 0;
};

// The recorder of a game's world, if it records.
SessionRecorder* sessionRecorder(World& world);

// What a recording starts from.
struct RecordingStart {
    std::string levels;          // levelsVersion of the recording's levels
    uint64_t seed = 0;
    double frameTime = 1.0 / 60.0;
    bool touch = false;          // the touch controller mode
    std::string levelFile;       // empty: scene 0
    std::optional<std::string> store;  // the preferences file's text, none when there was no file
};

// Reads a recording: the start at open, then one frame at a time. Every
// error names the file and, past the start, its line.
class ReplayReader {
public:
    bool open(const std::filesystem::path& file, std::string& error);
    const RecordingStart& start() const { return m_start; }
    uint64_t totalFrames() const { return m_totalFrames; }
    const std::string& finalHash() const { return m_finalHash; }

    struct Frame {
        std::vector<std::string> eventsBefore;  // "pause 1", "menu"
        double dt = 0;
        bool interfaceOnly = false;  // a frame of the held game's interface (World::interfaceFrame)
        InputState input;
        std::optional<std::string> checkHash;   // the world hash after this frame, when kept
    };
    // The next frame; false at the end (with `error` empty) or on a fault.
    bool next(Frame& frame, std::string& error);
    // "FILE:LINE" of the line read last.
    std::string where() const;

private:
    bool readLine(std::string& line);
    bool parseBody(const std::string& line, Frame& frame, bool& haveFrame, std::string& error);

    std::filesystem::path m_file;
    std::ifstream m_in;
    int m_line = 0;
    RecordingStart m_start;
    uint64_t m_totalFrames = 0;
    std::string m_finalHash;
    InputState m_state;
    std::optional<std::string> m_pending;  // a line read ahead
    bool m_ended = false;
};

// Plays a recording back headless (or, with `window` set by the caller
// through GameOptions::onStarted, in a window). Prints what it found to
// stdout/stderr; returns the exit code: 0 when the world hash matched the
// recording's at every kept frame and at the end, 1 when it parted, 2 for a
// file that cannot be replayed.
int replaySession(GameOptions options, const std::filesystem::path& file, bool printHash, bool paced,
                  std::string* startError = nullptr);

}  // namespace ah
