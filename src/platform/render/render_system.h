// The renderer's per-world system, window mode only (headless has none; the
// render components then just hold their state).
//
// In the frame's present() phase it brings the server up to date with the
// components, then draws:
//   1. render settings -> ambient, fog, camera glow, quality level;
//      the most recently enabled directional Light -> the moon (none: no moon);
//      point Lights of active objects -> server lights;
//   2. MeshRenderers: an instance is created the first time its renderer is
//      enabled on an active object, its matrix updated when the entity's
//      transform version changes, hidden while not active and enabled, and
//      released when the component is destroyed; material fields are pushed
//      when they change; renderers of static objects are static instances,
//      which the server merges (see RenderServer::setInstanceStatic);
//      render providers (models) bring their own instances up to date;
//   3. the overlay hook queues the 2D layer (the server draws queued quads as
//      part of the frame, so the hook runs before the draw);
//   4. the scene is drawn through the active Camera (none: overlay on black);
//   5. a requested screenshot or capture is read back;
//   6. the window swaps. In the frame's own present() phase the frame is
//      held instead under a software rasteriser: the next frame's draw puts
//      it into the window and swaps once its own CPU work is done (see
//      RenderServer::renderFrame), so that the rasteriser draws one frame
//      while the next is simulated (a GPU presents every frame at its end). renderNow() (a paused screen, a screenshot) presents at
//      once. AH_HOLD_FRAMES=0 in the environment presents every frame at
//      its end.
#pragma once

#include <filesystem>
#include <functional>
#include <memory>
#include <string>
#include <unordered_map>

#include "platform/render/render_components.h"
#include "platform/render/render_server.h"
#include "platform/render/window.h"

namespace ah {

struct RenderSystemConfig {
    std::filesystem::path assetRoot = "assets";  // texture paths are relative to it
    int proceduralTextureSize = 256;             // pixels per edge of the generated surfaces
    bool swap = true;                            // false: leave the frame in the back buffer (tools, tests)
};

class RenderSystem : public EngineSystem {
public:
    // The window's context must be current. Creates and initialises the
    // server; if the driver refuses the shaders, ok() is false and frames
    // draw nothing.
    RenderSystem(World& world, render::Window& window, RenderSystemConfig config = {});
    ~RenderSystem() override;

    bool ok() const { return m_ok; }
    render::RenderServer& server() { return *m_server; }
    const render::FrameStats& stats() const { return m_server->stats(); }
    // Milliseconds of the last frame outside the server's passes: bringing
    // the server up to date with the components, and the window's swap.
    float lastSyncMs() const { return m_syncMs; }
    float lastSwapMs() const { return m_swapMs; }

    using OverlayHook = std::function<void(render::RenderServer&)>;
    void setOverlayHook(OverlayHook hook) { m_overlay = std::move(hook); }

    // Written after the next frame's draw, before the swap.
    void requestScreenshot(std::string path) { m_screenshotPath = std::move(path); }
    bool lastScreenshotOk() const { return m_screenshotOk; }
    // Keeps a copy of the next frame (RGBA8, top row first).
    void requestCapture() { m_captureRequested = true; }
    const render::Image& capturedFrame() const { return m_captured; }

    void present() override { draw(true); }
    // One frame of drawing outside the world's frame, e.g. while the world
    // is paused and no frame runs (the pause screen still has to show).
    void renderNow();

    void componentDestroyed(Component& c) override;

private:
    void draw(bool hold);
    void syncEnvironment(RenderScene& scene);
    void syncLights(RenderScene& scene);
    void syncRenderer(MeshRenderer& r);
    render::MeshId meshFor(MeshRenderer& r, std::string& key);
    render::TextureId textureFor(const std::string& name);

    World& m_world;
    render::Window& m_window;
    RenderSystemConfig m_config;
    std::unique_ptr<render::RenderServer> m_server;
    bool m_ok = false;
    OverlayHook m_overlay;
    std::string m_screenshotPath;
    bool m_screenshotOk = false;
    bool m_captureRequested = false;
    render::Image m_captured;
    float m_syncMs = 0, m_swapMs = 0;
    bool m_holdFrames = true;
    std::unordered_map<std::string, render::MeshId> m_meshes;
    std::unordered_map<std::string, render::TextureId> m_textures;
    RenderSharedResources m_shared;
};

}  // namespace ah
