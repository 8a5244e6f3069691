// A volume that lists the detectables inside it, for a watcher to test.
#pragma once

#include <vector>

#include "interfaces/i_detectable.h"
#include "platform/core/component.h"
#include "platform/fields/field.h"

namespace ah {

class DetectionArea : public Component {
public:
    // In order of entry; the same detectable appears once per entry that has
    // not been matched by an exit (a collider switched off and on inside the
    // volume enters again without having left).
    std::vector<Handle<IDetectable>> _detectables;

    // Prepares the volume; what the two values mean is the area's own matter.
    virtual void Create(float distance, Vec3 center) = 0;
    // The live list, not a copy.
    std::vector<Handle<IDetectable>>& GetDetectableInArea() { return _detectables; }

    void describe(FieldVisitor& v) override;
};

}  // namespace ah
