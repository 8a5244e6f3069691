// An item whose use runs its authored calls.
#pragma once

#include "platform/core/component.h"
#include "platform/fields/field.h"
#include "interfaces/i_usable.h"

namespace ah {

class Weapon : public Component, public IUsable {
public:
    EventList OnUse;

    void Use(Entity& actor) override;
    void describe(FieldVisitor& v) override;
};

}  // namespace ah
