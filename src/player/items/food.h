// An item eaten as soon as it is taken: its use boosts the actor's health
// (a diagnostic line only), runs the authored calls and destroys the food.
#pragma once

#include "platform/core/component.h"
#include "platform/fields/field.h"
#include "interfaces/i_usable.h"

namespace ah {

class Food : public Component, public IUsable {
public:
    EventList OnUse;
    int healthBoost = 1;

    void Use(Entity& actor) override;
    void describe(FieldVisitor& v) override;
};

}  // namespace ah
