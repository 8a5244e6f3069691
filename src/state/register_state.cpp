/*
 * Registers the settings and save-record components under the names ProjectSettings and
 * SaveManager.
 */
#include "state/register_state.h"

#include "platform/core/component_registry.h"
#include "state/project_settings.h"
#include "state/save_manager.h"

namespace ah {

void registerStateComponents(ComponentRegistry& r) {
    r.add<ProjectSettings>("ProjectSettings");
    r.add<SaveManager>("SaveManager");
}

}  // namespace ah
