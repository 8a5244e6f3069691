// Analytics: named events with no or one parameter, a user id, a user
// property, a collection switch and the service's dependency check. The local
// provider keeps every event in memory (tests and the scenario runner read
// them in order) and, when given a file, appends each as one JSON line. A
// network provider plugs in behind the same interface on devices
// (registerAnalyticsProvider; the build's "services.analytics.provider").
//
// The dependency check answers on a worker thread, as device services do;
// whoever asks hands the answer to the main thread (main_thread.h).
#pragma once

#include <nlohmann/json.hpp>

#include <filesystem>
#include <fstream>
#include <functional>
#include <memory>
#include <mutex>
#include <thread>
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

// The service's predefined names.
namespace analytics_names {
inline constexpr const char* kEventJoinGroup = "join_group";
inline constexpr const char* kParameterGroupId = "group_id";
inline constexpr const char* kUserPropertySignUpMethod = "sign_up_method";
}  // namespace analytics_names

enum class DependencyStatus {
    Available = 0,
    UnavailableDisabled,
    UnavailableInvalid,
    UnavailableMissing,
    UnavailablePermission,
    UnavailableUpdateRequired,
    UnavailableUpdating,
    UnavailableOther,
};
const char* dependencyStatusName(DependencyStatus s);

class AnalyticsService {
public:
    virtual ~AnalyticsService() = default;
    virtual std::string name() const { return "local"; }
    // Checks (and where it can, fixes) what the service needs; `done` may run
    // on another thread.
    virtual void checkAndFixDependencies(std::function<void(DependencyStatus)> done) = 0;
    // The service's default application instance; nothing to do for most.
    virtual void defaultInstance() {}
    // Called once a frame on the main thread before posted work runs; the
    // local provider waits here for its worker, so its answer always lands
    // in the frame after the request.
    virtual void settle() {}
    virtual void setCollectionEnabled(bool enabled) = 0;
    virtual void setUserId(const std::string& id) = 0;
    virtual void setUserProperty(const std::string& name, const std::string& value) = 0;
    virtual void logEvent(const AnalyticsEvent& e) = 0;
};

class LocalAnalytics final : public AnalyticsService {
public:
    ~LocalAnalytics() override;
    // Answers on a worker thread with the status set here (Available unless told).
    void checkAndFixDependencies(std::function<void(DependencyStatus)> done) override;
    void settle() override;
    void setDependencyStatus(DependencyStatus s) { m_dependency = s; }
    int dependencyChecks() const { return m_checks; }
    // The last user property set under `name` (empty when none).
    std::string userProperty(const std::string& name) const;

    // Appends events to `file` as JSON lines (nothing when empty).
    void setOutputFile(const std::filesystem::path& file);
    void setCollectionEnabled(bool enabled) override { m_enabled = enabled; }
    void setUserId(const std::string& id) override { m_userId = id; }
    void setUserProperty(const std::string& name, const std::string& value) override;
    void logEvent(const AnalyticsEvent& e) override;

    // The record of logged events, oldest first: the latest kKeptEvents at
    // least (a long session would otherwise grow it without end). Those
    // before it are counted by droppedEvents(), so event number n of the
    // session is events()[n - droppedEvents()] while it is kept.
    static constexpr size_t kKeptEvents = 256;
    const std::vector<AnalyticsEvent>& events() const { return m_events; }
    size_t droppedEvents() const { return m_dropped; }
    bool collectionEnabled() const { return m_enabled; }
    const std::string& userId() const { return m_userId; }

private:
    std::vector<AnalyticsEvent> m_events;
    size_t m_dropped = 0;
    std::ofstream m_out;
    bool m_enabled = true;
    std::string m_userId;
    std::vector<std::pair<std::string, std::string>> m_properties;  // one entry a name, its last value
    DependencyStatus m_dependency = DependencyStatus::Available;
    int m_checks = 0;
    std::vector<std::thread> m_workers;
};

class AnalyticsSystem : public EngineSystem {
public:
    explicit AnalyticsSystem(World& world) : m_world(world), m_service(std::make_unique<LocalAnalytics>()) {}
    void setService(std::unique_ptr<AnalyticsService> s) { m_service = std::move(s); }
    AnalyticsService& service() { return *m_service; }
    // The local provider, or null when another one is plugged in.
    LocalAnalytics* local() { return dynamic_cast<LocalAnalytics*>(m_service.get()); }

    void uiEvents() override;

    void logEvent(const std::string& name);
    void logEvent(const std::string& name, const std::string& parameter, double value);
    void logEvent(const std::string& name, const std::string& parameter, const std::string& value);

    // The game's list of events: every event is checked against it as it is
    // logged, and one it does not know is written to the log as an error
    // (the event still goes to the service). Returns the fault, or empty.
    using Validator = std::function<std::string(const AnalyticsEvent&)>;
    static void setValidator(Validator v);
    // The build's account provider name, for the sign-up-method property.
    void setSignUpMethod(std::string name) { m_signUpMethod = std::move(name); }
    const std::string& signUpMethod() const { return m_signUpMethod; }

private:
    void send(AnalyticsEvent e);
    World& m_world;
    std::string m_signUpMethod;
    std::unique_ptr<AnalyticsService> m_service;
};

AnalyticsSystem& analytics(World& world);

using AnalyticsProviderFactory = std::function<std::unique_ptr<AnalyticsService>()>;
void registerAnalyticsProvider(const std::string& name, AnalyticsProviderFactory factory);
std::unique_ptr<AnalyticsService> makeAnalyticsProvider(const std::string& name);

// The device's unique identifier: stable across runs, derived from the
// machine's own id (never the raw id).
std::string deviceUniqueIdentifier();

}  // namespace ah
