// Fields declared once.
//
// A component lists its public fields and operations in one place:
//
//   void describe(FieldVisitor& v) override {
//       v.field("speed", speed);            // units per second
//       v.field("cam", cam);                // Handle<Entity>
//       v.field("hint", hint);              // std::vector<Handle<Entity>>
//       v.method("Open", *this, &Door::Open);
//   }
//
// That declaration serves the level loader (authored values and references),
// the scenario runner (reading and setting fields by name, calling methods)
// and anything that inspects components. Values travel as JSON:
//   bool, int, float, string     as themselves
//   Vec2/Vec3/Vec4/Color         [x, y, z] arrays (Color [r, g, b, a] or "#rrggbb")
//   Quat                         Euler degrees [x, y, z]
//   Handle<Entity>               "@Path/To/Object" or null
//   Handle<T> (a component)      "@Path/To/Object#TypeName" (or without #Type: the
//                                first component of the field's type there)
//   std::vector<T>               arrays of the element's form
//   EventList                    ["@Path#Comp.Method", {"call": "...", "args": [..]}]
//   enums                        integers
#pragma once

#include <nlohmann/json.hpp>

#include <functional>
#include <string>
#include <string_view>
#include <type_traits>
#include <vector>

#include "platform/core/component.h"
#include "platform/core/entity.h"
#include "platform/core/math.h"

namespace ah {

using Json = nlohmann::json;

// Turns "@Path#Type" text into objects, and objects back into text.
class RefResolver {
public:
    virtual ~RefResolver() = default;
    // `ref` without the leading '@'. Sets entity (and component when "#Type"
    // is given); on failure returns false with `error` set.
    virtual bool resolve(std::string_view ref, Entity*& entity, Component*& component, std::string& error) = 0;
};

// Writes "@path" for an entity and "@path#Type" for a component.
std::string refText(const Entity* e);
std::string refText(const Component* c);

// A list of authored calls, such as a button's click or an item's use.
struct EventCall {
    Handle<Entity> entity;        // target entity
    Handle<Component> component;  // target component
    bool onEntity = false;        // an entity operation (SetActive, Destroy)
    std::string method;
    Json args = Json::array();
    std::string text;  // as authored, for messages
};

class EventList {
public:
    std::vector<EventCall> calls;
    // Calls each in order; an empty target or unknown method logs a line.
    void invoke() const;
    bool empty() const { return calls.empty(); }
};

// Calls `method` on `component` (declared with FieldVisitor::method), or the
// entity operations "SetActive"(bool) and "Destroy" when `component` is null.
bool invokeMethod(Entity* entity, Component* component, std::string_view method, const Json& args,
                  std::string& error);

// One field, type-erased.
class Field {
public:
    explicit Field(const char* name) : m_name(name) {}
    virtual ~Field() = default;
    const char* name() const { return m_name; }
    virtual std::string typeName() const = 0;
    virtual Json read() const = 0;
    // Returns false with `error` set (naming the expected form) on bad input.
    virtual bool write(const Json& value, RefResolver* resolver, std::string& error) = 0;
    // References (for the level check): the entity a handle or handles point at.
    virtual bool isReference() const { return false; }
    virtual bool isEmptyReference() const { return false; }
    // Values that can be read but not written (copies and loaders skip them).
    virtual bool readOnly() const { return false; }

private:
    const char* m_name;
};

// One operation, type-erased.
class Method {
public:
    explicit Method(const char* name) : m_name(name) {}
    virtual ~Method() = default;
    const char* name() const { return m_name; }
    virtual size_t arity() const = 0;
    virtual bool invoke(const Json& args, std::string& error) = 0;

private:
    const char* m_name;
};

// --- JSON conversion of field values ------------------------------------------

namespace fields {
bool fromJson(const Json& j, bool& out, std::string& err);
bool fromJson(const Json& j, int& out, std::string& err);
bool fromJson(const Json& j, float& out, std::string& err);
bool fromJson(const Json& j, double& out, std::string& err);
bool fromJson(const Json& j, std::string& out, std::string& err);
bool fromJson(const Json& j, Vec2& out, std::string& err);
bool fromJson(const Json& j, Vec3& out, std::string& err);
bool fromJson(const Json& j, Vec4& out, std::string& err);
bool fromJson(const Json& j, Color& out, std::string& err);
bool fromJson(const Json& j, Quat& out, std::string& err);
// A raw JSON value passes through unchanged.
template <class J>
    requires std::is_same_v<J, Json>
Json toJson(const J& v) {
    return v;
}
template <class J>
    requires std::is_same_v<J, Json>
bool fromJson(const Json& j, J& out, std::string&) {
    out = j;
    return true;
}
Json toJson(bool v);
Json toJson(int v);
Json toJson(float v);
Json toJson(double v);
Json toJson(const std::string& v);
Json toJson(Vec2 v);
Json toJson(Vec3 v);
Json toJson(Vec4 v);
Json toJson(Color v);
Json toJson(Quat v);

template <class E>
    requires std::is_enum_v<E>
bool fromJson(const Json& j, E& out, std::string& err) {
    int v = 0;
    if (!fromJson(j, v, err)) return false;
    out = static_cast<E>(v);
    return true;
}
template <class E>
    requires std::is_enum_v<E>
Json toJson(E v) {
    return static_cast<int>(v);
}

std::string demangleName(const char* mangled);
template <class T>
std::string demangledName() {
    return demangleName(typeid(T).name());
}

// Resolves a reference text into a handle of T, checking the type.
bool resolveRef(const Json& j, RefResolver* r, Entity*& entity, Component*& component, std::string& err);

template <class T>
bool fromJson(const Json& j, Handle<T>& out, RefResolver* r, std::string& err) {
    if (j.is_null()) {
        out.reset();
        return true;
    }
    Entity* e = nullptr;
    Component* c = nullptr;
    if (!resolveRef(j, r, e, c, err)) return false;
    if constexpr (std::is_same_v<T, Entity>) {
        out = Handle<Entity>(e);
        return true;
    } else {
        if (c) {
            if (T* t = dynamic_cast<T*>(c)) {
                out = Handle<T>(t);
                return true;
            }
            err = "wrong component type: " + c->typeName() + " is not a " + demangledName<T>();
            return false;
        }
        for (auto& comp : e->components())
            if (T* t = dynamic_cast<T*>(comp.get())) {
                out = Handle<T>(t);
                return true;
            }
        err = "'" + e->path() + "' has no component of type " + demangledName<T>();
        return false;
    }
}

template <class T>
Json toJson(const Handle<T>& h) {
    T* t = h.get();
    if (!t) return nullptr;
    if constexpr (std::is_same_v<T, Entity>) return refText(t);
    else if constexpr (std::is_base_of_v<Component, T>) return refText(static_cast<const Component*>(t));
    else return refText(dynamic_cast<const Component*>(t));
}

bool fromJson(const Json& j, EventList& out, RefResolver* r, std::string& err);
Json toJson(const EventList& v);


// Unifies resolver-less and resolver-taking conversions.
template <class T>
bool fromJsonR(const Json& j, T& out, RefResolver* r, std::string& err) {
    if constexpr (requires { fromJson(j, out, r, err); }) return fromJson(j, out, r, err);
    else return fromJson(j, out, err);
}

// Unifies conversions found in this namespace and, by argument-dependent
// lookup, those declared beside a field's own type.
template <class T>
Json toJsonR(const T& v) {
    return toJson(v);
}

template <class T>
struct IsHandle : std::false_type {};
template <class T>
struct IsHandle<Handle<T>> : std::true_type {};

}  // namespace fields

template <class T>
class ValueField final : public Field {
public:
    ValueField(const char* name, T& ref) : Field(name), m_ref(ref) {}
    std::string typeName() const override { return fields::demangledName<T>(); }
    Json read() const override { return fields::toJsonR(m_ref); }
    bool write(const Json& v, RefResolver* r, std::string& err) override {
        T tmp = m_ref;
        if (!fields::fromJsonR(v, tmp, r, err)) return false;
        m_ref = std::move(tmp);
        return true;
    }
    bool isReference() const override { return fields::IsHandle<T>::value; }
    bool isEmptyReference() const override {
        if constexpr (fields::IsHandle<T>::value) return m_ref.empty();
        else return false;
    }

private:
    T& m_ref;
};

template <class T>
class ListField final : public Field {
public:
    ListField(const char* name, std::vector<T>& ref) : Field(name), m_ref(ref) {}
    std::string typeName() const override { return "list of " + fields::demangledName<T>(); }
    Json read() const override {
        Json a = Json::array();
        for (const T& v : m_ref) a.push_back(fields::toJsonR(v));
        return a;
    }
    bool write(const Json& v, RefResolver* r, std::string& err) override {
        if (!v.is_array()) {
            err = "expected an array";
            return false;
        }
        std::vector<T> tmp;
        tmp.reserve(v.size());
        for (size_t i = 0; i < v.size(); ++i) {
            T element{};  // a whole element, not a reference into tmp (std::vector<bool> has none)
            if (!fields::fromJsonR(v[i], element, r, err)) {
                err = "element " + std::to_string(i) + ": " + err;
                return false;
            }
            tmp.push_back(std::move(element));
        }
        m_ref = std::move(tmp);
        return true;
    }
    bool isReference() const override { return fields::IsHandle<T>::value; }
    bool isEmptyReference() const override {
        if constexpr (fields::IsHandle<T>::value) {
            for (auto& h : m_ref)
                if (h.empty()) return true;
        }
        return false;
    }

private:
    std::vector<T>& m_ref;
};

template <class C, class... A>
class MemberMethod final : public Method {
public:
    MemberMethod(const char* name, C& self, void (C::*fn)(A...)) : Method(name), m_self(self), m_fn(fn) {}
    size_t arity() const override { return sizeof...(A); }
    bool invoke(const Json& args, std::string& err) override {
        if (!args.is_array() || args.size() != sizeof...(A)) {
            err = std::string(name()) + " takes " + std::to_string(sizeof...(A)) + " argument(s)";
            return false;
        }
        return call(args, err, std::index_sequence_for<A...>{});
    }

private:
    template <size_t... I>
    bool call(const Json& args, std::string& err, std::index_sequence<I...>) {
        std::tuple<std::decay_t<A>...> vals;
        bool ok = true;
        ((ok = ok && fields::fromJsonR(args[I], std::get<I>(vals), nullptr, err)), ...);
        if (!ok) return false;
        (m_self.*m_fn)(std::get<I>(vals)...);
        return true;
    }
    C& m_self;
    void (C::*m_fn)(A...);
};

class FunctionMethod final : public Method {
public:
    FunctionMethod(const char* name, size_t arity, std::function<bool(const Json&, std::string&)> fn)
        : Method(name), m_arity(arity), m_fn(std::move(fn)) {}
    size_t arity() const override { return m_arity; }
    bool invoke(const Json& args, std::string& err) override { return m_fn(args, err); }

private:
    size_t m_arity;
    std::function<bool(const Json&, std::string&)> m_fn;
};

// A value with only a getter (isPlaying, remainingDistance): scenarios and
// inspectors read it; writing it is refused.
template <class G>
class GetterField final : public Field {
public:
    GetterField(const char* name, G getter) : Field(name), m_get(std::move(getter)) {}
    std::string typeName() const override { return "read-only value"; }
    bool readOnly() const override { return true; }
    Json read() const override { return fields::toJsonR(m_get()); }
    bool write(const Json&, RefResolver*, std::string& err) override {
        err = std::string(name()) + " is read-only";
        return false;
    }

private:
    G m_get;
};

class FieldVisitor {
public:
    virtual ~FieldVisitor() = default;
    virtual void visit(Field& f) = 0;
    virtual void visitMethod(Method&) {}

    template <class T>
    void field(const char* name, T& member) {
        ValueField<T> f(name, member);
        visit(f);
    }
    template <class T>
    void field(const char* name, std::vector<T>& member) {
        ListField<T> f(name, member);
        visit(f);
    }
    // Read-only: `v.getter("isPlaying", [this] { return isPlaying(); });`
    template <class G>
    void getter(const char* name, G fn) {
        GetterField<G> f(name, std::move(fn));
        visit(f);
    }
    template <class C, class... A>
    void method(const char* name, C& self, void (C::*fn)(A...)) {
        MemberMethod<C, A...> m(name, self, fn);
        visitMethod(m);
    }
};

// Finds one field by name; null callback result when absent.
bool withField(Component& c, std::string_view name, const std::function<void(Field&)>& fn);
// All field names, in declaration order.
std::vector<std::string> fieldNames(Component& c);
bool withMethod(Component& c, std::string_view name, const std::function<void(Method&)>& fn);

// Resolves "Path/To/Object#Type" against the world's loaded entities. The
// type is a registered name; a component of a type derived from it matches.
class WorldRefResolver : public RefResolver {
public:
    explicit WorldRefResolver(World& world) : m_world(world) {}
    bool resolve(std::string_view ref, Entity*& entity, Component*& component, std::string& error) override;

private:
    World& m_world;
};
// Finds the first component of registered type `typeName` (or derived) on `e`.
Component* findComponentByTypeName(Entity& e, std::string_view typeName);

// Splits "@Path#Type.member" into its parts; false when malformed.
struct MemberRef {
    std::string path;       // "School/Door"
    std::string component;  // "OpenDoor", or empty
    std::string member;     // "speed", or empty
};
bool parseMemberRef(std::string_view text, MemberRef& out, bool wantMember, std::string& error);

}  // namespace ah
