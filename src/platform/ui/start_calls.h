// Authored calls run once, when the component starts (optionally after a
// delay): the level's way to begin something when play begins, such as the
// first dialogue bubble, without a component of its own.
#pragma once

#include "platform/core/component.h"
#include "platform/fields/field.h"

namespace ah {

class StartCalls final : public Component {
public:
    EventList onStart;  // run in order
    float delay = 0;    // seconds after the start; 0 runs them inside the start

    void describe(FieldVisitor& v) override;
    void start() override;
};

}  // namespace ah
