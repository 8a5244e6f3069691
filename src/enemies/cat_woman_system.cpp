/*
 * Describes the pursuer through two inherited helpers, then adds two more fields.
 */
#include "enemies/cat_woman_system.h"

namespace ah {

void CatWomanSystem::describe(FieldVisitor& v) {
    describeCommon(v);
    describeTail(v);
    v.field("pictureTrnsform", pictureTrnsform);
    v.field("test", test);
}

}  // namespace ah
