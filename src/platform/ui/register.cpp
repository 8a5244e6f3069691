/*
 * Gives the component registry the UI component types, one call per type with its name as a
 * string.
 */
#include "platform/ui/register.h"

#include "platform/core/component_registry.h"
#include "platform/ui/start_calls.h"
#include "platform/ui/ui_elements.h"
#include "platform/ui/ui_pointer_screen.h"

namespace ah {

// The names are plain strings, so renaming a class does not change the name it is registered
// under.
void registerUiComponents(ComponentRegistry& r) {
    r.add<Canvas>("Canvas");
    r.add<UiRect>("UiRect");
    r.add<UiGroup>("UiGroup");
    r.add<UiGraphic>("UiGraphic");
    r.add<UiImage>("UiImage");
    r.add<UiText>("UiText");
    r.add<UiButton>("UiButton");
    r.add<UiPointerHandler>("UiPointerHandler");
    r.add<UiSlider>("UiSlider");
    r.add<UiToggle>("UiToggle");
    r.add<UiJoystick>("UiJoystick");
    r.add<UiPointerScreen>("UiPointerScreen");
    r.add<StartCalls>("StartCalls");
}

}  // namespace ah
