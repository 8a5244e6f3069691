// The player's death handler, on the object "PlayerController" (which stays
// active while the player's object is hidden, so the spawn routine is never
// cut off). DeathPlayer is called once per death by a pursuer's kill routine
// or a trap.
//
// Timeline of a death with lives left, from the DeathPlayer call: black at
// 2 s, spawn routine at 2.1 s, the player back at the spawn point at about
// 4.2 s, the black image clear at about 4.3 s. Without lives: the extra-life
// offer once (1 s fade), then game over, which loads scene 0 5 s after it starts.
#pragma once

#include <string>

#include "interfaces/death_handler.h"
#include "interfaces/player_controls.h"
#include "interfaces/player_hand.h"
#include "interfaces/teacher.h"
#include "platform/core/component.h"
#include "platform/fields/field.h"
#include "platform/routines/routine.h"

namespace ah {

class UiImage;
class UiText;

class CharacterDeathSystem : public Component, public IDeathHandler {
public:
    // Store key of the deaths on this device across all runs (a float).
    static constexpr const char* kDeathCountKey = "deathAnalyticCount";

    Handle<ITeacher> monsterSystem;       // put back into "idle" at the end of a respawn
    Handle<IPlayerHand> _player;          // drops its item at death
    Handle<IPlayerControls> _Movement;    // re-enabled at respawn
    Handle<Entity> _playerObject;         // hidden, moved and shown again
    Handle<Entity> _playerUi;             // the on-screen controls, shown at respawn
    Handle<Entity> hideButton;            // hidden at death and at respawn
    Handle<Entity> _darkObj;              // black screen from death to respawn
    Handle<Entity> textObj;               // respawn message, holding the lives display
    Handle<Entity> textFinalObj;          // game-over message
    Handle<Entity> textRewardObj;         // extra-life offer
    Handle<Entity> _spawnPoint;           // where the player reappears
    Handle<UiText> _textDeathCount;       // lives left
    Handle<UiImage> _darkUi;              // full-screen black image whose alpha is faded
    float _deathCount = 3;                // lives left; the mode sets 5 or 1, or leaves 3
    float _deathAnalyticCount = 0;        // deaths on this device, mirrored in the store
    bool final = false;                   // the extra-life offer has been made in this level

    // Counts the death, takes a life, and respawns, offers the extra life or ends the game.
    void DeathPlayer();
    // Also the extra-life reward: the count stays where it is (zero or below).
    void Respawn() override;
    float livesLeft() const override { return _deathCount; }
    void RewardlUi();
    // The offer screen's extra-life control.
    void StartReward();
    // Game over; the offer screen's decline control.
    void FinalUi();

    // The lives as the display writes them: whole values without a decimal point.
    static std::string formatCount(float v);

    void describe(FieldVisitor& v) override;

private:
    Routine spawn();
    void setMonsterIdle();
    void logPlayerPosition();
};

}  // namespace ah
