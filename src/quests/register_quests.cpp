/*
 * Makes the quest components known to the registry, each under a string equal to its class name.
 * LookAtQuest is absent because it is abstract and cannot be created.
 */
#include "quests/register_quests.h"

#include "platform/core/component_registry.h"
#include "quests/bicycle.h"
#include "quests/bulb_quest.h"
#include "quests/final_viddeo.h"
#include "quests/repair_quests.h"

namespace ah {

void registerQuestComponents(ComponentRegistry& r) {
    r.add<BulbQuest>("BulbQuest");
    r.add<HammerQuest>("HammerQuest");
    r.add<DoskaQuest>("DoskaQuest");
    r.add<ShovelQuest>("ShovelQuest");
    r.add<VerstakQuest>("VerstakQuest");
    r.add<TreasureQuest>("TreasureQuest");
    r.add<Bicycle>("Bicycle");
    r.add<FinalViddeo>("FinalViddeo");
}

}  // namespace ah
