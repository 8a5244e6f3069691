// The player's sit-down zones, by the zone's tag:
//   "SitDown"        entering: the growl fades and a chase turns to "idle" at once
//   "SitDownMine"    entering: `_key` becomes pickable and a chasing teacher
//                    walks to the player; staying: the same key, and the mobile
//                    run and crouch buttons locked (`chek`)
//   "SitDownLadder"  staying: a chase turns to "idle" with the player's
//                    position as destination, so a chase that starts there
//                    ends at the next physics step
// Leaving "SitDown" or "SitDownMine" frees the run and crouch buttons.
#pragma once

#include "interfaces/player_controls.h"
#include "interfaces/teacher.h"
#include "platform/core/component.h"
#include "platform/fields/field.h"

namespace ah {

class SitDownSystem : public Component {
public:
    static constexpr int kPickableLayer = 7;

    Handle<Entity> _key;
    Handle<IPlayerControls> _movement;
    Handle<ITeacher> _monsterSystem;

    void describe(FieldVisitor& v) override;
    void onTriggerEnter(Collider& other) override;
    void onTriggerStay(Collider& other) override;
    void onTriggerExit(Collider& other) override;

private:
    void releaseKey();
};

}  // namespace ah
