#include "platform/services/analytics.h"

#include "platform/core/log.h"

namespace ah {

void LocalAnalytics::setOutputFile(const std::filesystem::path& file) {
    m_out.close();
    if (file.empty()) return;
    m_out.open(file, std::ios::app);
    if (!m_out) log::error("analytics: cannot open ", file.string(), " for writing; events stay in memory");
}

void LocalAnalytics::setUserProperty(const std::string& name, const std::string& value) {
    log::debug("analytics: user property ", name, " = ", value);
}

void LocalAnalytics::logEvent(const AnalyticsEvent& e) {
    if (!m_enabled) return;
    m_events.push_back(e);
    if (m_out) {
        nlohmann::json line = {{"event", e.name}, {"time", e.time}};
        if (!e.parameter.empty()) line["params"] = {{e.parameter, e.value}};
        m_out << line.dump() << '\n';
        m_out.flush();
    }
}

void AnalyticsSystem::logEvent(const std::string& name) { m_service->logEvent({name, {}, nullptr, m_world.time().frameTime}); }

void AnalyticsSystem::logEvent(const std::string& name, const std::string& parameter, double value) {
    m_service->logEvent({name, parameter, value, m_world.time().frameTime});
}

void AnalyticsSystem::logEvent(const std::string& name, const std::string& parameter, const std::string& value) {
    m_service->logEvent({name, parameter, value, m_world.time().frameTime});
}

AnalyticsSystem& analytics(World& world) {
    if (auto* s = world.system<AnalyticsSystem>()) return *s;
    return world.addSystem<AnalyticsSystem>(world);
}

}  // namespace ah
