/*
 * Fires an authored event list at start, directly or through a tween sequence.
 */
#include "platform/ui/start_calls.h"

#include "platform/tween/tween.h"

namespace ah {

void StartCalls::describe(FieldVisitor& v) {
    v.field("onStart", onStart);
    v.field("delay", delay);
}

void StartCalls::start() {
    if (delay <= 0) {
        onStart.invoke();
        return;
    }
    // This component owns the sequence, which ends with it.
    tweens(world()).sequence(*this).insertCallback(delay, [this] { onStart.invoke(); });
}

}  // namespace ah
