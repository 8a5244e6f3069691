// The roaming pursuers besides the teacher: her state machine ("idle" picks a
// roam point, "walk" goes there, "idles" pauses 2.2 s, "search" turns for 2 s,
// "chase" runs at the player) with their own numbers and sounds, and a kill
// routine of their own. The watchers report to the teacher only, so nothing in
// the game calls their sight reaction: they roam, and would chase and kill
// for whatever level calls `checkSight`.
//
// `alive` false stops one entirely; `picture` sends it to `pictureTrnsform`
// at its next roam step. Both are level switches.
#pragma once

#include <string>
#include <vector>

#include "platform/anim/animator.h"
#include "platform/audio/audio_components.h"
#include "platform/core/component.h"
#include "platform/fields/field.h"
#include "platform/nav/nav_components.h"
#include "platform/routines/routine.h"
#include "platform/ui/ui_elements.h"

namespace ah {

class CharacterDeathSystem;
class PlayerSystem;

class RoamingPursuer : public Component {
public:
    static constexpr float kRoamSnap = 200.0f;  // the roam point snaps to the mesh within this, units
    static constexpr float kArrivalSlack = 1e-3f;
    static constexpr float kPauseSeconds = 2.2f;
    static constexpr float kSearchSeconds = 2.0f;
    static constexpr float kSearchTurn = 30.0f;  // degrees per second

    Handle<Entity> playerObjl;                         // carries no behaviour
    Handle<CharacterDeathSystem> characterDeathSystem;  // told DeathPlayer() in the kill routine
    Handle<Entity> player;                             // carries PlayerSystem; chased
    std::vector<AudioClipRef> footsounds;              // carries no behaviour
    Handle<AudioSource> growl, kill, atackAudio;
    Handle<Entity> deathCam;
    Handle<Entity> camPos;                             // carries no behaviour
    Handle<NavMeshAgent> nav;                          // this entity's agent, fetched at start
    Handle<AudioSource> sound;                         // carries no behaviour
    Handle<Animator> anim;
    std::string state = "idle";
    bool alive = true;       // false: nothing runs
    float wait = 0;          // seconds left of a pause or search
    bool highAlert = false;  // carries no behaviour
    float alertness = 100;   // radius of the random roam step, units
    Handle<UiImage> _bloodUi;
    bool waiting = false;    // frozen
    bool picture = false;    // the next roam step goes to pictureTrnsform
    Handle<Entity> pictureTrnsform;
    bool test = false;       // the first sighting's sounds have played

    // The sight reaction, for whatever calls it.
    void checkSight();

    void start() override;
    void update() override;

protected:
    // The fields every pursuer shares; each pursuer lists them among its own.
    void describeCommon(FieldVisitor& v);
    void describeTail(FieldVisitor& v);

    virtual float roamSpeed() const = 0;      // at start and in "idle"
    virtual float chaseSpeed() const = 0;
    virtual float afterKillSpeed() const = 0;
    virtual float giveUpDistance() const = 0;  // a chase ends beyond this straight-line distance
    virtual float catchReach() const = 0;      // beyond the agent's stopping distance
    // The "idle" block's destination after `picture`; false: none (keep the path).
    virtual bool roamDestination(Vec3& out);
    // The "walk" block, on arrival.
    virtual void arrived() {}

    void setSpeed(float s);
    void trigger(const char* name);
    void resetTriggers(std::initializer_list<const char*> names);
    PlayerSystem* playerSystem() const;

private:
    Routine killRoutine();
};

}  // namespace ah
