#include "text/register_text.h"

#include "platform/core/component_registry.h"
#include "text/hint_system.h"
#include "text/language_selection.h"
#include "text/level_texts.h"
#include "text/new_hint_systeam.h"

namespace ah {

void registerTextComponents(ComponentRegistry& r) {
    r.add<LanguageSelection>("LanguageSelection");
    r.add<HintSystem>("HintSystem");
    r.add<NewHintSysteam>("NewHintSysteam");
    r.add<LevelTexts>("LevelTexts");
}

}  // namespace ah
