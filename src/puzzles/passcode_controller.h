// The keypad beside the double door: the right code opens both leaves and
// completes the same step as the key-card door (either way through counts); a
// wrong code is heard by the teacher.
#pragma once

#include "interfaces/hint_stages.h"
#include "interfaces/teacher.h"
#include "platform/anim/animator.h"
#include "platform/nav/nav_components.h"
#include "puzzles/keypad_panel.h"

namespace ah {

class PasscodeController : public KeypadPanel {
public:
    static constexpr int kStage = 1;      // the hint stage this step clears
    static constexpr int kNextStage = 2;  // and the one it sets

    Handle<IHintStages> hintSystem;
    Handle<ITeacher> _monsterSystem;         // hears a wrong code at the panel
    Handle<Entity> _lockObject, _lockObject1;  // the locks on the two leaves
    Handle<Entity> _buttonEnter;             // shown while the player stands at the panel
    Handle<NavMeshObstacle> _nav, _nav1;     // the two leaves' obstacles
    Handle<Animator> _doorAnimator, _doorAnimator1;  // enabling one plays its opening

    void Enter() override;

    void describe(FieldVisitor& v) override;
    void onTriggerEnter(Collider& other) override;
    void onTriggerExit(Collider& other) override;
};

}  // namespace ah
