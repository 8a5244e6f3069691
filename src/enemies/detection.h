// A watcher: once per physics step, for each detectable its area lists, one
// line-of-sight ray from the eye and one angle against the eye's forward
// direction; the detectable is told Detect() when the ray reaches it first
// and the angle is within half the field of view, UnDetect() otherwise.
#pragma once

#include "enemies/detection_area.h"
#include "platform/core/component.h"
#include "platform/fields/field.h"
#include "platform/level/level.h"
#include "platform/routines/routine.h"

namespace ah {

class Detection : public Component, public LevelCheckable {
public:
    Handle<::ah::DetectionArea> DetectionArea;  // lists the candidates; empty: the watcher never reports
    float Distance = 1;                   // handed to the area's Create()
    float FieldOfView = 30;               // degrees, full width of the view cone
    Vec3 Center;                          // handed to the area's Create()
    Handle<Entity> _transform;            // the eye; empty: this entity (filled in at Start)

    virtual void StartWatching() = 0;
    virtual void StopWatching() = 0;

    void describe(FieldVisitor& v) override;
    void start() override;
    void checkLevel(std::vector<std::string>& faults) const override;

protected:
    // Runs until stopped: one pass over the list, then waits for the next
    // physics step. Ends on its first pass when there is no area.
    Routine WatchDetectionArea();
};

}  // namespace ah
