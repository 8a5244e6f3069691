// The hidden view's look: once per physics step it brings the hiding
// camera's yaw back within [minYRot, maxYRot] and turns `cameras` by the
// look stick. The yaw reads back in [0, 360) and counts above 180 as
// negative, so limits are written in (-180, 180]: a yaw of 350 is -10.
//
// The stick's vertical value (look.y) turns the view left and right, in
// degrees per second; its horizontal value (look.x) is kept but unused.
#pragma once

#include "platform/core/component.h"
#include "platform/fields/field.h"

namespace ah {

class HidingLookInput : public Component {
public:
    Vec3 look;             // the look stick: x horizontal, y vertical (degrees/s), z 0
    float maxYRot = 0;     // degrees
    float minYRot = 0;     // degrees
    Handle<Entity> cameras;  // the transform turned by the stick

    void describe(FieldVisitor& v) override;
    void fixedUpdate() override;
};

}  // namespace ah
