/*
 * Registers the components for hiding, sitting down and climbing, as one of the groups that
 * registerPlayerComponents adds to the same registry. A new component of this group needs both its
 * header above and an add line below.
 */
#include "platform/core/component_registry.h"
#include "player/hiding/checking_house.h"
#include "player/hiding/hiding_cam_system.h"
#include "player/hiding/hiding_look_input.h"
#include "player/hiding/hiding_system.h"
#include "player/hiding/ladder.h"
#include "player/hiding/look_stick_input.h"
#include "player/hiding/sit_down_system.h"
#include "player/register_player.h"

namespace ah {

void registerHidingComponents(ComponentRegistry& r) {
    r.add<HidingSystem>("HidingSystem");
    r.add<HidingCamSystem>("HidingCamSystem");
    r.add<HidingLookInput>("HidingLookInput");
    r.add<LookStickInput>("LookStickInput");
    r.add<SitDownSystem>("SitDownSystem");
    r.add<Ladder>("Ladder");
    r.add<CheckingHouse>("CheckingHouse");
}

}  // namespace ah
