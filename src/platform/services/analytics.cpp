/*
 * Sends game events to a pluggable analytics service and supplies a local one that records them.
 * Each logEvent overload of the system builds an event stamped with the frame time and passes it
 * through send(), which runs the validator shared by all worlds and then calls the service.
 * Dependency checks answer on worker threads; uiEvents() collects those once a frame before it
 * runs the queued main-thread work. Provider factories sit in a process-wide table by name, and
 * the device identifier is computed apart from all this.
 */
#include "platform/services/analytics.h"

#include <algorithm>
#include <chrono>
#include <cstdint>
#include <cstdio>
#include <map>

#include "platform/core/log.h"
#include "platform/services/main_thread.h"

namespace ah {

const char* dependencyStatusName(DependencyStatus s) {
    switch (s) {
        case DependencyStatus::Available: return "available";
        case DependencyStatus::UnavailableDisabled: return "unavailable (disabled)";
        case DependencyStatus::UnavailableInvalid: return "unavailable (invalid)";
        case DependencyStatus::UnavailableMissing: return "unavailable (missing)";
        case DependencyStatus::UnavailablePermission: return "unavailable (permission)";
        case DependencyStatus::UnavailableUpdateRequired: return "unavailable (update required)";
        case DependencyStatus::UnavailableUpdating: return "unavailable (updating)";
        case DependencyStatus::UnavailableOther: return "unavailable";
    }
    return "?";
}

// Destroying a std::thread that is still joinable terminates the program, so workers not yet
// settled are joined here.
LocalAnalytics::~LocalAnalytics() {
    for (auto& t : m_workers)
        if (t.joinable()) t.join();
}

void LocalAnalytics::checkAndFixDependencies(std::function<void(DependencyStatus)> done) {
    ++m_checks;
    // Copied before the thread starts, so the worker never reads m_dependency while the main
    // thread may be changing it.
    DependencyStatus status = m_dependency;
    m_workers.emplace_back([done = std::move(done), status] {
        if (done) done(status);
    });
}

// Blocks until every pending `done` has returned; whatever those callbacks posted is then already
// in the queue.
void LocalAnalytics::settle() {
    for (auto& t : m_workers)
        if (t.joinable()) t.join();
    m_workers.clear();
}

std::string LocalAnalytics::userProperty(const std::string& name) const {
    for (const auto& [n, v] : m_properties)
        if (n == name) return v;
    return {};
}

void LocalAnalytics::setOutputFile(const std::filesystem::path& file) {
    // Closing comes first, so an empty path simply ends the output to the earlier file. Append
    // mode below keeps what a file already holds.
    m_out.close();
    if (file.empty()) return;
    m_out.open(file, std::ios::app);
    if (!m_out) log::error("analytics: cannot open ", file.string(), " for writing; events stay in memory");
}

void LocalAnalytics::setUserProperty(const std::string& name, const std::string& value) {
    auto it = std::find_if(m_properties.begin(), m_properties.end(), [&](const auto& p) { return p.first == name; });
    if (it != m_properties.end())
        it->second = value;
    else
        m_properties.emplace_back(name, value);
    log::debug("analytics: user property ", name, " = ", value);
}

void LocalAnalytics::logEvent(const AnalyticsEvent& e) {
    // Events logged while collection is off are neither kept nor counted as dropped, so they take
    // no event number.
    if (!m_enabled) return;
    // Trimmed by halves, so that keeping the window costs little per event.
    if (m_events.size() >= 2 * kKeptEvents) {
        // With 512 events held, the oldest 256 go and m_dropped rises by 256. The next event,
        // number 512 counting from zero, then lands at index 512 - 256 = 256.
        m_events.erase(m_events.begin(), m_events.begin() + std::ptrdiff_t(kKeptEvents));
        m_dropped += kKeptEvents;
    }
    m_events.push_back(e);
    if (m_out) {
        nlohmann::json line = {{"event", e.name}, {"time", e.time}};
        // An event "join_group" with "group_id" set to "g1" at time 12.5 becomes
        // {"event":"join_group","params":{"group_id":"g1"},"time":12.5}; without a parameter the
        // "params" key is left out.
        if (!e.parameter.empty()) line["params"] = {{e.parameter, e.value}};
        m_out << line.dump() << '\n';
        // Flushed per event, so the lines logged so far reach the file even if the process ends
        // abruptly.
        m_out.flush();
    }
}

namespace {
AnalyticsSystem::Validator& validator() {
    static AnalyticsSystem::Validator v;
    return v;
}
std::map<std::string, AnalyticsProviderFactory>& factories() {
    static std::map<std::string, AnalyticsProviderFactory> f{
        {"local", [] { return std::unique_ptr<AnalyticsService>(std::make_unique<LocalAnalytics>()); }}};
    return f;
}
}  // namespace

void AnalyticsSystem::uiEvents() {
    // Must come before the drain: an answer the worker posts is then in the queue and runs in this
    // same call.
    m_service->settle();
    if (auto* q = m_world.system<MainThreadQueue>()) q->drain();
}

void AnalyticsSystem::setValidator(Validator v) { validator() = std::move(v); }

void AnalyticsSystem::send(AnalyticsEvent e) {
    if (validator())
        if (std::string fault = validator()(e); !fault.empty()) log::error("analytics: ", fault);
    m_service->logEvent(e);
}

void AnalyticsSystem::logEvent(const std::string& name) { send({name, {}, nullptr, m_world.time().frameTime}); }

void AnalyticsSystem::logEvent(const std::string& name, const std::string& parameter, double value) {
    send({name, parameter, value, m_world.time().frameTime});
}

void AnalyticsSystem::logEvent(const std::string& name, const std::string& parameter, const std::string& value) {
    send({name, parameter, value, m_world.time().frameTime});
}

void registerAnalyticsProvider(const std::string& name, AnalyticsProviderFactory factory) {
    factories()[name] = std::move(factory);
}

std::unique_ptr<AnalyticsService> makeAnalyticsProvider(const std::string& name) {
    auto it = factories().find(name);
    return it == factories().end() ? nullptr : it->second();
}

std::string deviceUniqueIdentifier() {
    std::string source;
    // The second path is a fallback, tried when the first cannot be opened or holds nothing but
    // line ends and spaces.
    for (const char* file : {"/etc/machine-id", "/var/lib/dbus/machine-id"}) {
        if (std::FILE* f = std::fopen(file, "r")) {
            char buf[128] = {};
            size_t n = std::fread(buf, 1, sizeof buf - 1, f);
            std::fclose(f);
            source.assign(buf, n);
            while (!source.empty() && (source.back() == '\n' || source.back() == ' ')) source.pop_back();
            if (!source.empty()) break;
        }
    }
    // Every device without a readable id shares this text, so it does not tell them apart.
    if (source.empty()) return "unknown-device";
    // FNV-1a over the id and the application's own salt: stable for this
    // device, and not the machine id itself.
    uint64_t h = 1469598103934665603ull;
    // The salt and both constants feed the result, so changing any of them gives every device a
    // new identifier.
    for (char c : source + "/afterhours-device") {
        // The cast keeps bytes above 127 from being sign-extended, which would make the result
        // depend on whether char is signed.
        h ^= static_cast<unsigned char>(c);
        h *= 1099511628211ull;
    }
    // Sixteen hex digits and the terminating null; %016llx pads with zeros, so the length is
    // constant.
    char out[17];
    std::snprintf(out, sizeof out, "%016llx", static_cast<unsigned long long>(h));
    return out;
}

AnalyticsSystem& analytics(World& world) {
    if (auto* s = world.system<AnalyticsSystem>()) return *s;
    return world.addSystem<AnalyticsSystem>(world);
}

}  // namespace ah
