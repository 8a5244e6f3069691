// The settings screen's captions toggle: shows what the store keeps (each
// frame, so the screen opens on the stored choice) and stores what the player
// sets.
#pragma once

#include "platform/core/component.h"
#include "platform/fields/field.h"

namespace ah {

class UiToggle;

class CaptionsToggle : public Component {
public:
    Handle<UiToggle> toggle;

    // The toggle's onValueChanged.
    void Changed();

    void describe(FieldVisitor& v) override;
    void update() override;
};

}  // namespace ah
