// What the debug overlay shows of the teacher, read once per drawn frame. The
// overlay belongs to the program, not to gameplay, so it sees the teacher only
// through this.
#pragma once

#include <string>
#include <vector>

#include "platform/core/math.h"

namespace ah {

struct TeacherDebugView {
    std::string state;
    Vec3 position;
    float speed = 0;              // the agent's top speed now, units/s
    bool hasPath = false;
    std::vector<Vec3> corners;    // the path ahead, from her position to its end
    Vec3 destination;             // the path's end
    float remainingDistance = 0;  // units along the path
    bool sent = false;            // a noise or a steer has sent her somewhere
    Vec3 lastSent;                // the last point a noise or a steer sent her to
    Vec3 eye;                     // the sight cone's apex
    Vec3 eyeForward;              // its axis (unit)
    float fieldOfView = 0;        // the cone's full width, degrees
    float sightRange = 0;         // how far the watcher looks, units
};

class ITeacherDebug {
public:
    virtual ~ITeacherDebug() = default;
    virtual TeacherDebugView debugView() const = 0;
};

}  // namespace ah
