/*
 * Writes a play session to a text file and plays such a file back, checking that the world ends in
 * the same state. While recording, an observer on the input system writes a line for each polled
 * frame followed by the input fields that changed, present() adds a pose hash at intervals, and
 * finish() closes with the frame count and the full world hash. For playback, ReplayReader::open
 * checks the start lines and the end line, and next() rebuilds whole frames from the changes.
 * replaySession starts a game from the recorded settings, feeds it those frames and compares the
 * hashes. Writer and reader mirror each other line by line, so a change to one needs the same
 * change in the other.
 */
#include "app/recording.h"

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <iostream>
#include <map>
#include <sstream>
#include <thread>

#include <nlohmann/json.hpp>

#include "app/world_hash.h"
#include "interfaces/move_mode.h"
#include "platform/audio/audio_components.h"
#include "platform/core/log.h"

namespace ah {

namespace fs = std::filesystem;

namespace {

// Seventeen significant digits are enough for any finite double to read back as exactly the same
// value; 0.1 becomes 0.10000000000000001. Fewer digits would let a replay drift from the recorded
// frame times.
std::string num(double v) {
    char b[32];
    std::snprintf(b, sizeof b, "%.17g", v);
    return b;
}
// Nine digits do the same for a float, so 0.1f is written as 0.100000001. The argument's type
// picks the overload.
std::string num(float v) {
    char b[32];
    std::snprintf(b, sizeof b, "%.9g", static_cast<double>(v));
    return b;
}

// One character a flag in index order, so {true, false, true} gives "101". readBits takes the text
// back only at exactly N characters.
template <size_t N>
std::string bits(const std::array<bool, N>& a) {
    std::string s(N, '0');
    for (size_t i = 0; i < N; ++i)
        if (a[i]) s[i] = '1';
    return s;
}

// The count comes first, then six numbers a touch, the layout parseBody checks. An empty list
// gives "0", which is how a replay learns that the last finger has gone.
std::string touchesText(const std::vector<Touch>& ts) {
    std::string s = std::to_string(ts.size());
    for (const Touch& t : ts)
        s += " " + std::to_string(t.fingerId) + " " + std::to_string(static_cast<int>(t.phase)) + " " +
             num(t.position.x) + " " + num(t.position.y) + " " + num(t.deltaPosition.x) + " " + num(t.deltaPosition.y);
    return s;
}

// Compares exactly the fields touchesText writes, in list order. A finger that rests but changes
// phase therefore still counts as a change.
bool sameTouches(const std::vector<Touch>& a, const std::vector<Touch>& b) {
    if (a.size() != b.size()) return false;
    for (size_t i = 0; i < a.size(); ++i)
        if (a[i].fingerId != b[i].fingerId || a[i].phase != b[i].phase || !(a[i].position == b[i].position) ||
            !(a[i].deltaPosition == b[i].deltaPosition))
            return false;
    return true;
}

// JSON escaping turns a line break into \n, so even a whole preferences text stays on one line of
// the recording.
std::string quoted(const std::string& s) { return nlohmann::json(s).dump(); }

// The first token of `rest` as a JSON string ("..."), the rest after it.
bool takeQuoted(std::string& rest, std::string& out) {
    // Only leading spaces are skipped. From the text "my axis" 0.5, with the name in quotes, out
    // becomes my axis and rest keeps the number with the space before it.
    size_t i = rest.find_first_not_of(' ');
    if (i == std::string::npos || rest[i] != '"') return false;
    size_t j = i + 1;
    for (; j < rest.size(); ++j) {
        // A backslash takes the next character with it, so an escaped quote inside the text does
        // not end the token.
        if (rest[j] == '\\') ++j;
        else if (rest[j] == '"') break;
    }
    if (j >= rest.size()) return false;
    try {
        // The piece handed to the parser includes both quotes, which makes it a complete JSON
        // string.
        out = nlohmann::json::parse(rest.substr(i, j - i + 1)).get<std::string>();
    } catch (const std::exception&) {
        return false;
    }
    // rest is cut only after the token has parsed; on failure the caller still has its full text.
    rest = rest.substr(j + 1);
    return true;
}

// The whole text must be one finite number: the end pointer catches trailing characters, and
// isfinite turns away "inf" and "nan", which strtod accepts. errno is cleared first because strtod
// sets it on a range error but does not reset it on success.
bool toDouble(const std::string& t, double& out) {
    if (t.empty()) return false;
    char* end = nullptr;
    errno = 0;
    out = std::strtod(t.c_str(), &end);
    return end && *end == '\0' && errno != ERANGE && std::isfinite(out);
}
bool toFloat(const std::string& t, float& out) {
    double d;
    if (!toDouble(t, d)) return false;
    // The second finite check is for numbers that fit a double but not a float, such as 1e39.
    out = static_cast<float>(d);
    return std::isfinite(out);
}
// Bounds are inclusive. The character filter refuses leading spaces and plus signs that strtoll
// would let through, and a text like "1-2" passes the filter but fails because parsing stops
// before its end.
bool toInt(const std::string& t, long long lo, long long hi, long long& out) {
    if (t.empty() || t.find_first_not_of("-0123456789") != std::string::npos) return false;
    errno = 0;
    char* end = nullptr;
    out = std::strtoll(t.c_str(), &end, 10);
    return end && *end == '\0' && errno != ERANGE && out >= lo && out <= hi;
}

// Splits at runs of whitespace. Callers also use an empty result as proof that nothing follows a
// quoted text.
std::vector<std::string> words(const std::string& s) {
    std::vector<std::string> w;
    std::istringstream in(s);
    std::string t;
    while (in >> t) w.push_back(t);
    return w;
}

template <size_t N>
bool readBits(const std::string& t, std::array<bool, N>& out) {
    // Checked in full before the first write, so a bad line leaves out as it was.
    if (t.size() != N || t.find_first_not_of("01") != std::string::npos) return false;
    for (size_t i = 0; i < N; ++i) out[i] = t[i] == '1';
    return true;
}

}  // namespace

// Hashes the relative path and the bytes of each regular file found under levels, so an edited,
// renamed, added or removed file changes the result. replaySession compares it with the recorded
// one before it starts a game.
std::string levelsVersion(const fs::path& root) {
    std::vector<fs::path> files;
    std::error_code ec;
    fs::path levels = root / "levels";
    for (fs::recursive_directory_iterator it(levels, ec), end; !ec && it != end; it.increment(ec))
        if (it->is_regular_file(ec)) files.push_back(it->path());
    // Directory iteration has no fixed order and the hash depends on order, so without sorting the
    // same files could give different versions.
    std::sort(files.begin(), files.end());
    uint64_t h = 0xcbf29ce484222325ULL;
    auto add = [&h](const char* p, size_t n) {
        for (size_t i = 0; i < n; ++i) {
            h ^= static_cast<unsigned char>(p[i]);
            h *= 0x100000001b3ULL;
        }
    };
    for (const fs::path& f : files) {
        std::string rel = fs::relative(f, levels, ec).generic_string();
        // The extra byte is the string's terminating zero. It separates name from contents: a file
        // "a" holding "bc" would otherwise feed the same bytes as a file "ab" holding "c".
        add(rel.data(), rel.size() + 1);
        std::ifstream in(f, std::ios::binary);
        // The last, shorter read sets the stream's fail state, so gcount is tested too. A file of
        // 100000 bytes arrives as 65536 and then 34464.
        char buf[65536];
        while (in.read(buf, sizeof buf) || in.gcount() > 0) add(buf, static_cast<size_t>(in.gcount()));
    }
    return worldHashText(h);
}

// --- recording ----------------------------------------------------------------------

SessionRecorder::SessionRecorder(World& world, fs::path file) : m_world(world), m_file(std::move(file)) {}

// The world goes with its systems at once: no poll can reach a recorder that is gone.
SessionRecorder::~SessionRecorder() = default;

SessionRecorder* sessionRecorder(World& world) { return world.system<SessionRecorder>(); }

// Called at the end of Game::start, before a scene is loaded. The start lines must keep the order
// of the keys in ReplayReader::open, which accepts no other. On failure it fills error and returns
// null, and Game::start gives up.
SessionRecorder* SessionRecorder::install(Game& game, const fs::path& file, const std::string& storeText,
                                          std::string& error) {
    World& w = game.world();
    auto& r = w.addSystem<SessionRecorder>(w, file);
    r.m_out.open(file, std::ios::trunc);
    if (!r.m_out) {
        error = file.string() + ": cannot write the recording there";
        return nullptr;
    }
    const GameOptions& o = game.options();
    // The seed is written even when none was chosen, as the default one, so a replay always sets
    // it explicitly.
    r.m_out << "afterhours-recording " << kRecordingFormat << "\n"
            << "levels " << levelsVersion(o.root) << "\n"
            << "seed " << o.seed.value_or(kDefaultSeed) << "\n"
            << "frame-time " << num(o.frameTime) << "\n"
            << "controller " << (platformControllerMode() == ControllerMode::Android ? "touch" : "pc") << "\n"
            << "level " << quoted(o.levelFile.string()) << "\n"
            << "store " << (storeText.empty() ? std::string("none") : quoted(storeText)) << "\n";
    // Hooked up last, so no frame line can come before the start lines. The reference stays good
    // because the world owns the recorder, and finish() takes the observer off again.
    ah::input(w).setPollObserver([&r](const InputState& s, float dt) { r.polled(s, dt); });
    return &r;
}

// Writes the frame line first, then only the fields that differ from the previous poll. The reader
// keeps its own running state, so a key held for 100 frames costs one line when it goes down and
// one when it comes up.
void SessionRecorder::polled(const InputState& s, float dt) {
    if (m_finished) return;
    // A poll while the game is held is a frame of its interface only (a
    // settings panel over the pause): no time passes in it.
    if (m_world.paused()) {
        // These are left out of m_frames, just as replaySession leaves them out of its count;
        // otherwise the totals would not agree.
        m_out << "I " << num(dt) << "\n";
    } else {
        ++m_frames;
        // This is the number a replay hands to World::frame.
        m_out << "F " << num(m_world.time().frameDelta) << "\n";
    }
    const InputState& p = m_last;
    // The first poll writes each field whether it changed or not, so playback does not depend on
    // what a fresh InputState holds.
    bool all = m_first;
    if (all || s.keys != p.keys) m_out << "k " << bits(s.keys) << "\n";
    if (all || s.mouse != p.mouse) m_out << "b " << bits(s.mouse) << "\n";
    if (all || s.pad != p.pad) m_out << "g " << bits(s.pad) << "\n";
    if (all || s.device != p.device) m_out << "v " << static_cast<int>(s.device) << "\n";
    if (all || !(s.mousePosition == p.mousePosition))
        m_out << "p " << num(s.mousePosition.x) << " " << num(s.mousePosition.y) << "\n";
    if (all || !(s.mouseDelta == p.mouseDelta))
        m_out << "d " << num(s.mouseDelta.x) << " " << num(s.mouseDelta.y) << "\n";
    // Axes in name order, whatever the table's own order.
    std::map<std::string, float> now(s.axes.begin(), s.axes.end()), before(p.axes.begin(), p.axes.end());
    for (auto& [name, v] : now) {
        auto it = before.find(name);
        if (all || it == before.end() || it->second != v) m_out << "a " << quoted(name) << " " << num(v) << "\n";
    }
    // An axis that has left the table is written with "-" in place of a value, and parseBody
    // removes it. Merely leaving it out would keep its old value alive in the replay.
    for (auto& [name, v] : before)
        if (!now.count(name)) m_out << "a " << quoted(name) << " -\n";
    if (all || !sameTouches(s.touches, p.touches)) m_out << "t " << touchesText(s.touches) << "\n";
    if (all || s.screenWidth != p.screenWidth || s.screenHeight != p.screenHeight)
        m_out << "s " << s.screenWidth << " " << s.screenHeight << "\n";
    // Has to follow the comparisons: p refers to m_last, so copying earlier would make each field
    // look unchanged.
    m_last = s;
    m_first = false;
}

void SessionRecorder::present() {
    // Zero is a multiple of any interval, so frame 0 is ruled out by itself. An h line before the
    // first frame would be refused by the reader.
    if (m_finished || m_frames == 0 || m_frames % kRecordingCheckEvery != 0) return;
    m_out << "h " << m_frames << " " << worldHashText(worldPoseHash(m_world)) << "\n";
}

// The line lands ahead of the next frame's line, and a replay applies it before that frame.
// ReplayReader::next accepts only "pause 1", "pause 0" and "menu".
void SessionRecorder::event(const std::string& what) {
    if (!m_finished) m_out << "e " << what << "\n";
}

// The end line holds the full world hash, unlike the pose hashes along the way. Later calls return
// at once.
void SessionRecorder::finish() {
    if (m_finished) return;
    m_out << "end " << m_frames << " " << worldHashText(worldHash(m_world)) << "\n";
    // Closing flushes what is still buffered, so the test of m_out below also sees a write that
    // fails only now.
    m_out.close();
    m_finished = true;
    ah::input(m_world).setPollObserver({});
    if (!m_out) log::error("recording: could not finish ", m_file.string());
    else log::info("recording: ", m_frames, " frames in ", m_file.string());
}

// --- reading ------------------------------------------------------------------------

std::string ReplayReader::where() const { return m_file.string() + ":" + std::to_string(m_line); }

// Hands out the line next() put back before it reads a new one. m_line does not move for such a
// line, as it was counted when first read.
bool ReplayReader::readLine(std::string& line) {
    if (m_pending) {
        line = std::move(*m_pending);
        m_pending.reset();
        return true;
    }
    if (!std::getline(m_in, line)) return false;
    ++m_line;
    return true;
}

// Accepts the file only if its start lines and its end line are all in order, and leaves m_in at
// the first line after the start. On failure error says what is wrong, and next() is not to be
// called.
bool ReplayReader::open(const fs::path& file, std::string& error) {
    m_file = file;
    std::error_code ec;
    // Checked before opening because a directory may open as a stream on some systems, and a pipe
    // could not be searched for its end line below.
    if (!fs::is_regular_file(file, ec)) {
        error = file.string() + ": " + (fs::exists(file, ec) ? "not a regular file" : "no such file");
        return false;
    }
    m_in.open(file);
    if (!m_in) {
        error = file.string() + ": cannot be read";
        return false;
    }
    // Returns false so that a caller can set the message and leave in one statement.
    auto fault = [&](const std::string& what) {
        error = where() + ": " + what;
        return false;
    };
    std::string line;
    if (!readLine(line) || line.rfind("afterhours-recording ", 0) != 0)
        return fault("not a session recording (it should start with \"afterhours-recording\")");
    // The prefix "afterhours-recording " is 21 characters long, so the number starts there.
    long long format;
    if (!toInt(line.substr(21), 1, 1000000, format)) return fault("unreadable format number: " + line);
    if (format != kRecordingFormat)
        return fault("a recording of format " + std::to_string(format) + "; this build reads format " +
                     std::to_string(kRecordingFormat));
    // The start: every line once, in this order.
    const char* keys[] = {"levels", "seed", "frame-time", "controller", "level", "store"};
    for (const char* key : keys) {
        if (!readLine(line)) return fault(std::string("ends before its \"") + key + "\" line");
        // A line without a space is all key, which leaves the value empty for the checks below to
        // judge.
        std::string k = line.substr(0, line.find(' '));
        if (k != key) return fault(std::string("expected the \"") + key + "\" line, found: " + line);
        std::string v = line.size() > k.size() ? line.substr(k.size() + 1) : "";
        if (k == "levels") {
            if (v.size() != 16 || v.find_first_not_of("0123456789abcdef") != std::string::npos)
                return fault("unreadable levels version: " + v);
            m_start.levels = v;
        } else if (k == "seed") {
            long long s;
            if (!toInt(v, 0, (1LL << 62), s)) return fault("unreadable seed: " + v);
            m_start.seed = static_cast<uint64_t>(s);
        } else if (k == "frame-time") {
            if (!toDouble(v, m_start.frameTime) || m_start.frameTime <= 0 || m_start.frameTime > 1)
                return fault("the frame time must be in (0, 1] seconds: " + v);
        } else if (k == "controller") {
            if (v != "pc" && v != "touch") return fault("controller must be pc or touch: " + v);
            m_start.touch = v == "touch";
        } else if (k == "level") {
            std::string rest = v, path;
            // An empty quoted path is valid and makes loadFirstScene start with scene 0.
            if (!takeQuoted(rest, path) || !words(rest).empty()) return fault("level takes a quoted path: " + v);
            m_start.levelFile = path;
        } else {
            std::string rest = v, text;
            if (v == "none") m_start.store.reset();
            else if (takeQuoted(rest, text) && words(rest).empty()) m_start.store = text;
            else return fault("store takes none or a quoted text");
        }
    }
    // The end line tells how many frames there are: check it is there before
    // anything runs, so that a cut file is refused at once.
    std::ifstream tail(file, std::ios::binary | std::ios::ate);
    auto size = static_cast<long long>(tail.tellg());
    // An end line within the limits below takes at most 34 characters, so 256 bytes hold it with
    // room to spare. A shorter file is read from its start.
    long long from = std::max(0LL, size - 256);
    tail.seekg(from);
    std::string last((std::istreambuf_iterator<char>(tail)), std::istreambuf_iterator<char>());
    while (!last.empty() && (last.back() == '\n' || last.back() == '\r')) last.pop_back();
    // Keeps what follows the last line break, or the whole piece if there is none.
    last = last.substr(last.rfind('\n') == std::string::npos ? 0 : last.rfind('\n') + 1);
    auto w = words(last);
    long long frames;
    if (w.size() != 3 || w[0] != "end" || !toInt(w[1], 0, (1LL << 40), frames) || w[2].size() != 16) {
        error = file.string() + ": has no end line (\"end FRAMES HASH\"): the recording was cut short";
        return false;
    }
    m_totalFrames = static_cast<uint64_t>(frames);
    m_finalHash = w[2];
    return true;
}

// Applies one line to the frame being gathered. Input lines change m_state, which lives on from
// frame to frame, so fields a frame does not mention keep their earlier values.
bool ReplayReader::parseBody(const std::string& line, Frame& f, bool& haveFrame, std::string& error) {
    auto fault = [&](const std::string& what) {
        error = where() + ": " + what + ": " + line;
        return false;
    };
    std::string cmd = line.substr(0, line.find(' '));
    std::string rest = line.size() > cmd.size() ? line.substr(cmd.size() + 1) : "";
    auto w = words(rest);
    bool stateLine = cmd.size() == 1 && std::string("kbgvpdats").find(cmd[0]) != std::string::npos;
    if (stateLine && !haveFrame) return fault("input before the frame it belongs to");
    InputState& s = m_state;
    if (cmd == "k") {
        if (w.size() != 1 || !readBits(w[0], s.keys))
            return fault("k takes " + std::to_string(kKeyCount) + " flags (a build with other keys made it?)");
    } else if (cmd == "b") {
        if (w.size() != 1 || !readBits(w[0], s.mouse)) return fault("b takes " + std::to_string(kMouseButtonCount) + " flags");
    } else if (cmd == "g") {
        if (w.size() != 1 || !readBits(w[0], s.pad)) return fault("g takes " + std::to_string(kPadButtonCount) + " flags");
    } else if (cmd == "v") {
        long long d;
        // The range is checked before the cast, so no number outside the enumeration gets into the
        // state.
        if (w.size() != 1 || !toInt(w[0], 0, static_cast<int>(InputDevice::Touch), d)) return fault("v takes a device number");
        s.device = static_cast<InputDevice>(d);
    } else if (cmd == "p" || cmd == "d") {
        Vec2 v;
        if (w.size() != 2 || !toFloat(w[0], v.x) || !toFloat(w[1], v.y)) return fault(cmd + " takes X Y");
        (cmd == "p" ? s.mousePosition : s.mouseDelta) = v;
    } else if (cmd == "a") {
        std::string name;
        if (!takeQuoted(rest, name)) return fault("a takes a quoted axis name and a value");
        auto v = words(rest);
        float value;
        // Only a lone "-" removes the axis; "-0.5" is not equal to it and goes on as a number.
        if (v.size() == 1 && v[0] == "-") s.axes.erase(name);
        else if (v.size() == 1 && toFloat(v[0], value)) s.axes[name] = value;
        else return fault("a takes a quoted axis name and a value (or -)");
    } else if (cmd == "t") {
        long long n;
        // Two touches need 1 + 2 * 6 = 13 words. The limit of 64 keeps a damaged count from asking
        // for a huge list.
        if (w.empty() || !toInt(w[0], 0, 64, n) || w.size() != 1 + static_cast<size_t>(n) * 6)
            return fault("t takes a count and six numbers a touch");
        s.touches.clear();
        for (long long i = 0; i < n; ++i) {
            Touch t;
            long long id, phase;
            // Index of this touch's first word: 1 for the first touch, 7 for the second.
            size_t b = 1 + static_cast<size_t>(i) * 6;
            if (!toInt(w[b], -1000000, 1000000, id) || !toInt(w[b + 1], 0, static_cast<int>(TouchPhase::Canceled), phase) ||
                !toFloat(w[b + 2], t.position.x) || !toFloat(w[b + 3], t.position.y) ||
                !toFloat(w[b + 4], t.deltaPosition.x) || !toFloat(w[b + 5], t.deltaPosition.y))
                return fault("a touch is FINGER PHASE X Y DX DY");
            t.fingerId = static_cast<int>(id);
            t.phase = static_cast<TouchPhase>(phase);
            s.touches.push_back(t);
        }
    } else if (cmd == "s") {
        long long wd, ht;
        if (w.size() != 2 || !toInt(w[0], 1, 1 << 16, wd) || !toInt(w[1], 1, 1 << 16, ht)) return fault("s takes WIDTH HEIGHT");
        s.screenWidth = static_cast<int>(wd);
        s.screenHeight = static_cast<int>(ht);
    } else if (cmd == "h") {
        long long n;
        if (!haveFrame || w.size() != 2 || !toInt(w[0], 0, 1LL << 40, n) || w[1].size() != 16)
            return fault("h takes FRAME HASH after a frame");
        // Kept with the frame, because it can be compared only after the world has run it.
        f.checkHash = w[1];
    } else {
        return fault("unknown line");
    }
    return true;
}

// Gathers one frame with the events before it and its complete input. It returns false both at the
// end line and on a fault; error is empty only in the first case, which is how replaySession tells
// them apart.
bool ReplayReader::next(Frame& f, std::string& error) {
    error.clear();
    if (m_ended) return false;
    f = Frame{};
    bool haveFrame = false;
    std::string line;
    while (readLine(line)) {
        if (!line.empty() && line.back() == '\r') line.pop_back();
        if (line.empty()) continue;
        std::string cmd = line.substr(0, line.find(' '));
        if (cmd == "F" || cmd == "I" || cmd == "e" || cmd == "end") {
            // A frame has no closing mark, so it ends where the next frame, event or end line
            // begins. For the lines F, k, F, the first call stops at the second F, keeps it in
            // m_pending and returns the first frame with its keys.
            if (haveFrame) {  // the frame is complete: keep this line for the next call
                m_pending = line;
                f.input = m_state;
                return true;
            }
            if (cmd == "e") {
                std::string what = line.size() > 2 ? line.substr(2) : "";
                if (what != "pause 1" && what != "pause 0" && what != "menu") {
                    error = where() + ": unknown event: " + line;
                    return false;
                }
                f.eventsBefore.push_back(what);
                continue;
            }
            if (cmd == "end") {
                // Reached only after the last frame was returned by the call before. The flag
                // makes further calls return false without reading on.
                m_ended = true;
                return false;
            }
            double dt;
            if (!toDouble(line.size() > 2 ? line.substr(2) : "", dt) || dt <= 0 || dt > 10) {
                error = where() + ": a frame's time must be a number of seconds above 0: " + line;
                return false;
            }
            f.dt = dt;
            f.interfaceOnly = cmd == "I";
            haveFrame = true;
            continue;
        }
        if (!parseBody(line, f, haveFrame, error)) return false;
    }
    error = m_file.string() + ": ends without its end line after line " + std::to_string(m_line);
    return false;
}

// --- replay -------------------------------------------------------------------------

namespace {

// Hands the game the recorded input, one frame at a time.
class ReplayInput final : public InputBackend {
public:
    // Has to be called before each frame runs. poll() copies the staged state and keeps it, so a
    // second poll would see the same input.
    void stage(const InputState& s) { m_next = s; }
    void poll(InputState& state) override { state = m_next; }

private:
    InputState m_next;
};

}  // namespace

// Returns 0 when the recorded frame count and world hash are reached, 1 when the world parted from
// the recording, and 2 when it could not be played. startError is filled only when the file itself
// is refused.
int replaySession(GameOptions options, const fs::path& file, bool printHash, bool paced, std::string* startError) {
    ReplayReader reader;
    std::string error;
    if (!reader.open(file, error)) {
        std::cerr << "replay: " << error << "\n";
        if (startError) *startError = error;
        return 2;
    }
    const RecordingStart& start = reader.start();
    if (options.root.empty()) options.root = defaultRoot();
    std::string here = levelsVersion(options.root);
    // Other level files would build another world, and the hashes would differ for a reason that
    // has nothing to do with the code, so this is settled before a game exists.
    if (here != start.levels) {
        std::cerr << "replay: " << file.string() << ": recorded with another version of the levels (" << start.levels
                  << "; the levels under " << options.root.string() << " are " << here << ")\n";
        return 2;
    }
    // A fresh data directory holding the recorded preferences.
    char templ[] = "/tmp/afterhours-replay-XXXXXX";
    if (!mkdtemp(templ)) {
        std::perror("mkdtemp");
        return 2;
    }
    fs::path data = templ;
    if (start.store) {
        // The stream closes at the end of this block, so the text is on disk before Game::start
        // opens the preferences there.
        std::ofstream prefs(data / "prefs.json", std::ios::binary);
        prefs << *start.store;
    }
    options.dataDir = data;
    options.seed = start.seed;
    options.frameTime = start.frameTime;
    options.levelFile = start.levelFile;
    // Cleared so that the replay does not write a recording of itself.
    options.recordFile.clear();
    options.hashEvery = 0;
    setPlatformControllerMode(start.touch ? std::optional<ControllerMode>(ControllerMode::Android) : std::nullopt);
    int rc = 0;
    {
        // The block destroys the game before the directory is removed, since its destructor still
        // flushes the store into it.
        Game game(options);
        World& w = game.world();
        if (!game.start()) {
            fs::remove_all(data);
            return 2;
        }
        auto backend = std::make_unique<ReplayInput>();
        // The input system takes over the backend, and this plain pointer is kept for staging. It
        // is valid as long as the game is.
        ReplayInput* in = backend.get();
        input(w).setBackend(std::move(backend));
        if (!game.loadFirstScene()) {
            fs::remove_all(data);
            return 2;
        }
        ReplayReader::Frame f;
        uint64_t frames = 0;
        // Taken after the scene has loaded, so loading time is not held against the first frames.
        auto wall = std::chrono::steady_clock::now();
        while (reader.next(f, error)) {
            // Events come before the frame's input, in the order they were written, so a pause or
            // a return to the menu takes effect at the same point as in the session.
            for (const std::string& e : f.eventsBefore) {
                if (e == "menu") {
                    game.returnToMenu();
                } else {
                    bool paused = e == "pause 1";
                    w.setPaused(paused);
                    audio(w).setApplicationPaused(paused);
                }
            }
            in->stage(f.input);
            // Goes straight on to the next frame: neither counted, compared nor paced.
            if (f.interfaceOnly) {
                w.interfaceFrame(f.dt);
                continue;
            }
            w.frame(f.dt);
            ++frames;
            // Comparing along the way shows roughly where the two runs parted, and the loop stops
            // at the first difference.
            if (f.checkHash) {
                std::string h = worldHashText(worldPoseHash(w));
                if (h != *f.checkHash) {
                    std::cout << "replay: " << reader.where() << ": the world parted from the recording by frame "
                              << frames << " (pose hash " << h << ", recorded " << *f.checkHash << ")\n";
                    rc = 1;
                    break;
                }
            }
            if (paced) {  // in a window: at the recorded pace
                // Deadlines add up from the start instead of each wait starting afresh. With
                // frames of 0.02 s they fall at 20, 40 and 60 ms, so a frame that ran late
                // shortens the next wait and the delay does not build up.
                wall += std::chrono::duration_cast<std::chrono::steady_clock::duration>(std::chrono::duration<double>(f.dt));
                std::this_thread::sleep_until(wall);
            }
            // Leaving early is no error in itself; the frame count below decides whether the
            // recording was played to its end.
            if (w.quitRequested()) break;
        }
        // A parting already reported keeps its code 1. Otherwise a reading fault comes first,
        // because after it neither the count nor the hash would mean anything.
        if (rc == 0 && !error.empty()) {
            std::cerr << "replay: " << error << "\n";
            rc = 2;
        } else if (rc == 0) {
            std::string h = worldHashText(worldHash(w));
            // The count is compared before the hash, so a run that stopped early is reported as
            // such and not as a differing world.
            if (frames != reader.totalFrames()) {
                std::cout << "replay: " << file.string() << ": " << frames << " frames played, the recording says "
                          << reader.totalFrames() << "\n";
                rc = 1;
            } else if (h != reader.finalHash()) {
                std::cout << "replay: " << file.string() << ": the world hash after " << frames << " frames is " << h
                          << ", the recording says " << reader.finalHash() << "\n";
                rc = 1;
            } else {
                std::cout << "replay: " << file.string() << ": " << frames << " frames, world hash " << h
                          << " as recorded\n";
            }
        }
        if (printHash) std::cout << worldHashLine(w) << "\n";
    }
    fs::remove_all(data);
    return rc;
}

}  // namespace ah
