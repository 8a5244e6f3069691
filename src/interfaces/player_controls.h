// The player's locomotion as the other rooms see it: the freeze and the lock
// of the mobile run and crouch buttons, the wanted move and its input and output
// passes (a trap stops the player with them), and the component's own switch,
// which the death handler, traps and climbing write; the look update a climb ends
// with, and the move speed the house and its cat set.
#pragma once

#include "platform/core/math.h"

namespace ah {

class IPlayerControls {
public:
    virtual ~IPlayerControls() = default;

    bool mov = false;   // freeze: no input, no move, no turn, no blend
    bool chek = false;  // the mobile run and crouch buttons ignore presses
    Vec2 Move;          // wanted velocity this frame, units/s: x sideways, y forwards

    // One pass of reading input into Move (and the look), and one of applying
    // look, move and the height blend: a trap runs them with Move zeroed to
    // stop the player where it stands.
    virtual void Inputed() {}
    virtual void Output() {}

    // Switches the locomotion component itself on or off.
    virtual void SetControlsEnabled(bool on) = 0;

    // Applies the current look (the body's yaw, the camera's clamped pitch)
    // at once, without waiting for the next frame.
    virtual void LookUpdate() = 0;

    // The move speed on the scale where kNormalMoveSpeed is the level's
    // authored pace: leaving the house sets 13 (back to normal), the cat on
    // the player 7 (slowed to 7/13 of every pace, running included).
    static constexpr float kNormalMoveSpeed = 13.0f;
    virtual void SetMoveSpeed(float moveSpeed) = 0;

    // The look factor (degrees of turn per unit of look input; the settings
    // write the stored sensitivity times 12) and the inverted vertical look.
    virtual void SetLookFactor(float /*factor*/) {}
    virtual float LookFactor() const { return 0; }
    virtual void SetInvertLook(bool /*invert*/) {}
};

}  // namespace ah
