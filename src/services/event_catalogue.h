// Every analytics event the game logs, with its one parameter where it has
// one. Every logging call is checked against this list as it is made (an
// unknown event is a logged error), and tests feed whole event logs through
// checkEvents.
#pragma once

#include <string>
#include <vector>

#include "platform/services/analytics.h"

namespace ah {

struct CatalogueEvent {
    enum class Kind { None, Number, Text };
    std::string name;
    std::string parameter;            // empty for events without one
    Kind kind = Kind::None;
    std::vector<std::string> values;  // Text: the values it may carry
};

const std::vector<CatalogueEvent>& eventCatalogue();

// Empty when the event is in the catalogue with a parameter it allows;
// otherwise what is wrong with it.
std::string checkEvent(const AnalyticsEvent& e);
// One line per event that fails, naming its position and time.
std::vector<std::string> checkEvents(const std::vector<AnalyticsEvent>& events);

// An event from one line of an events file ({"event": ..., "params": {...}}).
bool eventFromJson(const nlohmann::json& line, AnalyticsEvent& out, std::string& error);

}  // namespace ah
