// Bad input never crashes, hangs or runs away: one row per fault found when
// the loaders were fed broken files. Each row builds its bad file in a
// temporary folder and checks that the loader answers with a clear error.
#include <gtest/gtest.h>

#include <fcntl.h>
#include <pwd.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <filesystem>
#include <fstream>
#include <functional>
#include <sstream>
#include <thread>

#include "app/game.h"
#include "app/scenario.h"
#include "platform/anim/anim_controller.h"
#include "platform/audio/audio_world.h"
#include "platform/core/log.h"
#include "platform/fields/field.h"
#include "platform/level/level.h"
#include "platform/store/key_value_store.h"
#include "state/save_manager.h"

using namespace ah;
namespace fs = std::filesystem;

namespace {

// Creates the folders on the way, so a check can name a path such as "prefabs/p.json" directly.
// The temporary stream closes the file before the function returns, and binary mode writes the
// bytes as given.
void write(const fs::path& p, const std::string& text) {
    fs::create_directories(p.parent_path());
    std::ofstream(p, std::ios::binary) << text;
}

std::string repeat(const std::string& s, size_t n) {
    std::string out;
    out.reserve(s.size() * n);
    for (size_t i = 0; i < n; ++i) out += s;
    return out;
}

// Log lines written while alive.
struct LogCapture {
    std::vector<std::string> lines;
    int id;
    // The sink keeps a pointer to this object, so the capture must stay where it was built and
    // must not be copied. Each line is stored as a string of its own, as the view need not outlive
    // the call.
    LogCapture() : id(log::addSink([this](log::Level, std::string_view l) { lines.emplace_back(l); })) {}
    ~LogCapture() { log::removeSink(id); }
    bool contains(const std::string& s) const {
        for (auto& l : lines)
            if (l.find(s) != std::string::npos) return true;
        return false;
    }
    std::string all() const {
        std::string s;
        for (auto& l : lines) s += l + "\n";
        return s;
    }
};

// A FIFO at `path`, and a watchdog that notices (and releases) anyone who
// opens it for reading: a loader that does so would wait for a writer for
// ever. `opened()` says whether it happened.
class WatchedFifo {
public:
    // Starts the watchdog only once the FIFO exists. A reader that blocks in open() cannot slip
    // between two polls, as it waits there until the next attempt to write lets it go.
    explicit WatchedFifo(const fs::path& path) : m_path(path) {
        fs::create_directories(path.parent_path());
        EXPECT_EQ(::mkfifo(path.c_str(), 0644), 0);
        m_thread = std::thread([this] {
            while (!m_stop) {
                // Without O_NONBLOCK this open would itself wait for a reader, and the destructor
                // could then wait for ever in join(). With it the call fails at once while nobody
                // reads.
                int fd = ::open(m_path.c_str(), O_WRONLY | O_NONBLOCK);  // succeeds only with a reader
                if (fd >= 0) {
                    m_opened = true;
                    ::close(fd);  // the reader sees the end of the file
                }
                std::this_thread::sleep_for(std::chrono::milliseconds(20));
            }
        });
    }
    // The thread uses the path and both flags, so it has to end before they are destroyed; the
    // wait is about one 20 ms sleep at most.
    ~WatchedFifo() {
        m_stop = true;
        m_thread.join();
    }
    bool opened() const { return m_opened; }

private:
    fs::path m_path;
    std::atomic<bool> m_stop{false}, m_opened{false};
    std::thread m_thread;
};

std::vector<LevelError> prepareErrors(const fs::path& level) {
    std::vector<LevelError> errors;
    auto prepared = prepareLevel(level, errors, nullptr);
    // A level that loads against expectation adds the entry "(loaded)", so the failure message of
    // the calling check shows that instead of an empty text.
    if (prepared) errors.push_back({"", "", "", "", "(loaded)"});
    return errors;
}

std::string joined(const std::vector<LevelError>& errors) {
    std::string s;
    for (auto& e : errors) s += e.format() + "\n";
    return s;
}

std::string joined(const std::vector<std::string>& errors) {
    std::string s;
    for (auto& e : errors) s += e + "\n";
    return s;
}

bool anyBrokenFile(const fs::path& dir) {
    // rfind with position 0 looks at the start of the name only, which makes it a test for the
    // prefix.
    for (auto& e : fs::directory_iterator(dir))
        if (e.path().filename().string().rfind("prefs.json.broken-", 0) == 0) return true;
    return false;
}

// The null backend lets the audio checks run on a machine without a sound device.
AudioConfig silent() {
    AudioConfig c;
    c.backend = AudioBackend::Null;
    return c;
}

// A controller with nothing wrong in it, so that the file's permissions are the only reason for it
// to fail.
const char* kTinyController = R"({"parameters": {}, "clips": {"c": {"length": 1, "tracks": []}},
  "states": [{"name": "S", "clip": "c"}]})";

struct Case {
    const char* name;
    std::function<void(const fs::path& dir)> check;
};

// 1. A number too large for a double.
void numberTooLargeInTheStore(const fs::path& dir) {
    // 1e400 is beyond the largest double, about 1.8e308. The first start reports the file and
    // moves it to a name beginning "prefs.json.broken-"; the second finds no file and has nothing
    // to report.
    write(dir / "prefs.json", R"({"version": 1, "entries": {"volume": {"f": 1e400}}})");
    for (int start = 0; start < 2; ++start) {  // set aside once; the next start is clean
        LogCapture log;
        KeyValueStore store(dir);
        EXPECT_FALSE(store.hasKey("volume"));
        EXPECT_EQ(log.contains("is unreadable"), start == 0) << log.all();
    }
    EXPECT_TRUE(anyBrokenFile(dir));
    EXPECT_FALSE(fs::exists(dir / "prefs.json"));
}

void numberTooLargeInALevel(const fs::path& dir) {
    write(dir / "level.json", R"({"objects": [{"name": "A", "position": [1e400, 0, 0]}]})");
    std::string errors = joined(prepareErrors(dir / "level.json"));
    EXPECT_NE(errors.find((dir / "level.json").string() + ": not valid JSON"), std::string::npos) << errors;
}

void numberTooLargeInAController(const fs::path& dir) {
    write(dir / "big.json", R"({"clips": {"c": {"length": 1e400}}, "states": [{"name": "S", "clip": "c"}]})");
    std::vector<std::string> errors;
    EXPECT_EQ(loadAnimControllerFile((dir / "big.json").string(), errors), nullptr);
    EXPECT_NE(joined(errors).find("not valid JSON"), std::string::npos) << joined(errors);
    // Within a double but not a float: refused by the field, not converted.
    write(dir / "float.json", R"({"clips": {"c": {"length": 1e300}}, "states": [{"name": "S", "clip": "c"}]})");
    // Starts from an empty list, so that the message of the first file cannot satisfy the check on
    // the second. 1e300 fits a double but not a float, whose largest value is about 3.4e38.
    errors.clear();
    loadAnimControllerFile((dir / "float.json").string(), errors);
    EXPECT_NE(joined(errors).find("length"), std::string::npos) << joined(errors);
}

// 2. A save record nested 100,000 deep keeps the defaults.
void deepSaveRecord(const fs::path&) {
    // Tries the deep nesting as the whole record and as the value of a known member. Both must be
    // refused outright and leave blood at its default, true.
    SaveManager save;
    LogCapture log;
    EXPECT_FALSE(save.FromJson(repeat("[", 100000) + repeat("]", 100000)));
    EXPECT_FALSE(save.FromJson("{\"blood\": " + repeat("[", 100000) + repeat("]", 100000) + "}"));
    EXPECT_TRUE(save.blood);
    // The log is cut to 500 characters in the failure message, as it might repeat much of the
    // 200,000 brackets.
    EXPECT_TRUE(log.contains("nested deeper than")) << log.all().substr(0, 500);
}

// 3. Objects nested 5,000 deep.
void deepObjects(const fs::path& dir) {
    // Builds 5,000 objects named A, each inside the one before, with B innermost: far past the
    // limit of 256, yet each level is valid by itself. Loading and checking the level are separate
    // calls, and both must report the depth.
    std::string spec = repeat(R"({"name": "A", "children": [)", 5000) + R"({"name": "B"})" + repeat("]}", 5000);
    write(dir / "deep.json", R"({"objects": [)" + spec + "]}");
    std::string errors = joined(prepareErrors(dir / "deep.json"));
    EXPECT_NE(errors.find("nested deeper than 256 levels"), std::string::npos) << errors;
    auto faults = checkLevel(dir / "deep.json", {});
    ASSERT_FALSE(faults.empty());
    EXPECT_NE(faults[0].format().find("nested deeper"), std::string::npos) << faults[0].format();
}

// 4. A directory where a sound or a controller should be.
void directoryAsSoundOrController(const fs::path& dir) {
    fs::create_directories(dir / "sound.wav");
    fs::create_directories(dir / "ctrl.json");
    {
        LogCapture log;
        AudioWorld audio{silent()};
        AudioClipHandle clip = audio.loadClip((dir / "sound.wav").string());
        // The load still hands back a handle, one whose clip has length 0, and the reason goes to
        // the log. The controller loader below returns null instead and puts the reason in the
        // list of errors.
        EXPECT_EQ(audio.clipLength(clip), 0.0);
        EXPECT_TRUE(log.contains("is a directory")) << log.all();
    }
    std::vector<std::string> errors;
    EXPECT_EQ(loadAnimControllerFile((dir / "ctrl.json").string(), errors), nullptr);
    EXPECT_NE(joined(errors).find("is a directory"), std::string::npos) << joined(errors);
    // The level check of an animator naming it.
    write(dir / "level.json", R"({"objects": [{"name": "D", "components": [{"type": "Animator", "controllerFile": ")" +
                                  (dir / "ctrl.json").string() + R"("}]}]})");
    // Without the registered types the check would not know the Animator, and so would not get as
    // far as its controller file.
    registerAllComponents();
    std::string faults = joined(checkLevel(dir / "level.json", {}));
    EXPECT_NE(faults.find("is a directory"), std::string::npos) << faults;
}

// 5. A FIFO or a device in place of a file is never opened for reading.
void fifoAsStore(const fs::path& dir) {
    WatchedFifo fifo(dir / "prefs.json");
    LogCapture log;
    {
        // The inner block destroys the store while the watchdog still runs, so opening the FIFO on
        // the way out would be noticed as well.
        KeyValueStore store(dir);
        EXPECT_FALSE(store.hasKey("anything"));
    }
    EXPECT_FALSE(fifo.opened());
    EXPECT_TRUE(log.contains("not a regular file")) << log.all();
}

void fifoAsPrefab(const fs::path& dir) {
    WatchedFifo fifo(dir / "prefabs/p.json");
    write(dir / "level.json", R"({"objects": [{"prefab": "prefabs/p.json", "name": "P"}]})");
    // The level itself is an ordinary file; the FIFO is met only when the prefab it names is
    // resolved.
    std::string errors = joined(prepareErrors(dir / "level.json"));
    EXPECT_FALSE(fifo.opened());
    EXPECT_NE(errors.find("p.json: cannot open file: is not a regular file"), std::string::npos) << errors;
}

void fifoAsSoundOrController(const fs::path& dir) {
    WatchedFifo sound(dir / "s.wav");
    WatchedFifo ctrl(dir / "c.json");
    LogCapture log;
    AudioWorld audio{silent()};
    // Both results are dropped: what counts is that each call returns, leaves its FIFO unopened
    // and says why, the sound in the log and the controller in the errors.
    audio.loadClip((dir / "s.wav").string());
    std::vector<std::string> errors;
    loadAnimControllerFile((dir / "c.json").string(), errors);
    EXPECT_FALSE(sound.opened());
    EXPECT_FALSE(ctrl.opened());
    EXPECT_TRUE(log.contains("not a regular file")) << log.all();
    EXPECT_NE(joined(errors).find("not a regular file"), std::string::npos) << joined(errors);
}

void deviceAsScenarioLevel(const fs::path& dir) {
    GameOptions o;
    o.dataDir = dir / "data";
    std::ostringstream out;
    ScenarioRunner runner(o, out);
    LogCapture log;
    // Parsing accepts the path, because the level is opened only when the scenario runs. /dev/zero
    // has no end, so reading it to the end would not finish; run() has to refuse it and name the
    // scenario line.
    ASSERT_TRUE(runner.parse("level /dev/zero\n", "t.scn"));
    EXPECT_FALSE(runner.run());
    EXPECT_NE(out.str().find("t.scn:1: the level failed to load"), std::string::npos) << out.str();
    EXPECT_TRUE(log.contains("/dev/zero: cannot open file: is not a regular file")) << log.all();
}

// 6. Prefab fan-out: twelve prefabs, each placing the next four times.
void prefabFanOut(const fs::path& dir) {
    // Each prefab places the next four times and p11 places nothing, so there is no cycle to
    // detect. The count alone is the fault: 1 + 4 + 16 + ... + 4^11 comes to 5,592,405 objects out
    // of thirteen small files. The limit of 100,000 must stop the work during expansion.
    for (int i = 0; i < 12; ++i) {
        std::string children;
        if (i < 11)
            for (int k = 0; k < 4; ++k)
                children += std::string(k ? "," : "") + R"({"prefab": "p)" + std::to_string(i + 1) +
                            R"(.json", "name": "C)" + std::to_string(k) + "\"}";
        write(dir / ("p" + std::to_string(i) + ".json"), R"({"object": {"name": "P", "children": [)" + children + "]}}");
    }
    write(dir / "level.json", R"({"objects": [{"prefab": "p0.json", "name": "Root"}]})");
    std::string errors = joined(prepareErrors(dir / "level.json"));
    EXPECT_NE(errors.find("the level places more than 100000 objects"), std::string::npos) << errors;
}

// 7. A number out of range for an integer field.
void integerOutOfRange(const fs::path&) {
    int v = 7;
    std::string err;
    // 3e9 exceeds 2147483647, the largest 32-bit int. A refused value leaves the target untouched,
    // hence the 7 below, while the largest int itself is accepted even when written as a double.
    EXPECT_FALSE(fields::fromJson(Json(3e9), v, err));
    EXPECT_FALSE(fields::fromJson(Json(-3e9), v, err));
    EXPECT_EQ(v, 7);
    EXPECT_NE(err.find("out of range for an integer"), std::string::npos) << err;
    EXPECT_TRUE(fields::fromJson(Json(2147483647.0), v, err));
    float f = 1;
    EXPECT_FALSE(fields::fromJson(Json(1e300), f, err));
    EXPECT_EQ(f, 1);
    // The save record skips the member and keeps its value.
    SaveManager save;
    // FromJson still returns true: one member out of range does not refuse the record, and blood,
    // which follows it in the text, is still read.
    EXPECT_TRUE(save.FromJson(R"({"Kloyn": 3000000000, "blood": false})"));
    EXPECT_EQ(save.Kloyn, 0);
    EXPECT_FALSE(save.blood);
}

// 8. Scenario durations and counts, and a scenario path that is not a file.
void scenarioValues(const fs::path& dir) {
    GameOptions o;
    o.dataDir = dir / "data";
    for (const char* line : {"wait inf", "wait nan", "wait 1e300", "frames 1e12", "frames 2.5"}) {
        std::ostringstream out;
        ScenarioRunner runner(o, out);
        EXPECT_FALSE(runner.parse(std::string("level 0\n") + line + "\n", "t.scn")) << line;
        EXPECT_NE(out.str().find("t.scn:2: expected"), std::string::npos) << out.str();
    }
    std::ostringstream out;
    ScenarioRunner runner(o, out);
    // The scenario path is the test's own folder, which exists and so fails for being a directory,
    // not for being absent.
    EXPECT_FALSE(runner.parseFile(dir));
    EXPECT_NE(out.str().find("is a directory"), std::string::npos) << out.str();
}

// 10. A controller that cannot be read for permissions says so.
void unreadableController(const fs::path& dir) {
    fs::path file = dir / "locked.json";
    write(file, kTinyController);
    fs::permissions(file, fs::perms::none);
    // Shared by both ways below, so that an ordinary user and the child process of root run the
    // same load.
    auto check = [&] {
        std::vector<std::string> errors;
        loadAnimControllerFile(file.string(), errors);
        return joined(errors);
    };
    if (::geteuid() != 0) {
        std::string errors = check();
        EXPECT_NE(errors.find("cannot be read: Permission denied"), std::string::npos) << errors;
        // The file must not also be called bad JSON, which would send its author looking for a
        // fault in the text.
        EXPECT_EQ(errors.find("JSON"), std::string::npos) << errors;
        return;
    }
    // Root reads anything: look as an ordinary user from a child process.
    passwd* nobody = ::getpwnam("nobody");
    // Root ignores the permission bits, so without another user to become there is nothing to
    // observe here.
    if (!nobody) GTEST_SKIP() << "no unprivileged user to read as";
    int pipeFd[2];
    ASSERT_EQ(::pipe(pipeFd), 0);
    pid_t pid = ::fork();
    // The child gives up root for good, so the load is done there and only its text comes back
    // through the pipe. It leaves by _exit, which skips the exit handlers and static destructors
    // it shares with the test program.
    if (pid == 0) {
        ::close(pipeFd[0]);
        // The group has to change first: once the user id is no longer root's, setgid would be
        // refused. If either call fails, the text sent instead makes the parent's check fail and
        // shows up in its message.
        std::string errors = (::setgid(nobody->pw_gid) == 0 && ::setuid(nobody->pw_uid) == 0) ? check() : "setuid failed";
        ssize_t ignored = ::write(pipeFd[1], errors.data(), errors.size());
        (void)ignored;
        ::_exit(0);
    }
    ::close(pipeFd[1]);
    std::string errors;
    char buf[4096];
    // Reads until the pipe ends, which happens only when no writer is left. That is why the parent
    // closes its own writing end beforehand; otherwise this loop would wait for ever.
    for (ssize_t n; (n = ::read(pipeFd[0], buf, sizeof buf)) > 0;) errors.append(buf, static_cast<size_t>(n));
    ::close(pipeFd[0]);
    int status = 0;
    ::waitpid(pid, &status, 0);
    EXPECT_NE(errors.find("cannot be read: Permission denied"), std::string::npos) << errors;
    EXPECT_EQ(errors.find("JSON"), std::string::npos) << errors;
}

// Each name becomes part of a test name and of a folder name, so it has to be unique and made of
// letters and digits. A new check runs only once it has a row here.
const Case kCases[] = {
    {"NumberTooLargeInTheStore", numberTooLargeInTheStore},
    {"NumberTooLargeInALevel", numberTooLargeInALevel},
    {"NumberTooLargeInAController", numberTooLargeInAController},
    {"DeepSaveRecord", deepSaveRecord},
    {"DeepObjects", deepObjects},
    {"DirectoryAsSoundOrController", directoryAsSoundOrController},
    {"FifoAsStore", fifoAsStore},
    {"FifoAsPrefab", fifoAsPrefab},
    {"FifoAsSoundOrController", fifoAsSoundOrController},
    {"DeviceAsScenarioLevel", deviceAsScenarioLevel},
    {"PrefabFanOut", prefabFanOut},
    {"IntegerOutOfRange", integerOutOfRange},
    {"ScenarioValues", scenarioValues},
    {"UnreadableController", unreadableController},
    // 9, the level check resolving controllers from --root, runs the program
    // from another folder: bad_input.check_level_from_elsewhere in CMakeLists.
};

// googletest finds this by the type of its argument and prints the name; without it a failing case
// would be shown as raw bytes.
void PrintTo(const Case& c, std::ostream* os) { *os << c.name; }

class BadInput : public ::testing::TestWithParam<Case> {};

TEST_P(BadInput, IsAClearErrorNeverACrashOrAHang) {
    // Process id and case name together keep cases apart when they run side by side; clearing the
    // folder first removes what an interrupted run may have left.
    fs::path dir = fs::temp_directory_path() / ("ah_bad_" + std::to_string(::getpid()) + "_" + GetParam().name);
    fs::remove_all(dir);
    fs::create_directories(dir);
    // A fatal assertion or a skip inside a check returns from that check only, so the clean-up
    // below still runs.
    GetParam().check(dir);
    std::error_code ec;
    // Gives back the rights that the permission check took away. In the other cases the file does
    // not exist, and the error code overload keeps that from throwing.
    fs::permissions(dir / "locked.json", fs::perms::owner_all, ec);
    fs::remove_all(dir, ec);
}

INSTANTIATE_TEST_SUITE_P(Faults, BadInput, ::testing::ValuesIn(kCases),
                         [](const ::testing::TestParamInfo<Case>& i) { return std::string(i.param.name); });

}  // namespace
