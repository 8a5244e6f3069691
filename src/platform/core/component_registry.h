// The list of component types a level file may name. Each subsystem registers
// its types explicitly (see registerXxxComponents functions); nothing registers
// itself by static initialisation, so the set is plain to read.
#pragma once

#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <typeindex>
#include <unordered_map>
#include <vector>

#include "platform/core/component.h"

namespace ah {

struct ComponentType {
    std::string name;
    std::type_index type;
    std::function<std::unique_ptr<Component>()> create;
    // True when `c` is of this type or derives from it.
    std::function<bool(const Component&)> matches;
};

class ComponentRegistry {
public:
    // The process-wide registry that levels and scenarios use.
    static ComponentRegistry& global();

    template <class T>
    void add(std::string name) {
        static_assert(std::is_base_of_v<Component, T>);
        std::function<std::unique_ptr<Component>()> create;
        if constexpr (!std::is_abstract_v<T> && std::is_default_constructible_v<T>)
            create = [] { return std::make_unique<T>(); };
        add(ComponentType{std::move(name), std::type_index(typeid(T)), std::move(create),
                          [](const Component& c) { return dynamic_cast<const T*>(&c) != nullptr; }});
    }
    void add(ComponentType type);

    const ComponentType* byName(std::string_view name) const;
    const ComponentType* byType(std::type_index type) const;
    const std::vector<ComponentType>& all() const { return m_types; }

private:
    std::vector<ComponentType> m_types;
    std::unordered_map<std::string, size_t> m_byName;
    std::unordered_map<std::type_index, size_t> m_byType;
};

// Readable C++ name of a type, for messages.
std::string demangle(const char* mangled);

}  // namespace ah
