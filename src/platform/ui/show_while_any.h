// Shows `target` while any of `sources` is active, decided once a frame
// after every writer has run (late update). Several components that each
// show and hide "the" use button through an object of their own thus share
// one button without hiding it from each other.
#pragma once

#include <vector>

#include "platform/core/component.h"
#include "platform/fields/field.h"

namespace ah {

class ShowWhileAny : public Component {
public:
    Handle<Entity> target;
    std::vector<Handle<Entity>> sources;  // read by their own active flag

    void describe(FieldVisitor& v) override;
    void lateUpdate() override;
};

}  // namespace ah
