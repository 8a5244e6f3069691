#pragma once

namespace ah {

class ComponentRegistry;

// Canvas, UiRect, UiGroup, UiGraphic (as a reference type for images and
// texts alike), UiImage, UiText, UiButton, UiPointerHandler,
// UiSlider, UiToggle, UiJoystick.
void registerUiComponents(ComponentRegistry& r);

}  // namespace ah
