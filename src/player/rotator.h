// A steady turn about the object's own vertical axis (a ceiling fan).
#pragma once

#include "platform/core/component.h"
#include "platform/fields/field.h"

namespace ah {

class Rotator : public Component {
public:
    float RotationSpeed = 70;  // degrees per second

    void describe(FieldVisitor& v) override;
    void update() override;
};

}  // namespace ah
