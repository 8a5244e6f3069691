// One end of the ladder: its trigger volume shows the climb button while the
// player ("player" by object name) stands in it. The button climbs in two
// short steps while the player's controller is suspended: at once the
// player's view and the on-screen controls go, at 0.3 s the player stands at
// the other end, at 0.6 s everything comes back. Climbing up ends with the
// look applied at once; climbing down leaves it to the next frame.
#pragma once

#include "interfaces/player_controls.h"
#include "platform/core/component.h"
#include "platform/fields/field.h"

namespace ah {

class Ladder : public Component {
public:
    // The school's two ends; another level needs its own.
    static constexpr Vec3 kTop{92.192f, 39.47f, -63.808f};
    static constexpr Vec3 kBottom{101.14f, 30.83f, -64.36f};
    static constexpr float kPlaceAt = 0.3f;   // s
    static constexpr float kResumeAt = 0.6f;  // s

    Handle<IPlayerControls> firstPersonController;   // its look update ends the climb up
    Handle<Entity> _button;                          // the climb button
    Handle<Entity> _player;                          // moved to the other end
    Handle<Entity> _playerParent;                    // hidden during the climb
    Handle<Entity> _uiParent;                        // the on-screen controls, hidden during the climb
    Handle<IPlayerControls> _firstPersonController;  // suspended during the climb

    void describe(FieldVisitor& v) override;
    void onTriggerEnter(Collider& other) override;
    void onTriggerExit(Collider& other) override;

    void GoyLadder();      // up
    void GoyDownLadder();  // down

private:
    void climb(Vec3 to, bool lookUpdate);
};

}  // namespace ah
