// The plank trap: planks that break under the player, drag the player down
// and kill, a death without the teacher. The teacher walking over it first
// (her hip bone's collider, "mixamorig:Hips") only breaks the planks, and the
// trap is spent. After a death the trap arms again, its planks still broken.
//
// The drag's end rotation tilts the player by countRotation about X and
// keeps the yaw and roll the player has when the trap springs.
#pragma once

#include "platform/audio/audio_components.h"
#include "platform/core/component.h"
#include "platform/fields/field.h"
#include "platform/level/level.h"
#include "platform/ui/ui_elements.h"

namespace ah {

class CharacterDeathSystem;
class IPlayerControls;
class PlayerSystem;
class SaveManager;

class TrapSystem : public Component, public LevelCheckable {
public:
    static constexpr float kTurn = 0.6f;         // the tilt after the drag, seconds
    static constexpr float kBeforeDeath = 0.6f;  // from the tilt to the death
    static constexpr float kAfterDeath = 1.3f;   // from the death to the trap arming again
    static constexpr float kBloodDelay = 0.6f;   // from the spring to the overlay's fade
    static constexpr float kBloodFade = 0.6f;

    Handle<SaveManager> _save;            // its blood flag enables the blood effects
    Handle<IPlayerControls> _Movement;    // the player's locomotion
    Handle<AudioSource> _trapAudio;       // the planks breaking
    Handle<CharacterDeathSystem> _characterDeathSystem;
    Handle<Entity> _trans;                // dragged into the trap (the player)
    Handle<Entity> _bloodGm;              // blood effect object
    Handle<Entity> picture;               // put at its parent's origin when the trap springs
    Handle<UiImage> _bloodUi;             // blood overlay
    Handle<Entity> _mainUi;               // the on-screen controls
    Handle<Entity> _planks;               // intact planks
    Handle<Entity> _planksNew;            // broken planks
    Handle<Entity> _dotTransform;         // where the player is dragged
    Handle<PlayerSystem> _playerSystem;   // its alive flag is cleared
    bool complite = false;                // sprung and not yet armed again
    float count = 1;                      // seconds of the drag
    float countRotation = 30;             // degrees of tilt about X

    void describe(FieldVisitor& v) override;
    void onTriggerEnter(Collider& other) override;
    void checkLevel(std::vector<std::string>& faults) const override;

    // Springs the trap on the player.
    void CaughtInTrap();
    // Springs it with no victim (the teacher): the planks break for good.
    void CaughtIn();

private:
    void breakPlanks();
};

}  // namespace ah
