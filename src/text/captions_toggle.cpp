/*
 * Keeps a settings toggle and the stored captions choice in step: Changed writes the toggle's
 * state to the store, and update copies the store back whenever the two differ.
 */
#include "text/captions_toggle.h"

#include "platform/ui/ui_elements.h"
#include "text/captions.h"

namespace ah {

void CaptionsToggle::Changed() {
    if (UiToggle* t = toggle.get()) Captions::setEnabled(world(), t->isOn);
}

void CaptionsToggle::describe(FieldVisitor& v) {
    v.field("toggle", toggle);
    v.method("Changed", *this, &CaptionsToggle::Changed);
}

void CaptionsToggle::update() {
    UiToggle* t = toggle.get();
    if (!t) return;
    bool stored = Captions::enabled(world());
    if (t->isOn != stored) t->setIsOn(stored);
}

}  // namespace ah
