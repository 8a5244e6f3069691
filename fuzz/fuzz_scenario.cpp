// The scenario parser: any text parses or names its bad lines; nothing runs.
#include <cstddef>
#include <cstdint>
#include <sstream>
#include <string>

#include "app/scenario.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    std::ostringstream out;
    ah::GameOptions options;
    options.dataDir = "/nonexistent";
    ah::ScenarioRunner runner(options, out);
    runner.parse(std::string(reinterpret_cast<const char*>(data), size), "fuzz.scn");
    return 0;
}
