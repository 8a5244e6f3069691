/*
 * Holds the list of permitted events and tests events against it. A single event is judged by
 * name, then parameter, then the type and value it carries, and an empty string means that it
 * passed. The log check runs this over a whole list and keeps only the failures, while the JSON
 * reader turns one parsed line into an event without consulting the catalogue.
 */
#include "services/event_catalogue.h"

namespace ah {

const std::vector<CatalogueEvent>& eventCatalogue() {
    // The lambda runs on the first call only, and the static list lives on, so the returned
    // reference stays valid.
    static const std::vector<CatalogueEvent> list = [] {
        using K = CatalogueEvent::Kind;
        std::vector<CatalogueEvent> l{
            {"progress", "player_death", K::Number, {}},
            {"extra_life", "", K::None, {}},
            {analytics_names::kEventJoinGroup, analytics_names::kParameterGroupId, K::Text,
             {"extra_life", "kloun_skin", "robot_skin", "fei_skin"}},
            {"easy", "", K::None, {}},
            {"normal", "", K::None, {}},
            {"hard", "", K::None, {}},
            {"ghost", "", K::None, {}},
            {"forced_grandmother", "", K::None, {}},
            {"hint_activated", "", K::None, {}},
        };
        // Adds quest_1 to quest_14; the next loop adds real_quest_1 to real_quest_14 as separate
        // entries.
        for (int i = 1; i <= 14; ++i) l.push_back({"quest_" + std::to_string(i), "", K::None, {}});
        for (int i = 1; i <= 14; ++i) l.push_back({"real_quest_" + std::to_string(i), "", K::None, {}});
        l.push_back({"final_game", "", K::None, {}});
        return l;
    }();
    return list;
}

std::string checkEvent(const AnalyticsEvent& e) {
    for (const CatalogueEvent& c : eventCatalogue()) {
        // Names must match exactly. The first entry with the name decides the result, since each
        // path below returns.
        if (c.name != e.name) continue;
        // Two empty names also match, which is how an event without a parameter gets through.
        if (e.parameter != c.parameter) {
            if (c.parameter.empty()) return "event '" + e.name + "' takes no parameter, got '" + e.parameter + "'";
            return "event '" + e.name + "' takes the parameter '" + c.parameter + "', got '" + e.parameter + "'";
        }
        switch (c.kind) {
            case CatalogueEvent::Kind::None: return {};
            case CatalogueEvent::Kind::Number:
                // Whole and fractional numbers both pass; the range is not checked.
                if (!e.value.is_number())
                    return "event '" + e.name + "': parameter '" + c.parameter + "' must be a number";
                return {};
            case CatalogueEvent::Kind::Text: {
                if (!e.value.is_string())
                    return "event '" + e.name + "': parameter '" + c.parameter + "' must be a text";
                // The value must equal a listed one: for the join-group event "robot_skin" passes,
                // while "Robot_skin" is reported.
                for (auto& v : c.values)
                    if (v == e.value.get<std::string>()) return {};
                return "event '" + e.name + "': '" + c.parameter + "' = '" + e.value.get<std::string>() +
                       "' is not in the catalogue";
            }
        }
    }
    return "event '" + e.name + "' is not in the catalogue";
}

std::vector<std::string> checkEvents(const std::vector<AnalyticsEvent>& events) {
    std::vector<std::string> out;
    // Positions count from 1, so a failure at index 0 is reported as "event 1".
    for (size_t i = 0; i < events.size(); ++i)
        if (std::string f = checkEvent(events[i]); !f.empty())
            out.push_back("event " + std::to_string(i + 1) + " at " + std::to_string(events[i].time) + " s: " + f);
    return out;
}

bool eventFromJson(const nlohmann::json& line, AnalyticsEvent& out, std::string& error) {
    if (!line.is_object() || !line.contains("event") || !line["event"].is_string()) {
        error = "expected {\"event\": name, ...}";
        return false;
    }
    // Clears what a reused object may still hold. A line refused above leaves out untouched, while
    // one refused for its params has already had its name and time filled in.
    out = {};
    out.name = line["event"].get<std::string>();
    // A missing time, or one that is not a number, is no error; the default stays.
    if (line.contains("time") && line["time"].is_number()) out.time = line["time"].get<double>();
    if (line.contains("params")) {
        const auto& p = line["params"];
        // An empty params object is refused too, so an event without a parameter has to leave the
        // key out.
        if (!p.is_object() || p.size() != 1) {
            error = "params must hold exactly one parameter";
            return false;
        }
        out.parameter = p.begin().key();
        out.value = p.begin().value();
    }
    return true;
}

}  // namespace ah
