// The save record's stored text: any text keeps the defaults or fills the
// members it can, and writes back as JSON.
#include <cstddef>
#include <cstdint>
#include <string>

#include "platform/core/log.h"
#include "state/save_manager.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    static bool quiet = (ah::log::setStderrLevel(ah::log::Level::Error), true);
    (void)quiet;
    ah::SaveManager save;
    save.FromJson(std::string(reinterpret_cast<const char*>(data), size));
    save.ToJson();
    return 0;
}
