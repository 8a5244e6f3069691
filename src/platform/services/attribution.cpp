/*
 * Records attribution connections locally and finds attribution providers by name. A caller gets a
 * client for its API key from sharedInstance, sets the store type and then connects; the client
 * writes all results into the LocalAttribution that owns it.
 */
#include "platform/services/attribution.h"

#include <cctype>
#include <map>

#include "platform/core/log.h"

namespace ah {

// Keeps no state of its own, so the connection count and store type survive when a new key
// replaces the client.
class LocalAttribution::Client final : public AttributionClient {
public:
    explicit Client(LocalAttribution& owner) : m_owner(owner) {}
    void setStoreType(AppStoreType type) override { m_owner.m_store = type; }
    void connect() override {
        ++m_owner.m_connections;
        // A malformed key only causes a warning; the connection still counts. Neither message
        // contains the key.
        m_owner.m_wellFormed = wellFormedKey(m_owner.m_key);
        if (!m_owner.m_wellFormed) log::warn("attribution: the API key is not in the account key's form");
        log::info("attribution: connected (",
                  m_owner.m_store == AppStoreType::MainStore ? "main app store" : "other store", ", connection ",
                  m_owner.m_connections, ")");
    }

private:
    LocalAttribution& m_owner;
};

// Defined here, where Client is complete, because unique_ptr needs the full type to delete it.
LocalAttribution::LocalAttribution() = default;
LocalAttribution::~LocalAttribution() = default;

bool LocalAttribution::wellFormedKey(const std::string& key) {
    if (key.size() != 32) return false;
    for (char ch : key) {
        // std::isdigit is undefined for negative values, which a plain char can hold.
        auto c = static_cast<unsigned char>(ch);
        if (!std::isdigit(c) && !(c >= 'A' && c <= 'Z')) return false;
    }
    return true;
}

AttributionClient& LocalAttribution::sharedInstance(const SecretText& apiKey) {
    // The null test covers a first call with an empty key, which would equal the initial m_key. A
    // different key destroys the old client, so references to it must not be kept.
    if (!m_client || m_key != apiKey.reveal()) {
        m_key = apiKey.reveal();
        m_client = std::make_unique<Client>(*this);
    }
    return *m_client;
}

AttributionSystem& attribution(World& world) {
    if (auto* s = world.system<AttributionSystem>()) return *s;
    return world.addSystem<AttributionSystem>();
}

namespace {
std::map<std::string, AttributionProviderFactory>& factories() {
    static std::map<std::string, AttributionProviderFactory> f{
        {"local", [] { return std::unique_ptr<AttributionService>(std::make_unique<LocalAttribution>()); }}};
    return f;
}
}  // namespace

void registerAttributionProvider(const std::string& name, AttributionProviderFactory factory) {
    factories()[name] = std::move(factory);
}

std::unique_ptr<AttributionService> makeAttributionProvider(const std::string& name) {
    auto it = factories().find(name);
    return it == factories().end() ? nullptr : it->second();
}

}  // namespace ah
