// Keeps the control scheme the level chose: at Start it sets the input system
// never to switch schemes on its own (touch vs. keyboard).
#pragma once

#include "platform/core/component.h"

namespace ah {

class MobileDisableAutoSwitchControls : public Component {
public:
    void start() override;
};

}  // namespace ah
