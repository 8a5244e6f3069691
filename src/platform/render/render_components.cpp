/*
 * Connects render components to the per-world RenderScene and carries authored settings into its
 * state. Renderers and lights join the scene's lists in awake and leave in onDestroy, while
 * cameras join and leave as they are enabled and disabled, which makes their list a stack. The
 * scene holds plain pointers, so a component has to take itself out before it dies; the
 * destructors do this if it is still registered. Render settings reach the same scene state either
 * from a component or from a level's section, both through applyTo.
 */
#include "platform/render/render_components.h"

#include <algorithm>

#include "platform/core/log.h"
#include "platform/render/transforms.h"

namespace ah {

// --- settings ------------------------------------------------------------------

void RenderSettingsState::setQualityLevel(int level) {
    int last = render::RenderServer::qualityLevelCount() - 1;
    int clamped = std::clamp(level, 0, last);
    if (clamped != level) log::warn("render: quality level ", level, " is out of range 0..", last, "; using ", clamped);
    m_quality = clamped;
}

// Assigning a fresh object resets all members, so a value meant to outlast a scene has to be saved
// before and put back after, as these two are.
void RenderSettingsState::resetScene() {
    int quality = m_quality;
    float brightness = m_brightness;
    *this = RenderSettingsState{};
    m_quality = quality;
    m_brightness = brightness;
}

void RenderSettings::describe(FieldVisitor& v) {
    v.field("ambientLight", ambientLight);
    v.field("fog", fog);
    v.field("fogMode", fogMode);
    v.field("fogDensity", fogDensity);
    v.field("fogStartDistance", fogStartDistance);
    v.field("fogEndDistance", fogEndDistance);
    v.field("fogColor", fogColor);
    v.field("cameraLight", cameraLight);
}

// Goes through the setters, so a negative fog density is clamped to 0. Quality level and
// brightness are left alone.
void RenderSettings::applyTo(RenderSettingsState& s) const {
    s.ambientLight = ambientLight;
    s.cameraLight = cameraLight;
    s.setFog(fog);
    s.setFogMode(fogMode);
    s.setFogDensity(fogDensity);
    s.setFogDistances(fogStartDistance, fogEndDistance);
    s.setFogColor(fogColor);
}

void applyRenderSection(World& world, const Json& section, std::vector<std::string>& errors) {
    if (!section.is_object()) {
        errors.push_back("render: expected an object of settings");
        return;
    }
    // Starts from the component's defaults, so a section with only "fog" also puts the other scene
    // settings back to those defaults.
    RenderSettings values;  // never attached: only its fields are used
    for (auto it = section.begin(); it != section.end(); ++it) {
        std::string err;
        bool known = withField(values, it.key(), [&](Field& f) {
            if (!f.write(it.value(), nullptr, err)) errors.push_back("render." + it.key() + ": " + err);
        });
        if (!known) errors.push_back("render." + it.key() + ": unknown setting");
    }
    // Reached even when some keys failed, so one bad entry does not discard the good ones.
    values.applyTo(renderSettings(world));
}

// --- scene ---------------------------------------------------------------------

namespace {
// Does nothing when the pointer is absent, so removing twice is harmless.
template <class T>
void eraseValue(std::vector<T*>& v, T* p) {
    v.erase(std::remove(v.begin(), v.end(), p), v.end());
}
}  // namespace

void RenderScene::remove(MeshRenderer& r) { eraseValue(m_renderers, &r); }
void RenderScene::remove(Light& l) { eraseValue(m_lights, &l); }
// Removing first keeps a camera in the stack once and moves it to the top: with A, B enabled,
// pushing A again gives B, A, and removing A returns the view to B.
void RenderScene::pushCamera(Camera& c) {
    eraseValue(m_cameras, &c);
    m_cameras.push_back(&c);
}
void RenderScene::removeCamera(Camera& c) { eraseValue(m_cameras, &c); }

RenderScene& renderScene(World& world) {
    if (auto* s = world.system<RenderScene>()) return *s;
    return world.addSystem<RenderScene>();
}

// --- meshes --------------------------------------------------------------------

MeshRegistry& MeshRegistry::global() {
    static MeshRegistry registry;
    return registry;
}

// A known name has its maker replaced in place. A new name may make the vector reallocate, which
// invalidates pointers handed out earlier by find().
void MeshRegistry::add(std::string name, std::function<render::MeshData()> make) {
    for (auto& [n, f] : m_meshes)
        if (n == name) {
            f = std::move(make);
            return;
        }
    m_meshes.emplace_back(std::move(name), std::move(make));
}

const std::function<render::MeshData()>* MeshRegistry::find(std::string_view name) const {
    for (auto& [n, f] : m_meshes)
        if (n == name) return &f;
    return nullptr;
}

// --- material ------------------------------------------------------------------

void RendererMaterial::setKeyword(std::string_view keyword, bool enabled) {
    // Emission has a field on the renderer, so it is stored there and nowhere else; a second copy
    // in m_other could drift from it.
    if (keyword == render::kEmissionKeyword) m_owner.emission = enabled;
    else m_other.setKeyword(keyword, enabled);
}

bool RendererMaterial::isKeywordEnabled(std::string_view keyword) const {
    if (keyword == render::kEmissionKeyword) return m_owner.emission;
    return m_other.isKeywordEnabled(keyword);
}

void RendererMaterial::setColor(std::string_view property, Color value) {
    if (property == render::kColorProperty) m_owner.color = value;
    else if (property == render::kEmissionColorProperty) m_owner.emissionColor = value;
    else m_other.setColor(property, value);
}

Color RendererMaterial::getColor(std::string_view property) const {
    if (property == render::kColorProperty) return m_owner.color;
    if (property == render::kEmissionColorProperty) return m_owner.emissionColor;
    return m_other.getColor(property);
}

// --- mesh renderer -------------------------------------------------------------

MeshRenderer::~MeshRenderer() {
    // Covers destruction without onDestroy, which clears m_scene. While m_scene is set, the scene
    // must still be alive here.
    if (m_scene) m_scene->remove(*this);
}

void MeshRenderer::describe(FieldVisitor& v) {
    v.field("shape", shape);
    v.field("mesh", mesh);
    v.field("size", size);
    v.field("radius", radius);
    v.field("height", height);
    v.field("color", color);
    v.field("texture", texture);
    v.field("tiling", tiling);
    v.field("offset", offset);
    v.field("emissionColor", emissionColor);
    v.field("emission", emission);
    v.field("shininess", shininess);
    v.field("specular", specular);
    v.field("doubleSided", doubleSided);
    v.field("castShadows", castShadows);
}

void MeshRenderer::awake() {
    m_scene = &renderScene(world());
    m_scene->add(*this);
}

void MeshRenderer::onDestroy() {
    if (m_scene) m_scene->remove(*this);
    m_scene = nullptr;
}

// --- camera --------------------------------------------------------------------

Camera::~Camera() {
    if (m_scene) m_scene->removeCamera(*this);
}

void Camera::describe(FieldVisitor& v) {
    v.field("fieldOfView", fieldOfView);
    v.field("nearClipPlane", nearClipPlane);
    v.field("farClipPlane", farClipPlane);
    v.field("backgroundColor", backgroundColor);
}

// Registers on enable rather than in awake, because the order of enabling decides which camera has
// the view.
void Camera::onEnable() {
    m_scene = &renderScene(world());
    m_scene->pushCamera(*this);
}

void Camera::onDisable() {
    if (m_scene) m_scene->removeCamera(*this);
    m_scene = nullptr;
}

bool Camera::isActiveView() const { return m_scene && m_scene->activeCamera() == this; }

render::Camera Camera::view() const {
    render::Camera c;
    c.position = transform().position();
    c.rotation = transform().rotation();
    // Bad authored values would break the projection; keep the view usable.
    c.fieldOfView = (fieldOfView > 0.5f && fieldOfView < 179.5f) ? fieldOfView : 60.0f;
    // The near plane is settled before the far one, which is checked against it: near 0 and far
    // 0.05 become 0.1 and 500.1. A NaN fails these comparisons and gets the fallback as well.
    c.nearClip = nearClipPlane > 0 ? nearClipPlane : 0.1f;
    c.farClip = farClipPlane > c.nearClip ? farClipPlane : c.nearClip + 500.0f;
    c.background = backgroundColor;
    return c;
}

// --- light ---------------------------------------------------------------------

Light::~Light() {
    if (m_scene) m_scene->remove(*this);
}

void Light::describe(FieldVisitor& v) {
    v.field("lightType", type);  // "type" names the component in level files
    v.field("color", color);
    v.field("intensity", intensity);
    v.field("range", range);
    v.field("shadows", shadows);
}

void Light::awake() {
    m_scene = &renderScene(world());
    m_scene->add(*this);
}

// Takes a new, higher number at each enable, so the light enabled last has the largest. It needs
// the scene pointer set by awake; without it the serial stays as it was.
void Light::onEnable() {
    if (m_scene) m_enableSerial = m_scene->nextEnableSerial();
}

void Light::onDestroy() {
    if (m_scene) m_scene->remove(*this);
    m_scene = nullptr;
}

}  // namespace ah
