/*
 * Both functions look up the world's store system and add it when absent; opening again destroys
 * the old store, ending earlier references to it.
 */
#include "platform/store/store_system.h"

namespace ah {

KeyValueStore& openPreferences(World& world, const std::filesystem::path& dataDir) {
    if (auto* s = world.system<StoreSystem>()) {
        return s->reopen(dataDir);
    }
    return world.addSystem<StoreSystem>(dataDir).store();
}

KeyValueStore& preferences(World& world) {
    if (auto* s = world.system<StoreSystem>()) return s->store();
    return world.addSystem<StoreSystem>(KeyValueStore::defaultDataDir()).store();
}

}  // namespace ah
