// Every level the game ships loads: its component types are registered, its
// fields and references check out.
#include <gtest/gtest.h>

#include <filesystem>

#include "app/game.h"
#include "platform/level/level.h"

using namespace ah;
namespace fs = std::filesystem;

TEST(ShippedLevels, EveryLevelFileLoads) {
    registerAllComponents();
    fs::path dir = fs::path(AH_SOURCE_DIR) / "levels";
    int checked = 0;
    for (const auto& entry : fs::directory_iterator(dir)) {
        if (entry.path().extension() != ".json") continue;
        // The application-wide objects join every scene's context.
        World context;
        std::vector<LevelError> errors;
        auto app = prepareLevel(dir / "app.json", errors, nullptr);
        ASSERT_TRUE(app) << errors.front().format();
        for (Entity* e : app->build(context)) context.dontDestroyOnLoad(*e);
        auto level = prepareLevel(entry.path(), errors, &context);
        EXPECT_TRUE(level) << entry.path() << ": " << (errors.empty() ? "" : errors.front().format());
        ++checked;
    }
    EXPECT_GE(checked, 2);
}
