/*
 * Registers movement, input and camera components in the registry passed down by
 * registerPlayerComponents.
 */
#include "platform/core/component_registry.h"
#include "player/camera_controller_panel.h"
#include "player/input_manager.h"
#include "player/mobile_disable_auto_switch_controls.h"
#include "player/movement.h"
#include "player/register_player.h"
#include "player/touch_controls.h"

namespace ah {

void registerMovementComponents(ComponentRegistry& r) {
    r.add<Movement>("Movement");
    r.add<InputManager>("InputManager");
    r.add<CameraControllerPanel>("CameraControllerPanel");
    // No include bears this type's name; its declaration arrives through one of the headers above.
    r.add<CameraAim>("CameraAim");
    r.add<MobileDisableAutoSwitchControls>("MobileDisableAutoSwitchControls");
    r.add<TouchControls>("TouchControls");
}

}  // namespace ah
