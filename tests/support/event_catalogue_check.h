// Feeds an analytics event log through the game's event catalogue: any test
// or tool can check the events of a run (in memory, or the JSON lines an
// `--events` file holds) and fail on an event name or parameter the
// catalogue does not know.
#pragma once

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "platform/services/analytics.h"
#include "services/event_catalogue.h"

namespace ah::test {

inline std::vector<std::string> catalogueFaults(const std::vector<AnalyticsEvent>& events) {
    return checkEvents(events);
}

// Every line of an events file; unreadable lines are faults too.
inline std::vector<std::string> catalogueFaultsInFile(const std::filesystem::path& file) {
    std::vector<std::string> faults;
    std::ifstream in(file);
    if (!in) return {file.string() + ": cannot be read"};
    std::vector<AnalyticsEvent> events;
    std::string line;
    for (int n = 1; std::getline(in, line); ++n) {
        if (line.empty()) continue;
        AnalyticsEvent e;
        std::string err;
        nlohmann::json j = nlohmann::json::parse(line, nullptr, false);
        if (j.is_discarded() || !eventFromJson(j, e, err)) {
            faults.push_back(file.string() + ":" + std::to_string(n) + ": " + (err.empty() ? "not JSON" : err));
            continue;
        }
        events.push_back(e);
    }
    for (auto& f : checkEvents(events)) faults.push_back(file.string() + ": " + f);
    return faults;
}

// Every fault, one a line; empty when the log is clean.
inline std::string joinFaults(const std::vector<std::string>& faults) {
    std::string s;
    for (auto& f : faults) s += f + "\n";
    return s;
}

}  // namespace ah::test
