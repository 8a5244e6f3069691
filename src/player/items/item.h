// A marker for item objects; no behaviour.
#pragma once

#include "platform/core/component.h"

namespace ah {

class Item : public Component {};

}  // namespace ah
