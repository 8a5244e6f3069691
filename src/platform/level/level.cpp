/*
 * Turns level JSON into entities in two stages. Expander works on the JSON alone: it splices
 * prefab files into the object specs, applies overrides and rewrites relative references as full
 * paths. Builder then goes over the expanded specs twice, creating entities and components first
 * and writing fields afterwards, so a reference may point to an object created later. A prepared
 * level is normally built once in a scratch world, which collects its errors before the real world
 * is touched. The last part uses the same registry and field access to copy live entity subtrees.
 */
#include "platform/level/level.h"

#include <algorithm>
#include <fstream>
#include <map>
#if defined(__GLIBC__)
#include <malloc.h>
#endif
#include <set>
#include <sstream>

#include "platform/core/checked_read.h"
#include "platform/core/component_registry.h"
#include "platform/core/log.h"

namespace ah {

namespace fs = std::filesystem;

// Joins the non-empty parts with ": ", and component and field with a dot. File "a.json", path
// "Door/Leaf", component "Light", field "range" and message "bad" give "a.json: Door/Leaf:
// Light.range: bad"; without a component the field stands alone.
std::string LevelError::format() const {
    std::string s = file;
    auto add = [&](const std::string& part) {
        if (part.empty()) return;
        if (!s.empty()) s += ": ";
        s += part;
    };
    add(objectPath);
    std::string member = component;
    if (!field.empty()) member += (member.empty() ? "" : ".") + field;
    add(member);
    add(message);
    return s;
}

namespace {

// An object of the level file is at depth 0 and each prefab around it adds one. The test in
// Expander::expand is "greater than", so a prefab at depth 16 still expands and one at 17 is
// refused.
constexpr int kMaxPrefabDepth = 16;
// Objects in one level once its prefabs are placed (the school has about
// 3,200), and objects inside each other: bounds that stop a file that fans
// out or nests without end long before it costs much time or stack.
constexpr size_t kMaxObjects = 100000;
// A top-level object counts as 1, so 128 levels pass and the 129th is refused.
constexpr int kMaxObjectNesting = 128;

// The map is a function-local static, built on first use, so a handler can be registered while
// another source file's statics are still being initialised.
std::map<std::string, LevelSectionHandler>& sectionHandlers() {
    static std::map<std::string, LevelSectionHandler> h;
    return h;
}

// Runs the handlers of the sections present; errors name the file and section.
void applySections(World& world, const Json& sections, const std::string& file, std::vector<LevelError>* errors) {
    if (!sections.is_object()) return;
    // The loop goes over the handlers, not over the file, so sections run in the order of the
    // map's keys wherever they stand in the JSON. A key without a handler is passed over.
    for (auto& [name, handler] : sectionHandlers()) {
        if (!sections.contains(name)) continue;
        std::vector<std::string> errs;
        handler(world, sections[name], errs);
        for (auto& e : errs) {
            // The section name takes the component's place in the error, so it reads "file:
            // section: text".
            LevelError le{file, "", "", name, e};
            if (errors) errors->push_back(le);
            else log::error("level: ", le.format());
        }
    }
}

// Reserved keys of an object spec and of a component spec.
const std::set<std::string> kObjectKeys = {"name",     "tag",      "layer",     "active", "static",
                                           "position", "rotation", "scale",     "components",
                                           "children", "prefab",   "overrides", "__file", "$comment"};
// Keys that Builder::writeFields must not take for fields. "__file", which the expansion adds, is
// tested for separately there.
const std::set<std::string> kComponentKeys = {"type", "enabled", "$comment"};
// What an instance's "Child/Path.member" override may set on an object of its
// prefab: its flags and pose. Not the name (references and paths inside the
// prefab are resolved by name) nor the structure.
const std::set<std::string> kOverridableObjectKeys = {"active", "tag", "layer", "static", "position", "rotation",
                                                      "scale"};

// A text member, or `fallback` when `j` is not an object or the member not
// text (the builder reports a bad name; here it must only not throw).
std::string textOf(const Json& j, const char* key, const std::string& fallback) {
    if (!j.is_object()) return fallback;
    auto it = j.find(key);
    return it != j.end() && it->is_string() ? it->get<std::string>() : fallback;
}

// Returns false with the reason in `error`. Size and nesting depth are limited here, before
// anything recurses over the parsed document.
bool readJsonFile(const fs::path& file, Json& out, std::string& error) {
    std::string text;
    if (ReadResult read = readContentFile(file, content_limits::kLevelBytes, text); !read) {
        error = read.status == ReadStatus::Missing ? "cannot open file: not found" : "cannot open file: " + read.error;
        return false;
    }
    return parseContentJson(text, out, error, content_limits::kJsonDepth, /*comments=*/true);
}

// Rewrites "@./x" strings in `j` as paths under `base`.
void rebaseRefs(Json& j, const std::string& base) {
    if (j.is_string()) {
        // `s` points into `j`. Each right-hand side below is a finished new string before the
        // assignment replaces `j`, and no other branch reads `s` after that; keep this order when
        // adding a form.
        const std::string& s = j.get_ref<const std::string&>();
        // With base "Door", "@./Leaf" becomes "@Door/Leaf", "@." becomes "@Door" and "@.#Light"
        // becomes "@Door#Light".
        if (s.rfind("@./", 0) == 0) j = "@" + base + "/" + s.substr(3);
        else if (s == "@.") j = "@" + base;
        else if (s.rfind("@.#", 0) == 0) j = "@" + base + s.substr(2);
        else if (s.rfind("@..", 0) == 0 && s.size() > 3 && (s[3] == '#' || s[3] == '.')) j = "@" + base + s.substr(3);
    } else if (j.is_array() || j.is_object()) {
        // Iterating an object yields its values, so member names, including override keys, are
        // left as they are.
        for (auto& v : j) rebaseRefs(v, base);
    }
}

// One Expander serves a whole level: the object count and the prefab cache run on across its
// top-level specs. A false return abandons the tree being expanded, with the reason already in
// `errors`.
struct Expander {
    std::vector<LevelError>& errors;
    // Runs up over the whole level and is not lowered again, unlike `nesting`, which follows the
    // recursion back down.
    size_t objects = 0;
    int nesting = 0;
    // Each prefab file is read and parsed once per level, however many
    // instances place it: its "object", or why it cannot be used.
    struct Prefab {
        Json object;
        std::string error;
        bool shapeError = false;
    };
    std::map<std::string, Prefab> prefabs;

    // The entry is cached even when reading fails, so each further instance reports the same error
    // without opening the file again. The returned reference stays valid while nested prefabs add
    // entries, because std::map does not move its nodes.
    const Prefab& prefab(const fs::path& pf) {
        auto [it, fresh] = prefabs.try_emplace(pf.string());
        if (!fresh) return it->second;
        Prefab& p = it->second;
        Json doc;
        if (!readJsonFile(pf, doc, p.error)) return p;
        if (!doc.is_object() || !doc.contains("object") || !doc["object"].is_object()) {
            p.error = "a prefab file holds {\"object\": {...}}";
            p.shapeError = true;
            return p;
        }
        p.object = std::move(doc["object"]);
        return p;
    }

    void error(const std::string& file, const std::string& path, const std::string& msg,
               const std::string& comp = {}, const std::string& field = {}) {
        errors.push_back({file, path, comp, field, msg});
    }

    // Applies "Child/Path#Type.field": value, "Child/Path.member": value for
    // an object's flags and pose ("Hinge/Leaf.layer": 8, "Hinge/Leaf.tag"),
    // ".member" for the instance root.
    void applyOverride(Json& root, const std::string& key, const Json& value, const std::string& file,
                       const std::string& instPath) {
        std::string objPart = key, member;
        std::string comp;
        size_t hash = key.find('#');
        if (hash != std::string::npos) {
            objPart = key.substr(0, hash);
            std::string rest = key.substr(hash + 1);
            // The last dot splits type from field, so a type name may hold dots itself:
            // "Door#a.Light.range" gives type "a.Light" and field "range".
            size_t dot = rest.rfind('.');
            if (dot == std::string::npos) {
                error(file, instPath, "override \"" + key + "\": expected \"Path#Type.field\"");
                return;
            }
            comp = rest.substr(0, dot);
            member = rest.substr(dot + 1);
        } else {
            // "Hinge/Leaf.layer" splits into path "Hinge/Leaf" and member "layer". ".active"
            // leaves an empty path, so the walk below stays on the instance root.
            size_t dot = key.rfind('.');
            if (dot == std::string::npos) {
                error(file, instPath, "override \"" + key + "\": expected \"Path#Type.field\" or \"Path.member\"");
                return;
            }
            objPart = key.substr(0, dot);
            member = key.substr(dot + 1);
        }
        Json* node = &root;
        std::stringstream ss(objPart);
        std::string part;
        while (std::getline(ss, part, '/')) {
            if (part.empty()) continue;
            // The loop runs on after a match, so of several children with the same name the last
            // one is taken.
            Json* next = nullptr;
            if (node->contains("children"))
                for (auto& c : (*node)["children"])
                    if (textOf(c, "name", "") == part) next = &c;
            if (!next) {
                error(file, instPath, "override \"" + key + "\": the prefab has no child '" + part + "'");
                return;
            }
            node = next;
        }
        // No component type means the key addresses the object itself, where just the flags and
        // the pose are open to change.
        if (comp.empty()) {
            if (!kOverridableObjectKeys.count(member)) {
                error(file, instPath, "override \"" + key + "\": '" + member + "' cannot be overridden");
                return;
            }
            (*node)[member] = value;
            return;
        }
        if (node->contains("components"))
            for (auto& c : (*node)["components"])
                if (textOf(c, "type", "") == comp) {
                    // The value is only put into the JSON, and added if the prefab did not have
                    // it. Whether the component has such a field and accepts the value comes out
                    // in Builder::writeFields.
                    c[member] = value;
                    return;
                }
        error(file, instPath, "override \"" + key + "\": no component " + comp + " there");
    }

    // Expands prefabs in place and tags each spec with its file where that is
    // not its parent's (`parentFile`; a component's parent is its object), so
    // that the thousands of objects of one file carry no copy of its name.
    bool expand(Json& spec, const fs::path& file, const std::string& parentPath, int depth,
                const std::string& parentFile) {
        if (!spec.is_object()) {
            error(file.string(), parentPath, "an object must be a JSON object");
            return false;
        }
        // Counts instances and plain objects alike. An instance and the root of its prefab are one
        // object, since the prefab's body goes to expandBody and not back through here.
        if (++objects > kMaxObjects) {
            error(file.string(), parentPath,
                  "the level places more than " + std::to_string(kMaxObjects) + " objects (prefabs that fan out?)");
            return false;
        }
        // Lowers the count on each way out of this call, the error returns included, so a failed
        // object does not use up nesting for its siblings or for the next top-level object.
        struct Nest {
            int& n;
            ~Nest() { --n; }
        } nest{++nesting};
        if (nesting > kMaxObjectNesting) {
            error(file.string(), parentPath, "objects nest deeper than " + std::to_string(kMaxObjectNesting) + " levels");
            return false;
        }
        if (spec.contains("prefab")) {
            if (depth > kMaxPrefabDepth) {
                error(file.string(), parentPath, "prefabs nest too deeply (a prefab that includes itself?)");
                return false;
            }
            if (!spec["prefab"].is_string()) {
                error(file.string(), parentPath, "\"prefab\" must be a file path");
                return false;
            }
            // The path is relative to the folder of the file that holds this spec, not to the
            // level's folder, so a prefab can name its neighbours wherever it is used from. An
            // absolute path replaces the folder altogether.
            fs::path pf = file.parent_path() / spec["prefab"].get<std::string>();
            const Prefab& source = prefab(pf);
            if (!source.error.empty()) {
                // A prefab of the wrong shape is wrong for all its users, so the error names just
                // the prefab file. One that cannot be read is reported with the place that asked
                // for it.
                error(pf.string(), source.shapeError ? "" : parentPath, source.error);
                return false;
            }
            // A copy, because the cached object is shared by all instances and this one is about
            // to be changed.
            Json base = source.object;
            // The instance's own name, transform and flags win over the prefab's.
            for (const char* k : {"name", "tag", "layer", "active", "static", "position", "rotation", "scale"})
                if (auto it = spec.find(k); it != spec.end()) base[k] = std::move(*it);
            // Taken after the merge, so the instance's name comes first and the prefab's second.
            // "Prefab" merely fills the path in messages and references; the object itself stays
            // unnamed and Builder reports that.
            std::string name = textOf(base, "name", "Prefab");
            std::string instPath = parentPath.empty() ? name : parentPath + "/" + name;
            // Expand the prefab body first (its own file), then apply the
            // instance's overrides and extras (this file).
            const std::string baseFile = pf.string();
            // Nested prefabs are expanded here too, so by the time the overrides run their paths
            // can reach objects inside those as well.
            if (!expandBody(base, pf, instPath, depth + 1, parentFile)) return false;
            // Nested instances have already rewritten their references with their own full path.
            // Such a string no longer starts with "@." (names that begin with a dot aside), so
            // this pass leaves it alone and changes the prefab's own relative ones.
            rebaseRefs(base, instPath);
            // Overrides come before the extra children and components are appended, so they match
            // what the prefab holds and not what this instance adds.
            if (spec.contains("overrides")) {
                if (!spec["overrides"].is_object()) {
                    error(file.string(), instPath, "\"overrides\" must be an object");
                    return false;
                }
                Json ov = std::move(spec["overrides"]);
                rebaseRefs(ov, instPath);
                // A bad override records an error and the loop goes on, so one run reports all the
                // bad keys of an instance.
                for (auto& [k, v] : ov.items()) applyOverride(base, k, v, file.string(), instPath);
            }
            for (const char* k : {"components", "children"}) {
                if (!spec.contains(k)) continue;
                Json extra = std::move(spec[k]);
                if (!extra.is_array()) {
                    error(file.string(), instPath, std::string("\"") + k + "\" must be an array");
                    return false;
                }
                for (auto& item : extra) {
                    // The extra child hangs below the prefab's root but comes from this file.
                    // Passing the prefab's file as its parent's makes expandBody tag the child
                    // whenever the two differ.
                    if (std::string(k) == "children" && !expand(item, file, instPath, depth + 1, baseFile))
                        return false;
                    // Without the tag an error in this component would be blamed on the prefab's
                    // file, which its object carries.
                    if (std::string(k) == "components" && item.is_object() && file.string() != baseFile)
                        item["__file"] = file.string();
                    rebaseRefs(item, instPath);
                    // If the prefab has no such member, indexing creates a null and push_back
                    // turns it into an array.
                    base[k].push_back(std::move(item));
                }
            }
            spec = std::move(base);
            return true;
        }
        std::string name = textOf(spec, "name", "");
        std::string path = parentPath.empty() ? name : parentPath + "/" + name;
        return expandBody(spec, file, path, depth, parentFile);
    }

    // Common to plain objects and prefab bodies. The file passed down becomes the children's
    // parent file, so a child of the same file gets no tag; Builder::createTree reads a missing
    // tag as "same file as the parent". The first child that fails ends the walk.
    bool expandBody(Json& spec, const fs::path& file, const std::string& path, int depth,
                    const std::string& parentFile) {
        const std::string own = file.string();
        if (own != parentFile) spec["__file"] = own;
        if (spec.contains("children")) {
            if (!spec["children"].is_array()) {
                error(file.string(), path, "\"children\" must be an array");
                return false;
            }
            for (auto& c : spec["children"])
                if (!expand(c, file, path, depth, own)) return false;
        }
        return true;
    }
};

// Resolves references against the world being built, then the surviving
// entities of the context world.
class BuildResolver final : public RefResolver {
public:
    BuildResolver(World& world, World* context) : m_world(world), m_context(context) {}
    bool resolve(std::string_view ref, Entity*& entity, Component*& component, std::string& error) override {
        WorldRefResolver own(m_world);
        std::string e1;
        if (own.resolve(ref, entity, component, e1)) return true;
        if (m_context && m_context != &m_world) {
            WorldRefResolver ctx(*m_context);
            std::string e2;
            if (ctx.resolve(ref, entity, component, e2)) return true;
        }
        // When both worlds fail, the message is that of the world being built; the context's is
        // dropped.
        error = e1;
        return false;
    }

private:
    World& m_world;
    World* m_context;
};

// Call createTree for all the objects first, then writeFields once. In between, `pending` holds
// raw pointers to the components and into the specs, so neither the JSON nor the world's
// components may be changed or freed.
struct Builder {
    World& world;
    World* context;
    std::vector<LevelError>* errors;  // null: errors are only logged (already checked)
    struct Pending {
        Component* component;
        const Json* spec;
        std::string file;
        std::string path;
    };
    std::vector<Pending> pending;

    void fail(const std::string& file, const std::string& path, const std::string& comp, const std::string& field,
              const std::string& msg) {
        LevelError e{file, path, comp, field, msg};
        if (errors) errors->push_back(e);
        else log::error("level: ", e.format());
    }

    // A missing key counts as success and leaves `out` at the caller's default. createTree ignores
    // the result, so one bad value does not hide faults in the others.
    template <class T>
    bool get(const Json& spec, const char* key, T& out, const std::string& file, const std::string& path) {
        if (!spec.contains(key)) return true;
        std::string err;
        if (!fields::fromJsonR(spec[key], out, nullptr, err)) {
            fail(file, path, "", key, err);
            return false;
        }
        return true;
    }

    // Creates the object even when its spec has faults, so that a single run reports as many of
    // them as possible. The order is entity, flags and pose, components, children, then
    // activation.
    Entity* createTree(const Json& spec, Entity* parent, const std::string& parentFile) {
        std::string file = textOf(spec, "__file", parentFile);
        std::string name;
        if (!spec.contains("name") || !spec["name"].is_string() || spec["name"].get<std::string>().empty()) {
            fail(file, parent ? parent->path() : "", "", "name", "every object needs a non-empty \"name\"");
            // The object is still made, under this name, so that its components and children are
            // checked in the same run.
            name = "?";
        } else {
            name = spec["name"].get<std::string>();
        }
        // '/' separates objects in a path and '#' introduces a component type. A name holding
        // either could not be addressed by an override key or a reference.
        if (name.find('/') != std::string::npos || name.find('#') != std::string::npos)
            fail(file, parent ? parent->path() : "", "", "name", "names may not contain '/' or '#': " + name);
        Entity& e = world.createEntity(name, parent);
        std::string path = e.path();
        for (auto& [k, v] : spec.items())
            if (!kObjectKeys.count(k)) fail(file, path, "", k, "unknown object property");
        std::string tag = "Untagged";
        int layer = 0;
        bool active = true, isStatic = false;
        Vec3 pos, scale = Vec3::one();
        Quat rot;
        get(spec, "tag", tag, file, path);
        get(spec, "layer", layer, file, path);
        get(spec, "active", active, file, path);
        get(spec, "static", isStatic, file, path);
        get(spec, "position", pos, file, path);
        get(spec, "rotation", rot, file, path);
        get(spec, "scale", scale, file, path);
        if (layer < 0 || layer > 31) {
            fail(file, path, "", "layer", "layer must be 0-31, found " + std::to_string(layer));
            // Reset after the report, so that setLayer does not receive a value outside 0-31.
            layer = 0;
        }
        e.setTag(tag);
        e.setLayer(layer);
        e.setStatic(isStatic);
        e.transform().setLocalPosition(pos);
        e.transform().setLocalRotation(rot);
        e.transform().setLocalScale(scale);

        if (spec.contains("components")) {
            if (!spec["components"].is_array()) {
                fail(file, path, "", "components", "must be an array");
            } else {
                for (const Json& cs : spec["components"]) {
                    std::string cfile = textOf(cs, "__file", file);
                    if (!cs.is_object() || !cs.contains("type") || !cs["type"].is_string()) {
                        fail(cfile, path, "", "components", "each component needs a \"type\"");
                        continue;
                    }
                    std::string type = cs["type"].get<std::string>();
                    const ComponentType* t = ComponentRegistry::global().byName(type);
                    // Two cases share the exit: a type the registry does not know, and one that is
                    // known but has no create function. Either way the object's other components
                    // are still built.
                    if (!t || !t->create) {
                        fail(cfile, path, type, "", t ? "cannot be created from a level" : "unknown component type");
                        continue;
                    }
                    Component& c = e.addComponent(t->create());
                    bool enabled = true;
                    if (cs.contains("enabled")) {
                        std::string err;
                        if (!fields::fromJson(cs["enabled"], enabled, err)) fail(cfile, path, type, "enabled", err);
                    }
                    c.setEnabled(enabled);
                    // The fields wait here because a reference may name an object that a later
                    // spec creates. The pointer to `cs` is good as long as the level's JSON is.
                    pending.push_back({&c, &cs, cfile, path});
                }
            }
        }
        if (spec.contains("children") && spec["children"].is_array())
            for (const Json& child : spec["children"]) createTree(child, &e, file);
        // Activation last: inactive subtrees never awaken during the load.
        if (!active) e.setActive(false);
        return &e;
    }

    // Reports a failed write or an unknown name and carries on with the next field, so one bad
    // value does not leave the rest unwritten.
    void writeFields() {
        BuildResolver resolver(world, context);
        for (auto& p : pending) {
            std::string type = p.component->typeName();
            for (auto& [key, value] : p.spec->items()) {
                if (kComponentKeys.count(key) || key == "__file") continue;
                bool found = withField(*p.component, key, [&](Field& f) {
                    std::string err;
                    if (!f.write(value, &resolver, err)) fail(p.file, p.path, type, key, err);
                });
                if (!found) fail(p.file, p.path, type, key, "unknown field");
            }
        }
    }
};

}  // namespace

// A second handler under the same name replaces the first.
void addLevelSectionHandler(const std::string& name, LevelSectionHandler handler) {
    sectionHandlers()[name] = std::move(handler);
}

// Meant for a level that has passed its trial build: errors are logged and not returned. Sections
// are applied before any entity exists, and the batch stays open until all fields are written, so
// nothing awakens with half its values. Returns the roots in file order.
std::vector<Entity*> PreparedLevel::build(World& world) const {
    applySections(world, m_sections, m_file.string(), nullptr);
    Builder b{world, nullptr, nullptr, {}};
    std::vector<Entity*> roots;
    world.beginBatch();
    for (const Json& spec : m_objects) roots.push_back(b.createTree(spec, nullptr, m_file.string()));
    b.writeFields();
    world.endBatch();
    return roots;
}

// Checks while it builds, for a level that had no trial build. Success means that no error was
// added; entries the caller already had in `errors` do not count.
bool PreparedLevel::buildChecked(World& world, std::vector<LevelError>& errors) const {
    const size_t before = errors.size();
    const std::string file = m_file.string();
    // The sections are checked on a world of their own, so that a bad one
    // changes no setting of this one.
    {
        World scratch;
        applySections(scratch, m_sections, file, &errors);
    }
    if (errors.size() == before) applySections(world, m_sections, file, nullptr);
    // Remembers which roots were there before, the one way to tell them from the level's own if
    // the build has to be undone.
    const std::vector<Entity*> survivors = world.roots();
    world.beginBatch();
    // Resolved against this world, as build() does; the trial build looked in
    // its scratch world first and then here, which finds the same objects
    // but where a path names both a survivor and an object of the level.
    Builder b{world, nullptr, &errors, {}};
    // No trial build has been over this JSON, so a shape that throws may first show up here.
    // Catching it lets the clean-up below run and the batch be closed.
    try {
        for (const Json& spec : m_objects) b.createTree(spec, nullptr, file);
        b.writeFields();
    } catch (const std::exception& e) {
        errors.push_back({file, "", "", "", std::string("malformed level: ") + e.what()});
    }
    const bool ok = errors.size() == before;
    // Removes the roots that are not in the snapshot, before endBatch, while the level's objects
    // have not yet awakened.
    if (!ok)
        for (Entity* r : world.roots())
            if (std::find(survivors.begin(), survivors.end(), r) == survivors.end()) world.discardBuilt(*r);
    world.endBatch();
    return ok;
}

// Reads, expands and, with `trial`, test-builds a level; returns null if any step added an error.
// It may throw on malformed shapes, which is why callers go through the two wrappers below.
std::shared_ptr<PreparedLevel> prepareLevelChecked(const fs::path& file, std::vector<LevelError>& errors,
                                                   World* context, bool trial) {
    size_t before = errors.size();
    Json doc;
    std::string err;
    if (!readJsonFile(file, doc, err)) {
        errors.push_back({file.string(), "", "", "", err});
        return nullptr;
    }
    if (!doc.is_object() || !doc.contains("objects") || !doc["objects"].is_array()) {
        errors.push_back({file.string(), "", "", "", "a level is {\"objects\": [...]} (see docs/level-format.md)"});
        return nullptr;
    }
    auto level = std::make_shared<PreparedLevel>();
    level->m_file = file;
    // The objects are moved out and their key erased first, because whatever is left of the
    // document becomes the sections.
    level->m_objects = std::move(doc["objects"]);
    doc.erase("objects");
    level->m_sections = std::move(doc);
    Expander ex{errors, 0, 0, {}};
    // The result is ignored on purpose: the other objects are still expanded so that their errors
    // show too, and the error count below decides.
    for (auto& spec : level->m_objects) ex.expand(spec, file, "", 0, file.string());
    if (errors.size() != before) return nullptr;
    if (!trial) return level;

    // Trial build in a scratch world: every type, field and reference checked
    // without touching the real one. Nothing awakens there.
    {
        World scratch;
        applySections(scratch, level->m_sections, file.string(), &errors);
        // `context` lets references to entities that outlive the load pass the check, although the
        // scratch world does not have them.
        Builder b{scratch, context, &errors, {}};
        scratch.beginBatch();
        for (const Json& spec : level->m_objects) b.createTree(spec, nullptr, file.string());
        b.writeFields();
        // The batch is left open: the scratch world is thrown away unawakened.
    }
    if (errors.size() != before) return nullptr;
    // Set only after a full trial build; buildOnce uses it to choose between build and
    // buildChecked.
    level->m_checked = true;
    return level;
}

std::shared_ptr<PreparedLevel> prepareLevel(const fs::path& file, std::vector<LevelError>& errors, World* context) {
    // The checks above name what is wrong; this is the last guard, so that a
    // shape they miss is an error of this file and never an exception.
    try {
        return prepareLevelChecked(file, errors, context, true);
    } catch (const std::exception& e) {
        errors.push_back({file.string(), "", "", "", std::string("malformed level: ") + e.what()});
        return nullptr;
    }
}

// Stops after the expansion, which saves building everything twice. Types, fields and references
// are still unchecked, so the result belongs with buildChecked, not build.
std::shared_ptr<PreparedLevel> prepareLevelUnchecked(const fs::path& file, std::vector<LevelError>& errors) {
    try {
        return prepareLevelChecked(file, errors, nullptr, false);
    } catch (const std::exception& e) {
        errors.push_back({file.string(), "", "", "", std::string("malformed level: ") + e.what()});
        return nullptr;
    }
}

// True while no scene load has been counted and each root is persistent; a world without roots
// qualifies.
bool firstSceneLoad(const World& world) {
    if (world.sceneLoadCount() != 0) return false;
    for (Entity* r : world.roots())
        if (!world.isPersistent(*r)) return false;
    return true;
}

// Adds the level to what the world already holds. If preparation fails, nothing has been built in
// `world`, since the trial ran in a scratch world.
bool loadLevel(World& world, const fs::path& file, std::vector<LevelError>& errors) {
    auto level = prepareLevel(file, errors, &world);
    if (!level) return false;
    level->build(world);
    return true;
}

namespace {
// A scene's build runs once, inside the load's batch: the parsed level is let
// go as soon as its entities exist, before they awaken (physics, navigation
// and sounds load then), so the two never take memory at the same time.
std::function<void(World&)> buildOnce(std::shared_ptr<const PreparedLevel> level) {
    // The lambda is mutable so that it can give up its pointer on the first call; a second call
    // finds null and returns. std::function needs a copyable callable, hence a shared_ptr, and a
    // copy made before the call keeps the level alive.
    return [level = std::move(level)](World& world) mutable {
        std::shared_ptr<const PreparedLevel> own = std::move(level);
        level.reset();
        if (!own) return;
        if (own->checked()) {
            own->build(world);
        } else {
            std::vector<LevelError> errors;
            if (!own->buildChecked(world, errors)) {
                for (const LevelError& e : errors) log::error(e.format());
                world.failSceneBuild({});
            }
        }
        // Must come before the trim: memory the level still holds cannot be handed back.
        own.reset();
#if defined(__GLIBC__)
        // The parsed level leaves the heap full of small free blocks: hand
        // their pages back rather than keep them resident for the whole run.
        malloc_trim(0);
#endif
    };
}
}  // namespace

// Gives the world a function that turns a build index into a build step. `ready` spares one parse
// for `readyIndex`; a later load of that index reads the file again. The function keeps a raw
// pointer to `world`, which has to stay at its address.
void installSceneTable(World& world, std::vector<fs::path> levels, std::shared_ptr<const PreparedLevel> ready,
                       int readyIndex) {
    World* w = &world;
    world.setScenePreparer([levels = std::move(levels), w, ready = std::move(ready), readyIndex](
                               int index, std::string& error) mutable -> std::function<void(World&)> {
        if (index < 0 || index >= static_cast<int>(levels.size())) {
            error = "no scene with build index " + std::to_string(index);
            return nullptr;
        }
        if (ready && index == readyIndex) {
            // Handed over once: the parsed level is not kept after its build.
            std::shared_ptr<const PreparedLevel> level = std::move(ready);
            ready.reset();
            return buildOnce(std::move(level));
        }
        std::vector<LevelError> errors;
        auto level = prepareLevel(levels[static_cast<size_t>(index)], errors, w);
        if (!level) {
            // All errors go into the one string the caller receives, one per line.
            for (size_t i = 0; i < errors.size(); ++i) {
                if (i) error += "\n";
                error += errors[i].format();
            }
            return nullptr;
        }
        return buildOnce(std::move(level));
    });
}

// Builds the context levels and then `file` in one scratch world whose batch is never closed, so
// the checks see entities with their fields written but not awakened. Returns early with the
// errors found if any level cannot be prepared.
std::vector<LevelError> checkLevel(const fs::path& file, const std::vector<fs::path>& context) {
    std::vector<LevelError> errors;
    World scratch;
    scratch.beginBatch();
    for (const fs::path& c : context) {
        auto ctx = prepareLevel(c, errors, &scratch);
        if (!ctx) return errors;
        // Marking the context's roots persistent is what lets the loop below tell them from the
        // level under check.
        for (Entity* e : ctx->build(scratch)) scratch.dontDestroyOnLoad(*e);
    }
    auto level = prepareLevel(file, errors, &scratch);
    if (!level) return errors;
    auto roots = level->build(scratch);
    scratch.forEachEntity([&](Entity& e) {
        if (scratch.isPersistent(e)) return;  // the context's own faults are its own check's
        for (auto& c : e.components()) {
            std::string type = c->typeName();
            // Collects the names of reference fields that are empty. The build does not object to
            // these, since a field left out of the JSON is simply not written.
            struct EmptyRefs final : FieldVisitor {
                std::vector<std::string> names;
                void visit(Field& f) override {
                    if (f.isReference() && f.isEmptyReference()) names.emplace_back(f.name());
                }
            } refs;
            c->describe(refs);
            for (auto& n : refs.names) errors.push_back({file.string(), e.path(), type, n, "reference is not set"});
            // Components that implement LevelCheckable add faults of their own; others are passed
            // over.
            if (auto* chk = dynamic_cast<LevelCheckable*>(c.get())) {
                std::vector<std::string> faults;
                chk->checkLevel(faults);
                for (auto& f : faults) errors.push_back({file.string(), e.path(), type, "", f});
            }
        }
    });
    return errors;
}

// --- copies ----------------------------------------------------------------------

namespace {
// Copies structure, flags, pose and empty components, but no field values: those need the finished
// `map` to redirect references. Each entity is entered before its children, so the first pair is
// the root and its copy.
void copyTree(World& world, Entity& src, Entity* parent, std::vector<std::pair<Entity*, Entity*>>& map) {
    Entity& dst = world.createEntity(src.name(), parent);
    dst.setTag(src.tag());
    dst.setLayer(src.layer());
    dst.setStatic(src.isStatic());
    dst.transform().setLocalPosition(src.transform().localPosition());
    dst.transform().setLocalRotation(src.transform().localRotation());
    dst.transform().setLocalScale(src.transform().localScale());
    map.emplace_back(&src, &dst);
    for (auto& c : src.components()) {
        const ComponentType* t = ComponentRegistry::global().byType(std::type_index(typeid(*c)));
        if (!t || !t->create) {
            log::warn("copy of '", src.path(), "': component ", c->typeName(), " is not registered; left out");
            continue;
        }
        Component& nc = dst.addComponent(t->create());
        nc.setEnabled(c->enabled());
    }
    for (Entity* child : src.children()) copyTree(world, *child, &dst, map);
    // Done after the children are made, in the same order as Builder::createTree.
    if (!src.activeSelf()) dst.setActive(false);
}
}  // namespace

// Works in two passes inside one batch: copyTree makes the whole subtree, then each field is read
// from the source as JSON and written to the copy. Closing the batch last keeps the copies from
// awakening before their values are in place.
Entity& instantiate(World& world, Entity& source, Entity* parent) {
    world.beginBatch();
    std::vector<std::pair<Entity*, Entity*>> map;
    copyTree(world, source, parent, map);

    // A reference to something inside the source subtree lands on the copy;
    // anything else resolves as before.
    struct CopyResolver final : RefResolver {
        World& w;
        const std::vector<std::pair<Entity*, Entity*>>& map;
        CopyResolver(World& world, const std::vector<std::pair<Entity*, Entity*>>& m) : w(world), map(m) {}
        bool resolve(std::string_view ref, Entity*& e, Component*& c, std::string& err) override {
            size_t hash = ref.find('#');
            // "Door/Leaf#Light" gives path "Door/Leaf" and type "Light". Without '#', `hash` is
            // npos and substr returns the whole reference, which then names the entity itself.
            std::string_view path = ref.substr(0, hash);
            for (auto& [src, dst] : map) {
                if (src->path() != path) continue;
                e = dst;
                c = nullptr;
                if (hash == std::string_view::npos) return true;
                c = findComponentByTypeName(*dst, ref.substr(hash + 1));
                if (c) return true;
                // Fails here instead of falling back to the world, which would tie the copy to a
                // component of the source.
                err = "copy has no component " + std::string(ref.substr(hash + 1));
                return false;
            }
            return WorldRefResolver(w).resolve(ref, e, c, err);
        }
    } resolver(world, map);

    for (auto& [src, dst] : map) {
        // Counts the copy's components separately, because copyTree left out the unregistered
        // ones. If the source has A, B, C and B is unregistered, C is at index 2 there but at 1 in
        // the copy. The skip test below must stay the same as in copyTree.
        size_t di = 0;
        for (auto& c : src->components()) {
            const ComponentType* t = ComponentRegistry::global().byType(std::type_index(typeid(*c)));
            if (!t || !t->create) continue;
            Component& nc = *dst->components()[di++];
            struct Copier final : FieldVisitor {
                Component& target;
                RefResolver& resolver;
                Copier(Component& t, RefResolver& r) : target(t), resolver(r) {}
                void visit(Field& f) override {
                    if (f.readOnly()) return;
                    Json v = f.read();
                    // Finds the field of the same name on the copy and writes through
                    // CopyResolver. A failed write is logged and the remaining fields are still
                    // copied.
                    withField(target, f.name(), [&](Field& tf) {
                        std::string err;
                        if (!tf.write(v, &resolver, err))
                            log::warn("copy of ", target.typeName(), ".", f.name(), ": ", err);
                    });
                }
            } copier(nc, resolver);
            c->describe(copier);
        }
    }
    world.endBatch();
    // `map` is never empty here, as copyTree enters the source itself first.
    return *map.front().second;
}

}  // namespace ah
