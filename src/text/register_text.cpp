#include "text/register_text.h"

#include "platform/core/component_registry.h"
#include "text/language_selection.h"

namespace ah {

void registerTextComponents(ComponentRegistry& r) { r.add<LanguageSelection>("LanguageSelection"); }

}  // namespace ah
