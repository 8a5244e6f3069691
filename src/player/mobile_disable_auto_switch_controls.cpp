/*
 * Turns automatic scheme switching off once, when the component starts.
 */
#include "player/mobile_disable_auto_switch_controls.h"

#include "platform/input/input.h"

namespace ah {

void MobileDisableAutoSwitchControls::start() { input(world()).setAutoSwitchControls(false); }

}  // namespace ah
