// The player's death handler as the reward dispatch and the HUD see it: the
// extra life respawns the player with the lives left as they are.
#pragma once

namespace ah {

class IDeathHandler {
public:
    virtual ~IDeathHandler() = default;
    virtual void Respawn() = 0;
    // Lives left now (zero or below once they are spent).
    virtual float livesLeft() const = 0;
};

}  // namespace ah
