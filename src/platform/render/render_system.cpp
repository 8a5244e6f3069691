/*
 * Keeps a render server in step with the world's components and draws frames from it. A draw
 * copies the scene's settings and lights to the server, brings renderers and providers up to date,
 * runs the overlay hook, renders, reads back requested images and presents. Handles to instances,
 * materials and point lights live in the components' own slots, so componentDestroyed has to run
 * before a component is gone. Meshes and textures are cached here by key and shared between
 * renderers.
 */
#include "platform/render/render_system.h"

#include <chrono>
#include <cstdio>
#include <cstdlib>

#include "platform/core/log.h"

namespace ah {

RenderSystem::RenderSystem(World& world, render::Window& window, RenderSystemConfig config)
    : m_world(world), m_window(window), m_config(std::move(config)) {
    // The server is created and initialised on this window's context, so the context has to be
    // current first.
    m_window.makeCurrent();
    m_server = std::make_unique<render::RenderServer>(m_window);
    m_ok = m_server->init();
    // Unset keeps the default of true. Otherwise atoi decides: 0 turns holding off, 1 leaves it
    // on.
    if (const char* v = std::getenv("AH_HOLD_FRAMES")) m_holdFrames = std::atoi(v) != 0;
    if (!m_ok) log::error("render: the renderer could not start; frames will stay empty");
}

RenderSystem::~RenderSystem() = default;

void RenderSystem::componentDestroyed(Component& c) {
    if (auto* r = dynamic_cast<MeshRenderer*>(&c)) {
        MeshRenderer::ServerSlot& slot = r->serverSlot();
        // The instance goes before the material it was created with. The mesh is left alone,
        // because other renderers may share it through m_meshes.
        if (slot.instance) m_server->destroyInstance(slot.instance);
        if (slot.material) m_server->destroyMaterial(slot.material);
        // With the handles cleared, a second call for the same component releases nothing.
        slot = {};
    } else if (auto* l = dynamic_cast<Light*>(&c)) {
        if (l->serverLight()) m_server->destroyPointLight(l->serverLight());
        l->serverLight() = {};
    } else if (auto* p = dynamic_cast<RenderProvider*>(&c)) {
        p->releaseRender(*m_server);
    }
}

void RenderSystem::syncEnvironment(RenderScene& scene) {
    const RenderSettingsState& s = scene.settings();
    render::Environment& env = m_server->environment();
    env.ambient = s.ambientLight;
    env.fog = s.fogSettings();
    env.cameraLight.enabled = s.cameraLight;
    env.brightness = s.brightness();
    // This runs on each draw, so the level is set only when it differs from the server's.
    if (m_server->qualityLevel() != s.qualityLevel()) m_server->setQualityLevel(s.qualityLevel());
}

// Gives each point light a server light, created when it is first on, and picks one directional
// light as the moon. A light that is switched off keeps its server light, only disabled.
void RenderSystem::syncLights(RenderScene& scene) {
    Light* moon = nullptr;
    for (Light* l : scene.lights()) {
        bool on = l->isActiveAndEnabled();
        if (l->type == LightType::Directional) {
            // The highest enable serial wins: of two active lights with serials 3 and 7, the
            // second becomes the moon. When 7 is disabled, 3 takes over on the next draw.
            if (on && (!moon || l->enableSerial() > moon->enableSerial())) moon = l;
            if (l->serverLight()) {  // was a point light until its type changed
                m_server->destroyPointLight(l->serverLight());
                l->serverLight() = {};
            }
            continue;
        }
        if (!on && !l->serverLight()) continue;
        if (!l->serverLight()) l->serverLight() = m_server->createPointLight({});
        if (render::PointLight* p = m_server->pointLight(l->serverLight())) {
            p->enabled = on;
            p->position = l->transform().position();
            p->color = l->color;
            p->intensity = l->intensity;
            // The shader works with 1 / range^2, so a zero or negative range becomes 0.01, which
            // gives a finite 10000.
            p->range = l->range > 0 ? l->range : 0.01f;
        }
    }
    render::DirectionalLight& d = m_server->environment().moon;
    d.enabled = moon != nullptr;
    if (moon) {
        d.direction = moon->transform().forward();
        d.color = moon->color;
        d.intensity = moon->intensity;
        d.shadows = moon->shadows;
    }
}

// Resolves a texture name once and answers from the cache afterwards. The built-in surface names
// are tried first, so a file called just "wood" under the asset root is not reached.
render::TextureId RenderSystem::textureFor(const std::string& name) {
    if (name.empty()) return {};
    auto it = m_textures.find(name);
    if (it != m_textures.end()) return it->second;
    struct Named {
        const char* name;
        render::Procedural kind;
    };
    static constexpr Named kProcedural[] = {
        {"white", render::Procedural::White},       {"wood", render::Procedural::Wood},
        {"tiles", render::Procedural::FloorTiles},  {"concrete", render::Procedural::Concrete},
        {"brick", render::Procedural::Brick},       {"grass", render::Procedural::Grass},
        {"blackboard", render::Procedural::Blackboard},
    };
    render::Image image;
    for (const Named& n : kProcedural)
        if (name == n.name) image = render::makeProceduralTexture(n.kind, m_config.proceduralTextureSize);
    if (image.empty()) image = render::readPng((m_config.assetRoot / name).string());  // logs a failure
    render::TextureId id = image.empty() ? render::TextureId{} : m_server->createTexture(image);
    // An empty id is stored too, so a file that fails to load is read and logged once rather than
    // on each draw, and is not picked up if it appears later.
    m_textures.emplace(name, id);
    return id;
}

// Returns the mesh for the renderer's geometry and writes its cache key to key. A mesh name takes
// precedence over shape. A box of size 1, 2, 3 gives "box:1,2,3", and a second renderer with that
// key gets the same MeshId.
render::MeshId RenderSystem::meshFor(MeshRenderer& r, std::string& key) {
    char buf[160];
    if (!r.mesh.empty()) {
        key = "mesh:" + r.mesh;
    } else if (r.shape == "box" || r.shape == "plane" || r.shape == "quad") {
        // %g keeps six significant digits, so sizes 1 and 1.0000001 give one key and share the
        // mesh built first.
        std::snprintf(buf, sizeof buf, "%s:%g,%g,%g", r.shape.c_str(), r.size.x, r.size.y, r.size.z);
        key = buf;
    } else if (r.shape == "sphere" || r.shape == "cylinder" || r.shape == "capsule") {
        std::snprintf(buf, sizeof buf, "%s:%g,%g", r.shape.c_str(), r.radius, r.height);
        key = buf;
    } else {
        log::warn("MeshRenderer on '", r.entity().path(), "': unknown shape '", r.shape, "', drawn as a box");
        // Rewriting the component's shape ends the recursion after one step, since mesh is empty
        // here, and keeps the warning from returning on each draw.
        r.shape = "box";
        return meshFor(r, key);
    }
    auto it = m_meshes.find(key);
    if (it != m_meshes.end()) return it->second;

    render::MeshData data;
    if (!r.mesh.empty()) {
        if (auto* make = MeshRegistry::global().find(r.mesh)) {
            data = (*make)();
        } else {
            log::warn("MeshRenderer on '", r.entity().path(), "': no mesh named '", r.mesh, "', drawn as a box");
            data = render::makeBox(r.size);
        }
    } else if (r.shape == "box") {
        data = render::makeBox(r.size);
    } else if (r.shape == "plane") {
        // Lighting and fog are per pixel, so a flat plane needs no inner vertices.
        data = render::makePlane({r.size.x, r.size.z}, 1);
    } else if (r.shape == "quad") {
        data = render::makeQuad({r.size.x, r.size.y});
    } else if (r.shape == "sphere") {
        data = render::makeSphere(r.radius);
    } else if (r.shape == "cylinder") {
        data = render::makeCylinder(r.radius, r.height);
    } else {
        data = render::makeCapsule(r.radius, r.height);
    }
    data.name = key;
    render::MeshId id = m_server->createMesh(data);
    m_meshes.emplace(key, id);
    return id;
}

namespace {
// Stores the fields that syncRenderer compares to notice a geometry change. It has to follow
// meshFor, which may rewrite shape.
void rememberGeometry(MeshRenderer& r) {
    MeshRenderer::ServerSlot& slot = r.serverSlot();
    slot.shapeName = r.shape;
    slot.meshName = r.mesh;
    slot.size = r.size;
    slot.radius = r.radius;
    slot.height = r.height;
}
}  // namespace

void RenderSystem::syncRenderer(MeshRenderer& r) {
    MeshRenderer::ServerSlot& slot = r.serverSlot();
    bool visible = r.isActiveAndEnabled();
    if (!slot.instance) {
        if (!visible) return;  // created lazily, on the first frame it shows
        slot.material = m_server->createMaterial();
        slot.mesh = meshFor(r, slot.meshKey);
        slot.instance = m_server->createInstance(slot.mesh, slot.material, r.transform().localToWorld());
        if (r.entity().isStatic()) m_server->setInstanceStatic(slot.instance, true);
        slot.transformVersion = r.transform().version();
        slot.visible = true;
        rememberGeometry(r);
    }
    if (visible != slot.visible) {
        m_server->setInstanceVisible(slot.instance, visible);
        slot.visible = visible;
    }
    // Changes made while hidden are not lost: the slot still holds the old version and geometry,
    // so the comparisons below catch them when the renderer shows again.
    if (!visible) return;

    uint64_t version = r.transform().version();
    if (version != slot.transformVersion) {
        m_server->setInstanceTransform(slot.instance, r.transform().localToWorld());
        slot.transformVersion = version;
    }
    // Geometry fields changed (rare): a different cached mesh.
    if (r.shape != slot.shapeName || r.mesh != slot.meshName || r.size != slot.size || r.radius != slot.radius ||
        r.height != slot.height) {
        std::string key;
        render::MeshId mesh = meshFor(r, key);
        // Not every changed field affects the key. A new radius on a box leaves "box:1,2,3" as it
        // was, and the instance is kept.
        if (key != slot.meshKey) {
            m_server->destroyInstance(slot.instance);
            slot.instance = m_server->createInstance(mesh, slot.material, r.transform().localToWorld());
            // The replacement is a new instance, so the static flag has to be set again; the
            // material carries over.
            if (r.entity().isStatic()) m_server->setInstanceStatic(slot.instance, true);
            slot.mesh = mesh;
            slot.meshKey = key;
        }
        // Runs even when the key is unchanged, or the comparison above would succeed again on each
        // draw.
        rememberGeometry(r);
    }
    // Plain data read at draw time: writing it every frame is cheaper than
    // comparing it.
    if (render::Material* m = m_server->material(slot.material)) {
        // The second test asks again while a named texture has no id; after a failed load that
        // costs only a cache lookup.
        if (slot.textureName != r.texture || (!r.texture.empty() && !m->texture)) {
            m->texture = textureFor(r.texture);
            slot.textureName = r.texture;
        }
        m->name = r.entity().name();
        m->setColor(render::kColorProperty, r.color);
        m->setColor(render::kEmissionColorProperty, r.emissionColor);
        m->setKeyword(render::kEmissionKeyword, r.emission);
        m->tiling = r.tiling;
        m->offset = r.offset;
        m->shininess = r.shininess;
        m->specular = r.specular;
        m->doubleSided = r.doubleSided;
        m->castsShadows = r.castShadows;
    }
}

void RenderSystem::renderNow() { draw(false); }

void RenderSystem::draw(bool hold) {
    if (!m_ok) return;
    using Clock = std::chrono::steady_clock;
    auto ms = [](Clock::time_point a, Clock::time_point b) {
        return std::chrono::duration<float, std::milli>(b - a).count();
    };
    auto t0 = Clock::now();
    RenderScene& scene = renderScene(m_world);
    syncEnvironment(scene);
    syncLights(scene);
    for (MeshRenderer* r : scene.renderers()) syncRenderer(*r);
    for (RenderProvider* p : scene.providers()) p->syncRender(*m_server, m_shared);

    if (m_overlay) m_overlay(*m_server);
    m_syncMs = ms(t0, Clock::now());
    // Reset here and summed in present, because a draw may present twice: the held frame from
    // before and then its own.
    m_swapMs = 0;
    std::function<void()> present;
    if (m_config.swap)
        present = [&] {
            auto s0 = Clock::now();
            m_window.swap();
            m_swapMs += ms(s0, Clock::now());
        };
    // Holding needs all four conditions, so renderNow, which passes false, does not hold its
    // frame.
    hold = hold && m_holdFrames && m_config.swap && m_server->softwareRasteriser();
    if (Camera* cam = scene.activeCamera()) {
        render::Camera view = cam->view();
        m_server->renderFrame(&view, present, hold);
    } else {
        m_server->renderFrame(nullptr, present, hold);
    }
    // Read-back comes before the swap, after which the back buffer's contents are undefined.
    if (!m_screenshotPath.empty()) {
        m_screenshotOk = m_server->screenshot(m_screenshotPath);
        m_screenshotPath.clear();
    }
    if (m_captureRequested) {
        m_captured = m_server->readPixels();
        m_captureRequested = false;
    }
    // Held (not while passes are timed), the next frame presents this one.
    if (m_config.swap && !m_server->frameHeld()) present();
}

}  // namespace ah
