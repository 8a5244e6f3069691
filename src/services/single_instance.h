// The rule every long-lived placement follows at start: keep the own object
// across scene loads; a later copy (the first scene loaded again) destroys
// its own object and does nothing more.
#pragma once

#include "platform/core/component.h"
#include "platform/core/world.h"

namespace ah {

// True when `self` is (now) the registered instance.
template <class T>
bool claimInstance(T& self, Handle<T>& instance) {
    self.world().dontDestroyOnLoad(self.entity());
    if (instance && instance.get() != &self) {
        self.world().destroy(self.entity());
        return false;
    }
    instance = Handle<T>(&self);
    return true;
}

}  // namespace ah
