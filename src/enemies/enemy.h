// The concrete watcher: one watch routine at a time.
#pragma once

#include "enemies/detection.h"

namespace ah {

class Enemy : public Detection {
public:
    RoutineId _watching;  // the running watch routine, or none

    void StartWatching() override;
    void StopWatching() override;

    void describe(FieldVisitor& v) override;
};

}  // namespace ah
