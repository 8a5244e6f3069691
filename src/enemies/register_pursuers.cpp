/*
 * Registers the cat and the two pursuers besides the teacher, each under its class name as a
 * string.
 */
#include "enemies/cat.h"
#include "enemies/cat_woman_system.h"
#include "enemies/donara_system.h"
#include "enemies/register_enemies.h"
#include "platform/core/component_registry.h"

namespace ah {

void registerPursuerComponents(ComponentRegistry& r) {
    r.add<CatWomanSystem>("CatWomanSystem");
    r.add<DonaraSystem>("DonaraSystem");
    r.add<Cat>("Cat");
}

}  // namespace ah
