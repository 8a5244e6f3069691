/*
 * Lists the cage, card lock, item placement and picture components for the registry.
 */
#include "platform/core/component_registry.h"
#include "puzzles/cage_hint_text.h"
#include "puzzles/cages.h"
#include "puzzles/card_lock_reader.h"
#include "puzzles/master_key.h"
#include "puzzles/open_picture.h"
#include "puzzles/register_puzzles.h"
#include "puzzles/safe_locks.h"
#include "puzzles/spawn_quest_items.h"
#include "puzzles/take_picture.h"

namespace ah {

// Each name is a string literal separate from the type, so renaming a class does not change its
// registered name; the two match for every entry here.
void registerCageComponents(ComponentRegistry& r) {
    r.add<CatBowl>("CatBowl");
    r.add<Fishing>("Fishing");
    r.add<SixKey>("SixKey");
    r.add<BigKey>("BigKey");
    r.add<Seif>("Seif");
    r.add<Aluminum>("Aluminum");
    r.add<SafeLocks>("SafeLocks");
    r.add<CardLockReader>("CardLockReader");
    r.add<MasterKey>("MasterKey");
    r.add<SpawnQuestItems>("SpawnQuestItems");
    r.add<TakePicture>("TakePicture");
    r.add<OpenPicture>("OpenPicture");
    r.add<CageHintText>("CageHintText");
}

}  // namespace ah
