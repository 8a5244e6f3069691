// The player's death handler as the reward dispatch sees it: the extra life
// respawns the player with the lives left as they are.
#pragma once

namespace ah {

class IDeathHandler {
public:
    virtual ~IDeathHandler() = default;
    virtual void Respawn() = 0;
};

}  // namespace ah
