// The render component layer: mesh renderers, cameras, lights and the
// level's render settings on scene objects.
//
// The components only hold state, so they work the same headless (where no
// RenderSystem exists) as in a window. RenderScene, a per-world system that
// exists in both cases, keeps the lists the renderer walks (renderers, lights,
// the camera stack) and the render settings gameplay changes at run time.
// RenderSystem (render_system.h) reads all of it in the present() phase and
// drives the RenderServer.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <unordered_map>
#include <string_view>
#include <vector>

#include "platform/core/world.h"
#include "platform/fields/field.h"
#include "platform/render/handles.h"
#include "platform/render/material.h"
#include "platform/render/mesh.h"
#include "platform/render/render_server.h"

namespace ah {

class MeshRenderer;
class Camera;
class Light;

// Components that keep their own server resources (models with several
// meshes and a pose). In window mode the RenderSystem calls sync() before
// each draw and release() when the component is destroyed; headless, nobody
// calls either.
class RenderProvider {
public:
    virtual ~RenderProvider() = default;
    // `shared` outlives every provider; resources several providers use
    // (a model's meshes and textures) are kept there by key.
    virtual void syncRender(render::RenderServer& server, class RenderSharedResources& shared) = 0;
    virtual void releaseRender(render::RenderServer& server) = 0;
};

// Resources shared between providers, owned by the RenderSystem. The server
// frees their GPU side when it goes.
class RenderSharedResources {
public:
    template <class T>
    std::shared_ptr<T> find(const std::string& key) const {
        auto it = m_items.find(key);
        return it == m_items.end() ? nullptr : std::static_pointer_cast<T>(it->second);
    }
    void put(const std::string& key, std::shared_ptr<void> item) { m_items[key] = std::move(item); }

private:
    std::unordered_map<std::string, std::shared_ptr<void>> m_items;
};

// Level-wide render settings: ambient light, fog and the quality level.
// Everything but the quality level belongs to the scene and returns to the
// defaults when a scene unloads (the next level's settings then apply). The
// quality level lasts for the run and is not stored.
class RenderSettingsState {
public:
    Color ambientLight{0.05f, 0.055f, 0.08f};  // linear, added to every lit surface
    bool cameraLight = true;                   // the small glow that follows the camera
    // The player's brightness: multiplies the lit picture (not the UI), [0.25, 2].
    // Kept over scene loads like the quality level.
    void setBrightness(float b) { m_brightness = b < 0.25f ? 0.25f : b > 2.0f ? 2.0f : b; }
    float brightness() const { return m_brightness; }

    bool fog() const { return m_fog.enabled; }
    void setFog(bool on) { m_fog.enabled = on; }
    render::FogMode fogMode() const { return m_fog.mode; }
    void setFogMode(render::FogMode mode) { m_fog.mode = mode; }
    float fogDensity() const { return m_fog.density; }
    // Per scene unit, >= 0 (negative is clamped).
    void setFogDensity(float density) { m_fog.density = density < 0 ? 0 : density; }
    Color fogColor() const { return m_fog.color; }
    void setFogColor(Color c) { m_fog.color = c; }
    // Linear mode: scene units from the camera.
    void setFogDistances(float start, float end) {
        m_fog.start = start;
        m_fog.end = end;
    }
    const render::FogSettings& fogSettings() const { return m_fog; }

    // An index into the renderer's presets, [0, count); out of range is
    // clamped with a log line. Starts at the renderer's default (3).
    void setQualityLevel(int level);
    int qualityLevel() const { return m_quality; }

    // Back to the scene defaults; the quality level and the brightness stay.
    void resetScene();

private:
    render::FogSettings m_fog;
    int m_quality = 3;
    float m_brightness = 1.0f;
};

// Keeps what the renderer walks; created on first use, headless too.
class RenderScene : public EngineSystem {
public:
    RenderSettingsState& settings() { return m_settings; }

    const std::vector<MeshRenderer*>& renderers() const { return m_renderers; }
    const std::vector<Light*>& lights() const { return m_lights; }
    const std::vector<RenderProvider*>& providers() const { return m_providers; }
    // The view: the most recently enabled camera still enabled, or null.
    Camera* activeCamera() const { return m_cameras.empty() ? nullptr : m_cameras.back(); }

    void sceneUnloading() override { m_settings.resetScene(); }

    // --- used by the components -------------------------------------------
    void add(MeshRenderer& r) { m_renderers.push_back(&r); }
    void remove(MeshRenderer& r);
    void add(Light& l) { m_lights.push_back(&l); }
    void remove(Light& l);
    void add(RenderProvider& p) { m_providers.push_back(&p); }
    void remove(RenderProvider& p) { std::erase(m_providers, &p); }
    void pushCamera(Camera& c);
    void removeCamera(Camera& c);
    uint64_t nextEnableSerial() { return ++m_enableSerial; }

private:
    RenderSettingsState m_settings;
    std::vector<MeshRenderer*> m_renderers;
    std::vector<Light*> m_lights;
    std::vector<RenderProvider*> m_providers;
    std::vector<Camera*> m_cameras;  // enabled, in enable order
    uint64_t m_enableSerial = 0;
};

RenderScene& renderScene(World& world);
// The settings gameplay changes (Hard mode's fog, the graphics buttons).
inline RenderSettingsState& renderSettings(World& world) { return renderScene(world).settings(); }

// Named meshes a MeshRenderer may ask for by its "mesh" field (models built
// in code or converted from files). Process-wide; register before the level
// loads.
class MeshRegistry {
public:
    static MeshRegistry& global();
    void add(std::string name, std::function<render::MeshData()> make);
    // Null when unknown.
    const std::function<render::MeshData()>* find(std::string_view name) const;

private:
    std::vector<std::pair<std::string, std::function<render::MeshData()>>> m_meshes;
};

// The material of one renderer, addressed by property and keyword names as
// authored content does ("_Color", "_EmissionColor", "_EMISSION"). The known
// names read and write the renderer's fields, so a scenario sees what
// gameplay set; other names are kept and read back without visual effect.
class RendererMaterial {
public:
    explicit RendererMaterial(MeshRenderer& owner) : m_owner(owner) {}
    void setKeyword(std::string_view keyword, bool enabled);
    bool isKeywordEnabled(std::string_view keyword) const;
    void setColor(std::string_view property, Color value);
    Color getColor(std::string_view property) const;

private:
    MeshRenderer& m_owner;
    render::Material m_other;  // names the shader does not know
};

// Draws a primitive or a named mesh with one material. The instance exists in
// the renderer while the component is awake and is hidden while it is not
// enabled on an active object.
class MeshRenderer : public Component {
public:
    // "box" | "plane" | "cylinder" | "sphere" | "capsule" | "quad"; unknown
    // shapes are reported and drawn as a box.
    std::string shape = "box";
    std::string mesh;            // a MeshRegistry name; when set it wins over shape
    Vec3 size{1, 1, 1};          // box: edges; plane: x by z; quad: x by y (scene units)
    float radius = 0.5f;         // sphere, cylinder, capsule (scene units)
    float height = 2.0f;         // cylinder, capsule: full height along Y (scene units)

    Color color{1, 1, 1, 1};     // base colour, "_Color"
    // A procedural surface ("wood", "tiles", "concrete", "brick", "grass",
    // "blackboard", "white") or a PNG path under the asset root
    // ("textures/sign.png"); empty = plain white.
    std::string texture;
    Vec2 tiling{1, 1};           // texture repeats per UV unit
    Vec2 offset{0, 0};           // added after tiling: picks a cell of a sheet of pictures
    Color emissionColor{0, 0, 0, 1};  // "_EmissionColor", linear
    bool emission = false;       // the "_EMISSION" keyword
    float shininess = 24.0f;     // highlight exponent, [1, 256]
    float specular = 0.15f;      // highlight strength, [0, 1]
    bool doubleSided = false;
    bool castShadows = true;

    MeshRenderer() : m_material(*this) {}
    ~MeshRenderer() override;
    void describe(FieldVisitor& v) override;
    void awake() override;
    void onDestroy() override;

    RendererMaterial& material() { return m_material; }

    // What RenderSystem keeps for this renderer on the server.
    struct ServerSlot {
        render::InstanceId instance;
        render::MaterialId material;
        render::MeshId mesh;
        std::string meshKey;
        // The geometry fields meshKey was made from.
        std::string shapeName, meshName;
        Vec3 size;
        float radius = 0, height = 0;
        std::string textureName;
        uint64_t transformVersion = 0;
        bool visible = false;
    };
    ServerSlot& serverSlot() { return m_slot; }

private:
    RendererMaterial m_material;
    ServerSlot m_slot;
    RenderScene* m_scene = nullptr;  // set while registered
};

// A view into the scene. The camera most recently enabled takes over the
// view; disabling it gives the view back to the one enabled before it, if
// that is still enabled.
class Camera : public Component {
public:
    float fieldOfView = 60.0f;    // vertical, degrees, (0, 180)
    float nearClipPlane = 0.1f;   // scene units, > 0
    float farClipPlane = 500.0f;  // scene units, > nearClipPlane
    Color backgroundColor{0.015f, 0.018f, 0.035f};

    ~Camera() override;
    void describe(FieldVisitor& v) override;
    void onEnable() override;
    void onDisable() override;

    bool isActiveView() const;
    // The server's description of this camera at its entity's pose.
    render::Camera view() const;

private:
    RenderScene* m_scene = nullptr;  // set while on the stack
};

enum class LightType { Point = 0, Directional = 1 };

// A point light at its entity, or the directional light (the moon) shining
// along its entity's forward axis. Of several directional lights the most
// recently enabled one shines; with none, there is no moon.
class Light : public Component {
public:
    LightType type = LightType::Point;
    Color color{1, 1, 1, 1};  // linear
    float intensity = 1.0f;   // >= 0
    float range = 10.0f;      // point: scene units, light is zero beyond
    bool shadows = true;      // directional: where the quality preset has shadows

    ~Light() override;
    void describe(FieldVisitor& v) override;
    void awake() override;
    void onEnable() override;
    void onDestroy() override;

    uint64_t enableSerial() const { return m_enableSerial; }
    render::LightId& serverLight() { return m_serverLight; }

private:
    RenderScene* m_scene = nullptr;
    uint64_t m_enableSerial = 0;
    render::LightId m_serverLight;
};

// The level's render settings as a component; they apply when it awakens.
// A level may instead carry a "render" section with the same field names
// (applyRenderSection).
class RenderSettings : public Component {
public:
    Color ambientLight{0.05f, 0.055f, 0.08f};
    bool fog = false;
    render::FogMode fogMode = render::FogMode::ExponentialSquared;  // 0 Linear, 1 Exponential, 2 ExponentialSquared
    float fogDensity = 0.01f;        // per scene unit
    float fogStartDistance = 0.0f;   // linear mode, scene units
    float fogEndDistance = 300.0f;   // linear mode, scene units
    Color fogColor{0.02f, 0.022f, 0.03f};
    bool cameraLight = true;

    void describe(FieldVisitor& v) override;
    void awake() override { applyTo(renderSettings(world())); }
    void applyTo(RenderSettingsState& s) const;
};

// Applies a level's "render" section ({"fog": true, "fogMode": 2, ...}).
// Unknown keys and bad values are reported in `errors` and skipped.
void applyRenderSection(World& world, const Json& section, std::vector<std::string>& errors);

}  // namespace ah
