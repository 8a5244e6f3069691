// The safe: wrapped in wires that the pliers cut one after another, then
// opened by the blue key card (or the safe's keypad), releasing the diary.
// Holding the pliers or the card and pressing use is enough: neither needs to
// be inside the safe's volume, so the pliers cut the wires from any puzzle's
// reach.
//
// Three states, each once: wired, wires cut (`pilars`), open (`ChekOpen`).
// The opening removes both hint text objects; a hint routine still waiting
// then leaves them alone. It neither takes the card from the hand nor clears
// the use press: picking up the diary does.
#pragma once

#include <vector>

#include "interfaces/button_status.h"
#include "interfaces/hint_stages.h"
#include "interfaces/player_hand.h"
#include "interfaces/quest_item.h"
#include "platform/anim/animator.h"
#include "platform/audio/audio_components.h"
#include "platform/core/component.h"
#include "platform/fields/field.h"
#include "platform/physics/physics_components.h"
#include "platform/routines/routine.h"
#include "interfaces/proximity_hint.h"
#include "state/save_manager.h"

namespace ah {

class OpeningSafe : public Component {
public:
    static constexpr int kStage = 12;      // cleared when the wires are cut
    static constexpr int kNextStage = 13;  // set then
    static constexpr float kWireSeconds = 0.5f;  // between two wire cuts
    static constexpr float kOpenDelay = 0.3f;    // from the card to the door opening
    static const HintLine kNeedPliers;
    static const HintLine kNeedCard;

    Handle<IHintStages> hintSystem;
    Handle<IPlayerHand> _player;
    std::vector<Handle<Entity>> _wires;  // in cutting order
    Handle<Animator> _door;              // bool "Opened"
    Handle<BoxCollider> _questBox;       // the safe's volume
    Handle<BoxCollider> _doorBox;        // the closed door
    Handle<QuestItem> _questItem;        // the pliers: UsePliersItem
    Handle<QuestItem> _questItem1;       // the blue key card: BlueCart
    Handle<ButtonStatus> _buttonStatus;
    Handle<Entity> _buttonEnter;
    Handle<Entity> _textHint;            // the hint line of both hint routines
    Handle<Entity> _textHint1;           // a second hint object, removed at the opening
    Handle<Entity> _keyObject;           // the pliers, hidden when the wires are cut
    Handle<Entity> _notepad;             // the diary, pickable once the safe is open
    Handle<AudioSource> clip;            // each wire cut
    Handle<AudioSource> open;            // the door opening
    Handle<AudioSource> _play;           // the hint sound
    bool ChekOpen = false;
    bool ChekHint = false;
    bool ChekQuest = false;
    bool pilars = false;
    Handle<SaveManager> _save;

    // Starts the opening routine (the card, or the keypad's right code).
    void OpenSafe();

    void describe(FieldVisitor& v) override;
    void update() override;
    void onTriggerStay(Collider& other) override;
    void onTriggerExit(Collider& other) override;

private:
    Routine openSafe();
    Routine cutWires();
    Routine OpenHint();
    Routine OpenHintCard();
    HintTarget hintTarget() { return {ChekHint, ChekQuest, _textHint, _buttonStatus}; }
};

}  // namespace ah
