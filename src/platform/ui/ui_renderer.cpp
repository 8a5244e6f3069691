/*
 * Draws the laid-out UI elements as textured overlay quads and keeps the textures they need.
 * draw() binds the render server, refreshes the layout, lays out the texts, uploads the glyph
 * atlas and then emits quads in element order. That order matters: laying out text fills the
 * atlas, and drawText() needs the uploaded pages. Sprites, shapes and pages are cached as texture
 * ids that belong to one server, so a change of server drops them all. Fonts, atlas and sprite
 * textures are made on first use.
 */
#include "platform/ui/ui_renderer.h"

#include <algorithm>

#include "platform/core/log.h"
#include "platform/ui/ui_elements.h"
#include "platform/ui/ui_shapes.h"
#include "platform/ui/ui_system.h"

namespace ah {

namespace {

constexpr render::TextureOptions kUiTexture{false, false, true};

// Alpha multiplies as well: a button's default disabled tint, with alpha 0.5, draws an image of
// alpha 0.8 at 0.4.
Color mulColor(Color a, Color b) { return {a.r * b.r, a.g * b.g, a.b * b.b, a.a * b.a}; }

// A text scaled to nothing (a bubble waiting at scale 0) draws nothing: its
// glyphs cannot go below one pixel, so laid out it would show as a thin line.
bool scaledAway(const UiElement& el) {
    // The size of the scale counts, not its sign, so a mirrored element at -1 is still drawn.
    return std::abs(el.pixelScale.x) < 1e-3f || std::abs(el.pixelScale.y) < 1e-3f;
}

}  // namespace

UiRenderer::UiRenderer(UiRendererConfig config) : m_config(std::move(config)) {}

UiRenderer::~UiRenderer() = default;

ui::FontLibrary& UiRenderer::fonts() {
    if (!m_fonts) {
        m_fonts = std::make_unique<ui::FontLibrary>();
        int n = m_fonts->loadDefaultChain(m_config.fonts);
        // Warns once, as the library is kept even when it found no faces.
        if (n == 0) log::warn("UI: no font faces found; texts will not show");
    }
    return *m_fonts;
}

// Also makes the new atlas after release() has dropped the old one; the font library lives on
// through that.
ui::GlyphAtlas& UiRenderer::atlas() {
    if (!m_atlas) m_atlas = std::make_unique<ui::GlyphAtlas>(fonts(), m_config.atlas);
    return *m_atlas;
}

// Replaces a picture at any time. Dropping the cached entry, which may also be a remembered miss,
// makes the next draw build its texture from the new image.
void UiRenderer::addSprite(const std::string& name, render::Image image) {
    if (m_server) {
        auto it = m_sprites.find(name);
        if (it != m_sprites.end() && it->second) m_server->destroyTexture(it->second);
        m_sprites.erase(name);
    }
    m_pendingSprites[name] = std::move(image);
}

// Destroys the textures only when `rs` is the server that made them, but forgets the ids in either
// case. The destructor makes no server calls, so this has to run while the server is still alive.
void UiRenderer::release(render::RenderServer& rs) {
    if (m_server == &rs) {
        for (auto t : m_pages)
            if (t) rs.destroyTexture(t);
        for (auto& [n, t] : m_sprites)
            if (t) rs.destroyTexture(t);
        if (m_circle) rs.destroyTexture(m_circle);
        if (m_ring) rs.destroyTexture(m_ring);
    }
    m_pages.clear();
    m_sprites.clear();
    m_circle = {};
    m_ring = {};
    m_server = nullptr;
    // The atlas' pages must be uploaded whole again: start a fresh atlas.
    m_atlas.reset();
}

render::TextureId UiRenderer::spriteTexture(render::RenderServer& rs, const std::string& name) {
    auto it = m_sprites.find(name);
    if (it != m_sprites.end()) return it->second;
    render::TextureId id;
    // An added picture goes before a file of the same name. It stays in the map after the upload,
    // so it can be uploaded again after release().
    auto pending = m_pendingSprites.find(name);
    if (pending != m_pendingSprites.end()) {
        id = rs.createTexture(pending->second, kUiTexture);
    } else {
        render::Image img;
        for (const auto& dir : m_config.spriteDirs) {
            std::filesystem::path p = dir / (name + ".png");
            std::error_code ec;
            // The error_code overload reports a failed lookup as not found instead of throwing.
            // The first folder that has the file decides: if it yields an empty image, later
            // folders are not tried.
            if (std::filesystem::exists(p, ec)) {
                img = render::readPng(p.string());
                break;
            }
        }
        if (img.empty()) log::warn("UI: no picture named '", name, "'; drawing it plain");
        else id = rs.createTexture(img, kUiTexture);
    }
    m_sprites[name] = id;  // a missing picture stays plain without asking again
    return id;
}

// Brings the page textures in line with the atlas. takeDirty() supplies the changed areas, and
// each one either recreates its page's texture or patches a part of it.
void UiRenderer::uploadAtlas(render::RenderServer& rs) {
    ui::GlyphAtlas& at = atlas();
    for (const ui::DirtyRect& d : at.takeDirty()) {
        // Pages may turn up out of order: page 2 with one entry present grows the list to 3 and
        // leaves entry 1 without a texture for now. Growing comes before `tex` is bound, as a
        // resize could leave that reference dangling.
        if (d.page >= m_pages.size()) m_pages.resize(size_t(d.page) + 1);
        const ui::AtlasPage& page = at.page(d.page);
        render::TextureId& tex = m_pages[d.page];
        // A texture of the old size cannot be patched, so the whole page goes up again, which
        // covers this area too.
        if (d.resized || !tex) {
            if (tex) rs.destroyTexture(tex);
            render::Image img{page.width, page.height, render::PixelFormat::Alpha8, page.pixels};
            tex = rs.createTexture(img, kUiTexture);
            continue;
        }
        if (d.width <= 0 || d.height <= 0) continue;
        render::Image sub;
        sub.width = d.width;
        sub.height = d.height;
        sub.format = render::PixelFormat::Alpha8;
        sub.pixels.resize(size_t(d.width) * size_t(d.height));
        // Packs the area's rows tightly. In a page 256 wide, an area at x = 10, y = 3 starts
        // reading at 3 * 256 + 10 = 778 and moves on by 256 a row, while the copy moves on by the
        // area's width.
        for (int row = 0; row < d.height; ++row)
            std::copy_n(&page.pixels[size_t(d.y + row) * size_t(page.width) + size_t(d.x)], d.width,
                        &sub.pixels[size_t(row) * size_t(d.width)]);
        rs.updateTexture(tex, d.x, d.y, sub);
    }
}

void UiRenderer::quad(render::RenderServer& rs, render::Rect r, render::Rect uv, Color c, render::TextureId t) {
    // Empty quads are dropped and not counted, which lets drawImage() pass zero-sized edges
    // without testing them.
    if (r.w <= 0 || r.h <= 0) return;
    rs.overlayQuad(r, uv, c, t);
    ++m_quads;
}

void UiRenderer::drawImage(render::RenderServer& rs, const UiElement& el, const UiImage& img, Color tint,
                           float screenH) {
    Color c = mulColor(img.color, tint);
    c.a *= el.alpha;
    if (c.a <= 0) return;
    // Element rects have their origin at the bottom-left, while the overlay counts down from the
    // top. On a screen 1080 high, a rect at y = 100 with height 50 gets y = 1080 - 150 = 930.
    render::Rect r{el.rect.x, screenH - (el.rect.y + el.rect.h), el.rect.w, el.rect.h};
    const render::Rect full{0, 0, 1, 1};
    if (!img.sprite.empty()) {
        quad(rs, r, full, c, spriteTexture(rs, img.sprite));
        return;
    }
    switch (static_cast<UiShape>(img.shape)) {
    case UiShape::Circle: quad(rs, r, full, c, m_circle); return;
    case UiShape::Ring: quad(rs, r, full, c, m_ring); return;
    case UiShape::RoundedRect: {
        // The radius in pixels, capped so that opposite corners cannot overlap. A radius of 16 at
        // scale 2 is 32, but a 100 x 40 rect limits it to 20; mh is then 0 and the side edges and
        // the middle vanish.
        float k = std::min({img.cornerRadius * std::abs(el.pixelScale.x), r.w * 0.5f, r.h * 0.5f});
        if (k <= 0.5f) break;
        const float x0 = r.x, x1 = r.x + k, x2 = r.x + r.w - k;
        const float y0 = r.y, y1 = r.y + k, y2 = r.y + r.h - k;
        const float mw = r.w - 2 * k, mh = r.h - 2 * k;
        // Corners from the circle's quadrants; edges and middle stretch its centre lines.
        quad(rs, {x0, y0, k, k}, {0, 0, 0.5f, 0.5f}, c, m_circle);
        quad(rs, {x2, y0, k, k}, {0.5f, 0, 0.5f, 0.5f}, c, m_circle);
        quad(rs, {x0, y2, k, k}, {0, 0.5f, 0.5f, 0.5f}, c, m_circle);
        quad(rs, {x2, y2, k, k}, {0.5f, 0.5f, 0.5f, 0.5f}, c, m_circle);
        quad(rs, {x1, y0, mw, k}, {0.5f, 0, 0, 0.5f}, c, m_circle);
        quad(rs, {x1, y2, mw, k}, {0.5f, 0.5f, 0, 0.5f}, c, m_circle);
        quad(rs, {x0, y1, k, mh}, {0, 0.5f, 0.5f, 0}, c, m_circle);
        quad(rs, {x2, y1, k, mh}, {0.5f, 0.5f, 0.5f, 0}, c, m_circle);
        quad(rs, {x1, y1, mw, mh}, {0.5f, 0.5f, 0, 0}, c, m_circle);
        return;
    }
    case UiShape::Rect: break;
    }
    // Plain rects end here, as do corners of half a pixel or less and shape numbers outside the
    // enum.
    quad(rs, r, full, c, {});
}

// Takes no tint, so a button's colours change the images on its entity but not its text.
void UiRenderer::drawText(render::RenderServer& rs, const UiElement& el, UiText& text, float screenH) {
    Color c = text.color;
    c.a *= el.alpha;
    if (c.a <= 0 || text.text.empty() || scaledAway(el)) return;
    // Uses the same box and scale as the passes in draw(), so an unchanged text comes from its
    // cache.
    const ui::TextLayout& lay =
        text.layout(fonts(), atlas(), {el.rect.w, el.rect.h}, std::abs(el.pixelScale.y));
    // Glyph quads are relative to the top-left of the element's rect, with y going down.
    const float left = el.rect.x, top = screenH - (el.rect.y + el.rect.h);
    for (const ui::GlyphQuad& q : lay.quads) {
        if (q.page >= m_pages.size()) continue;
        quad(rs, {left + q.min.x, top + q.min.y, q.max.x - q.min.x, q.max.y - q.min.y},
             {q.uvMin.x, q.uvMin.y, q.uvMax.x - q.uvMin.x, q.uvMax.y - q.uvMin.y}, c, m_pages[q.page]);
    }
}

void UiRenderer::draw(World& world, render::RenderServer& rs) {
    // Clearing m_server first makes release() forget the old ids without destroying them on the
    // new server.
    if (m_server && m_server != &rs) {
        // Another server: its handles mean nothing here.
        m_server = nullptr;
        release(rs);
    }
    m_server = &rs;
    m_quads = 0;
    if (!m_circle) m_circle = rs.createTexture(makeUiShapeImage(UiShape::Circle), kUiTexture);
    if (!m_ring) m_ring = rs.createTexture(makeUiShapeImage(UiShape::Ring), kUiTexture);

    UiSystem& u = uiSystem(world);
    u.refreshLayout();
    const std::vector<UiElement>& els = u.elements();
    const float screenH = u.screenSize().y;

    // Lay every text out first, so the atlas holds every glyph before the
    // pages are uploaded; a page that grew makes earlier layouts stale.
    bool anyText = false;
    // A text laid out late in a pass can grow a page that earlier texts already refer to, so the
    // second loop looks for stale layouts and asks for another pass. The count of three bounds the
    // work; after that, drawing goes on with what is there.
    for (int pass = 0; pass < 3; ++pass) {
        bool stale = false;
        for (const UiElement& el : els)
            for (UiText* t : el.entity->getComponents<UiText>()) {
                if (!t->isActiveAndEnabled() || t->text.empty() || scaledAway(el)) continue;
                anyText = true;
                t->layout(fonts(), atlas(), {el.rect.w, el.rect.h}, std::abs(el.pixelScale.y));
            }
        if (!anyText) break;
        for (const UiElement& el : els)
            for (UiText* t : el.entity->getComponents<UiText>())
                if (t->isActiveAndEnabled() && !t->text.empty() && !scaledAway(el) &&
                    t->layout(fonts(), atlas(), {el.rect.w, el.rect.h}, std::abs(el.pixelScale.y)).isStale(atlas()))
                    stale = true;
        if (!stale) break;
    }
    // Has to come before the drawing below, which looks up each glyph's page among the uploaded
    // textures.
    if (anyText) uploadAtlas(rs);

    for (const UiElement& el : els) {
        Color tint{1, 1, 1, 1};
        // The tint comes from a button on this same entity; images on its children keep their own
        // colours.
        if (UiButton* b = el.entity->getComponent<UiButton>(); b && b->isActiveAndEnabled()) tint = b->currentTint();
        // Images and texts on one entity are drawn in component order, so a later component covers
        // an earlier one.
        for (auto& comp : el.entity->components()) {
            if (comp->destroyed() || !comp->isActiveAndEnabled()) continue;
            if (auto* img = dynamic_cast<UiImage*>(comp.get())) drawImage(rs, el, *img, tint, screenH);
            else if (auto* txt = dynamic_cast<UiText*>(comp.get())) drawText(rs, el, *txt, screenH);
        }
    }
}

}  // namespace ah
