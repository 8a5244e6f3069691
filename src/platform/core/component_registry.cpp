/*
 * Stores the component types in one vector, with maps from name and from C++ type to positions in
 * it, which stay right when the vector grows. Component::typeName looks up the object's dynamic
 * type there and falls back to the demangled C++ name.
 */
#include "platform/core/component_registry.h"

#include <cxxabi.h>

#include <cstdlib>

#include "platform/core/log.h"

namespace ah {

ComponentRegistry& ComponentRegistry::global() {
    static ComponentRegistry r;
    return r;
}

void ComponentRegistry::add(ComponentType type) {
    if (m_byName.count(type.name)) return;  // registering twice is harmless
    m_byName.emplace(type.name, m_types.size());
    // A type added again under another name keeps its first position here, so typeName gives the
    // first name.
    m_byType.emplace(type.type, m_types.size());
    m_types.push_back(std::move(type));
}

const ComponentType* ComponentRegistry::byName(std::string_view name) const {
    auto it = m_byName.find(std::string(name));
    return it == m_byName.end() ? nullptr : &m_types[it->second];
}

const ComponentType* ComponentRegistry::byType(std::type_index type) const {
    auto it = m_byType.find(type);
    return it == m_byType.end() ? nullptr : &m_types[it->second];
}

std::string demangle(const char* mangled) {
    int status = 0;
    // The result is allocated with malloc, hence the free below, which also accepts the null of a
    // failure.
    char* s = abi::__cxa_demangle(mangled, nullptr, nullptr, &status);
    std::string out = (status == 0 && s) ? s : mangled;
    std::free(s);
    if (out.rfind("ah::", 0) == 0) out = out.substr(4);
    return out;
}

std::string Component::typeName() const {
    if (const ComponentType* t = ComponentRegistry::global().byType(std::type_index(typeid(*this))))
        return t->name;
    return demangle(typeid(*this).name());
}

}  // namespace ah
