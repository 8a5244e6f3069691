// Analytics: named events with no or one parameter, a user id, a user
// property and a collection switch. The local provider keeps every event in
// memory (tests and the scenario runner read them in order) and, when given a
// file, appends each as one JSON line. A network provider plugs in behind the
// same interface on devices.
#pragma once

#include <nlohmann/json.hpp>

#include <filesystem>
#include <fstream>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "platform/core/world.h"

namespace ah {

struct AnalyticsEvent {
    std::string name;
    std::string parameter;      // empty when the event has none
    nlohmann::json value;       // the parameter's value (number or string)
    double time = 0;            // the world's frame time when logged
};

class AnalyticsService {
public:
    virtual ~AnalyticsService() = default;
    virtual void setCollectionEnabled(bool enabled) = 0;
    virtual void setUserId(const std::string& id) = 0;
    virtual void setUserProperty(const std::string& name, const std::string& value) = 0;
    virtual void logEvent(const AnalyticsEvent& e) = 0;
};

class LocalAnalytics final : public AnalyticsService {
public:
    // Appends events to `file` as JSON lines (nothing when empty).
    void setOutputFile(const std::filesystem::path& file);
    void setCollectionEnabled(bool enabled) override { m_enabled = enabled; }
    void setUserId(const std::string& id) override { m_userId = id; }
    void setUserProperty(const std::string& name, const std::string& value) override;
    void logEvent(const AnalyticsEvent& e) override;

    const std::vector<AnalyticsEvent>& events() const { return m_events; }
    bool collectionEnabled() const { return m_enabled; }
    const std::string& userId() const { return m_userId; }

private:
    std::vector<AnalyticsEvent> m_events;
    std::ofstream m_out;
    bool m_enabled = true;
    std::string m_userId;
};

class AnalyticsSystem : public EngineSystem {
public:
    explicit AnalyticsSystem(World& world) : m_world(world), m_service(std::make_unique<LocalAnalytics>()) {}
    void setService(std::unique_ptr<AnalyticsService> s) { m_service = std::move(s); }
    AnalyticsService& service() { return *m_service; }
    // The local provider, or null when another one is plugged in.
    LocalAnalytics* local() { return dynamic_cast<LocalAnalytics*>(m_service.get()); }

    void logEvent(const std::string& name);
    void logEvent(const std::string& name, const std::string& parameter, double value);
    void logEvent(const std::string& name, const std::string& parameter, const std::string& value);

private:
    World& m_world;
    std::unique_ptr<AnalyticsService> m_service;
};

AnalyticsSystem& analytics(World& world);

}  // namespace ah
