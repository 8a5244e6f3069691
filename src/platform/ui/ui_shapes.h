// Procedural pictures for the HUD, so buttons and the joystick look finished
// without image files: white shapes with anti-aliased coverage in alpha, to
// be tinted by the image's colour.
#pragma once

#include "platform/render/texture.h"
#include "platform/ui/ui_elements.h"

namespace ah {

// `size` is the edge in pixels, clamped to [8, 1024]. Rect is solid white.
// RoundedRect is drawn as nine slices of the Circle image (corners from its
// quadrants, edges and middle from its centre lines), so one image serves
// every corner radius. Ring is a circle outline 22% of the radius thick.
render::Image makeUiShapeImage(UiShape shape, int size = 128);

}  // namespace ah
