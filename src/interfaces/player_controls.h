// The player's locomotion as the other rooms see it: the freeze and the lock
// of the mobile run and crouch buttons, and the component's own switch, which
// the death handler, traps and climbing write.
#pragma once

namespace ah {

class IPlayerControls {
public:
    virtual ~IPlayerControls() = default;

    bool mov = false;   // freeze: no input, no move, no turn, no blend
    bool chek = false;  // the mobile run and crouch buttons ignore presses

    // Switches the locomotion component itself on or off.
    virtual void SetControlsEnabled(bool on) = 0;
};

}  // namespace ah
