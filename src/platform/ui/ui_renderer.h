// Draws the world's canvases through the render server's 2D overlay: images
// as tinted quads (procedural shapes or named pictures), texts as glyph quads
// from the glyph atlas, whose pages live in Alpha8 textures.
//
// The window app calls draw() once per frame, after the frame's Update and
// tweens and before RenderServer::renderFrame(); headless runs never draw.
// The screen size the UI lays out for (UiSystem::screenSize) must be the
// framebuffer's: the window back end keeps it so.
#pragma once

#include <filesystem>
#include <memory>
#include <string>
#include <unordered_map>
#include <vector>

#include "platform/render/render_server.h"
#include "platform/ui/text/font_library.h"
#include "platform/ui/text/glyph_atlas.h"

namespace ah {

class World;
struct UiElement;
class UiImage;
class UiText;

struct UiRendererConfig {
    ui::FontLibraryConfig fonts;
    ui::GlyphAtlasConfig atlas;
    // Where named pictures are looked up, in order: "<dir>/<sprite>.png".
    std::vector<std::filesystem::path> spriteDirs;
};

class UiRenderer {
public:
    explicit UiRenderer(UiRendererConfig config = {});
    ~UiRenderer();
    UiRenderer(const UiRenderer&) = delete;
    UiRenderer& operator=(const UiRenderer&) = delete;

    // Emits this frame's UI quads into `server`'s overlay.
    void draw(World& world, render::RenderServer& server);
    // Frees the textures made on `server`; call before the server goes. A
    // later draw makes them again.
    void release(render::RenderServer& server);

    // A picture under a name, from memory (before or between draws).
    void addSprite(const std::string& name, render::Image image);

    // Loaded on first use (the first text drawn).
    ui::FontLibrary& fonts();
    ui::GlyphAtlas& atlas();
    int quadsLastFrame() const { return m_quads; }

private:
    render::TextureId spriteTexture(render::RenderServer& rs, const std::string& name);
    void uploadAtlas(render::RenderServer& rs);
    void drawImage(render::RenderServer& rs, const UiElement& el, const UiImage& img, Color tint, float screenH);
    void drawText(render::RenderServer& rs, const UiElement& el, UiText& text, float screenH);
    void quad(render::RenderServer& rs, render::Rect r, render::Rect uv, Color c, render::TextureId t);

    UiRendererConfig m_config;
    std::unique_ptr<ui::FontLibrary> m_fonts;
    std::unique_ptr<ui::GlyphAtlas> m_atlas;
    render::RenderServer* m_server = nullptr;  // where the textures below live
    std::vector<render::TextureId> m_pages;
    render::TextureId m_circle, m_ring;
    std::unordered_map<std::string, render::TextureId> m_sprites;
    std::unordered_map<std::string, render::Image> m_pendingSprites;
    int m_quads = 0;
};

}  // namespace ah
