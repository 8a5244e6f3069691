// Install attribution: the app registers installs and launches with an
// attribution service addressed by the account's API key.
//
// The key is configuration (the "services" section of levels/app.json) and a
// secret: it is held as a SecretText, which never prints its value, and no
// provider logs it. A network provider plugs in behind AttributionService
// (registerAttributionProvider); "local" records the connections.
#pragma once

#include <functional>
#include <memory>
#include <ostream>
#include <string>
#include <vector>

#include "platform/core/world.h"

namespace ah {

// A text that prints as "(hidden)". reveal() is for the one call that needs it.
class SecretText {
public:
    SecretText() = default;
    explicit SecretText(std::string value) : m_value(std::move(value)) {}
    const std::string& reveal() const { return m_value; }
    bool empty() const { return m_value.empty(); }
    friend std::ostream& operator<<(std::ostream& o, const SecretText&) { return o << "(hidden)"; }

private:
    std::string m_value;
};

enum class AppStoreType { MainStore = 0, OtherStore = 1 };

class AttributionClient {
public:
    virtual ~AttributionClient() = default;
    virtual void setStoreType(AppStoreType type) = 0;
    virtual void connect() = 0;
};

class AttributionService {
public:
    virtual ~AttributionService() = default;
    virtual std::string name() const = 0;
    // The shared client for the key (the same one for the same key).
    virtual AttributionClient& sharedInstance(const SecretText& apiKey) = 0;
};

class LocalAttribution final : public AttributionService {
public:
    LocalAttribution();
    ~LocalAttribution() override;
    std::string name() const override { return "local"; }
    AttributionClient& sharedInstance(const SecretText& apiKey) override;

    int connections() const { return m_connections; }
    AppStoreType lastStoreType() const { return m_store; }
    // Whether the last connection's key had the account key's form.
    bool lastKeyWellFormed() const { return m_wellFormed; }
    // 32 characters, upper-case letters and digits.
    static bool wellFormedKey(const std::string& key);

private:
    class Client;
    std::unique_ptr<Client> m_client;
    std::string m_key;
    int m_connections = 0;
    AppStoreType m_store = AppStoreType::MainStore;
    bool m_wellFormed = false;
};

class AttributionSystem : public EngineSystem {
public:
    AttributionSystem() : m_service(std::make_unique<LocalAttribution>()) {}
    AttributionService& service() { return *m_service; }
    void setService(std::unique_ptr<AttributionService> s) { m_service = std::move(s); }
    LocalAttribution* local() { return dynamic_cast<LocalAttribution*>(m_service.get()); }

    const SecretText& apiKey() const { return m_key; }
    void setApiKey(SecretText key) { m_key = std::move(key); }

private:
    std::unique_ptr<AttributionService> m_service;
    SecretText m_key;
};

AttributionSystem& attribution(World& world);

using AttributionProviderFactory = std::function<std::unique_ptr<AttributionService>()>;
void registerAttributionProvider(const std::string& name, AttributionProviderFactory factory);
std::unique_ptr<AttributionService> makeAttributionProvider(const std::string& name);

}  // namespace ah
