/*
 * Declares the function that adds the quest components to a registry.
 */
#pragma once

namespace ah {
class ComponentRegistry;
void registerQuestComponents(ComponentRegistry& r);
}  // namespace ah
