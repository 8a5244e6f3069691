// The house's cat. While the player is inside it counts down 7 s, then runs
// at the player and rides along as a scratching overlay that slows the player
// to 7 (of 13); with its bowl filled it goes to the bowl instead. While the
// player is outside it goes home and the countdown starts again (the house
// volume gives the player the normal speed back and brings the cat back).
#pragma once

#include "interfaces/house_guard.h"
#include "interfaces/house_volume.h"
#include "interfaces/player_controls.h"
#include "interfaces/solved_puzzle.h"
#include "platform/anim/animator.h"
#include "platform/core/component.h"
#include "platform/fields/field.h"
#include "platform/nav/nav_components.h"

namespace ah {

class Cat : public Component, public IHouseGuard {
public:
    static constexpr float kCountdown = 7.0f;
    static constexpr float kReach = 3.0f;        // arrival, beyond the stopping distance
    static constexpr float kRidingSpeed = 7.0f;  // the player's move speed with the cat on

    Handle<IPlayerControls> _firstPersonController;
    Handle<NavMeshAgent> nav;
    Handle<IHouseVolume> _checkingHouse;
    Handle<ISolvedPuzzle> _catBowl;
    Handle<Entity> _carapini;  // the scratch overlay
    Handle<Entity> _playerTransform, _bowl, _initialPoint;
    Handle<Animator> anim;
    float wait = kCountdown;

    void describe(FieldVisitor& v) override;
    void update() override;

private:
    bool goTo(const Handle<Entity>& target);
    void trigger(const char* name, bool set = true);
};

}  // namespace ah
