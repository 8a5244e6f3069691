/*
 * Exposes the area's list of detectables to field visitors.
 */
#include "enemies/detection_area.h"

namespace ah {

void DetectionArea::describe(FieldVisitor& v) { v.field("_detectables", _detectables); }

}  // namespace ah
