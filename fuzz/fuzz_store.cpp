// The key-value store's file: any bytes in place of prefs.json open to a
// store (set aside when bad) and never crash.
#include <cstddef>
#include <cstdint>

#include "fuzz_common.h"
#include "platform/core/log.h"
#include "platform/store/key_value_store.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    static bool quiet = (ah::log::setStderrLevel(ah::log::Level::Error), true);
    (void)quiet;
    const auto& dir = ah::fuzz::scratchDir();
    ah::fuzz::emptyDir(dir);
    ah::fuzz::writeFile(dir / "prefs.json", {reinterpret_cast<const char*>(data), size});
    ah::KeyValueStore store(dir);
    store.getFloat("volume");
    store.getString("ScriptableSave");
    store.holdsString("ScriptableSave");
    return 0;
}
