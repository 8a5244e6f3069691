// Registers the launch with the install-attribution service: at start, and
// every time the application comes back from the background.
#pragma once

#include "platform/core/component.h"
#include "platform/fields/field.h"

namespace ah {

class AttributionManager : public Component {
public:
    void start() override;
    void onApplicationPause(bool paused) override;

private:
    void connect();
};

}  // namespace ah
