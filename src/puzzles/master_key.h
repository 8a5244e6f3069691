// Marks the master key's object. It has no fields and no behaviour, and
// nothing looks it up; the level keeps it where it has always been.
#pragma once

#include "platform/core/component.h"

namespace ah {

class MasterKey : public Component {};

}  // namespace ah
