// The teacher as the other rooms see it: its state text and the one
// operation every noise source calls. The player's hand, hiding, doors,
// traps, pictures and keypads write through this, never through the
// teacher's own class.
#pragma once

#include <string>

#include "platform/core/math.h"

namespace ah {

class ITeacher {
public:
    virtual ~ITeacher() = default;

    // "idle", "walk", "idles", "search" or "chase"; writers that steer the
    // teacher without a noise (a sit-down zone, a respawn) set it directly.
    std::string state = "idle";

    // A noise at `point`: the teacher goes to look there (destination the
    // point, state "walk"). A teacher switched off for the mode keeps no
    // destination; only the state is written.
    virtual void HearNoise(const Vec3& point) = 0;
    // Steers the teacher without changing its state (a chase turned back at
    // a ladder keeps the player's position as its target).
    virtual void SetDestination(const Vec3& point) = 0;
    // Starts the growl fade-out on the teacher, whoever calls it.
    virtual void SmuzAudioDown() = 0;

    bool chasing() const { return state == "chase"; }
};

}  // namespace ah
