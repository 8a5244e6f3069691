// The hiding camera of one spot. It sits on the camera's own object, which
// stays inactive until the player first hides there; while it is active, the
// next hide press (ButtonStatus.buttonStatusHiding) brings the player back
// where it was and gives the on-screen controls back. `lockButton` is not
// among them: whatever shows it (the door handler) shows it again.
#pragma once

#include "platform/audio/audio_components.h"
#include "platform/core/component.h"
#include "platform/fields/field.h"
#include "player/hiding/hiding_look_input.h"

namespace ah {

class HidingCamSystem : public Component {
public:
    Handle<HidingLookInput> hidingLookInput;
    Handle<Entity> _stick;
    Handle<Entity> upDown;
    Handle<Entity> ads;
    Handle<Entity> camera;  // the object whose transform the look input turns
    Handle<Entity> lookStick;
    Handle<Entity> Player;
    Handle<Entity> HidingCamera;
    AudioClipRef Sound;     // played here when the player comes out
    Handle<Entity> text2;
    float min = 0;          // yaw limits, degrees in (-180, 180]
    float max = 0;

    void describe(FieldVisitor& v) override;
    void start() override;
    void update() override;
};

}  // namespace ah
