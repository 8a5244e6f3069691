#pragma once

namespace ah {

class ComponentRegistry;

// Canvas, UiRect, UiGroup, UiImage, UiText, UiButton, UiPointerHandler,
// UiSlider, UiToggle, UiJoystick.
void registerUiComponents(ComponentRegistry& r);

}  // namespace ah
