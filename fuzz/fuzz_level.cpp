// A level file with a prefab beside it: the input is the level, optionally
// followed by a line "//prefab" and the text of prefab.json. A level that
// prepares is built into a world.
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "app/game.h"
#include "fuzz_common.h"
#include "platform/core/log.h"
#include "platform/core/world.h"
#include "platform/level/level.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    static bool ready = (ah::log::setStderrLevel(ah::log::Level::Error), ah::registerAllComponents(), true);
    (void)ready;
    const auto& dir = ah::fuzz::scratchDir();
    ah::fuzz::emptyDir(dir);
    std::string text(reinterpret_cast<const char*>(data), size);
    std::string level = text, prefab;
    if (size_t cut = text.find("\n//prefab\n"); cut != std::string::npos) {
        level = text.substr(0, cut);
        prefab = text.substr(cut + 10);
        ah::fuzz::writeFile(dir / "prefab.json", prefab);
    }
    ah::fuzz::writeFile(dir / "level.json", level);
    std::vector<ah::LevelError> errors;
    auto prepared = ah::prepareLevel(dir / "level.json", errors, nullptr);
    if (prepared) {
        ah::World world;
        prepared->build(world);
    }
    return 0;
}
