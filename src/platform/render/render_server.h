// The renderer as a server: it owns GPU resources and draws plain data. The
// component layer (mesh renderers, cameras, lights, the UI canvas) creates
// resources, keeps the handles, updates transforms and calls renderFrame()
// once per frame with the active camera.
//
// Threading: main thread only, with the window's context current.
// Handles: a handle to a destroyed resource reads as empty; calls with it do
// nothing and log one line.
#pragma once

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "platform/core/math.h"
#include "platform/render/handles.h"
#include "platform/render/material.h"
#include "platform/render/mesh.h"
#include "platform/render/texture.h"
#include "platform/render/window.h"

namespace ah::render {

struct Camera {
    Vec3 position;
    Quat rotation;                          // looks along rotation * +Z
    float fieldOfView = 60.0f;              // vertical, degrees, (0, 180)
    float nearClip = 0.1f;                  // scene units, > 0
    float farClip = 500.0f;                 // scene units, > nearClip
    float aspect = 0.0f;                    // width / height; 0 = from the framebuffer
    Color background{0.015f, 0.018f, 0.035f};  // linear; what empty screen shows
};

struct DirectionalLight {
    bool enabled = true;
    Vec3 direction{0.35f, -0.8f, 0.45f};    // the way the light travels (need not be unit)
    Color color{0.55f, 0.65f, 1.0f};        // linear
    float intensity = 0.25f;                // a dim moon
    bool shadows = true;                    // only where the quality preset has shadows
    float shadowDistance = 40.0f;           // scene units in front of the camera that get shadows
};

// A spot light that follows the camera, so the player always sees a little
// of what is right in front of them and darkness beyond it.
struct CameraLight {
    bool enabled = true;
    Color color{1.0f, 0.92f, 0.78f};        // linear, warm
    float intensity = 1.6f;
    float range = 14.0f;                    // scene units, light is zero beyond
    float outerAngle = 80.0f;               // full cone, degrees
    float innerAngle = 35.0f;               // full cone at full strength, degrees, <= outerAngle
    Vec3 localOffset{0.0f, -0.1f, 0.0f};    // in the camera's frame, scene units
};

enum class FogMode { Linear, Exponential, ExponentialSquared };

struct FogSettings {
    bool enabled = false;
    FogMode mode = FogMode::ExponentialSquared;
    Color color{0.02f, 0.022f, 0.03f};      // linear
    float start = 0.0f;                     // linear mode, scene units from the camera
    float end = 300.0f;                     // linear mode, scene units; fully fogged beyond
    float density = 0.01f;                  // exponential modes, per scene unit, >= 0
};

struct Environment {
    Color ambient{0.05f, 0.055f, 0.08f};    // linear, added to every lit surface
    DirectionalLight moon;
    CameraLight cameraLight;
    FogSettings fog;
    float brightness = 1.0f;  // multiplies the lit colour before display encoding (the player's setting)
};

struct PointLight {
    bool enabled = true;
    Vec3 position;
    Color color{1, 1, 1};                   // linear
    float intensity = 1.0f;
    float range = 10.0f;                    // scene units, > 0; light is zero beyond
};

// What a quality level changes. Each step up costs more.
struct QualityPreset {
    const char* name;
    float resolutionScale;  // (0, 1]: the 3D scene renders at this fraction of the window, then scales up
    int maxPointLights;     // [0, kMaxPointLights]; the nearest to the camera win
    int shadowMapSize;      // texels per side of the moon's shadow map; 0 = no shadows
    int shadowTaps;         // 1 or 4 filtered looks into the shadow map per pixel (4 = softer edges)
    int msaaSamples;        // 0 or 1 = off; clamped to what the driver offers (none under a software rasteriser)
    float detailDistance;   // scene units: small things (furniture, items) farther away are not drawn
};

struct TextureOptions {
    bool repeat = true;   // false = clamp to edge (UI, glyph atlases)
    bool mipmaps = true;  // for surfaces seen at a distance
    bool filter = true;   // false = nearest (pixel art, test patterns)
};

// Screen rectangle in pixels of the framebuffer, origin at the top-left.
struct Rect {
    float x = 0, y = 0, w = 0, h = 0;
};

struct FrameStats {
    int drawCalls = 0;
    int triangles = 0;
    int instancesCulled = 0;    // out of view, beyond the detail distance or hidden
    int occluded = 0;           // of those, hidden behind the occlusion buffer's surfaces
    int occluderTriangles = 0;  // drawn into the occlusion buffer
    int pointLightsUsed = 0;
    int shadowCasters = 0;
    int targetWidth = 0;   // size the 3D scene rendered at
    int targetHeight = 0;
    int overlayQuads = 0;
    int staticBatches = 0;      // merged static draws this frame (after culling)
    int batchesRebuilt = 0;     // static batches whose merged mesh was rebuilt this frame
    // Milliseconds per pass, measured only while pass timing is on (each
    // pass then waits for the driver to finish it, so the sum is slower
    // than an untimed frame; the shares are what it is for).
    float setupMs = 0;    // batches, culling, sorting, light choice (CPU)
    float shadowMs = 0;   // the moon's shadow map
    float prepassMs = 0;  // the depth pre-pass
    float litMs = 0;      // the lit pass
    float resolveMs = 0;  // multisample resolve and the scale into the window
    float overlayMs = 0;  // the 2D layer
};

class RenderServer {
public:
    // The window's context must be current. Call init() before anything else.
    explicit RenderServer(Window& window);
    ~RenderServer();
    RenderServer(const RenderServer&) = delete;
    RenderServer& operator=(const RenderServer&) = delete;

    // Compiles the shaders and creates the built-in resources. False (with a
    // log line naming the shader) when the driver refuses them.
    bool init();

    // Invalid data is reported with the mesh's name and replaced by an empty mesh.
    MeshId createMesh(const MeshData& data);
    void destroyMesh(MeshId id);

    // An inconsistent image is reported and replaced by a white 1x1 texture.
    TextureId createTexture(const Image& image, const TextureOptions& options = {});
    // Replaces the rectangle at (x, y) (pixels from the top-left) with `sub`,
    // which must have the texture's format and fit inside it.
    bool updateTexture(TextureId id, int x, int y, const Image& sub);
    void destroyTexture(TextureId id);
    TextureId whiteTexture() const { return m_white; }

    MaterialId createMaterial(Material material = {});
    // Null (and one log line) when the handle is stale. The server reads the
    // material when it draws, so changes show in the next frame.
    Material* material(MaterialId id);
    void destroyMaterial(MaterialId id);

    // An instance draws `mesh` with `material` at `world` (object to world, in
    // the world's conventions) until destroyed or hidden.
    InstanceId createInstance(MeshId mesh, MaterialId material, const Mat4& world);
    void setInstanceTransform(InstanceId id, const Mat4& world);
    void setInstanceMaterial(InstanceId id, MaterialId material);
    void setInstanceVisible(InstanceId id, bool visible);
    // A skinned mesh's pose: joint matrices in the instance's object space,
    // indexed as the mesh's joint indices (at most kMaxJoints are kept). A
    // skinned instance is not drawn until it has them.
    void setInstanceJoints(InstanceId id, const std::vector<Mat4>& joints);
    void destroyInstance(InstanceId id);
    // A static instance is expected never to move. Static instances that look
    // alike (equal material values and winding) and lie in the same cell are
    // merged into one world-space mesh and drawn with one call. A merged mesh
    // is rebuilt at the next frame when a member is hidden, destroyed, changes
    // material values or mesh; a static instance that is moved leaves its
    // batch and is drawn on its own from then on. Off by default.
    void setInstanceStatic(InstanceId id, bool isStatic);
    // On by default; off draws every instance on its own (same pixels, more calls).
    void setStaticBatching(bool on) { m_batching = on; }
    bool staticBatching() const { return m_batching; }
    // On by default (with static batching): a dynamic instance whose matrix
    // has not changed for a while (a door at rest) is merged as a static one
    // is, and leaves its batch when it moves again.
    void setRestBatching(bool on) { m_restBatching = on; }
    // On by default: the depth of the nearest draws (up to a budget of
    // triangles) is drawn first, so that the lit pass shades what they hide
    // never (same pixels; under a software rasteriser it pays, see
    // bench/README.md). Off shades surfaces as they come.
    void setDepthPrepass(bool on) { m_depthPrepass = on; }
    // Draws hidden wholly behind the big static surfaces (walls, floors,
    // doors at rest) are left out; on by default (see occlusion.h).
    void setOcclusionCulling(bool on) { m_occlusionCulling = on; }
    bool occlusionCulling() const { return m_occlusionCulling; }
    bool depthPrepass() const { return m_depthPrepass; }
    // Off by default. On, each pass of a frame is finished and timed into
    // stats() (for the bench: where a frame's milliseconds go).
    void setPassTiming(bool on) { m_passTiming = on; }

    LightId createPointLight(const PointLight& light);
    PointLight* pointLight(LightId id);
    void destroyPointLight(LightId id);

    // Ambient, moon, camera light and fog: read at every frame.
    Environment& environment() { return m_env; }
    FogSettings& fog() { return m_env.fog; }

    static int qualityLevelCount();
    static const QualityPreset& qualityPreset(int level);
    // Out-of-range levels are clamped with a log line. The default is 3.
    void setQualityLevel(int level);
    int qualityLevel() const { return m_quality; }

    // 2D overlay, drawn after the 3D scene at full window resolution and
    // cleared by renderFrame(). `uv` (0..1) is measured from the texture's
    // top-left; an empty texture means plain white. Colours are display values.
    void overlayQuad(Rect rect, Rect uv, Color color, TextureId texture = {});
    void setOverlayClip(Rect clip);  // for the quads that follow
    void clearOverlayClip();

    // A world-space line drawn over the scene (no depth test: seen through
    // walls) by the next renderFrame() with a camera, then cleared. For debug
    // drawing; colours are display values. A driver that refuses the line
    // program draws none (one log line at init).
    void debugLine(Vec3 a, Vec3 b, Color color);

    // Draws the scene through `camera` (null: overlay on black, e.g. a menu)
    // into the window's back buffer. Present with Window::swap().
    //
    // With `present` (which swaps the window) and `hold`, the frame is drawn
    // but not yet put into the window: the scene is scaled into the back
    // buffer, the overlay drawn over it and `present` called by the next
    // renderFrame, once that one's CPU work (batches, culling, lights) is
    // done, or by readPixels() (without presenting). Reading the scene's
    // target makes a software rasteriser finish drawing it first; held, that
    // wait falls after the next frame's CPU work instead of stopping it, and
    // the rasteriser draws one frame while the next is simulated and culled.
    // A frame held before a call without `hold` is put in and presented
    // first (with no `present`, only put in). Pass timing holds nothing.
    void renderFrame(const Camera* camera, const std::function<void()>& present = {}, bool hold = false);
    // A frame is held: the next renderFrame presents it.
    bool frameHeld() const;
    // The context draws on the CPU (a software rasteriser): holding a frame
    // lets it draw while the next one is simulated. A GPU's driver already
    // works behind the CPU, so there a held frame would only come later.
    bool softwareRasteriser() const;
    const FrameStats& stats() const { return m_stats; }

    // The back buffer as RGBA8, top row first. Call after renderFrame() and
    // before Window::swap(): a swap leaves the back buffer undefined.
    Image readPixels() const;
    bool screenshot(const std::string& path) const;

private:
    struct Impl;
    Window& m_window;
    std::unique_ptr<Impl> m_impl;
    Environment m_env;
    int m_quality = 3;
    bool m_batching = true;
    bool m_restBatching = true;
    bool m_depthPrepass = true;
    bool m_occlusionCulling = true;
    bool m_passTiming = false;
    TextureId m_white;
    FrameStats m_stats;
};

}  // namespace ah::render
