// Components whose parts an animator poses without them being entities (a
// model's nodes) implement this; the animator asks its own entity's
// components for a path no child entity has. Keeps animation independent of
// the model format.
#pragma once

#include <string_view>

#include "platform/core/math.h"

namespace ah {

class PoseTarget {
public:
    virtual ~PoseTarget() = default;
    // The index of the part at `path` ("Hips/Spine/Head"), or -1.
    virtual int findPosePart(std::string_view path) const = 0;
    // Local values, relative to the part's parent.
    virtual Vec3 posePosition(int part) const = 0;
    virtual Quat poseRotation(int part) const = 0;
    virtual Vec3 poseScale(int part) const = 0;
    virtual void setPosePosition(int part, Vec3 v) = 0;
    virtual void setPoseRotation(int part, Quat q) = 0;
    virtual void setPoseScale(int part, Vec3 v) = 0;
};

}  // namespace ah
