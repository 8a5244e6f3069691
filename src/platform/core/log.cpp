/*
 * Sends each log line to stderr, if its level is high enough, and then to the registered sinks,
 * all from one shared State.
 */
#include "platform/core/log.h"

#include <cstdio>
#include <utility>
#include <vector>

namespace ah::log {
namespace {
struct State {
    std::vector<std::pair<int, Sink>> sinks;
    int nextId = 1;
    Level stderrLevel = Level::Info;
};
// Built on the first call, so logging already works while other globals are being constructed.
State& state() {
    static State s;
    return s;
}
const char* prefix(Level l) {
    switch (l) {
        case Level::Debug: return "[debug] ";
        case Level::Info: return "";
        case Level::Warn: return "[warn] ";
        case Level::Error: return "[error] ";
    }
    return "";
}
}  // namespace

void write(Level level, std::string_view line) {
    State& s = state();
    // Relies on Level being declared from least to most severe.
    if (level >= s.stderrLevel)
        std::fprintf(stderr, "%s%.*s\n", prefix(level), static_cast<int>(line.size()), line.data());
    // Copy: a sink may remove itself while we iterate.
    auto sinks = s.sinks;
    for (auto& [id, sink] : sinks) sink(level, line);
}

int addSink(Sink sink) {
    State& s = state();
    int id = s.nextId++;
    s.sinks.emplace_back(id, std::move(sink));
    return id;
}

void removeSink(int id) {
    auto& v = state().sinks;
    for (auto it = v.begin(); it != v.end(); ++it)
        if (it->first == id) {
            // Erasing invalidates the iterator, so the loop must end here. An unknown id changes
            // nothing.
            v.erase(it);
            return;
        }
}

void setStderrLevel(Level level) { state().stderrLevel = level; }

}  // namespace ah::log
