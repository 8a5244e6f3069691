/*
 * Forward-declares the registry, so callers of the registration function need not include its
 * header.
 */
#pragma once

namespace ah {
class ComponentRegistry;
void registerTextComponents(ComponentRegistry& r);
}  // namespace ah
