/*
 * Turns the object about its local Y axis, scaled by frame time: at 70, a 0.02 s frame adds 1.4
 * degrees.
 */
#include "player/rotator.h"

namespace ah {

void Rotator::describe(FieldVisitor& v) { v.field("RotationSpeed", RotationSpeed); }

void Rotator::update() { transform().rotateLocal({0, RotationSpeed * deltaTime(), 0}); }

}  // namespace ah
