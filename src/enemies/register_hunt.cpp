/*
 * Registers the teacher's hunt: the watchers and their areas, the player they look for, the
 * teacher and the difficulty and chase cue components.
 */
#include "enemies/change_difficulty.h"
#include "enemies/chase_cue.h"
#include "enemies/detection.h"
#include "enemies/detection_area.h"
#include "enemies/enemy.h"
#include "enemies/monster_system.h"
#include "enemies/player_system.h"
#include "enemies/register_enemies.h"
#include "enemies/sphere_detection_area.h"
#include "platform/core/component_registry.h"

namespace ah {

void registerHuntComponents(ComponentRegistry& r) {
    r.add<Detection>("Detection");
    r.add<Enemy>("Enemy");
    // The base class of `SphereDetectionArea` has a name of its own, so the two register
    // separately.
    r.add<DetectionArea>("DetectionArea");
    r.add<SphereDetectionArea>("SphereDetectionArea");
    r.add<PlayerSystem>("PlayerSystem");
    r.add<MonsterSystem>("MonsterSystem");
    r.add<ChangeDifficulty>("ChangeDifficulty");
    r.add<ChaseCue>("ChaseCue");
}

}  // namespace ah
