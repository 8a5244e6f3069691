// How the school presses the card lock (SafeLocks has no per-frame check):
// on the lock's own object it hears the same trigger volume, remembers the
// real card that lies in it, and on a use press opens that card's lock; with
// no real card there but the player within reach (or only the fake card), it
// starts the lock's hint instead.
#pragma once

#include "interfaces/button_status.h"
#include "platform/core/component.h"
#include "platform/fields/field.h"
#include "puzzles/safe_locks.h"

namespace ah {

class CardLockReader : public Component {
public:
    Handle<SafeLocks> _safeLocks;
    Handle<ButtonStatus> _buttonStatus;

    void describe(FieldVisitor& v) override;
    void onTriggerStay(Collider& other) override;
    void onTriggerExit(Collider& other) override;
    void update() override;

private:
    Handle<Entity> m_card;  // the real card last seen in the volume
};

}  // namespace ah
