// The world's key-value store, as an engine system so gameplay reaches it
// through the world it runs in (`preferences(world)`).
#pragma once

#include <filesystem>
#include <memory>

#include "platform/core/world.h"
#include "platform/store/key_value_store.h"

namespace ah {

class StoreSystem : public EngineSystem {
public:
    explicit StoreSystem(std::filesystem::path dataDir) : m_store(std::make_unique<KeyValueStore>(std::move(dataDir))) {}
    KeyValueStore& store() { return *m_store; }
    // Flushes the current store and opens another directory.
    KeyValueStore& reopen(std::filesystem::path dataDir) {
        m_store.reset();
        m_store = std::make_unique<KeyValueStore>(std::move(dataDir));
        return *m_store;
    }

private:
    std::unique_ptr<KeyValueStore> m_store;
};

// Opens the store in `dataDir` for `world` (replacing any earlier one).
KeyValueStore& openPreferences(World& world, const std::filesystem::path& dataDir);
// The world's store. A world that never opened one gets the user's default
// data directory.
KeyValueStore& preferences(World& world);

}  // namespace ah
