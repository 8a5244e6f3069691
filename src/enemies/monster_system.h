// The teacher: a text-keyed state machine run once per frame ("idle" picks a
// roam point, "walk" goes there, "idles" pauses, "search" turns on the spot,
// "chase" runs after the player), the sight reaction, the catch with its
// kill routine, and the growl fades.
//
// Other rooms reach it through ITeacher: a noise (a drop, a door in Hard
// mode, hiding, traps, a picture, a wrong code) is HearNoise; escapes and the
// respawn write `state`.
#pragma once

#include <string>
#include <vector>

#include "interfaces/teacher.h"
#include "interfaces/teacher_debug.h"
#include "platform/anim/animator.h"
#include "platform/audio/audio_components.h"
#include "platform/core/component.h"
#include "platform/fields/field.h"
#include "platform/level/level.h"
#include "platform/nav/nav_components.h"
#include "platform/physics/physics_components.h"
#include "platform/routines/routine.h"
#include "platform/ui/ui_elements.h"
#include "state/save_manager.h"

namespace ah {

class ChangeDifficulty;
class CharacterDeathSystem;
class PlayerSystem;

class MonsterSystem : public Component, public ITeacher, public ITeacherDebug, public LevelCheckable {
public:
    // Catch distance beyond the agent's stopping distance, units.
    static constexpr float kCatchReach = 7.0f;
    // A player further than this across the floor from the nearest point of the
    // mesh (in the ventilation duct) is out of the catch, units.
    static constexpr float kOffMeshReach = 1.5f;
    // A chase ends when the player is further than this in a straight line, units.
    static constexpr float kChaseGiveUp = 80.0f;
    // The agent halts within a hair of its stopping point (float rounding of
    // the path length), so arrival allows this much over it, units.
    static constexpr float kArrivalSlack = 1e-3f;
    // The roam point snaps to the nearest mesh point within this, units.
    static constexpr float kRoamSnap = 200.0f;

    Handle<CharacterDeathSystem> characterDeathSystem;  // told DeathPlayer() 3.5 s into the kill routine
    Handle<Entity> player;       // carries PlayerSystem; its position is chased
    Handle<Entity> playerUi;     // the on-screen controls, hidden at the catch
    Handle<AudioSource> growl;   // faded out by SmuzAudioDown
    Handle<AudioSource> kill;    // attack sound
    Handle<AudioSource> idle;    // played when a pause begins
    Handle<AudioSource> search;  // played when a search begins
    Handle<AudioSource> stan;    // the stun sound (played by the spray)
    std::vector<Handle<AudioSource>> smeh;  // laughs; one plays when a chase begins
    Handle<Entity> deathCam;     // shown during the kill routine
    Handle<NavMeshAgent> nav;    // the agent on this entity, fetched at Start
    Handle<Animator> anim;       // the model's animator
    float wait = 0;              // seconds left of a pause or search
    float alertness = 100;       // radius of the random roam step, units
    Handle<UiImage> _bloodUi;    // full-screen blood overlay
    bool waiting = false;        // stunned: nothing runs, sightings are ignored
    Handle<ChangeDifficulty> changeDifficulty;  // normalSpeed, runSpeed
    bool test = false;           // the chase laugh has played
    bool tster = false;          // a growl fade-out is running
    bool idles = false;          // the pause sound has played
    bool seatches = false;       // the search sound has played
    bool idlesChek = false;      // the roam step sets no new destination
    Handle<SaveManager> _save;   // its blood flag enables the overlay
    bool cur = false;            // the kill routine is running
    Handle<Rigidbody> cameraRb;  // the death camera's body
    bool Up = false;             // a growl fade-in has begun (cleared by roaming and the stun)

    // The sight reaction; PlayerSystem.Detect calls it every physics step in
    // which the player is seen.
    void checkSight();
    // Starts the growl fade-out on this component, whoever calls it.
    void SmuzAudioDown() override;
    void HearNoise(const Vec3& point) override;
    void SetDestination(const Vec3& point) override;
    // Starts the growl fade-in; nothing in the game starts it, a level may.
    void SmuzAudioUp();

    void describe(FieldVisitor& v) override;
    void start() override;
    void update() override;
    void checkLevel(std::vector<std::string>& faults) const override;
    // For the debug overlay (monster_system_debug.cpp).
    TeacherDebugView debugView() const override;

private:
    static float offMeshGap(Vec3 meshPoint, Vec3 player);
    Vec3 m_lastSent;  // the last point SetDestination (and so a noise) sent her to
    bool m_sent = false;

    Routine smuzAudioDown();
    Routine smuzAudioUp();
    Routine killRoutine();
    void catchPlayer(PlayerSystem& ps);
    PlayerSystem* playerSystem() const;
    float normalSpeed() const;
    float runSpeed() const;
    void setSpeed(float s);
    void trigger(const char* name);
    void resetTriggers(std::initializer_list<const char*> names);
};

}  // namespace ah
