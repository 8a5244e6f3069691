/*
 * Converts component fields and method arguments between C++ values and JSON, and turns authored
 * text such as "@Path#Type.Method" into live targets that can be called by name. Lookup by name
 * runs a visitor through the component's describe(), which hands the matching field or method to a
 * callback. An event list is parsed and checked against the world when it is read, then run later
 * through handles, so a target that has gone in the meantime is skipped. Conversions report
 * failure by returning false with a message, and an output may be partly written by then.
 */
#include "platform/fields/field.h"

#include <cmath>
#include <limits>

#include "platform/core/component_registry.h"
#include "platform/core/log.h"
#include "platform/core/world.h"

namespace ah {

std::string refText(const Entity* e) { return e ? "@" + e->path() : std::string(); }
// Two components of the same type on one entity give the same text; findComponentByTypeName()
// resolves such text to the first match that is not destroyed.
std::string refText(const Component* c) {
    return c ? "@" + c->entity().path() + "#" + c->typeName() : std::string();
}

namespace fields {

std::string demangleName(const char* mangled) { return demangle(mangled); }

namespace {
bool number(const Json& j, double& out, std::string& err) {
    if (j.is_number()) {
        out = j.get<double>();
        return true;
    }
    err = "expected a number, found " + j.dump();
    return false;
}
// A number a float holds (a conversion from past its range is undefined).
bool floatNumber(const Json& j, double& out, std::string& err) {
    // The range test needs a value already in `out`, so on an out-of-range failure `out` has been
    // overwritten.
    if (!number(j, out, err)) return false;
    if (std::fabs(out) <= std::numeric_limits<float>::max()) return true;
    err = "out of range for a float: " + j.dump();
    return false;
}
// `out` points at the first of n floats lying side by side; the vector and colour readers pass the
// address of their first member and rely on the others following it in order. Elements before a
// bad one are already stored when this fails. ValueField::write() hides that by converting into a
// copy.
bool floats(const Json& j, size_t n, float* out, std::string& err) {
    if (!j.is_array() || j.size() != n) {
        err = "expected an array of " + std::to_string(n) + " numbers, found " + j.dump();
        return false;
    }
    for (size_t i = 0; i < n; ++i) {
        double d;
        if (!floatNumber(j[i], d, err)) return false;
        out[i] = static_cast<float>(d);
    }
    return true;
}
// Floats print with the shortest text that reads back as the same float.
Json floatJson(float v) {
    // JSON has no number for NaN or infinity, so they become null, which the float reader refuses
    // when it is read back.
    if (!std::isfinite(v)) return nullptr;
    return static_cast<double>(v);
}
}  // namespace

bool fromJson(const Json& j, bool& out, std::string& err) {
    if (!j.is_boolean()) {
        err = "expected true or false, found " + j.dump();
        return false;
    }
    out = j.get<bool>();
    return true;
}
bool fromJson(const Json& j, int& out, std::string& err) {
    double d;
    if (!number(j, d, err)) return false;
    // The test is on the value, not on how it was written: 3.0 is accepted as 3, while 3.5 is
    // refused.
    if (d != std::floor(d)) {
        err = "expected an integer, found " + j.dump();
        return false;
    }
    // Must come before the cast, since converting a double outside int's range is undefined. A
    // double holds both limits exactly, so 2147483647 passes and 2147483648 fails.
    if (d < std::numeric_limits<int>::min() || d > std::numeric_limits<int>::max()) {
        err = "out of range for an integer: " + j.dump();
        return false;
    }
    out = static_cast<int>(d);
    return true;
}
bool fromJson(const Json& j, float& out, std::string& err) {
    double d;
    if (!floatNumber(j, d, err)) return false;
    out = static_cast<float>(d);
    return true;
}
bool fromJson(const Json& j, double& out, std::string& err) { return number(j, out, err); }
bool fromJson(const Json& j, std::string& out, std::string& err) {
    if (!j.is_string()) {
        err = "expected a string, found " + j.dump();
        return false;
    }
    out = j.get<std::string>();
    return true;
}
bool fromJson(const Json& j, Vec2& out, std::string& err) { return floats(j, 2, &out.x, err); }
bool fromJson(const Json& j, Vec3& out, std::string& err) { return floats(j, 3, &out.x, err); }
bool fromJson(const Json& j, Vec4& out, std::string& err) { return floats(j, 4, &out.x, err); }
bool fromJson(const Json& j, Color& out, std::string& err) {
    if (j.is_string()) {
        std::string s = j.get<std::string>();
        if ((s.size() == 7 || s.size() == 9) && s[0] == '#') {
            try {
                unsigned long v = std::stoul(s.substr(1), nullptr, 16);
                // Six digits carry no alpha, so an opaque one is appended to give both lengths the
                // same layout. "#ff8000" becomes 0xff8000ff, which unpacks to red 1, green
                // 128/255, blue 0 and alpha 1.
                if (s.size() == 7) v = (v << 8) | 0xff;
                out = {((v >> 24) & 0xff) / 255.0f, ((v >> 16) & 0xff) / 255.0f, ((v >> 8) & 0xff) / 255.0f,
                       (v & 0xff) / 255.0f};
                return true;
            } catch (...) {
            }
        }
        err = "expected a colour \"#rrggbb\" or [r, g, b, a], found " + j.dump();
        return false;
    }
    if (j.is_array() && j.size() == 3) {
        // Three numbers mean an opaque colour; floats() fills only r, g and b.
        out.a = 1;
        return floats(j, 3, &out.r, err);
    }
    // Also takes every value that is neither a string nor a three-element array, so the message
    // for a wrong shape asks for four numbers.
    return floats(j, 4, &out.r, err);
}
bool fromJson(const Json& j, Quat& out, std::string& err) {
    Vec3 e;
    // Four numbers are the raw x, y, z, w of the rotation, normalized on the way in; anything else
    // must be three Euler angles.
    if (j.is_array() && j.size() == 4) {
        Vec4 q;
        if (!floats(j, 4, &q.x, err)) return false;
        out = Quat{q.x, q.y, q.z, q.w}.normalized();
        return true;
    }
    if (!floats(j, 3, &e.x, err)) return false;
    out = Quat::euler(e);
    return true;
}
Json toJson(bool v) { return v; }
Json toJson(int v) { return v; }
Json toJson(float v) { return floatJson(v); }
Json toJson(double v) { return v; }
Json toJson(const std::string& v) { return v; }
Json toJson(Vec2 v) { return Json::array({floatJson(v.x), floatJson(v.y)}); }
Json toJson(Vec3 v) { return Json::array({floatJson(v.x), floatJson(v.y), floatJson(v.z)}); }
Json toJson(Vec4 v) { return Json::array({floatJson(v.x), floatJson(v.y), floatJson(v.z), floatJson(v.w)}); }
Json toJson(Color v) { return Json::array({floatJson(v.r), floatJson(v.g), floatJson(v.b), floatJson(v.a)}); }
// Written as Euler angles even if it was read from four numbers, so the text can change form over
// a round trip while still being readable by fromJson().
Json toJson(Quat v) { return toJson(v.eulerAngles()); }

bool resolveRef(const Json& j, RefResolver* r, Entity*& entity, Component*& component, std::string& err) {
    if (!j.is_string() || j.get<std::string>().empty() || j.get<std::string>()[0] != '@') {
        err = "expected a reference \"@Path\" or \"@Path#Type\", found " + j.dump();
        return false;
    }
    // MemberMethod passes no resolver for its arguments, so a handle parameter can be given only
    // null, which the handle's fromJson() accepts before reaching here.
    if (!r) {
        err = "references cannot be set here";
        return false;
    }
    std::string text = j.get<std::string>();
    // Cleared first so that a resolver that fails early leaves no pointer from an earlier lookup.
    entity = nullptr;
    component = nullptr;
    return r->resolve(std::string_view(text).substr(1), entity, component, err);
}

// Checks each call's target, operation and, for components, argument count, so an authoring
// mistake is reported with its index when the list is read. Argument types are not checked here:
// they are converted when the call runs.
bool fromJson(const Json& j, EventList& out, RefResolver* r, std::string& err) {
    if (!j.is_array()) {
        err = "expected an array of calls";
        return false;
    }
    // Filled aside and moved into `out` only once every call has passed, so a failure leaves the
    // old list whole.
    EventList tmp;
    for (size_t i = 0; i < j.size(); ++i) {
        const Json& item = j[i];
        std::string text;
        Json args = Json::array();
        if (item.is_string()) {
            text = item.get<std::string>();
        } else if (item.is_object() && item.contains("call") && item["call"].is_string()) {
            text = item["call"].get<std::string>();
            if (item.contains("args")) args = item["args"];
            // A lone argument may be written without brackets: "args": 5 becomes [5].
            if (!args.is_array()) args = Json::array({args});
        } else {
            err = "call " + std::to_string(i) + ": expected \"@Path#Type.Method\" or {\"call\": ..., \"args\": [...]}";
            return false;
        }
        MemberRef ref;
        if (!parseMemberRef(text, ref, true, err)) {
            err = "call " + std::to_string(i) + ": " + err;
            return false;
        }
        // Rebuilds the form resolve() takes, without '@' and member: "@School/Door#OpenDoor.Open"
        // gives "School/Door#OpenDoor", with "Open" left in ref.member.
        std::string target = ref.path + (ref.component.empty() ? "" : "#" + ref.component);
        Entity* e = nullptr;
        Component* c = nullptr;
        // Inside the loop, so an empty list is accepted even without a resolver.
        if (!r) {
            err = "events cannot be set here";
            return false;
        }
        if (!r->resolve(target, e, c, err)) {
            err = "call " + std::to_string(i) + " (" + text + "): " + err;
            return false;
        }
        // The method must exist with that many arguments.
        if (c) {
            bool found = false;
            size_t arity = 0;
            // FieldVisitor::method() builds the Method as a local, so its arity is copied out here
            // rather than a pointer to it kept.
            withMethod(*c, ref.member, [&](Method& m) {
                found = true;
                arity = m.arity();
            });
            if (!found) {
                err = "call " + std::to_string(i) + " (" + text + "): " + c->typeName() + " has no operation '" +
                      ref.member + "'";
                return false;
            }
            if (arity != args.size()) {
                err = "call " + std::to_string(i) + " (" + text + "): " + ref.member + " takes " +
                      std::to_string(arity) + " argument(s), " + std::to_string(args.size()) + " given";
                return false;
            }
        } else if (ref.member != "SetActive" && ref.member != "Destroy") {
            // These two are what invokeMethod() implements for a null component; an operation
            // added there has to be admitted here too.
            err = "call " + std::to_string(i) + " (" + text + "): objects have only SetActive and Destroy";
            return false;
        }
        EventCall call;
        call.entity = Handle<Entity>(e);
        call.component = Handle<Component>(c);
        // Records that no component was asked for. Without it, invoke() could not tell an entity
        // call from one whose component has gone, and a component's "Destroy" would fall through
        // to destroying the entity.
        call.onEntity = c == nullptr;
        call.method = ref.member;
        call.args = args;
        call.text = text;
        tmp.calls.push_back(std::move(call));
    }
    out = std::move(tmp);
    return true;
}

// Uses the authored text, not the handles, so a target renamed or moved since keeps its old path
// here. Calls without arguments take the short string form.
Json toJson(const EventList& v) {
    Json a = Json::array();
    for (const auto& c : v.calls) {
        if (c.args.empty()) a.push_back(c.text);
        else a.push_back(Json{{"call", c.text}, {"args", c.args}});
    }
    return a;
}

}  // namespace fields

bool invokeMethod(Entity* entity, Component* component, std::string_view method, const Json& args,
                  std::string& error) {
    if (component) {
        bool found = false, ok = false;
        withMethod(*component, method, [&](Method& m) {
            found = true;
            // `found` and `ok` stay apart so that a failed call keeps the method's own message
            // instead of being reported as an unknown operation.
            ok = m.invoke(args, error);
        });
        if (!found) error = component->typeName() + " has no operation '" + std::string(method) + "'";
        return found && ok;
    }
    if (!entity) {
        error = "empty target";
        return false;
    }
    if (method == "SetActive") {
        bool v = false;
        // The size test must precede args[0], as indexing past the end of a const JSON array is
        // undefined. Any message from fromJson() is replaced by the one below.
        if (!args.is_array() || args.size() != 1 || !fields::fromJson(args[0], v, error)) {
            error = "SetActive takes one bool";
            return false;
        }
        entity->setActive(v);
        return true;
    }
    if (method == "Destroy") {
        // By World's contract this only marks the entity, which is freed at the end of the frame,
        // so the caller's pointer outlives this call.
        entity->world().destroy(*entity);
        return true;
    }
    error = "objects have no operation '" + std::string(method) + "'";
    return false;
}

void EventList::invoke() const {
    // Copy: a call may rewrite this very list.
    std::vector<EventCall> copy = calls;
    for (const EventCall& c : copy) {
        // Handles are read just before each call, not up front, since an earlier call in the list
        // may have removed a later one's target.
        Entity* e = c.entity.get();
        Component* comp = c.component.get();
        if (!e || (!c.onEntity && !comp)) {
            log::warn("event call ", c.text, ": target is gone; skipped");
            continue;
        }
        std::string error;
        if (!invokeMethod(e, comp, c.method, c.args, error)) log::warn("event call ", c.text, ": ", error);
    }
}

namespace {
// Picks one field or one method out of describe(), which cannot be stopped early: `found` makes
// the first of any duplicate names win. The unused callback is null, so a method never answers a
// search for a field of the same name. It borrows the name and callbacks, and so must not outlive
// the search.
class Finder final : public FieldVisitor {
public:
    Finder(std::string_view name, const std::function<void(Field&)>* f, const std::function<void(Method&)>* m)
        : m_name(name), m_field(f), m_method(m) {}
    void visit(Field& f) override {
        if (m_field && !found && m_name == f.name()) {
            found = true;
            (*m_field)(f);
        }
    }
    void visitMethod(Method& m) override {
        if (m_method && !found && m_name == m.name()) {
            found = true;
            (*m_method)(m);
        }
    }
    bool found = false;

private:
    std::string_view m_name;
    const std::function<void(Field&)>* m_field;
    const std::function<void(Method&)>* m_method;
};

// Leaves visitMethod() at its empty default, so methods are not listed; read-only getters are,
// since they arrive as fields.
class Lister final : public FieldVisitor {
public:
    void visit(Field& f) override { names.emplace_back(f.name()); }
    std::vector<std::string> names;
};
}  // namespace

// Returns whether the callback ran. The Field refers to the component's own member, so a write
// inside the callback changes the component; the Field itself must not be kept afterwards.
bool withField(Component& c, std::string_view name, const std::function<void(Field&)>& fn) {
    Finder f(name, &fn, nullptr);
    c.describe(f);
    return f.found;
}

bool withMethod(Component& c, std::string_view name, const std::function<void(Method&)>& fn) {
    Finder f(name, nullptr, &fn);
    c.describe(f);
    return f.found;
}

std::vector<std::string> fieldNames(Component& c) {
    Lister l;
    c.describe(l);
    return l.names;
}

Component* findComponentByTypeName(Entity& e, std::string_view typeName) {
    const ComponentType* t = ComponentRegistry::global().byName(typeName);
    for (auto& c : e.components()) {
        // A destroyed component can still be in the list until it is freed, and must not hide a
        // live one behind it.
        if (c->destroyed()) continue;
        // An unregistered name has no ComponentType to ask, so it falls back to an exact
        // comparison of type names, which does not accept derived types.
        if (t ? t->matches(*c) : c->typeName() == typeName) return c.get();
    }
    return nullptr;
}

bool WorldRefResolver::resolve(std::string_view ref, Entity*& entity, Component*& component, std::string& error) {
    size_t hash = ref.find('#');
    // Without a '#', `hash` is npos and substr() takes the whole text as the path.
    std::string_view path = ref.substr(0, hash);
    entity = m_world.findPath(path);
    component = nullptr;
    if (!entity) {
        error = "no object at '" + std::string(path) + "'";
        return false;
    }
    if (hash == std::string_view::npos) return true;
    std::string_view type = ref.substr(hash + 1);
    component = findComponentByTypeName(*entity, type);
    // `entity` stays set on this failure, so callers have to go by the return value and not by the
    // pointer.
    if (!component) {
        error = "'" + std::string(path) + "' has no component " + std::string(type);
        return false;
    }
    return true;
}

// Works on the text alone; whether the object, type or member exists is left to the resolver and
// the name lookups.
bool parseMemberRef(std::string_view text, MemberRef& out, bool wantMember, std::string& error) {
    out = {};
    if (text.empty() || text[0] != '@') {
        error = "expected a reference starting with '@', found \"" + std::string(text) + "\"";
        return false;
    }
    text.remove_prefix(1);
    size_t hash = text.find('#');
    std::string_view pathPart = text.substr(0, hash);
    std::string_view rest = hash == std::string_view::npos ? std::string_view{} : text.substr(hash + 1);
    if (wantMember) {
        // The member follows the last '.' of the component part, or of the
        // last path segment when there is no component.
        if (hash != std::string_view::npos) {
            // Splitting at the last dot lets the type part contain dots: "a.b.Open" gives
            // component "a.b" and member "Open".
            size_t dot = rest.rfind('.');
            if (dot == std::string_view::npos) {
                error = "expected \"@Path#Type.member\", found \"@" + std::string(text) + "\"";
                return false;
            }
            out.component = std::string(rest.substr(0, dot));
            out.member = std::string(rest.substr(dot + 1));
        } else {
            size_t slash = pathPart.rfind('/');
            size_t dot = pathPart.rfind('.');
            // A dot before the last slash belongs to a parent's name, not to an operation.
            // "Level.1/Door" has its dot at 5 and slash at 7 and is refused, while
            // "Level.1/Door.Destroy" gives path "Level.1/Door" and member "Destroy".
            if (dot == std::string_view::npos || (slash != std::string_view::npos && dot < slash)) {
                error = "expected \"@Path.Operation\" or \"@Path#Type.member\", found \"@" + std::string(text) + "\"";
                return false;
            }
            out.member = std::string(pathPart.substr(dot + 1));
            pathPart = pathPart.substr(0, dot);
        }
        if (out.member.empty()) {
            error = "missing member name in \"@" + std::string(text) + "\"";
            return false;
        }
    } else {
        // With no member wanted, everything after '#' is the type, dots included, and `member`
        // stays empty.
        out.component = std::string(rest);
    }
    out.path = std::string(pathPart);
    // Catches text such as "@#OpenDoor", where a type is given but no object to look on.
    if (out.path.empty()) {
        error = "empty object path in \"@" + std::string(text) + "\"";
        return false;
    }
    return true;
}

}  // namespace ah
