/*
 * Puts eight text component types into the registry it is given, each under a string spelled
 * exactly like its class, NewHintSysteam included; renaming a class leaves its registered name as
 * it was until the string changes too.
 */
#include "text/register_text.h"

#include "platform/core/component_registry.h"
#include "text/captions.h"
#include "text/captions_toggle.h"
#include "text/hint_system.h"
#include "text/language_selection.h"
#include "text/level_texts.h"
#include "text/lives_display.h"
#include "text/new_hint_systeam.h"
#include "text/one_time_tips.h"

namespace ah {

void registerTextComponents(ComponentRegistry& r) {
    r.add<LanguageSelection>("LanguageSelection");
    r.add<HintSystem>("HintSystem");
    r.add<NewHintSysteam>("NewHintSysteam");
    r.add<LevelTexts>("LevelTexts");
    r.add<OneTimeTips>("OneTimeTips");
    r.add<LivesDisplay>("LivesDisplay");
    r.add<Captions>("Captions");
    r.add<CaptionsToggle>("CaptionsToggle");
}

}  // namespace ah
