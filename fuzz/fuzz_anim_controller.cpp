// An animation controller's text: parsed through the checked path, then as a
// controller; faults are messages.
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "platform/anim/anim_controller.h"
#include "platform/core/checked_read.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    nlohmann::json j;
    std::string why;
    if (!ah::parseContentJson({reinterpret_cast<const char*>(data), size}, j, why)) return 0;
    std::vector<std::string> errors;
    ah::parseAnimController(j, "fuzz.json", errors);
    return 0;
}
