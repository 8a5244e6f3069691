// Level files: JSON descriptions of a scene's entities (docs/level-format.md,
// docs/level.schema.json).
//
// Loading is all or nothing: a level is parsed, its prefabs expanded and a
// trial copy built in a scratch world (every component type, field, value and
// reference checked) before anything enters the real world. A world's first
// load, with no scene to keep, checks as it builds instead (buildChecked). Each
// error names the file, the object path, the component and the field.
#pragma once

#include <filesystem>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "platform/core/world.h"
#include "platform/fields/field.h"

namespace ah {

struct LevelError {
    std::string file;
    std::string objectPath;
    std::string component;
    std::string field;
    std::string message;
    // "file: object: Component.field: message", leaving out empty parts.
    std::string format() const;
};

// A parsed, expanded and checked level, ready to be built (any number of times).
class PreparedLevel {
public:
    const std::filesystem::path& file() const { return m_file; }
    // Engine sections beside "objects" ("settings", "navigation", ...), kept
    // as authored for the facilities that read them.
    const Json& sections() const { return m_sections; }
    // Builds the level's entities into `world` inside a batch, so that they
    // awaken together once everything is in place. Returns the roots.
    std::vector<Entity*> build(World& world) const;
    // False for a level from prepareLevelUnchecked: its types, fields and
    // references are checked by buildChecked, not yet.
    bool checked() const { return m_checked; }
    // Builds and checks in one pass: the errors are the ones prepareLevel's
    // trial build reports, in the same order. On any error nothing built
    // stays (the entities go before they awaken; a section is applied only
    // when every section is good) and false is returned. Inside a batch,
    // like build().
    bool buildChecked(World& world, std::vector<LevelError>& errors) const;

private:
    friend std::shared_ptr<PreparedLevel> prepareLevelChecked(const std::filesystem::path&, std::vector<LevelError>&,
                                                              World*, bool);  // prepareLevel's body
    bool m_checked = false;
    std::filesystem::path m_file;
    // Expanded object specs; "__file" marks one authored in another file than
    // its parent (the level's own file for the roots).
    Json m_objects;
    Json m_sections;
};

// A level section beside "objects" ("render", "navigation") handed to the
// facility that reads it. Handlers run when the level is built, before its
// entities are created; the trial build runs them on a scratch world to
// collect errors. Sections without a handler are kept and ignored.
using LevelSectionHandler = std::function<void(World&, const Json& section, std::vector<std::string>& errors)>;
void addLevelSectionHandler(const std::string& name, LevelSectionHandler handler);

// Parses and checks `file`. `context` is the world the level will join: its
// surviving entities (the settings object, the save record) may be referenced.
// Returns null, with the errors, when the level cannot be built.
std::shared_ptr<PreparedLevel> prepareLevel(const std::filesystem::path& file, std::vector<LevelError>& errors,
                                            World* context = nullptr);

// Parses `file` and places its prefabs, leaving the rest of the check (types,
// fields, references, sections) to buildChecked(): for a world's first load
// (firstSceneLoad), where no scene is kept when the level is bad, so the trial
// build would be thrown away and built again.
std::shared_ptr<PreparedLevel> prepareLevelUnchecked(const std::filesystem::path& file,
                                                     std::vector<LevelError>& errors);

// The world has never loaded a scene and holds no objects but survivors: a
// load that fails there has no scene to keep.
bool firstSceneLoad(const World& world);

// Loads straight into `world` (outside a frame). False, with errors, on failure
// (the world is then untouched).
bool loadLevel(World& world, const std::filesystem::path& file, std::vector<LevelError>& errors);

// The build table: index -> level file. Hooks scene loading of `world` to it.
// `ready` is scene `readyIndex` already prepared (a level the caller has just
// checked, or parsed unchecked for a first load): its next load builds it
// instead of reading the file again (an unchecked one with buildChecked: its
// errors are logged one a line and the load fails); later loads read the file
// afresh.
void installSceneTable(World& world, std::vector<std::filesystem::path> levels,
                       std::shared_ptr<const PreparedLevel> ready = nullptr, int readyIndex = -1);

// Authoring faults beyond load errors: empty references, triggers without a
// collider, and anything else a component's own check reports (see
// LevelCheckable). Loads the level into a scratch world, after the
// `context` levels (the application-wide objects it may reference).
std::vector<LevelError> checkLevel(const std::filesystem::path& file,
                                   const std::vector<std::filesystem::path>& context = {});

// Components may implement this to report faults the level check should show
// ("a point list shorter than 2", "a trigger without a collider").
class LevelCheckable {
public:
    virtual ~LevelCheckable() = default;
    virtual void checkLevel(std::vector<std::string>& faults) const = 0;
};

// Copies `source` (with its children and component fields) as a new entity
// under `parent` (or a root). References inside the copied subtree point at
// the copy; references outside it are kept. The copy awakens at once if it
// ends up active.
Entity& instantiate(World& world, Entity& source, Entity* parent = nullptr);

}  // namespace ah
