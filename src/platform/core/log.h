// The platform log. Every line goes to stderr and to any registered sinks
// (the scenario runner listens for `expect-log`). Lines carry no meaning for
// gameplay; nothing reads them except tests and people.
#pragma once

#include <functional>
#include <sstream>
#include <string>
#include <string_view>

namespace ah::log {

enum class Level { Debug, Info, Warn, Error };

void write(Level level, std::string_view line);

// Joins the arguments with operator<< into one line.
template <class... Args>
std::string join(const Args&... args) {
    std::ostringstream s;
    (s << ... << args);
    return s.str();
}

template <class... Args>
void info(const Args&... args) { write(Level::Info, join(args...)); }
template <class... Args>
void warn(const Args&... args) { write(Level::Warn, join(args...)); }
template <class... Args>
void error(const Args&... args) { write(Level::Error, join(args...)); }
template <class... Args>
void debug(const Args&... args) { write(Level::Debug, join(args...)); }

using Sink = std::function<void(Level, std::string_view)>;
// Returns an id for removeSink.
int addSink(Sink sink);
void removeSink(int id);

// Lines below this level are not printed to stderr (sinks still see them).
void setStderrLevel(Level level);

}  // namespace ah::log
