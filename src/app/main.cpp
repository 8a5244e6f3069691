// afterhours: the game in a window, headless, as a scenario runner, or as the
// level check.
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <iostream>
#include <string>
#include <unistd.h>

#include "app/game.h"
#include "app/recording.h"
#include "app/scenario.h"
#include "app/world_hash.h"
#include "app/window/window_runner.h"
#include "platform/anim/anim_controller.h"
#include "platform/audio/audio_components.h"
#include "platform/ui/text_table.h"
#include "platform/model/model_data.h"
#include "platform/core/log.h"
#include "platform/level/level.h"
#include "interfaces/move_mode.h"

namespace {

// Goes to stdout for --help, and to stderr after an unknown option or a missing value. As a raw
// string literal it prints its line breaks and spacing as typed. Nothing ties it to the parsing in
// main, so a new option has to be added in both places.
const char* kUsage = R"(usage: afterhours [options]
  --headless            no window, no audio device; fixed frame time
  --seconds N           headless: simulate N seconds, then quit (default 10);
                        window: quit after N seconds of real time (default: run until closed)
  --scenario FILE       run a scenario; exit code 0 when every expectation held
  --check-level FILE    report every authoring fault of a level file
  --level FILE          start this level file instead of the menu
  --seed N              seed every random draw of the run
  --data-dir DIR        where the key-value store lives (default: the user's data directory;
                        a scenario without it uses a fresh temporary directory)
  --events FILE         append the run's analytics events as JSON lines
  --dt S                headless frame time in seconds (default 1/60)
  --world-hash          print the world hash when the run ends (a scenario's, a headless
                        run's or a replay's): "world hash H at frame N"
  --hash-every N        print the world hash after every N frames (where do two runs part?)
  --record FILE         write the session (seed, start, frame times, input, pauses) to FILE, in a
                        window or headless; a bug report that replays
  --replay FILE         play a recording back (headless with --headless, else in a window at its
                        own pace); exit code 0 when it reaches the recorded world hash
  --record-sound FILE   write what the player hears to FILE (WAV, 44.1 kHz stereo, simulated
                        time; a scenario or a headless run), to listen to or measure with sox
  --root DIR            folder holding levels/ and assets/
  --window              run a scenario in a window (the screenshot command needs it)
  --touch               desktop build in the touch controller mode (the mouse is a finger)
  --fullscreen          window: cover the desktop
  --quality N           window: render quality preset for the run
  --debug-overlay       window: show the debug overlay from the start (F3 toggles it): the
                        teacher's state, path and corners, sight cone and last noise point
)";

// Moves i onto the value, so the loop in main carries on behind it. With argv holding --seed and 7
// at positions 1 and 2, a call with i = 1 gives "7" and leaves i at 2. An option standing last
// leaves i alone and prints the usage.
bool takeValue(int& i, int argc, char** argv, std::string& out) {
    if (i + 1 >= argc) {
        std::fprintf(stderr, "%s needs a value\n%s", argv[i], kUsage);
        return false;
    }
    out = argv[++i];
    return true;
}

}  // namespace

// All options are read before anything runs, then one mode is chosen in a fixed order: level
// check, replay, scenario, window, headless run. Code 2 marks a command line or setup that cannot
// be used, 1 a level fault, a failed scenario or a headless game that did not start.
int main(int argc, char** argv) {
    using namespace ah;
    GameOptions opt;
    std::string scenario, checkLevelFile, replayFile;
    // This default reaches the headless run only. A window reads wopt.seconds, which keeps its own
    // default unless --seconds sets both.
    double seconds = 10.0;
    // Options apply from left to right, so a later --window takes back an earlier --headless.
    bool headless = false;
    bool windowScenario = false;
    bool printHash = false;
    WindowOptions wopt;
    for (int i = 1; i < argc; ++i) {
        std::string a = argv[i], v;
        if (a == "--headless") headless = true;
        else if (a == "--window") headless = false, windowScenario = true;
        else if (a == "--touch") wopt.touch = true;
        else if (a == "--fullscreen") wopt.fullscreen = true;
        else if (a == "--debug-overlay") wopt.debugOverlay = true;
        else if (a == "--world-hash") printHash = true;
        else if (a == "--help" || a == "-h") {
            std::fputs(kUsage, stdout);
            return 0;
        } else if (a == "--seconds" || a == "--scenario" || a == "--check-level" || a == "--level" ||
                   a == "--seed" || a == "--data-dir" || a == "--events" || a == "--dt" || a == "--root" || a == "--quality" ||
                   a == "--hash-every" || a == "--record" || a == "--replay" || a == "--record-sound") {
            if (!takeValue(i, argc, argv, v)) return 2;
            // The number conversions throw when the text does not start with a number or the
            // number does not fit. Both exceptions derive from std::exception, so one handler
            // turns them into exit code 2.
            try {
                if (a == "--seconds") seconds = wopt.seconds = std::stod(v);
                else if (a == "--scenario") scenario = v;
                else if (a == "--check-level") checkLevelFile = v;
                else if (a == "--level") opt.levelFile = v;
                else if (a == "--seed") opt.seed = std::stoull(v);
                else if (a == "--data-dir") opt.dataDir = v;
                else if (a == "--events") opt.eventsFile = v;
                else if (a == "--dt") opt.frameTime = std::stod(v);
                else if (a == "--root") opt.root = v;
                else if (a == "--quality") wopt.quality = std::stoi(v);
                else if (a == "--hash-every") opt.hashEvery = std::stol(v);
                else if (a == "--record") opt.recordFile = v;
                else if (a == "--replay") replayFile = v;
                else if (a == "--record-sound") opt.soundFile = v;
            } catch (const std::exception&) {
                std::fprintf(stderr, "%s: not a valid value: %s\n", a.c_str(), v.c_str());
                return 2;
            }
        } else {
            std::fprintf(stderr, "unknown option %s\n%s", a.c_str(), kUsage);
            return 2;
        }
    }
    // The touch controller mode on a desktop: the mouse acts as finger 0 and
    // the player's controls are the on-screen ones.
    if (wopt.touch) setPlatformControllerMode(ControllerMode::Android);
    // Zero stands for no printing: Game adds its hash probe only for values above 0, because the
    // probe divides the frame count by this number.
    if (opt.hashEvery < 0) {
        std::fprintf(stderr, "--hash-every must be a whole number of frames, 0 or more\n");
        return 2;
    }
    // ReplayReader::open holds a recording's frame-time line to the same range. Widening it here
    // alone would allow recordings that cannot be played back.
    if (opt.frameTime <= 0 || opt.frameTime > 1) {
        std::fprintf(stderr, "--dt must be in (0, 1]\n");
        return 2;
    }

    // The check needs no Game, so the setup Game::start would do, component types and asset roots,
    // is done by hand here. It has to come before checkLevel, which reads the level by it.
    if (!checkLevelFile.empty()) {
        registerAllComponents();
        std::filesystem::path root = opt.root.empty() ? defaultRoot() : opt.root;
        // Controller and model files are named relative to the root, not the working directory.
        setAnimationAssetRoot(root);
        setTextAssetRoot(root);
        model::setModelAssetRoot(root);
        // The same folder Game::start gives the audio system as its asset root.
        setSoundCheckRoot(root / "assets");
        // app.json goes along because a running game builds its objects before any scene.
        auto faults = checkLevel(checkLevelFile, {root / "levels/app.json"});
        for (auto& f : faults) std::cout << f.format() << "\n";
        std::cout << checkLevelFile << ": " << faults.size() << " fault(s)\n";
        return faults.empty() ? 0 : 1;
    }

    if (!replayFile.empty()) {
        // Both are refused up front, since replaySession drives its own game from the recorded
        // start and clears any record file.
        if (!opt.recordFile.empty() || !scenario.empty()) {
            std::fprintf(stderr, "--replay plays a recording by itself (no --record, no --scenario)\n");
            return 2;
        }
        // The replay takes its start from the file. In a window it plays its
        // sound too: voices keep simulated time with a device as without one.
        opt.headless = headless;
        std::unique_ptr<WindowShell> shell;
        if (!headless) {
            shell = WindowShell::open(wopt);
            if (!shell) return 2;
            // The lambda holds shell by reference and runs inside Game::start, so shell has to be
            // declared outside and stay alive until replaySession returns.
            opt.onStarted = [&shell](Game& g) { shell->attach(g, false); };
        }
        // The last argument turns pacing on: a window plays at the recorded speed, a headless
        // replay as fast as it can.
        int rc = replaySession(opt, replayFile, printHash, !headless);
        shell.reset();
        return rc;
    }

    if (!scenario.empty()) {
        std::filesystem::path tmp;
        // Without --data-dir the scenario gets an empty directory, so the user's own preferences
        // neither affect the run nor are changed by it. mkdtemp writes the final name over the X
        // characters, which is why templ is an array and not a pointer to a literal.
        if (opt.dataDir.empty()) {
            char templ[] = "/tmp/afterhours-scenario-XXXXXX";
            if (!mkdtemp(templ)) {
                std::perror("mkdtemp");
                return 2;
            }
            tmp = templ;
            opt.dataDir = tmp;
        }
        // Scenarios keep the silent audio back end in a window too, so clip
        // times follow simulated time and a run stays deterministic.
        opt.headless = true;
        registerWindowScenarioCommands();
        std::unique_ptr<WindowShell> shell;
        if (windowScenario) {
            shell = WindowShell::open(wopt);
            if (!shell) return 2;
            opt.onStarted = [&shell](Game& g) { shell->attach(g, false); };
        }
        bool ok;
        {
            // The inner block ends the runner before the shell is released and the temporary
            // directory is deleted, while ok outlives it for the exit code.
            ScenarioRunner runner(opt, std::cout);
            // A scenario that does not parse is never run and counts as failed, giving exit code
            // 1.
            ok = runner.parseFile(scenario) && runner.run();
            // Done for a failed run as well, so its recording still gets the end line a replay
            // requires. Without a recorder the call does nothing.
            if (runner.hasGame()) runner.game().finishRecording();
            if (printHash && runner.hasGame()) std::cout << worldHashLine(runner.world()) << "\n";
        }
        shell.reset();
        // tmp is set only when the directory was made above; one named by --data-dir is left in
        // place.
        if (!tmp.empty()) std::filesystem::remove_all(tmp);
        return ok ? 0 : 1;
    }

    if (!headless) return runWindowed(opt, wopt);
    opt.headless = true;
    Game game(opt);
    // start() has to succeed first, as it installs the scene table that loading relies on.
    if (!game.start() || !game.loadFirstScene()) return 1;
    game.runHeadless(seconds);
    // No frame runs between the recording's end line and the printed hash, so both describe the
    // same moment.
    game.finishRecording();
    if (printHash) std::cout << worldHashLine(game.world()) << "\n";
    return 0;
}
