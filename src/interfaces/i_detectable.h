// Something a watcher can notice. A component implements it; watchers find it
// on the entity of a collider that enters their area.
#pragma once

#include "platform/core/entity.h"
#include "platform/core/math.h"

namespace ah {

class IDetectable {
public:
    virtual ~IDetectable() = default;
    // Every physics step in which a watcher sees it.
    virtual void Detect() = 0;
    // Every physics step in which it is listed by a watcher but not seen.
    virtual void UnDetect() = 0;
    // The point the line-of-sight ray aims at, taken as a world position.
    virtual Vec3 GetPosition() = 0;
    // The entity whose collider must be the first thing the ray hits.
    virtual Entity* GetGameObject() = 0;
};

}  // namespace ah
