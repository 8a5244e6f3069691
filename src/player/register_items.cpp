/*
 * Registers the player itself, the items and the button, highlight and HUD components in the
 * shared registry. ButtonStatus and QuestItem are declared under interfaces, yet they are
 * registered here with the player's own types.
 */
#include "platform/core/component_registry.h"
#include "player/action_keys.h"
#include "player/desktop_hud.h"
#include "interfaces/button_status.h"
#include "player/highlight.h"
#include "player/items/food.h"
#include "player/items/item.h"
#include "player/items/pickable_item.h"
#include "player/items/pickalbe_object.h"
#include "player/items/play_sound_on_use.h"
#include "player/items/playsound.h"
#include "interfaces/quest_item.h"
#include "player/items/weapon.h"
#include "player/player.h"
#include "player/register_player.h"

namespace ah {

void registerItemComponents(ComponentRegistry& r) {
    r.add<Player>("Player");
    r.add<ButtonStatus>("ButtonStatus");
    r.add<Highlight>("Highlight");
    r.add<PickableItem>("PickableItem");
    // The text repeats the class's own spelling; changing it would change the registered name.
    // PickableItem above is a different type.
    r.add<PickalbeObject>("PickalbeObject");
    r.add<QuestItem>("QuestItem");
    r.add<Weapon>("Weapon");
    r.add<Food>("Food");
    r.add<Item>("Item");
    r.add<Playsound>("Playsound");
    r.add<PlaySoundOnUse>("PlaySoundOnUse");
    r.add<ActionKeys>("ActionKeys");
    r.add<DesktopHud>("DesktopHud");
}

}  // namespace ah
